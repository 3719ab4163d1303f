/* Loading an applet plug-in the way an application does: dlopen by path, every export bound by
 * name into one record. Header only; link with the dynamic loader (-ldl, or ${CMAKE_DL_LIBS}).
 *
 *     VekoApplet applet;
 *     if (veko_loadApplet("<prefix>/lib/veko/Tovika.so", &applet) != 0) { puts(dlerror()); ... }
 *     int32_t status = 0;
 *     void* object = applet.Std_entry(board, &status, 0);
 *     void* handle = &object;              (the handle: a word that holds the object)
 *     applet.Fg_setParameterWithType(handle, ...);
 *     applet.Fg_FreeGrabber(handle);
 *     veko_unloadApplet(&applet);
 */
#ifndef VEKO_FG_LOADER_H
#define VEKO_FG_LOADER_H

#include <dlfcn.h>
#include <string.h>

#include "veko/fg_applet.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every export of a plug-in. */
#define VEKO_APPLET_EXPORTS(X)                                                                                       \
    X(Std_entry) X(Info) X(Fg_getAppletId) X(Fg_setParameterWithType) X(Fg_getParameterWithType)                     \
    X(Fg_freeParameterStringWithType) X(Fg_getNrOfParameter) X(Fg_getParameterName) X(Fg_getParameterId)             \
    X(Fg_getParameterIdByName) X(Fg_getStatusEx) X(Fg_saveConfig) X(Fg_loadConfig) X(Fg_AcquireEx)                   \
    X(Fg_stopAcquireEx) X(Fg_getLastPicNumberEx) X(Fg_getLastPicNumberBlockingEx) X(Fg_FreeGrabber)                  \
    X(Fg_getLastErrorNumber) X(Fg_getParameterInfo) X(Fg_getParameterInfoXML) X(Fg_AllocShading) X(Fg_FreeShading)   \
    X(Shad_SetSubValueLine) X(Shad_SetMultValueLine) X(Shad_SetFixedPatternNoiseLine) X(Shad_GetMaxLine)             \
    X(Shad_GetAccess) X(Shad_FreeAccess) X(Shad_WriteActLine) X(Fg_getEventMask) X(Fg_getEventName)

/* A loaded plug-in: its library handle and one pointer per export, named after it. */
typedef struct VekoApplet {
    void* library;
#ifdef __cplusplus
#define VEKO_APPLET_MEMBER(name) decltype(&::name) name;
#else
#define VEKO_APPLET_MEMBER(name) __typeof__(&name) name;
#endif
    VEKO_APPLET_EXPORTS(VEKO_APPLET_MEMBER)
#undef VEKO_APPLET_MEMBER
} VekoApplet;

/* Loads the plug-in and binds every export. 0 on success; -1 when the library does not load or
 * lacks an export (dlerror() tells which), with nothing left loaded. Two plug-ins may be loaded
 * into one process at the same time; each keeps its own state. */
static inline int veko_loadApplet(const char* path, VekoApplet* applet) {
    memset(applet, 0, sizeof *applet);
    applet->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (applet->library == NULL) return -1;
#define VEKO_APPLET_BIND(name)                                      \
    {                                                               \
        void* symbol = dlsym(applet->library, #name);               \
        if (symbol == NULL) {                                       \
            dlclose(applet->library);                               \
            memset(applet, 0, sizeof *applet);                      \
            return -1;                                              \
        }                                                           \
        memcpy(&applet->name, &symbol, sizeof symbol);              \
    }
    VEKO_APPLET_EXPORTS(VEKO_APPLET_BIND)
#undef VEKO_APPLET_BIND
    return 0;
}

/* Unloads the plug-in; free every applet object it started first (Fg_FreeGrabber). */
static inline void veko_unloadApplet(VekoApplet* applet) {
    if (applet->library != NULL) dlclose(applet->library);
    memset(applet, 0, sizeof *applet);
}

/* The information node of a parameter id in a port's tree (Fg_getParameterInfo(handle, port)),
 * or null: walks every root and its children, depth first. Its `type` tells the parameter's value
 * form before a read (see fg_applet.h); its limits and access are valid until the next set. */
static inline const ParameterInfoNode* veko_findParameterInfo(const ParameterInfoNode* node, int32_t id) {
    for (; node != NULL; node = node->next) {
        if (node->type != PARAMETER_INFO_CATEGORY) {
            if (node->id == id) return node;
            continue;
        }
        for (int32_t i = 0; node->u.category.children != NULL && i < node->u.category.childCount; ++i) {
            const ParameterInfoNode* child = node->u.category.children[i];
            if (child == NULL) continue;
            if (child->type != PARAMETER_INFO_CATEGORY) {
                if (child->id == id) return child;
                continue;
            }
            /* A category with a parent has no `next`: the call walks it alone. */
            const ParameterInfoNode* found = veko_findParameterInfo(child, id);
            if (found != NULL) return found;
        }
    }
    return NULL;
}

#ifdef __cplusplus
}
#endif

#endif
