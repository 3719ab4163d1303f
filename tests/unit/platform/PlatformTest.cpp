// Installation root, library loading, module paths, temporary files, delay and switches.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/EnvironmentGuard.h"
#include "templates/platform/PlatformLibrary.h"
#include "templates/platform/PlatformUtilities.h"
#include "templates/platform/PresentMemory.h"

namespace {

namespace fs = std::filesystem;

using veko::test::EnvironmentGuard;

// Exercises the platform helpers against the running process: its environment, shared objects,
// temporary files, clock and memory pages. Rules with many inputs run as tables, so a new rule is
// one more row. The path walk is checked on literal paths first and then supplies the expected
// value for the cached root of the test program itself. The library tests need liblumivrel.so in
// VEKO_BIN_DIR. Environment changes go through EnvironmentGuard objects that live for one row or
// one test.
TEST(InstallationRoot, WalksUpToTheNearestMarkerDirectory) {
    struct Case {
        const char* path;
        // No root and an empty root differ: "/bin/Tovika.so" has its marker at the top, so the
        // text before "/bin" is empty, while a path without a marker gives nullopt.
        std::optional<std::string> root;
    };
    // The walk starts at the file and goes up, so "/Maker/Dll/x/Lib/Tovika.so" stops at Lib and
    // yields "/Maker/Dll/x", not "/Maker". Markers match as whole names in any case: BIN counts,
    // bins does not.
    const Case cases[] = {
        {"/A/lib64/x/applet.so", "/A"},
        {"/A/x/applet.so", std::nullopt},
        {"/Maker/Hardware Applets/Board/Tovika.so", "/Maker"},
        {"/Maker/bin/Tovika.so", "/Maker"},
        {"/Maker/BIN/Tovika.so", "/Maker"},
        {"/Maker/bins/Tovika.so", std::nullopt},
        {"/Maker/Dll/x/Lib/Tovika.so", "/Maker/Dll/x"},
        {"/Maker//lib//Tovika.so", "/Maker"},
        {"/bin/Tovika.so", ""},
        {"/A/x/bin", std::nullopt},  // the file name itself is never a marker
        {"Tovika.so", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(veko::installationRootFromModulePath(c.path), c.root) << c.path;
    }
}

TEST(InstallationRoot, EnvironmentFallbackOrder) {
    struct Case {
        const char* dir64;
        const char* dir;
        std::optional<std::string> root;
    };
    // VEKODIR5_64 wins whenever it is set, even to an empty text: the last row gives "" and not
    // "/B". Trailing slashes are cut, but a lone "/" keeps its one.
    const Case cases[] = {
        {nullptr, "/B/", "/B"},  {"/A", "/B", "/A"}, {nullptr, nullptr, std::nullopt},
        {"/A///", nullptr, "/A"}, {"/", nullptr, "/"}, {"", "/B", ""},
    };
    for (const Case& c : cases) {
        // Both guards must outlive the call below; a null value stands for an unset variable.
        EnvironmentGuard dir64("VEKODIR5_64", c.dir64);
        EnvironmentGuard dir("VEKODIR5", c.dir);
        EXPECT_EQ(veko::installationRootFromEnvironment(), c.root)
            << (c.dir64 ? c.dir64 : "(unset)") << " / " << (c.dir ? c.dir : "(unset)");
    }
}

TEST(InstallationRoot, OwnPathGivesTheCachedRoot) {
    // The address of a function linked into this program leads back to the program's own file,
    // which the next line checks through the /proc link.
    const std::string self = veko::modulePathOf(reinterpret_cast<const void*>(&veko::findInstallationRoot));
    ASSERT_EQ(fs::path(self), fs::canonical("/proc/self/exe"));
    const auto expected = veko::installationRootFromModulePath(self);
    // Whether a root exists depends on where the build put the program, so a location without a
    // marker is a skip and not a failure.
    if (!expected) GTEST_SKIP() << "this test program does not sit below a marker directory";
    const char* root = veko::findInstallationRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, *expected);
    // Both sides are char pointers here, so this compares addresses and proves the same buffer
    // comes back; the line before compares text, because its other side is a std::string.
    EXPECT_EQ(veko::findInstallationRoot(), root) << "computed once";
}

TEST(DynamicLibrary, LoadsFindsAndReportsFailure) {
    veko::DynamicLibrary good(std::string(VEKO_BIN_DIR) + "/liblumivrel.so", true, true);
    ASSERT_TRUE(good.isLoaded()) << good.lastErrorText();
    EXPECT_EQ(good.lastErrorCode(), 0u);
    EXPECT_NE(good.findSymbol("logging_dispatcher_descriptor"), nullptr);
    EXPECT_EQ(good.findSymbol("no_such_symbol"), nullptr);
    EXPECT_EQ(veko::findSymbol(nullptr, "logging_dispatcher_descriptor"), nullptr);

    veko::DynamicLibrary bad("/nonexistent/libnothing.so", true, false);
    EXPECT_FALSE(bad.isLoaded());
    // isLoaded() is false both before a load is tried and after one fails, so the error code and
    // text are read only after an explicit load().
    bad.load();
    EXPECT_FALSE(bad.isLoaded());
    EXPECT_NE(bad.lastErrorCode(), 0u);
    EXPECT_FALSE(bad.lastErrorText().empty());
}

TEST(LibraryHandles, LoadFindAndUnload) {
    const std::string path = std::string(VEKO_BIN_DIR) + "/liblumivrel.so";
    void* module = veko::loadLibraryByName(path.c_str());
    ASSERT_NE(module, nullptr);
    // The handle goes in by address because unloading also sets the caller's variable to null.
    EXPECT_TRUE(veko::isLibraryLoaded(&module));
    EXPECT_NE(veko::findLibrarySymbol(module, "logging_dispatcher_descriptor"), nullptr);
    EXPECT_EQ(veko::unloadLibraryHandle(&module), 0);
    EXPECT_EQ(module, nullptr) << "an unloaded handle is cleared";
    EXPECT_FALSE(veko::isLibraryLoaded(&module));
    EXPECT_EQ(veko::unloadLibraryHandle(&module), 0) << "a null handle: nothing to do";

    EXPECT_EQ(veko::loadLibraryByName("/nonexistent/libnothing.so"), nullptr);
    // The path loads again after the unload above. A failed load would pass null on and give -1,
    // so 0 covers both the load and the free.
    EXPECT_EQ(veko::freeLibraryHandle(veko::loadLibraryByName(path.c_str())), 0);
    // Null is an error here, unlike unloadLibraryHandle, which answers 0 for it.
    EXPECT_EQ(veko::freeLibraryHandle(nullptr), -1);

    int32_t status = -5;
    veko::clearStatus(&status);
    EXPECT_EQ(status, 0);
    veko::clearStatus(nullptr);
}

TEST(DynamicLibrary, LoadsFromTheBinFolderBelowARoot) {
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("veko-root-" + std::to_string(getpid()));
    fs::create_directories(root / "bin");
    fs::create_symlink(fs::path(VEKO_BIN_DIR) / "liblumivrel.so", root / "bin" / "liblumivrel.so");
    // The caller owns the returned library. The plain name "lumivrel" becomes bin/liblumivrel.so
    // below the root.
    std::unique_ptr<veko::DynamicLibrary> library(veko::loadLibraryFromRoot("lumivrel", root.c_str()));
    ASSERT_NE(library, nullptr);
    // The path stays as composed from the root; the symbolic link is not resolved.
    EXPECT_EQ(library->path(), (root / "bin" / "liblumivrel.so").string());
    EXPECT_EQ(veko::loadLibraryFromRoot("nothing", root.c_str()), nullptr);
    fs::remove_all(root);
}

TEST(TempFiles, BadTemplatesAreRefused) {
    struct Case {
        const char* templatePath;
        size_t suffix;
    };
    // The suffix counts the characters after the six X. In the second row it is 5 but ".tif" has
    // 4, so one X falls into the suffix and only five remain before it.
    const Case cases[] = {{"/tmp/coef-XXXXX", 0}, {"/tmp/coef-XXXXXX.tif", 5}, {"XXXXX", 0}, {"", 0},
                          {"/tmp/coef-XXXXXY", 0}};
    for (const Case& c : cases) {
        std::string templatePath = c.templatePath;
        EXPECT_EQ(veko::makeUniqueTempFile(templatePath, c.suffix), -1) << c.templatePath;
        EXPECT_EQ(templatePath, c.templatePath) << "a refused template is left unchanged";
    }
}

TEST(TempFiles, SameTemplateGivesDistinctNewFiles) {
    const std::string pattern = (fs::temp_directory_path() / "coef-XXXXXX.tiff").string();
    std::string first = pattern;
    std::string second = pattern;
    const int a = veko::makeUniqueTempFile(first, 5);
    // The first file already exists at this point, so the second call has to settle on another
    // name.
    const int b = veko::makeUniqueTempFile(second, 5);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    close(a);
    close(b);
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_EQ(name.size(), pattern.size());
        EXPECT_EQ(name.substr(name.size() - 5), ".tiff");
        EXPECT_EQ(name.find("XXXXXX"), std::string::npos);
        EXPECT_TRUE(fs::exists(name));
        fs::remove(name);
    }

