// Applet objects bound to the simulated runtime over a design image, in the test program
// itself, so that a test reaches the object's parts beside its exports.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>

#include "applet/FgZoWrapperImpl.h"
#include "ravena.h"
#include "support/AppletHost.h"

namespace veko::test {

// The runtime stays loaded for the whole program, as in a host process, so that its
// state is not dropped between tests.
[[maybe_unused]] inline void* const kBoundRuntimePinned =
    dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

// An object of a deliverable with the runtime handle of a design image: ids resolved and trees
// built, or with `started` the whole start sequence run as the start export runs it.
class BoundObject {
public:
    BoundObject(VariantId id, void* image, bool started = false)
        : object(std::make_unique<FgZoWrapperImpl>(*findVariant(id))) {
        const std::string runtimePath = libDir() + "/libtornel5.so";
        EXPECT_EQ(object->loadRuntimeLibrary(runtimePath.c_str()), 0);
        void* board = reinterpret_cast<void*>(0xB0A4D);
        EXPECT_EQ(object->initRuntimeHandle("Bound.hap", board, image, 0), 0);
        object->bindHandles(board, image);
        if (started) {
            object->runStartSequence(0);
            return;
        }
        object->resolveZoParameterIds();
        object->buildParameterInfo();
    }
    // As the release export does: the runtime handle first, then the object with its image.
    ~BoundObject() {
        auto release = object->getRuntimeFunctionTable().get<Fg_FreeGrabber_t>(RuntimeFunctionTable::FreeGrabber);
        if (release != nullptr && object->getRuntimeHandle() != nullptr) release(object->getRuntimeHandle());
    }
    BoundObject(const BoundObject&) = delete;
    BoundObject& operator=(const BoundObject&) = delete;
    std::unique_ptr<FgZoWrapperImpl> object;
};

inline void* imageFromFile(const std::string& name) {
    return openDesignImageFromFile((std::string(VEKO_FIXTURES_DIR) + "/design/" + name).c_str(), RAVENA_BOARD_TYPE, 1);
}

// The image a plug-in embeds, opened anew.
inline void* embeddedImage(const char* deliverable) {
    static std::map<std::string, std::unique_ptr<Plugin>> plugins;  // kept loaded: the image bytes live in them
    auto& plugin = plugins[deliverable];
    if (!plugin) plugin = std::make_unique<Plugin>(deliverable);
    uint64_t size = 0;
    const void* bytes = nullptr;
    plugin->api.Info(0x412, 0, 0, &size, &bytes);
    return openDesignImageFromMemory(bytes, size, 1);
}

}  // namespace veko::test
