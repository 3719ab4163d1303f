// A load that runs out of memory inside a section leaves that section as it was before the load,
// answers -5000 and says so; every other section loads as a clean load does, and the next load is
// whole. The program replaces operator new so that one chosen allocation of the plug-in's own
// code fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/FailingAllocation.h"
#include "support/HeldState.h"
#include "support/LoadRecords.h"

namespace veko::test::load_out_of_memory {
namespace {

TEST(LoadOutOfMemory, AnAllocationFailingInASectionLeavesItAsBefore) {
    Runtime runtime;
    LoadRecords records;
    Plugin plugin("Zumbrel");
    TempDir dir;
    HeldStates held(plugin.api, runtime, dir.file("held.qvh"));
    const auto& api = plugin.api;
    const auto set = [&](StartedApplet& applet, const char* name, const void* value, int32_t port, int32_t type) {
        return api.Fg_setParameterWithType(applet.handle(), api.Fg_getParameterIdByName(applet.handle(), name), value,
                                           port, type);
    };
    // Both sections change, port B's with a text longer than a string keeps in place, so that
    // its cells' copies allocate.
    const std::string file = dir.file("state.qvh");
    {
        StartedApplet source(plugin);
        ASSERT_TRUE(source.started());
        for (const auto& [port, width] : {std::pair{0, 512}, std::pair{1, 256}})
            ASSERT_EQ(set(source, "FG_WIDTH", &width, port, FG_VALUE_TYPE_INT32), 0);
        const std::string text = dir.file(std::string(300, 'd') + ".raw");
        ASSERT_EQ(set(source, "FG_DEBUGFILE", text.c_str(), 1, FG_VALUE_TYPE_STRING), 0);
        ASSERT_EQ(api.Fg_saveConfig(source.handle(), file.c_str()), 0);
    }
    const std::string text = readFile(file);
    // A clean load into a start as every case's: how many allocations it makes, what it leaves.
    FailingNthAllocation allocations(reinterpret_cast<const void*>(api.Std_entry));
    StartedApplet clean(plugin);
    ASSERT_TRUE(clean.started());
    allocations.restart(0);
    ASSERT_EQ(api.Fg_loadConfig(clean.handle(), file.c_str()), 0);
    const uint64_t count = allocations.count();
    const int32_t ports = held.gatherGetters(clean.handle());
    const HeldStates::State loaded = held.of(clean.handle());
    StartedApplet start(plugin);
    ASSERT_TRUE(start.started());
    const HeldStates::State fresh = held.of(start.handle());

    // Every allocation of the load fails in turn: one in a section ends that section alone.
    std::set<int32_t> interrupted;
    for (uint64_t n = 1; n <= count; ++n) {
        const std::string what = "allocation " + std::to_string(n) + " of " + std::to_string(count) + " fails";
        StartedApplet applet(plugin);
        ASSERT_TRUE(applet.started());
        records.clear();
        allocations.restart(n);
        const int32_t status = api.Fg_loadConfig(applet.handle(), file.c_str());
        allocations.failNone();
        const int32_t lastError = api.Fg_getLastErrorNumber(applet.handle());
        const std::vector<record::ValueRecord> said = records.all();
        std::vector<record::ValueRecord> ended;
        for (const record::ValueRecord& r : said)
            if (r.kind == record::Kind::Interrupted) ended.push_back(r);
        const HeldStates::State now = held.of(applet.handle());
        if (ended.empty()) {
            // Before any section: the file is refused whole.
            EXPECT_NE(status, 0) << what << records.shown();
            EXPECT_TRUE(now.file == fresh.file) << what << ": nothing applied:" << difference(fresh.file, now.file);
            continue;
        }
        ASSERT_EQ(ended.size(), 1u) << what << records.shown();
        const record::ValueRecord& end = ended.front();
        interrupted.insert(end.port);
        EXPECT_EQ(end.cause, record::Cause::OutOfMemory) << what;
        EXPECT_EQ(status, FG_ERR_CONFIG_REJECTED) << what << records.shown();
        EXPECT_EQ(lastError, FG_ERR_CONFIG_REJECTED) << what;
        EXPECT_TRUE(portSections(text)[end.port].contains(end.key)) << what << ": " << record::format(end);
        const std::vector<record::ValueRecord> expected = failedSection(text, fresh.file, end);
        EXPECT_EQ(shapes(said), shapes(expected))
            << what << ": the records" << records.shown() << "\n differ from" << linesShown(shapes(expected));
        const std::string wanted = withSectionOf(loaded.file, fresh.file, end.port);
        EXPECT_TRUE(now.file == wanted) << what << ": port " << end.port << " as before, the others as loaded:"
                                        << difference(wanted, now.file);
        const auto& getters = held.getters();
        for (size_t i = 0; i < getters.size(); ++i)
            EXPECT_TRUE(now.getters[i] == (getters[i].port == end.port ? fresh : loaded).getters[i])
                << what << ": getter " << getters[i].name << " on port " << getters[i].port << " reads "
                << HeldStates::shown(now.getters[i]);
        EXPECT_EQ(api.Fg_loadConfig(applet.handle(), file.c_str()), 0) << what << ", then loaded again";
        const std::string again = held.of(applet.handle()).file;
        EXPECT_TRUE(again == loaded.file) << what << ", then loaded again:" << difference(loaded.file, again);
    }
    EXPECT_EQ(interrupted.size(), static_cast<size_t>(ports)) << "an allocation of each section failed";
}

}  // namespace
}  // namespace veko::test::load_out_of_memory
