/* Value types, array records and the parameter-information node shared by the
 * application, the applets and the frame-grabber runtime. Byte layouts are fixed:
 * every record here crosses a library boundary. */
#ifndef VEKO_FG_TYPES_H
#define VEKO_FG_TYPES_H

#include <stddef.h>
#include <stdint.h>

#include "veko/fg_status.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Value-type codes that travel with every value pointer. */
enum FgValueType {
    FG_VALUE_TYPE_INT32 = 1,
    FG_VALUE_TYPE_UINT32 = 2,
    FG_VALUE_TYPE_INT64 = 3,
    FG_VALUE_TYPE_UINT64 = 4,
    FG_VALUE_TYPE_DOUBLE = 5,
    FG_VALUE_TYPE_STRING = 6,
    FG_VALUE_TYPE_HANDED_OUT_STRING = 22, /* a text read as a pointer to a copy; see Fg_freeParameterStringWithType */
    FG_VALUE_TYPE_ARRAY_BLOCK = 0x1000,
    FG_VALUE_TYPE_ARRAY_ELEMENT = 0x1002
};

/* One 32-bit array element (8 bytes). */
typedef struct ArrayElementRecord {
    uint32_t value;
    uint32_t index;
} ArrayElementRecord;

/* One 64-bit array element (16 bytes); value holds an integer or the bits of a double. */
typedef struct ArrayElement64Record {
    uint64_t value;
    uint32_t index;
    uint32_t padding;
} ArrayElement64Record;

/* A block of array elements (24 bytes); elementType 1/2 gives 32-bit, 3/4/5 64-bit elements.
 * values points at the caller's array. For the system monitor's channel readings the value of
 * port p lands in values[p] (not values[p - startIndex]); startIndex and count choose the ports. */
typedef struct ArrayBlockRecord {
    int32_t elementType;
    uint32_t startIndex;
    uint32_t count;
    uint32_t padding;
    void* values;
} ArrayBlockRecord;

/* Node type codes of the parameter-information tree, with the form of the parameter's value
 * (see the value forms of veko/fg_applet.h). */
enum ParameterInfoNodeType {
    PARAMETER_INFO_CATEGORY = 0,       /* no value: children */
    PARAMETER_INFO_INT = 1,            /* uint32_t */
    PARAMETER_INFO_ENUM = 3,           /* int32_t, one of the entries */
    PARAMETER_INFO_STRING = 5,         /* text */
    PARAMETER_INFO_DOUBLE = 6,         /* double */
    PARAMETER_INFO_INT_ARRAY = 7,      /* 32-bit integer elements */
    PARAMETER_INFO_DOUBLE_ARRAY = 8,   /* double elements */
    PARAMETER_INFO_UINT64 = 9,         /* uint64_t */
    PARAMETER_INFO_SIGNED_INT = 11,    /* int32_t */
    PARAMETER_INFO_TRIPLE64 = 12,      /* int64_t */
    PARAMETER_INFO_INT_ARRAY_ALT = 13  /* 32-bit integer elements */
};

/* A node of a parameter-information tree (128 bytes, little-endian, 64-bit pointers).
 * The type part at offsets 40..79 is read according to `type`. */
