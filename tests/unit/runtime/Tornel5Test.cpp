// The tornel5 stand-in over the hand-written design: init, ids, typed values with
// read-after-write, array records, runtime-owned ids, the parameter tree, the journal and
// its switch, failure injection and the pass-through calls.
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "RuntimeTestSupport.h"
#include "support/AppletHost.h"
#include "support/EnvironmentGuard.h"
#include "vsim/tornel5_control.h"

namespace vsim {
namespace {

// Drives the library through a handle opened on the small.vsim image and checks return values,
// last errors, values read back and journal entries. The fixture resets the library's process-wide
// state, switches the journal on, opens the image and then the handle; teardown releases them in
// reverse. Tests steer the library with the t5sim_ calls and observe it through the bound table,
// mostly by way of read(). The type numbers passed are 1 and 2 for signed and unsigned 32 bits, 3
// and 4 for 64 bits, 5 for double and 6 for text in a caller buffer. Two tests work without the
// fixture and do their own setup.
constexpr int32_t kXLength = 1, kYOffset = 2, kTimestamp = 3, kDna = 4, kRed = 5, kDebugName = 6, kLut = 7,
                  kTrigger = 8, kDebugFile = 12;

// Gives each test its own image and handle, while rules, seeds, results and the journal live in
// the library and are shared by the whole process. A test that frees fg_ or closes image_ must set
// the member to null, or TearDown releases it a second time.
class Tornel5 : public ::testing::Test {
protected:
    // The reset has to come before the journal is switched on, because a reset puts the switch
    // back to its state at load. The image must be open before the handle, which is created from
    // it.
    void SetUp() override {
        t5sim_reset();
        t5sim_setJournal(1);  // off by default; most tests here read it
        image_ = test::openText(test::fixtureText("small.vsim"));
        ASSERT_NE(image_, nullptr);
        fg_ = t5.initSlaveAware("Small.hap", board_, image_, 0);
        ASSERT_NE(fg_, nullptr);
    }
    // Runs even when an ASSERT in SetUp has failed, hence the test of fg_. The last reset keeps
    // rules and seeds of this test from reaching the next one.
    void TearDown() override {
        if (fg_) t5.freeGrabber(fg_);
        closeDesignImage(image_);
        t5sim_reset();
    }
    // Takes the size once and then copies entry by entry, so no other thread should be calling the
    // library meanwhile. The copies stay usable after the journal is cleared.
    std::vector<T5SimCall> journal() {
        std::vector<T5SimCall> calls(t5sim_journalSize());
        for (uint32_t i = 0; i < calls.size(); ++i) t5sim_journalEntry(i, &calls[i]);
        return calls;
    }

    test::Tornel5 t5;
    int boardCell_ = 0;
    // The tests use the board only as an address to pass in and compare, so a plain int is enough.
    void* board_ = &boardCell_;
    void* image_ = nullptr;
    void* fg_ = nullptr;
};

// Without rc a nonzero result fails the test; with rc the result goes to the caller, who expects a
// refusal. T must be as wide as the type number says: type 4 writes eight bytes and would run past
// a uint32_t. A refused read returns T{} unless get wrote something.
template <typename T>
T read(test::Tornel5& t5, void* fg, int32_t id, int32_t type, int32_t* rc = nullptr, int32_t port = 0) {
    T value{};
    const int32_t result = t5.get(fg, id, &value, port, type);
    if (rc) *rc = result;
    else EXPECT_EQ(result, 0) << "id " << id << " type " << type;
    return value;
}

// An unknown name answers 0 and leaves the reason in the last error, while a null name or null
// handle answers the error code itself. Callers must therefore tell a real id from both kinds of
// failure.
TEST_F(Tornel5, ResolvesNamesToTheImageIds) {
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Buffer_0_XLength"), kXLength);
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Debug_File"), kDebugFile);
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Nothing"), 0);
    EXPECT_EQ(t5.lastError(fg_), T5SIM_ERR_INVALID_PARAMETER);
    EXPECT_EQ(t5.idByName(fg_, nullptr), T5SIM_ERR_INVALID_PARAMETER);
    EXPECT_EQ(t5.idByName(nullptr, "Device1_Process0_Buffer_0_XLength"), T5SIM_ERR_INVALID_HANDLE);
}

// A parameter holds one value whatever type it was written in, and a read converts it to the type
// asked for as long as it fits.
TEST_F(Tornel5, NumbersReadBackInEveryTypeThatHoldsThem) {
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), 1024u) << "initial value";
    const uint32_t width = 4096;
    ASSERT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), 4096u);
    EXPECT_EQ(read<uint64_t>(t5, fg_, kXLength, 4), 4096u);
    EXPECT_EQ(read<int64_t>(t5, fg_, kXLength, 3), 4096);
    EXPECT_EQ(read<double>(t5, fg_, kXLength, 5), 4096.0);

    // A 64-bit write is judged by its value, not its width: -9 fits, so it is taken and reads back
    // as 32 bits.
    const int64_t wideOffset = -9;
    ASSERT_EQ(t5.set(fg_, kYOffset, &wideOffset, 0, 3), 0);
    EXPECT_EQ(read<int32_t>(t5, fg_, kYOffset, 1), -9);
    const int32_t offset = -7;
    ASSERT_EQ(t5.set(fg_, kYOffset, &offset, 0, 1), 0);
    EXPECT_EQ(read<int32_t>(t5, fg_, kYOffset, 1), -7);
    EXPECT_EQ(read<int64_t>(t5, fg_, kYOffset, 3), -7);
    // -7 modulo 2^32 is 4294967289, or 0xfffffff9. This leniency holds between the two 32-bit
    // types; a negative value read as unsigned 64 bits is refused, as the next test shows.
    EXPECT_EQ(read<uint32_t>(t5, fg_, kYOffset, 2), 0xfffffff9u) << "32-bit types share the bit pattern";

    const double gain = 2.5;
    ASSERT_EQ(t5.set(fg_, kRed, &gain, 0, 5), 0);
    EXPECT_EQ(read<double>(t5, fg_, kRed, 5), 2.5);
    // Writing an integer replaces the earlier 2.5 altogether, so the parameter can then be read as
    // a whole number.
    const uint32_t three = 3;
    ASSERT_EQ(t5.set(fg_, kRed, &three, 0, 2), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, kRed, 2), 3u);

    // -9000000000 lies below the 32-bit minimum of -2147483648, so this id is read with the signed
    // 64-bit type.
    EXPECT_EQ(read<int64_t>(t5, fg_, kTimestamp, 3), -9000000000);
    EXPECT_EQ(read<uint64_t>(t5, fg_, kDna, 4), 0x0123456789abcdefu);

    // Eight bytes are written for 64-bit types, four for 32-bit ones.
    uint64_t cell = ~0ull;
    ASSERT_EQ(t5.get(fg_, kXLength, &cell, 0, 2), 0);
    // The cell started as all ones, so untouched bytes show: 4096 is 0x1000 in the low four bytes,
    // and the high four keep 0xffffffff. The expected number assumes a little-endian machine.
    EXPECT_EQ(cell, 0xffffffff00001000u);
    const uint64_t wideWidth = 2048;
    ASSERT_EQ(t5.set(fg_, kXLength, &wideWidth, 0, 4), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), 2048u);
}

