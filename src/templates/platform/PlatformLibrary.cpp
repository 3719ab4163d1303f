/*
 * Wraps the dynamic loader and works out the directory the libraries are installed under. A
 * DynamicLibrary object and the free handle functions both end in dlopen, dlsym and dlclose, and
 * report failure through null, codes or stored text. The root search goes from the address of a
 * function here to its module's path, then up that path to a marker directory, with the
 * environment as fallback. The first root found is cached under a spin lock, and
 * loadLibraryFromRoot uses it when its caller gives none.
 */
#include "templates/platform/PlatformLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>

#include "templates/platform/SpinLockVariableGuard.h"

namespace veko {

using templates::platform::SpinLockVariableGuard;
using templates::platform::SpinLockWord;

DynamicLibrary::DynamicLibrary(std::string path, bool ownsModule, bool loadNow)
    : ownsModule_(ownsModule), path_(std::move(path)) {
    if (loadNow) load();
}

DynamicLibrary::~DynamicLibrary() {
    if (ownsModule_ && module_ != nullptr && dlclose(module_) == 0) module_ = nullptr;
}

void DynamicLibrary::load() {
    // A failed load leaves the handle null, so a later call tries dlopen again.
    if (module_ != nullptr) return;
    module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ != nullptr) {
        lastErrorCode_ = 0;
        lastErrorText_.clear();
        return;
    }
    // The loader gives a text but no number.
    const char* text = dlerror();
    lastErrorCode_ = 1;
    lastErrorText_ = text != nullptr ? text : "";
}

// The qualified name reaches the free function; unqualified, the lookup would stop at this member.
void* DynamicLibrary::findSymbol(const char* name) const { return veko::findSymbol(module_, name); }

void* findSymbol(void* module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return dlsym(module, name);
}

// A null name is refused here because dlopen would answer it with a handle to the main program.
void* loadLibraryByName(const char* name) { return name != nullptr ? dlopen(name, RTLD_NOW | RTLD_LOCAL) : nullptr; }

int32_t freeLibraryHandle(void* module) { return module != nullptr && dlclose(module) == 0 ? 0 : -1; }

void* findLibrarySymbol(void* module, const char* name) { return findSymbol(module, name); }

bool isLibraryLoaded(void* const* module) { return module != nullptr && *module != nullptr; }

int32_t unloadLibraryHandle(void** module) {
    if (!isLibraryLoaded(module)) return 0;
    if (freeLibraryHandle(*module) != 0) return -1;
    *module = nullptr;
    return 0;
}

std::string modulePathOf(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) return {};
    std::string name = map->l_name != nullptr ? map->l_name : "";
    if (name.empty()) {
        // The main program has no name in its link map; its path may be of any length.
        for (size_t size = 256; size <= (size_t{1} << 20); size *= 2) {
            std::string buffer(size, '\0');
            const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (length <= 0) return {};
            // readlink cuts a long path without an error, so a result that fills the buffer counts
            // as possibly cut and is read again at double the size, from 256 bytes up to 1 MiB.
            if (static_cast<size_t>(length) < buffer.size()) return buffer.substr(0, static_cast<size_t>(length));
        }
        return {};
    }
    // realpath allocates its result with malloc, hence the free; when it fails, the loader's name
    // is kept as it stands.
    if (char* resolved = realpath(name.c_str(), nullptr)) {
        name = resolved;
        std::free(resolved);
    }
    return name;
}

namespace {

// Folds only A to Z, whatever the global locale is, unlike equalsIgnoreCase.
bool asciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isRootMarker(std::string_view directory) {
    for (std::string_view marker : {"bin", "dll", "Hardware Applets", "lib", "lib64"}) {
        if (asciiEqualsIgnoreCase(directory, marker)) return true;
    }
    return false;
}

// End of the text once the run of separators that ends at 'end' (exclusive) is stepped over.
size_t skipSeparatorsBack(std::string_view path, size_t end) {
    while (end > 0 && path[end - 1] == '/') --end;
    return end;
}

SpinLockWord rootLockWord{0};
bool rootComputed = false;
// Never freed: callers keep the pointer for the life of the process.
std::string* cachedRoot = nullptr;

}  // namespace

// Walks up one directory per pass; the text after the last separator, the file name, is not
// compared. For "/opt/v/lib/x.so" the separator is 10 and previous is 6, so "lib" matches and the
// root is "/opt/v".
std::optional<std::string> installationRootFromModulePath(std::string_view path) {
    size_t separator = path.rfind('/');
    while (separator != std::string_view::npos) {
        const size_t end = skipSeparatorsBack(path, separator);
        if (end == 0) break;
        const std::string_view text = path.substr(0, end);
        const size_t previous = text.rfind('/');
        const size_t start = previous == std::string_view::npos ? 0 : previous + 1;
        if (isRootMarker(text.substr(start))) {
            return std::string(path.substr(0, previous == std::string_view::npos ? 0 : skipSeparatorsBack(path, previous)));
        }
        separator = previous;
    }
    return std::nullopt;
}

std::optional<std::string> installationRootFromEnvironment() {
    const char* value = std::getenv("VEKODIR5_64");
    if (value == nullptr) value = std::getenv("VEKODIR5");
    if (value == nullptr) return std::nullopt;
    std::string root(value);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

const char* findInstallationRoot() {
    // No owner word is passed, so nothing under this guard may call findInstallationRoot again:
    // the nested take would spin forever.
    SpinLockVariableGuard guard(&rootLockWord);
    if (rootComputed) return cachedRoot->c_str();
    const std::string ownPath = modulePathOf(reinterpret_cast<const void*>(&findInstallationRoot));
    // The dispatcher found below the root may call back into this library at any time,
    // so the library stays loaded from now on (a no-op for the main program).
    if (!ownPath.empty()) dlopen(ownPath.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    std::optional<std::string> root = installationRootFromModulePath(ownPath);
    if (!root) root = installationRootFromEnvironment();
    if (!root) return nullptr;
    cachedRoot = new std::string(std::move(*root));
    rootComputed = true;
    return cachedRoot->c_str();
}

DynamicLibrary* loadLibraryFromRoot(const char* baseName, const char* root) {
    if (baseName == nullptr) return nullptr;
    if (root == nullptr) root = findInstallationRoot();
    if (root == nullptr) return nullptr;
    // The object does not own the module, so neither the delete below nor a later one by the
    // caller reaches dlclose.
    auto* library = new DynamicLibrary(std::string(root) + "/bin/lib" + baseName + ".so", false, true);
    if (library->isLoaded()) return library;
    delete library;
    return nullptr;
}

}  // namespace veko
