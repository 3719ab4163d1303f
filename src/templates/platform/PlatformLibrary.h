// Dynamic libraries, the module that holds an address, and the installation root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veko {

class DynamicLibrary {
public:
    // ownsModule false leaves the library loaded after the object is gone.
    DynamicLibrary(std::string path, bool ownsModule, bool loadNow);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library once; on failure records a non-zero code and the loader's text.
    void load();
    bool isLoaded() const { return module_ != nullptr; }
    void* findSymbol(const char* name) const;

    void* module() const { return module_; }
    const std::string& path() const { return path_; }
    uint32_t lastErrorCode() const { return lastErrorCode_; }
    const std::string& lastErrorText() const { return lastErrorText_; }

private:
    void* module_ = nullptr;
    bool ownsModule_;
    std::string path_;
    uint32_t lastErrorCode_ = 0;
    std::string lastErrorText_;
};

// The address of an exported symbol, or null (also for a null module).
void* findSymbol(void* module, const char* name);

// Library handles without an object; nothing in the applets uses them.
// loadLibraryByName: the loader's own search applies; null on failure.
void* loadLibraryByName(const char* name);
// 0 when the library was unloaded, -1 when not (also for a null handle).
int32_t freeLibraryHandle(void* module);
void* findLibrarySymbol(void* module, const char* name);
bool isLibraryLoaded(void* const* module);
// A null handle: 0, nothing done. Otherwise unloads; on success clears the handle and gives 0,
// on failure gives -1 and keeps it.
int32_t unloadLibraryHandle(void** module);

// The full, resolved path of the library (or program) that holds the address; empty when unknown.
// Takes no reference on the library.
std::string modulePathOf(const void* address);

// The installation root above a library path: the directory above the nearest directory named
// "bin", "dll", "Hardware Applets", "lib" or "lib64" (ASCII case-insensitive), without trailing "/".
std::optional<std::string> installationRootFromModulePath(std::string_view path);

// The root named by VEKODIR5_64, else VEKODIR5, without a trailing run of "/".
std::optional<std::string> installationRootFromEnvironment();

// The process-wide cached root (from this library's own path, else the environment); null when
// none is found, in which case the next call tries again. Once found, this library stays loaded.
const char* findInstallationRoot();

// Loads "<root>/bin/lib<baseName>.so" (root null: the installation root) and leaves it loaded
// for good; null when there is no root or the library does not load.
DynamicLibrary* loadLibraryFromRoot(const char* baseName, const char* root);

}  // namespace veko