    // A template in a folder that does not exist fails at once and is emptied.
    std::string missing = "/nonexistent-folder/coef-XXXXXX";
    EXPECT_EQ(veko::makeUniqueTempFile(missing, 0), -1);
    // A refused template keeps its text; a well-formed one whose file cannot be created loses it.
    EXPECT_TRUE(missing.empty());
}

TEST(TempFiles, CoefficientFileIsCreatedAndDeleted) {
    const auto path = veko::createCoefTempFile();
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(fs::exists(*path));
    EXPECT_EQ(fs::file_size(*path), 0u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(fs::path(*path).filename().string().rfind("coef-", 0), 0u);
    veko::deleteTempFile(*path);
    EXPECT_FALSE(fs::exists(*path));
}

TEST(PreciseDelay, WaitsWholeMicroseconds) {
    struct Case {
        veko::Delay delay;
        std::chrono::nanoseconds atLeast;
    };
    // Only a lower bound can be tested, since the scheduler may add time. It counts whole
    // microseconds: 1500 ns must last at least 1 us, while 60 ns holds none, so there only the
    // return value matters.
    const Case cases[] = {{{0, 60}, std::chrono::nanoseconds(0)},
                          {{0, 1500}, std::chrono::microseconds(1)},
                          {{0, 2000000}, std::chrono::milliseconds(2)},
                          {{-1, 0}, std::chrono::nanoseconds(0)}};
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(veko::preciseDelay(c.delay), 0);
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.atLeast) << c.delay.nanoseconds;
    }
}