typedef struct ParameterInfoNode ParameterInfoNode;
struct ParameterInfoNode {
    int32_t type;          /* 0 */
    int32_t index;         /* 4 */
    char* name;            /* 8 */
    char* sdkName;         /* 16 */
    int32_t access;        /* 24: bits 1 readable, 2 writable, 4 no meaning here (fg_applet.h) */
    int32_t visibility;    /* 28 */
    int32_t exported;      /* 32 */
    int32_t id;            /* 36 */
    union {                /* 40 */
        struct {
            int32_t childCount;         /* 40 */
            int32_t unused44;           /* 44 */
            ParameterInfoNode** children; /* 48 */
            int32_t nextChildIndex;     /* 56 */
            int32_t zero60;             /* 60 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } category;
        struct {                        /* PARAMETER_INFO_INT: read the limits as uint32_t */
            int32_t minimum;            /* 40 */
            int32_t maximum;            /* 44 */
            int32_t increment;          /* 48 */
            int32_t zero52;             /* 52 */
            int64_t zero56;             /* 56 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } integer;
        struct {
            int32_t entryCount;         /* 40 */
            int32_t unused44;           /* 44 */
            char** entryNames;          /* 48 */
            int32_t* entryValues;       /* 56 */
            int64_t unused64;           /* 64 */
            char** entrySymbols;        /* 72 */
        } enumeration;
        struct {
            int32_t zero40;             /* 40 */
            int32_t unused44;           /* 44 */
            char* filter;               /* 48 */
            int64_t zero56;             /* 56 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } string;
        struct {
            double minimum;             /* 40 */
            double maximum;             /* 48 */
            double increment;           /* 56 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } floating;
        struct {
            uint64_t minimum;           /* 40 */
            uint64_t maximum;           /* 48 */
            uint64_t increment;         /* 56 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } integer64;
        struct {
            uint64_t first;             /* 40 */
            uint64_t second;            /* 48 */
            uint64_t third;             /* 56 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } triple64;
        struct {
            int32_t minimum;            /* 40 */
            int32_t maximum;            /* 44 */
            int32_t elementCount;       /* 48 */
            int32_t zero52;             /* 52 */
            int32_t minimumAgain;       /* 56 */
            int32_t zero60;             /* 60 */
            int64_t unused64;           /* 64 */
            int64_t zero72;             /* 72 */
        } intArray;
        struct {
            double minimum;             /* 40 */
            double maximum;             /* 48 */
            int32_t elementCount;       /* 56 */
            int32_t zero60;             /* 60 */
            double minimumAgain;        /* 64 */
            int64_t zero72;             /* 72 */
        } doubleArray;
        unsigned char raw[40];
    } u;
    ParameterInfoNode* next;      /* 80 */
    ParameterInfoNode* previous;  /* 88 */
    int32_t depth;                /* 96 */
    int32_t reserved100;          /* 100 */
    char* parentName;             /* 104 */
    char* unit;                   /* 112 */
    int32_t port;                 /* 120 */
    int32_t reserved124;          /* 124 */
};

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(ArrayElementRecord) == 8, "ArrayElementRecord layout");
static_assert(offsetof(ArrayElementRecord, index) == 4, "ArrayElementRecord layout");
static_assert(sizeof(ArrayElement64Record) == 16, "ArrayElement64Record layout");
static_assert(offsetof(ArrayElement64Record, index) == 8, "ArrayElement64Record layout");
static_assert(sizeof(ArrayBlockRecord) == 24, "ArrayBlockRecord layout");
static_assert(offsetof(ArrayBlockRecord, startIndex) == 4, "ArrayBlockRecord layout");
static_assert(offsetof(ArrayBlockRecord, count) == 8, "ArrayBlockRecord layout");
static_assert(offsetof(ArrayBlockRecord, values) == 16, "ArrayBlockRecord layout");

static_assert(sizeof(ParameterInfoNode) == 128, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, index) == 4, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, name) == 8, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, sdkName) == 16, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, access) == 24, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, visibility) == 28, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, exported) == 32, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, id) == 36, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u) == 40, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.category.children) == 48, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.category.nextChildIndex) == 56, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.integer.increment) == 48, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.enumeration.entryNames) == 48, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.enumeration.entryValues) == 56, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.enumeration.entrySymbols) == 72, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.string.filter) == 48, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.floating.maximum) == 48, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.floating.increment) == 56, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.intArray.elementCount) == 48, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.intArray.minimumAgain) == 56, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.doubleArray.elementCount) == 56, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, u.doubleArray.minimumAgain) == 64, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, next) == 80, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, previous) == 88, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, depth) == 96, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, parentName) == 104, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, unit) == 112, "ParameterInfoNode layout");
static_assert(offsetof(ParameterInfoNode, port) == 120, "ParameterInfoNode layout");
#endif

#endif