// Each refusal must give its code both as the return value and as the last error, and must leave
// the stored value alone.
TEST_F(Tornel5, RefusesValuesAndTypesThatDoNotFit) {
    // 1 << 32 is 4294967296, one more than the largest unsigned 32-bit number. 1.5 is within range
    // but is not whole, so an integer parameter cannot hold it either.
    const uint64_t big = 1ull << 32;
    const double half = 1.5, nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const uint32_t one = 1;
    const ArrayElementRecord element{1, 0};
    struct Case {
        int32_t id;
        const void* value;
        int32_t type;
        int32_t expected;
    };
    // The rows go from values that do not fit, through types that do not suit the parameter, to
    // parameters closed to writing and ids or pointers that are not valid. Text is not parsed:
    // "12" with type 6 is a type error for a number. The write to kTimestamp carries a value that
    // would fit, so only the access can be the reason for refusal.
    const Case writes[] = {
        {kXLength, &big, 4, T5SIM_ERR_VALUE},
        {kXLength, &half, 5, T5SIM_ERR_VALUE},
        {kRed, &nan, 5, T5SIM_ERR_VALUE},
        {kRed, &inf, 5, T5SIM_ERR_VALUE},
        {kXLength, "12", 6, T5SIM_ERR_INVALID_TYPE},
        {kXLength, &element, FG_VALUE_TYPE_ARRAY_ELEMENT, T5SIM_ERR_INVALID_TYPE},
        {kXLength, &one, 22, T5SIM_ERR_INVALID_TYPE},
        {kDebugFile, &one, 2, T5SIM_ERR_INVALID_TYPE},
        {kLut, &one, 2, T5SIM_ERR_INVALID_TYPE},
        {kTimestamp, &one, 2, T5SIM_ERR_ACCESS_DENIED},
        {kDebugName, "x", 6, T5SIM_ERR_ACCESS_DENIED},
        {999, &one, 2, T5SIM_ERR_INVALID_PARAMETER},
        {0, &one, 2, T5SIM_ERR_INVALID_PARAMETER},
        {kXLength, nullptr, 2, T5SIM_ERR_INVALID_PARAMETER},
    };
    for (const Case& c : writes) {
        EXPECT_EQ(t5.set(fg_, c.id, c.value, 0, c.type), c.expected) << "id " << c.id << " type " << c.type;
        // The last error belongs to the call just made, so it is read before the next set replaces
        // it.
        EXPECT_EQ(t5.lastError(fg_), c.expected);
    }
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), 1024u) << "refused writes change nothing";

    int32_t rc = 0;
    read<int32_t>(t5, fg_, kTimestamp, 1, &rc);
    EXPECT_EQ(rc, T5SIM_ERR_VALUE) << "-9000000000 does not fit 32 bits";
    // kYOffset still has its initial -4, since each test starts with a new handle.
    read<uint64_t>(t5, fg_, kYOffset, 4, &rc);
    EXPECT_EQ(rc, T5SIM_ERR_VALUE) << "-4 is no unsigned 64-bit value";
    // The write succeeds first, which shows that the id exists and takes type 2; the refusal that
    // follows concerns the direction alone.
    ASSERT_EQ(t5.set(fg_, kTrigger, &one, 0, 2), 0);
    read<uint32_t>(t5, fg_, kTrigger, 2, &rc);
    EXPECT_EQ(rc, T5SIM_ERR_ACCESS_DENIED) << "write-only";
    EXPECT_EQ(t5.get(fg_, kXLength, nullptr, 0, 2), T5SIM_ERR_INVALID_PARAMETER);
}

