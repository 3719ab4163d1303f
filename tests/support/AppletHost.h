// Test side of an application: loads a plug-in and the simulated runtime the way a
// host process does, and reaches the runtime's control interface by name.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "veko/fg_applet.h"
#include "vsim/tornel5_control.h"

namespace veko::test {

inline std::string libDir() { return VEKO_LIB_DIR; }

// A loaded library, closed on destruction.
class Library {
public:
    Library() = default;
    explicit Library(const std::string& path, int flags = RTLD_NOW | RTLD_LOCAL) : handle_(dlopen(path.c_str(), flags)) {
        if (handle_ == nullptr) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    }
    ~Library() { close(); }
    Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Library& operator=(Library&& other) noexcept {
        if (this != &other) { close(); handle_ = other.handle_; other.handle_ = nullptr; }
        return *this;
    }
    void close() {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = nullptr;
    }
    void* raw() const { return handle_; }
    template <typename F>
    F symbol(const char* name) const {
        return reinterpret_cast<F>(dlsym(handle_, name));
    }

private:
    void* handle_ = nullptr;
};

// The simulated runtime loaded first from a chosen folder, so that the applet's
// dlopen("libtornel5.so") finds this very instance by its soname.
class Runtime {
public:
    explicit Runtime(const std::string& directory = libDir()) : library_(directory + "/libtornel5.so") {
        reset = library_.symbol<decltype(&t5sim_reset)>("t5sim_reset");
        setJournal = library_.symbol<decltype(&t5sim_setJournal)>("t5sim_setJournal");
        clearJournal = library_.symbol<decltype(&t5sim_clearJournal)>("t5sim_clearJournal");
        journalSize = library_.symbol<decltype(&t5sim_journalSize)>("t5sim_journalSize");
        journalEntry = library_.symbol<decltype(&t5sim_journalEntry)>("t5sim_journalEntry");
        failCall = library_.symbol<decltype(&t5sim_failCall)>("t5sim_failCall");
        failInit = library_.symbol<decltype(&t5sim_failInit)>("t5sim_failInit");
        resolveName = library_.symbol<decltype(&t5sim_resolveName)>("t5sim_resolveName");
        seedValue = library_.symbol<decltype(&t5sim_seedValue)>("t5sim_seedValue");
        setResult = library_.symbol<decltype(&t5sim_setResult)>("t5sim_setResult");
        handleCount = library_.symbol<decltype(&t5sim_handleCount)>("t5sim_handleCount");
        if (reset == nullptr || setJournal == nullptr) throw std::runtime_error("not the simulated runtime");
        reset();
        setJournal(1);  // off by default; the tests read what the applets called
    }
    ~Runtime() { reset(); }

    // The export names of the journal, in call order.
    std::vector<std::string> functions() const {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < journalSize(); ++i) {
            T5SimCall call{};
            if (journalEntry(i, &call) == 0) names.emplace_back(call.function);
        }
        return names;
    }
    T5SimCall entry(uint32_t index) const {
        T5SimCall call{};
        journalEntry(index, &call);
        return call;
    }

    decltype(&t5sim_reset) reset = nullptr;
    decltype(&t5sim_setJournal) setJournal = nullptr;
    decltype(&t5sim_clearJournal) clearJournal = nullptr;
    decltype(&t5sim_journalSize) journalSize = nullptr;
    decltype(&t5sim_journalEntry) journalEntry = nullptr;
    decltype(&t5sim_failCall) failCall = nullptr;
    decltype(&t5sim_failInit) failInit = nullptr;
    decltype(&t5sim_resolveName) resolveName = nullptr;
    decltype(&t5sim_seedValue) seedValue = nullptr;
    decltype(&t5sim_setResult) setResult = nullptr;
    decltype(&t5sim_handleCount) handleCount = nullptr;

private:
    Library library_;
};

// Every export of an applet plug-in, bound by name.
struct AppletExports {
#define VEKO_APPLET_EXPORT(name) decltype(&::name) name = nullptr;
#include "support/AppletExports.def"
};

class Plugin {
public:
    explicit Plugin(const std::string& name, const std::string& directory = libDir())
        : library_(directory + "/" + name + ".so") {
#define VEKO_APPLET_EXPORT(fn) api.fn = library_.symbol<decltype(&::fn)>(#fn);
#include "support/AppletExports.def"
    }
    AppletExports api;
    void* raw() const { return library_.raw(); }

private:
    Library library_;
};

// What an application keeps: a handle whose first word holds the applet object.
struct AppletHandle {
    void* object = nullptr;
    void* handle() { return &object; }
};

// A started applet, freed at the end of the scope.
class StartedApplet {
public:
    StartedApplet(const Plugin& plugin, int32_t flags = 0, void* board = reinterpret_cast<void*>(0xB0A4D))
        : api_(plugin.api) {
        handle_.object = api_.Std_entry(board, &status, flags);
    }
    ~StartedApplet() {
        if (handle_.object != nullptr) api_.Fg_FreeGrabber(handle_.handle());
    }
    StartedApplet(const StartedApplet&) = delete;
    StartedApplet& operator=(const StartedApplet&) = delete;
    bool started() const { return handle_.object != nullptr; }
    void* handle() { return handle_.handle(); }
    int32_t status = 1;

private:
    const AppletExports& api_;
    AppletHandle handle_;
};

// The whole content of a file, byte for byte ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch folder removed at the end of the scope.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/veko-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void copyFrom(const std::string& source, const std::string& name) const {
        std::filesystem::copy_file(source, file(name), std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::string path_;
};

}  // namespace veko::test