TEST(EnvironmentSwitch, WholeValueInAnyCase) {
    struct Case {
        const char* value;
        bool on;
    };
    // " on" and "yess" contain a valid word, so trimming or a prefix match would wrongly turn
    // these rows on.
    const Case cases[] = {{"yes", true}, {"TRUE", true}, {"On", true},   {"1", true},  {nullptr, false},
                          {"", false},   {"0", false},   {" on", false}, {"no", false}, {"yess", false}};
    for (const Case& c : cases) {
        EnvironmentGuard env("VEKO_ENABLE_DZOA", c.value);
        EXPECT_EQ(veko::environmentSwitchOn("VEKO_ENABLE_DZOA"), c.on) << (c.value ? c.value : "(unset)");
    }
    EnvironmentGuard env("VEKO_ENABLE_DZOA", "yes");
    EXPECT_FALSE(veko::environmentSwitchOn("veko_enable_dzoa")) << "names are exact";
}

// A large table's whole pages are present, zeroed, before anything touches them; tables large
// and small hold what is written.
TEST(PresentMemory, LargeTablesArePresentAtOnce) {
    using Allocator = veko::templates::platform::PresentAllocator<uint32_t>;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t entries = 4 * Allocator::kPresentBytes / sizeof(uint32_t);
    Allocator allocator;
    uint32_t* table = allocator.allocate(entries);
    // The table need not start on a page boundary, and mincore demands one. With 4096-byte pages,
    // a start at 4100 rounds up to 8192 and an end at 12300 rounds down to 12288, which leaves one
    // whole page.
    const auto begin = (reinterpret_cast<uintptr_t>(table) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(table + entries)) / page * page;
    std::vector<unsigned char> present((end - begin) / page);
    // Nothing may read or write the table before this call, since a touch would itself bring pages
    // in. The lowest bit of each result byte tells whether that page is present.
    ASSERT_EQ(mincore(reinterpret_cast<void*>(begin), end - begin, present.data()), 0);
    for (size_t p = 0; p < present.size(); ++p) EXPECT_EQ(present[p] & 1, 1) << p;
    allocator.deallocate(table, entries);

    for (const size_t count : {size_t{16}, entries}) {
        std::vector<uint32_t, Allocator> values(count);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], 0u) << i;
        for (size_t i = 0; i < count; ++i) values[i] = static_cast<uint32_t>(i * 7);
        const std::vector<uint32_t, Allocator> copy = values;
        EXPECT_EQ(copy, values);
    }
}

}  // namespace