// Type 6 copies into memory of the caller, whereas the handed-out type stores a pointer to a
// string the library keeps track of until freeString or the end of the handle.
TEST_F(Tornel5, StringsGoToCallerBuffersOrAreHandedOut) {
    // get is given no buffer size, so the caller must know that the text fits: "Inject Before Lut"
    // needs 18 bytes with its NUL.
    char buffer[64];
    ASSERT_EQ(t5.get(fg_, kDebugName, buffer, 0, 6), 0);
    EXPECT_STREQ(buffer, "Inject Before Lut");
    ASSERT_EQ(t5.set(fg_, kDebugFile, "dump.bin", 0, 6), 0);
    ASSERT_EQ(t5.get(fg_, kDebugFile, buffer, 0, 6), 0);
    EXPECT_STREQ(buffer, "dump.bin");

    char* handed = nullptr;
    ASSERT_EQ(t5.get(fg_, kDebugFile, &handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    ASSERT_NE(handed, nullptr);
    EXPECT_STREQ(handed, "dump.bin");
    // A free with the wrong type is refused and leaves the string handed out, so the next call can
    // still free it. The third call passes a pointer that is no longer registered and gets a
    // parameter error.
    EXPECT_EQ(t5.freeString(fg_, kDebugFile, handed, 0, 6), T5SIM_ERR_INVALID_TYPE);
    EXPECT_EQ(t5.freeString(fg_, kDebugFile, handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_EQ(t5.freeString(fg_, kDebugFile, handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), T5SIM_ERR_INVALID_PARAMETER);
    // A string not freed by the caller is released with the handle (the sanitizer build checks).
    ASSERT_EQ(t5.get(fg_, kDebugFile, &handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);

    // A caller buffer holds at most 1 MiB with its NUL: a longer design text is refused, not copied.
    const std::string huge(size_t{1} << 20, 'x');
    ASSERT_EQ(t5sim_seedValue("Device1_Process0_Debug_Name0", huge.c_str()), 0);
    // The 16 spare bytes keep even a mistaken full copy inside the vector. The first byte is
    // checked afterwards to show that no shortened copy was made.
    std::vector<char> large((size_t{1} << 20) + 16, '\0');
    EXPECT_EQ(t5.get(fg_, kDebugName, large.data(), 0, 6), T5SIM_ERR_VALUE);
    EXPECT_EQ(large[0], '\0');
}

// An element record holds a value and an index. A block record starts with the type of its
// elements, the start index and the count, and ends with the data pointer. The array has 8
// elements, indices 0 to 7.
TEST_F(Tornel5, ArrayRecordsMoveElementsWithinBounds) {
    // On a get the index 7 is input and the value is output, so the 0 placed here must be
    // overwritten.
    ArrayElementRecord element{0, 7};
    ASSERT_EQ(t5.get(fg_, kLut, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    EXPECT_EQ(element.value, 16383u) << "initial elements";
    EXPECT_EQ(element.index, 7u);
    element = {0x3fff, 2};
    ASSERT_EQ(t5.set(fg_, kLut, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);

    uint32_t block[3] = {70, 80, 90};
    // Start 4 and count 3 cover indices 4 to 6. The 2 makes the block's elements unsigned 32-bit
    // numbers.
    ArrayBlockRecord record{2, 4, 3, 0, block};
    ASSERT_EQ(t5.set(fg_, kLut, &record, 0, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    uint32_t all[8] = {};
    ArrayBlockRecord whole{1, 0, 8, 0, all};
    ASSERT_EQ(t5.get(fg_, kLut, &whole, 0, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    // Index 2 comes from the element write, 4 to 6 come from the block, and the other four still
    // have their initial values. The block is read as type 1 although it was written as type 2, as
    // both are 32 bits wide.
    EXPECT_EQ(std::vector<uint32_t>(all, all + 8), (std::vector<uint32_t>{0, 1, 0x3fff, 3, 70, 80, 90, 16383}));

    // Elements can hold 64-bit numbers even after 32-bit writes, so 1 << 40 survives the round
    // trip, written as type 4 and read as type 3.
    uint64_t wide[2] = {1ull << 40, 5};
    ArrayBlockRecord wideRecord{4, 0, 2, 0, wide};
    ASSERT_EQ(t5.set(fg_, kLut, &wideRecord, 0, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    uint64_t wideBack[2] = {};
    ArrayBlockRecord wideRead{3, 0, 2, 0, wideBack};
    ASSERT_EQ(t5.get(fg_, kLut, &wideRead, 0, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    EXPECT_EQ(wideBack[0], 1ull << 40);
    // One element that does not fit is enough to refuse the read of all eight.
    EXPECT_EQ(t5.get(fg_, kLut, &whole, 0, FG_VALUE_TYPE_ARRAY_BLOCK), T5SIM_ERR_VALUE)
        << "a 40-bit element read as 32 bits";

    // Separates three reasons for refusal: a range outside the array, a missing data pointer, and
    // a type that cannot be the type of a block's elements.
    struct Case {
        ArrayBlockRecord record;
        int32_t expected;
    };
    // Start plus count may reach 8 at most, so 6 + 3 is refused. Two rows would slip through if
    // the sum were taken in 32 bits: 0xffffffff + 2 wraps to 1, and 1 + 0xffffffff wraps to 0. An
    // empty block needs no data and may start at 8, just past the end, but not at 9.
    const Case blocks[] = {
        {{2, 6, 3, 0, block}, T5SIM_ERR_VALUE},
        {{2, 0xffffffffu, 2, 0, block}, T5SIM_ERR_VALUE},
        {{2, 1, 0xffffffffu, 0, block}, T5SIM_ERR_VALUE},
        {{2, 9, 0, 0, nullptr}, T5SIM_ERR_VALUE},
        {{2, 8, 0, 0, nullptr}, 0},
        {{2, 0, 0, 0, nullptr}, 0},
        {{2, 0, 1, 0, nullptr}, T5SIM_ERR_INVALID_PARAMETER},
        {{FG_VALUE_TYPE_ARRAY_ELEMENT, 0, 1, 0, block}, T5SIM_ERR_INVALID_TYPE},
        {{6, 0, 1, 0, block}, T5SIM_ERR_INVALID_TYPE},
    };
    for (const Case& c : blocks)
        EXPECT_EQ(t5.set(fg_, kLut, &c.record, 0, FG_VALUE_TYPE_ARRAY_BLOCK), c.expected)
            << "start " << c.record.startIndex << " count " << c.record.count;
    // Index 8 is the first one outside, so single elements obey the same bound as blocks.
    element = {1, 8};
    EXPECT_EQ(t5.set(fg_, kLut, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), T5SIM_ERR_VALUE);
}

// These ids are answered by the library beside the image's parameters, with values kept per port.
// A value may come from the image, from a set where that is permitted, or from
// t5sim_setRuntimeValue.
TEST_F(Tornel5, RuntimeOwnedIdsAnswerTheirConfiguredValues) {
    EXPECT_EQ(read<uint32_t>(t5, fg_, 600, 2), 5u) << "from the image";
    const uint32_t timeout = 77;
    ASSERT_EQ(t5.set(fg_, 600, &timeout, 1, 2), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, 600, 2, nullptr, 1), 77u);
    EXPECT_EQ(read<uint32_t>(t5, fg_, 600, 2, nullptr, 0), 5u) << "per port";
    EXPECT_EQ(read<uint32_t>(t5, fg_, 3050, 2), 1u);
    EXPECT_EQ(read<uint32_t>(t5, fg_, 24092, 2), 0u) << "unset ids answer 0";

    // Stores the value for port 2 alone. It needs 41 bits, so the 64-bit read works and the 32-bit
    // one is refused.
    t5sim_setRuntimeValue(5210, 2, int64_t(1) << 40);
    EXPECT_EQ(read<uint64_t>(t5, fg_, 5210, 4, nullptr, 2), 1ull << 40);
    int32_t rc = 0;
    read<uint32_t>(t5, fg_, 5210, 2, &rc, 2);
    EXPECT_EQ(rc, T5SIM_ERR_VALUE);
    // Id 600 took a write above, but these ids refuse one, even 5210, which the control call has
    // just changed.
    for (int32_t id : {601, 3050, 3060, 3070, 3080, 3090, 5210, 24092})
        EXPECT_EQ(t5.set(fg_, id, &timeout, 0, 2), T5SIM_ERR_ACCESS_DENIED) << id;

    char text[32];
    // The value is stored with -1 as the port and read through port 0, so -1 does not have to
    // match the port asked for.
    t5sim_setRuntimeValue(601, -1, -3);
    // A runtime number is turned into decimal text when a string is asked for, both in a caller
    // buffer and as a handed-out string that must be freed as usual.
    ASSERT_EQ(t5.get(fg_, 601, text, 0, 6), 0);
    EXPECT_STREQ(text, "-3");
    char* handed = nullptr;
    ASSERT_EQ(t5.get(fg_, 601, &handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_STREQ(handed, "-3");
    EXPECT_EQ(t5.freeString(fg_, 601, handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
}

// Roots are chained through next and previous, while the nodes below them are reached through
// their parent's children array. The library owns the nodes: a second call returns the same
// pointer, and callers free nothing.
TEST_F(Tornel5, HandsOutTheImageTreeAsInformationNodes) {
    ParameterInfoNode* root = t5.info(fg_, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(t5.info(fg_, 0), root) << "built once";
    EXPECT_EQ(t5.info(fg_, 1), nullptr);
    EXPECT_STREQ(root->name, "Device1");
    EXPECT_STREQ(root->sdkName, "Device1");
    ASSERT_NE(root->next, nullptr);
    EXPECT_STREQ(root->next->name, "Second Root");
    EXPECT_EQ(root->next->previous, root);
    EXPECT_EQ(root->next->next, nullptr);
    EXPECT_EQ(root->next->sdkName, nullptr);
    // A root with nothing below it has a null array, so code that walks the tree must look at the
    // count before it indexes.
    EXPECT_EQ(root->next->u.category.children, nullptr);

    ASSERT_EQ(root->u.category.childCount, 1);
    ParameterInfoNode* process = root->u.category.children[0];
    EXPECT_EQ(process->depth, 1);
    EXPECT_STREQ(process->parentName, "Device1");
    ASSERT_EQ(process->u.category.childCount, 5);
    EXPECT_EQ(process->u.category.nextChildIndex, 5);
    ParameterInfoNode** children = process->u.category.children;
    // Each child stores its own position in the parent's array, which gives the place of a node
    // without a search.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(children[i]->index, i);

    ParameterInfoNode* buffer = children[0];
    EXPECT_EQ(buffer->depth, 2);
    ASSERT_EQ(buffer->u.category.childCount, 3);
    const ParameterInfoNode* width = buffer->u.category.children[0];
    // Node types have their own numbering, apart from the type numbers of get and set. A node of
    // type 6 below is a floating number, whereas 6 in a get means text.
    EXPECT_EQ(width->type, 1);
    EXPECT_EQ(width->id, kXLength);
    EXPECT_STREQ(width->sdkName, "Device1_Process0_Buffer_0_XLength");
    EXPECT_EQ(width->u.integer.minimum, 1);
    EXPECT_EQ(width->u.integer.maximum, 16384);
    EXPECT_STREQ(width->unit, "pixel");
    EXPECT_EQ(width->access, 7);
    EXPECT_EQ(width->port, 0);
    EXPECT_EQ(buffer->u.category.children[1]->type, 11);
    EXPECT_EQ(buffer->u.category.children[1]->u.integer.minimum, -100);
    const ParameterInfoNode* enabled = buffer->u.category.children[2];
    // Names, values and symbols are parallel arrays under one index. An entry may lack a symbol,
    // as entry 1 does, so symbols need a null check of their own.
    ASSERT_EQ(enabled->u.enumeration.entryCount, 2);
    EXPECT_STREQ(enabled->u.enumeration.entryNames[1], "On");
    EXPECT_EQ(enabled->u.enumeration.entryValues[1], 1);
    EXPECT_STREQ(enabled->u.enumeration.entrySymbols[0], "FG_OFF");
    EXPECT_EQ(enabled->u.enumeration.entrySymbols[1], nullptr);

    const ParameterInfoNode* status = children[1];
    const ParameterInfoNode* timestamp = status->u.category.children[0];
    EXPECT_EQ(timestamp->type, 12);
    EXPECT_EQ(timestamp->u.triple64.first, 1u);
    EXPECT_EQ(timestamp->u.triple64.third, 3u);
    EXPECT_EQ(status->u.category.children[1]->u.integer64.maximum, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(children[2]->type, 6);
    EXPECT_EQ(children[2]->u.floating.increment, 0.01);
    EXPECT_EQ(children[2]->visibility, 2);
    EXPECT_STREQ(children[3]->u.string.filter, "*.bin");
    EXPECT_EQ(children[3]->exported, 0);
    EXPECT_EQ(children[3]->unit, nullptr);
    EXPECT_EQ(children[4]->type, 7);
    EXPECT_EQ(children[4]->u.intArray.elementCount, 8);
    EXPECT_EQ(children[4]->u.intArray.maximum, 16383);
    // The width node has siblings, yet its next is null: below the roots, only the children array
    // leads from one sibling to another. The parent's name is set on the category checked above
    // but not on these leaves.
    for (const ParameterInfoNode* leaf : {width, timestamp}) {
        EXPECT_EQ(leaf->next, nullptr);
        EXPECT_EQ(leaf->parentName, nullptr);
    }
}

// The journal is cleared first because the init call made in SetUp would otherwise be entry 0 and
// shift the indices.
TEST_F(Tornel5, JournalsEveryCallWithWhatMoved) {
    t5sim_clearJournal();
    const uint32_t width = 640;
    uint32_t back = 0;
    ArrayElementRecord element{9, 3};
    t5.idByName(fg_, "Device1_Process0_Buffer_0_XLength");
    t5.set(fg_, kXLength, &width, 2, 2);
    t5.get(fg_, kXLength, &back, 2, 2);
    // A refused get still makes an entry, with its error code as the result and no value bytes.
    t5.get(fg_, kTrigger, &back, 1, 2);
    t5.set(fg_, kLut, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT);
    // Asking for the last error is itself a journalled call, which brings the count to six.
    t5.lastError(fg_);
    const std::vector<T5SimCall> calls = journal();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_STREQ(calls[0].function, "Fg_getParameterIdByName");
    EXPECT_STREQ(calls[0].name, "Device1_Process0_Buffer_0_XLength");
    EXPECT_EQ(calls[0].id, kXLength);
    // For a name lookup the id found appears twice, as the id and as the call's result.
    EXPECT_EQ(calls[0].result, kXLength);
    const T5SimCall& set = calls[1];
    EXPECT_STREQ(set.function, "Fg_setParameterWithType");
    EXPECT_EQ(set.handle, fg_);
    // The call passed only an id; the journal adds the name that belongs to it.
    EXPECT_STREQ(set.name, "Device1_Process0_Buffer_0_XLength");
    EXPECT_EQ(set.port, 2);
    EXPECT_EQ(set.type, 2);
    ASSERT_EQ(set.valueSize, 4u);
    EXPECT_EQ(std::memcmp(set.value, &width, 4), 0);
    EXPECT_EQ(calls[2].valueSize, 4u) << "a get journals the bytes read back";
    EXPECT_EQ(std::memcmp(calls[2].value, &width, 4), 0);
    EXPECT_EQ(calls[3].result, T5SIM_ERR_ACCESS_DENIED);
    EXPECT_EQ(calls[3].valueSize, 0u);
    // An element access is recorded like a block of one: index 3, count 1.
    EXPECT_EQ(calls[4].arrayIndex, 3u);
    EXPECT_EQ(calls[4].arrayCount, 1u);
    EXPECT_STREQ(calls[5].function, "Fg_getLastErrorNumber");
    for (uint32_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].sequence, i);
    T5SimCall none;
    // Six entries have indices 0 to 5, so 6 is the first one past the end and answers -1.
    EXPECT_EQ(t5sim_journalEntry(6, &none), -1);
}

// Failures can be tied to a function's nth call, to a parameter or to the answer for a name, and
// t5sim_reset removes them all.
TEST_F(Tornel5, InjectsFailuresByCallByParameterAndByName) {
    const uint32_t width = 640;
    // Arguments are function, nth call and code. The first set passes, the second returns -99
    // without the caller doing anything wrong, and the third passes because the rule is spent.
    t5sim_failCall("Fg_setParameterWithType", 2, -99);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), -99);
    EXPECT_EQ(t5.lastError(fg_), -99);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0) << "the nth-call failure fires once";
    // Rules added together count the same calls, each its own nth.
    t5sim_failCall("Fg_setParameterWithType", 1, -11);
    t5sim_failCall("*", 2, -12);
    t5sim_failCall("Fg_setParameterWithType", 3, -13);
    // Calls that one rule fails still count for the others. If the first two failures were left
    // out, the rule for the third call would see this third set as its first and not fire.
    for (int32_t expected : {-11, -12, -13, 0}) EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), expected);

    // Unlike a counted rule, this one lasts until code 0 lifts it.
    t5sim_failParameter("Device1_Process0_Buffer_0_XLength", -42);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), -42);
    EXPECT_EQ(read<int32_t>(t5, fg_, kYOffset, 1), -4) << "other parameters unaffected";
    t5sim_failParameter("Device1_Process0_Buffer_0_XLength", 0);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);

    // Overrides work both ways: a name the image has can be made to answer 0, and one it lacks can
    // be made to answer a chosen number.
    t5sim_resolveName("Device1_Process0_Buffer_0_XLength", 0);
    t5sim_resolveName("Device1_Process0_Unknown", -5);
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Buffer_0_XLength"), 0);
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Unknown"), -5);

    // A count of 0 makes the rule fire on each call, and the star covers all functions. Functions
    // that return a pointer report the failure as null.
    t5sim_failCall("*", 0, -7);
    EXPECT_EQ(t5.appletId(fg_, nullptr), -7);
    EXPECT_EQ(t5.info(fg_, 0), nullptr);
    // The reset drops the rules and the name overrides but not the handles, so fg_ goes on
    // working.
    t5sim_reset();
    EXPECT_EQ(t5.appletId(fg_, nullptr), 0);
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Buffer_0_XLength"), kXLength);
}

// For an init call the entry's name field holds the applet name, and the handle field holds the
// handle the call returned, not one passed in.
TEST_F(Tornel5, JournalsTheInitArguments) {
    t5sim_clearJournal();
    void* second = t5.initSlaveAware("Other.hap", board_, image_, 0x11);
    ASSERT_NE(second, nullptr);
    T5SimCall call{};
    // The new init is entry 0 only because of the clear; the fixture's own init came before it.
    ASSERT_EQ(t5sim_journalEntry(0, &call), 0);
    EXPECT_STREQ(call.function, "Fg_InitHandleSlaveAware");
    EXPECT_STREQ(call.name, "Other.hap");
    EXPECT_EQ(call.board, board_);
    EXPECT_EQ(call.image, image_);
    EXPECT_EQ(call.flags, 0x11);
    EXPECT_EQ(call.handle, second);
    t5.freeGrabber(second);
}

// Each thread writes to a place of its own, so what is tested is that no call or journal entry
// gets lost, not who wins a race for one value.
TEST_F(Tornel5, SerialisesCallsFromSeveralThreads) {
    t5sim_clearJournal();
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            // Threads 0 and 2 write kXLength on the port of their own number, and threads 1 and 3
            // write the array elements 1 and 3.
            const int32_t id = t % 2 == 0 ? kXLength : kLut;
            for (uint32_t i = 0; i < 200; ++i) {
                ArrayElementRecord element{i, static_cast<uint32_t>(t)};
                uint32_t back = 0;
                if (id == kXLength) {
                    t5.set(fg_, id, &i, static_cast<uint32_t>(t), 2);
                    t5.get(fg_, id, &back, static_cast<uint32_t>(t), 2);
                } else {
                    t5.set(fg_, id, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT);
                    t5.get(fg_, id, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT);
                }
            }
        });
    for (auto& thread : threads) thread.join();
    // Four threads make 200 rounds of two calls each, 1600 in total. The size is read before the
    // get below, which would add one more.
    EXPECT_EQ(t5sim_journalSize(), 4u * 400u);
    ArrayElementRecord element{0, 3};
    ASSERT_EQ(t5.get(fg_, kLut, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    // Thread 3 alone writes element 3, and the last value of its loop is 199.
    EXPECT_EQ(element.value, 199u);
}

// A failed init has no handle to keep its error, so the error is read with a null handle.
TEST_F(Tornel5, FailedInitLeavesItsErrorForTheNullHandle) {
    // With error 0 the init still returns null. Callers must therefore test the handle, since the
    // error number alone can look like success.
    for (int32_t error : {0, -77}) {
        t5sim_failInit(1, error);
        EXPECT_EQ(t5.initSlaveAware("Small.hap", board_, image_, 0), nullptr);
        EXPECT_EQ(t5.init("Small.hap", board_, image_), nullptr);
        EXPECT_EQ(t5.lastError(nullptr), error);
    }
    // The forced failure holds for both init calls in each round above, so it has to be switched
    // off before real errors can be seen.
    t5sim_failInit(0, 0);
    int notAnImage = 0;
    EXPECT_EQ(t5.init("Small.hap", board_, &notAnImage), nullptr);
    EXPECT_EQ(t5.lastError(nullptr), T5SIM_ERR_NO_IMAGE);
    EXPECT_EQ(t5.init(nullptr, board_, image_), nullptr);
    EXPECT_EQ(t5.lastError(nullptr), T5SIM_ERR_INVALID_PARAMETER);
    void* second = t5.init("Small.hap", board_, image_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(t5sim_latestHandle(), second);
    EXPECT_EQ(t5sim_handleCount(), 2);
    EXPECT_EQ(t5.freeGrabber(second), 0);
    // Handles are ranked by creation: with the second one gone, the fixture's handle is the latest
    // again.
    EXPECT_EQ(t5sim_latestHandle(), fg_);

    // Freeing the latest handle makes the one created before it the latest, wherever the
    // handles lie in memory (a freed handle's storage is soon used again).
    void* dropped = t5.init("Small.hap", board_, image_);
    void* kept = t5.init("Small.hap", board_, image_);
    t5.freeGrabber(dropped);
    // This handle may get the address that dropped just gave back, which can be lower than that of
    // kept. A ranking by address could then name kept as the latest once newest is freed, while
    // the creation order gives reused.
    void* reused = t5.init("Small.hap", board_, image_);
    void* newest = t5.init("Small.hap", board_, image_);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(t5.freeGrabber(newest), 0);
    EXPECT_EQ(t5sim_latestHandle(), reused);
    for (void* handle : {kept, reused}) t5.freeGrabber(handle);
}

// A seed is given as text and converted for the parameter it names. It reaches handles that are
// open and is kept for those created later, until a reset.
TEST_F(Tornel5, SeedsReachLiveAndLaterHandles) {
    // kTimestamp refuses a set, but a seed may change it, which lets a test play the part of the
    // device.
    EXPECT_EQ(t5sim_seedValue("Device1_Process0_Status_Timestamp", "123"), 0);
    EXPECT_EQ(read<int64_t>(t5, fg_, kTimestamp, 3), 123);
    EXPECT_EQ(t5sim_seedValue("Device1_Process0_Debug_Name0", "Other Module"), 0);
    EXPECT_EQ(t5sim_seedValue("Device1_Process0_Buffer_0_XLength", "not a number"), T5SIM_ERR_INVALID_PARAMETER);
    EXPECT_EQ(t5sim_seedValue("Device1_Process0_Nothing", "1"), T5SIM_ERR_INVALID_PARAMETER);
    void* later = t5.init("Small.hap", board_, image_);
    ASSERT_NE(later, nullptr);
    char name[64];
    // This handle was created after the seed, so the text can only come from what the library
    // kept.
    ASSERT_EQ(t5.get(later, kDebugName, name, 0, 6), 0);
    EXPECT_STREQ(name, "Other Module");
    EXPECT_EQ(read<uint32_t>(t5, later, kXLength, 2), 1024u) << "a bad seed leaves the initial value";
    t5.freeGrabber(later);
}

// Handles share their image's design but keep values of their own, and outlive the image.
TEST_F(Tornel5, HandlesOfOneImageKeepTheirOwnValuesAfterTheImageCloses) {
    void* second = t5.init("Small.hap", board_, image_);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(closeDesignImage(image_), 0);
    // Keeps TearDown from passing on the pointer of an image that is already closed.
    image_ = nullptr;
    const uint32_t written = 77;
    ASSERT_EQ(t5.set(fg_, kXLength, &written, 0, 2), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), written);
    EXPECT_EQ(read<uint32_t>(t5, second, kXLength, 2), 1024u);
    EXPECT_EQ(t5.idByName(second, "Device1_Process0_Debug_File"), kDebugFile);
    ArrayElementRecord element{0, 7};
    ASSERT_EQ(t5.get(second, kLut, &element, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    EXPECT_EQ(element.value, 16383u);
    // The tree of this handle is asked for the first time after the image was closed, so it has to
    // come from the design the handle still holds.
    ParameterInfoNode* root = t5.info(second, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->name, nullptr);
    // One handle is freed before the other is read, which would fail if the first to go took the
    // shared design with it.
    EXPECT_EQ(t5.freeGrabber(second), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), written) << "the other handle still reads its design";
}

// These calls do no work on images; they answer what t5sim_setResult stored under the function's
// name.
TEST_F(Tornel5, PassThroughCallsAnswerTheirConfiguredResults) {
    t5sim_setResult("Fg_getAppletId", 0x1234);
    // 1 << 33 does not fit 32 bits, so this checks that the status keeps its full width.
    t5sim_setResult("Fg_getStatusEx", int64_t(1) << 33);
    t5sim_setResult("Fg_getLastPicNumberEx", 41);
    EXPECT_EQ(t5.appletId(fg_, nullptr), 0x1234);
    EXPECT_EQ(t5.status(fg_, 1, 0, 0, 0), int64_t(1) << 33);
    EXPECT_EQ(t5.lastPicture(fg_, 0, 0), 41);
    // The blocking call has no result set here and goes by the picture number configured for the
    // plain one: picture 41 has been reached, while 42 has not and ends in a timeout.
    EXPECT_EQ(t5.lastPictureBlocking(fg_, 41, 0, 100, 0), 41);
    EXPECT_EQ(t5.lastPictureBlocking(fg_, 42, 0, 100, 0), T5SIM_ERR_TIMEOUT);
    EXPECT_EQ(t5.lastError(fg_), T5SIM_ERR_TIMEOUT);

    // A negative result is a failure whose number the last error gives.
    t5sim_setResult("Fg_getLastPicNumberEx", -3);
    EXPECT_EQ(t5.lastPicture(fg_, 0, 0), -3);
    EXPECT_EQ(t5.lastError(fg_), -3);
    t5sim_setResult("Fg_AcquireEx", -5);
    EXPECT_EQ(t5.acquire(fg_, 0, 10, 0, 0), -5);
    EXPECT_EQ(t5.lastError(fg_), -5);
    // Takes back the forced failure, or the acquire further down would return -5 as well.
    t5sim_setResult("Fg_AcquireEx", 0);

    // The acquire that failed with -5 did not start anything, so there is nothing to stop yet.
    EXPECT_EQ(t5.stopAcquire(fg_, 0, 0, 0), T5SIM_ERR_NOT_ACQUIRING);
    EXPECT_EQ(t5.acquire(fg_, 0, 10, 0, 0), 0);
    // A successful call clears the error left by the refused stop.
    EXPECT_EQ(t5.lastError(fg_), 0);
    EXPECT_EQ(t5.stopAcquire(fg_, 0, 0, 0), 0);
    // 64 and -1 both fall outside the range of the second argument, whereas 0 was accepted above.
    EXPECT_EQ(t5.acquire(fg_, 64, 10, 0, 0), T5SIM_ERR_INVALID_PARAMETER);
    EXPECT_EQ(t5.acquire(fg_, -1, 10, 0, 0), T5SIM_ERR_INVALID_PARAMETER);

    // A call that returns a pointer can only give null, so its reason is in the last error; the
    // next function returns the code directly.
    EXPECT_EQ(t5.allocShading(fg_, 0, 0), nullptr);
    EXPECT_EQ(t5.lastError(fg_), T5SIM_ERR_NOT_AVAILABLE);
    EXPECT_EQ(t5.shadingAccess(fg_, nullptr, 0), T5SIM_ERR_NOT_AVAILABLE);
}

// The old address is passed to several calls, and each must refuse it by its own kind of answer: a
// code, or null for info.
TEST_F(Tornel5, AFreedHandleIsNoHandle) {
    ASSERT_EQ(t5.freeGrabber(fg_), 0);
    void* freed = fg_;
    // Without this TearDown would free the handle again.
    fg_ = nullptr;
    uint32_t value = 0;
    EXPECT_EQ(t5.freeGrabber(freed), T5SIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(t5.get(freed, kXLength, &value, 0, 2), T5SIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(t5.acquire(freed, 0, 1, 0, 0), T5SIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(t5.info(freed, 0), nullptr);
    EXPECT_EQ(t5.lastError(freed), T5SIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(t5.acquire(nullptr, 0, 1, 0, 0), T5SIM_ERR_INVALID_HANDLE);
    // Reads the error of the acquire just made with a null handle, as such errors are kept apart
    // from those of a handle.
    EXPECT_EQ(t5.lastError(nullptr), T5SIM_ERR_INVALID_HANDLE);
}

// Saves, changes a value and loads again, so that the value read at the end can only come from the
// file.
TEST_F(Tornel5, ConfigurationFileKeepsTheWritableValues) {
    const std::string path = ::testing::TempDir() + "tornel5_config.txt";
    const uint32_t width = 2048;
    ASSERT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);
    ASSERT_EQ(t5.set(fg_, kDebugFile, "keep.bin", 0, 6), 0);
    ASSERT_EQ(t5.saveConfig(fg_, path.c_str()), 0);
    // Must differ from the saved 2048, or a load that did nothing would pass unnoticed.
    const uint32_t other = 8;
    ASSERT_EQ(t5.set(fg_, kXLength, &other, 0, 2), 0);
    ASSERT_EQ(t5.loadConfig(fg_, path.c_str()), 0);
    EXPECT_EQ(read<uint32_t>(t5, fg_, kXLength, 2), 2048u);
    EXPECT_EQ(t5.loadConfig(fg_, (path + ".missing").c_str()), T5SIM_ERR_FILE);
    EXPECT_EQ(t5.saveConfig(fg_, nullptr), T5SIM_ERR_INVALID_PARAMETER);
    std::remove(path.c_str());
}

// The switch decides only what is recorded; values, ids and last errors behave the same either
// way.
TEST_F(Tornel5, JournalRecordsOnlyWhileSwitchedOn) {
    const uint32_t width = 640;
    uint32_t back = 0;
    t5sim_setJournal(0);
    t5sim_clearJournal();
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), 0);
    EXPECT_EQ(back, 640u) << "the calls themselves work as before";
    EXPECT_EQ(t5.idByName(fg_, "Device1_Process0_Buffer_0_XLength"), kXLength);
    EXPECT_EQ(t5.lastError(fg_), 0);
    EXPECT_EQ(t5sim_journalSize(), 0u);

    t5sim_setJournal(1);
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), 0);
    // Of the calls made since the clear, only the get between the two switches is recorded.
    t5sim_setJournal(0);
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), 0);
    const std::vector<T5SimCall> calls = journal();
    ASSERT_EQ(calls.size(), 1u) << "entries already kept stay when it goes off";
    // The four calls made while the journal was off used up no sequence numbers.
    EXPECT_EQ(calls[0].sequence, 0u);
    EXPECT_STREQ(calls[0].name, "Device1_Process0_Buffer_0_XLength");
    ASSERT_EQ(calls[0].valueSize, 4u);
    EXPECT_EQ(std::memcmp(calls[0].value, &width, 4), 0);

    t5sim_setJournal(1);
    // The expectation below holds only if the test process itself started without the variable
    // that switches the journal on.
    t5sim_reset();
    t5.lastError(fg_);
    EXPECT_EQ(t5sim_journalSize(), 0u) << "reset returns to the switch as loaded: off here";
}

// The variable is read as the library loads: each case loads a fresh copy of the library.
TEST(Tornel5Journal, EnvironmentVariableSwitchesItOnAtLoad) {
    // Letter case does not matter in the accepted words, as the mixed spellings show, and a null
    // value stands for a variable that is not set.
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"on", true}, {"TRUE", true}, {"Yes", true}, {"0", false}, {"", false}, {nullptr, false}};
    veko::test::TempDir dir;
    int copy = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // Loading the same file twice would give back the copy already in memory, which has read
        // the variable before. A new file in a folder of its own makes the loader start afresh.
        const std::string folder = dir.file("copy" + std::to_string(copy++));
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(std::string(VEKO_LIB_DIR) + "/libtornel5.so", folder + "/libtornel5.so");
        std::unique_ptr<veko::test::Library> library;
        {
            // The guard lasts for the load alone, so the checks after it depend on what the
            // library remembered and not on the variable.
            veko::test::EnvironmentGuard env("VSIM_TORNEL5_JOURNAL", c.value);
            library = std::make_unique<veko::test::Library>(folder + "/libtornel5.so");
        }
        auto lastError = library->symbol<Fg_getLastErrorNumber_t>("Fg_getLastErrorNumber");
        auto size = library->symbol<decltype(&t5sim_journalSize)>("t5sim_journalSize");
        auto reset = library->symbol<decltype(&t5sim_reset)>("t5sim_reset");
        auto setJournal = library->symbol<decltype(&t5sim_setJournal)>("t5sim_setJournal");
        ASSERT_TRUE(lastError && size && reset && setJournal);
        // If the lookup led to the library linked into the test, all cases would share one switch
        // and prove nothing.
        ASSERT_NE(size, &t5sim_journalSize) << "a copy of its own";
        // Works without a handle and makes exactly one entry when the journal is on, so the size
        // shows the state of the switch.
        lastError(nullptr);
        EXPECT_EQ(size(), c.on ? 1u : 0u);
        // Turns the switch to the opposite state first, so the reset has something to restore. A
        // size of 1 afterwards also shows that the reset emptied the journal, or it would be 2.
        setJournal(c.on ? 0 : 1);
        reset();
        lastError(nullptr);
        EXPECT_EQ(size(), c.on ? 1u : 0u) << "reset returns to the switch as loaded";
        // Switching off keeps the entry already there and adds none, so the size stays as it was
        // in both kinds of case.
        setJournal(0);
        lastError(nullptr);
        EXPECT_EQ(size(), c.on ? 1u : 0u);
    }
}

// Both readings come from the monotonic clock, which setting the system time does not move, so the
// entries can be compared with them.
TEST_F(Tornel5, JournalEntriesCarryNonDecreasingMonotonicTimestamps) {
    t5sim_clearJournal();
    timespec before{}, after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    uint32_t back = 0;
    for (int i = 0; i < 50; ++i) {
        t5.get(fg_, kXLength, &back, 0, 2);
        t5.lastError(fg_);
    }
    clock_gettime(CLOCK_MONOTONIC, &after);
    // The seconds are widened before the multiplication, which would overflow 32 bits from the
    // fifth second on.
    const auto ns = [](const timespec& t) { return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec); };
    const std::vector<T5SimCall> calls = journal();
    ASSERT_EQ(calls.size(), 100u);
    EXPECT_GE(calls.front().timestampNs, ns(before));
    EXPECT_LE(calls.back().timestampNs, ns(after));
    // Two quick calls may get the same clock reading, so equal stamps are allowed and only a step
    // back fails.
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].timestampNs, calls[i - 1].timestampNs) << i;
}

// A rule counts only the accesses of its direction to its parameter, so that a read can pass
// and the write after it fail.
TEST_F(Tornel5, ParameterAccessFailsByDirectionAndCount) {
    constexpr int32_t kCode = -31;
    // In "ssggg" with a get rule for the second access, the two sets are passed over, the get at
    // position 2 counts as one and the get at position 3 fails. A count of 0 means no counting:
    // each access of that direction fails.
    const struct {
        const char* what;
        int32_t direction;
        uint32_t nth;
        const char* accesses;  // 's' set, 'g' get
        std::vector<int32_t> expected;
    } cases[] = {
        {"the read passes, the write after it fails", T5SIM_ACCESS_SET, 1, "gss", {0, kCode, 0}},
        {"a get rule does not count sets", T5SIM_ACCESS_GET, 2, "ssggg", {0, 0, 0, kCode, 0}},
        {"a set rule does not count gets", T5SIM_ACCESS_SET, 2, "ggsgs", {0, 0, 0, 0, kCode}},
        {"both directions count together", T5SIM_ACCESS_SET_AND_GET, 2, "gsg", {0, kCode, 0}},
        {"every get", T5SIM_ACCESS_GET, 0, "gsg", {kCode, 0, kCode}},
        {"every set", T5SIM_ACCESS_SET, 0, "sgs", {kCode, 0, kCode}},
    };
    const uint32_t width = 640;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the rule of the case before, with its count, while the fixture's handle stays
        // open.
        t5sim_reset();
        ASSERT_EQ(t5sim_failParameterAccess("Device1_Process0_Buffer_0_XLength", c.direction, c.nth, kCode), 0);
        for (size_t i = 0; c.accesses[i] != '\0'; ++i) {
            uint32_t back = 0;
            const int32_t rc = c.accesses[i] == 's' ? t5.set(fg_, kXLength, &width, 0, 2)
                                                    : t5.get(fg_, kXLength, &back, 0, 2);
            EXPECT_EQ(rc, c.expected[i]) << "access " << i;
            if (rc != 0) {
                EXPECT_EQ(t5.lastError(fg_), kCode);
            }
            // Other parameters and accesses refused before reaching the parameter do not count.
            EXPECT_EQ(read<int32_t>(t5, fg_, kYOffset, 1), -4);
            EXPECT_EQ(t5.get(fg_, 999, &back, 0, 2), T5SIM_ERR_INVALID_PARAMETER);
        }
    }
}

TEST_F(Tornel5, ParameterAccessRulesAreAddedReplacedAndRemoved) {
    const char* const name = "Device1_Process0_Buffer_0_XLength";
    const uint32_t width = 640;
    uint32_t back = 0;
    EXPECT_EQ(t5sim_failParameterAccess(nullptr, T5SIM_ACCESS_SET, 1, -1), T5SIM_ERR_INVALID_PARAMETER);
    // None of these numbers is a direction. The other arguments are valid, so the direction must
    // be the reason for the refusal.
    for (int32_t direction : {0, 4, -1})
        EXPECT_EQ(t5sim_failParameterAccess(name, direction, 1, -1), T5SIM_ERR_INVALID_PARAMETER) << direction;

    // Rules added together each keep their own count; the earliest added that fires wins.
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_SET, 1, -11), 0);
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_SET_AND_GET, 1, -12), 0);
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_GET, 2, -13), 0);
    // This set is the first access for two rules at once. The one added first gives its code, and
    // the other is spent without being seen.
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), -11);
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), 0) << "the both-directions rule was used up by the set";
    // The rule for the second get has ignored the set and counted the get before this one, so it
    // fires here.
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), -13);
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), 0);

    // Code 0 removes the rules of that very direction.
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_SET, 0, -21), 0);
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_GET, 0, -22), 0);
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_SET, 0, 0), 0);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);
    // Only the set rule was removed; the get rule with the same count of 0 still fires.
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), -22);

    // The failure of every access replaces the name's rules, and 0 removes them all.
    t5sim_failParameter(name, -41);
    // The get rule with -22 was added earlier and would win if it were still there, so -41 shows
    // that it was replaced.
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), -41);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), -41);
    ASSERT_EQ(t5sim_failParameterAccess(name, T5SIM_ACCESS_SET, 0, -42), 0);
    // Clears both the -41 failure and the set rule added after it, so the two calls below pass.
    t5sim_failParameter(name, 0);
    EXPECT_EQ(t5.get(fg_, kXLength, &back, 0, 2), 0);
    EXPECT_EQ(t5.set(fg_, kXLength, &width, 0, 2), 0);
}

// Ids far apart are found as well as ids from 1 upward.
TEST(Tornel5Ids, SparseIdsResolve) {
    // There is no fixture here, so leftovers of earlier tests are cleared by hand.
    t5sim_reset();
    // The ids are deliberately out of order, with the largest first, so the lookup cannot depend
    // on the order of the lines. The last field of each line is the initial value: 9, 1 and 5.
    const std::string text =
        "VSIM-DESIGN 1\nparameter 999999 Top 2 1 rw 9\nparameter 1 Low 2 1 rw 1\nparameter 500000 Middle 2 1 rw 5\n";
    void* image = test::openText(text);
    ASSERT_NE(image, nullptr);
    test::Tornel5 t5;
    int board = 0;
    void* fg = t5.init("Sparse.hap", &board, image);
    ASSERT_NE(fg, nullptr);
    // The missing ids sit right beside existing ones, beyond the largest and below zero, where a
    // search that is off by one would find a wrong neighbour.
    const struct {
        int32_t id;
        int32_t result;
        uint32_t value;
    } cases[] = {{1, 0, 1},
                 {500000, 0, 5},
                 {999999, 0, 9},
                 {2, T5SIM_ERR_INVALID_PARAMETER, 0},
                 {499999, T5SIM_ERR_INVALID_PARAMETER, 0},
                 {999998, T5SIM_ERR_INVALID_PARAMETER, 0},
                 {1000000, T5SIM_ERR_INVALID_PARAMETER, 0},
                 {-1, T5SIM_ERR_INVALID_PARAMETER, 0}};
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(t5.get(fg, c.id, &value, 0, 2), c.result) << c.id;
        // For a missing id the expected 0 is the value set before the call, so this also checks
        // that a refused get writes nothing.
        EXPECT_EQ(value, c.value) << c.id;
        // Adding 100 makes the number differ from the initial value, so reading it back proves
        // that the write arrived.
        const uint32_t written = c.value + 100;
        EXPECT_EQ(t5.set(fg, c.id, &written, 0, 2), c.result) << c.id;
        if (c.result == 0) {
            EXPECT_EQ(read<uint32_t>(t5, fg, c.id, 2), written) << c.id;
        }
    }
    EXPECT_EQ(t5.freeGrabber(fg), 0);
    closeDesignImage(image);
}

}  // namespace
}  // namespace vsim
