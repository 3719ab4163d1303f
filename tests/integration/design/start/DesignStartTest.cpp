// Id resolution and the metadata pass as a plug-in's start runs them on the simulated board.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lvsim.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"

namespace veko::test::start_tests {
namespace {

// Ends with the opening quote, so in a matching line the parameter name starts right after this
// text and runs to the closing quote.
constexpr const char* kUnresolved = "cannot retrieve ZO id for ZO parameter: '";

// The runtime stays loaded for the whole program, as in a host process, so that its
// state is not dropped between tests.
[[maybe_unused]] void* const kRuntimePinned = dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

// The dispatcher beside the plug-ins, with level 4 open for every deliverable's logger.
class Dispatcher {
public:
    // Gives each deliverable's logger an id of its own, counting up from 40, and sets the
    // threshold on that same id. Build it before the plug-in starts, since lines recorded earlier
    // are dropped at the end.
    Dispatcher() : library_(std::string(VEKO_BIN_DIR) + "/liblumivrel.so") {
        uint64_t id = 40;
        for (const char* name : kAllDeliverables) {
            library_.symbol<decltype(&lvsim_mapLogger)>("lvsim_mapLogger")((std::string("veko.wrapper.") + name).c_str(),
                                                                            id);
            // The id moves on only here, after both calls have used it.
            library_.symbol<decltype(&lvsim_setThreshold)>("lvsim_setThreshold")(id++, 1);
        }
        // Leaves only lines logged from now on, so a test that starts several deliverables in turn
        // counts each start by itself.
        library_.symbol<decltype(&lvsim_clearRecords)>("lvsim_clearRecords")();
    }
    // The names of the unresolved-name lines at level 4, in order, each checked for its head.
    std::vector<std::string> unresolvedNames() const {
        std::vector<std::string> names;
        const auto count = library_.symbol<decltype(&lvsim_recordCount)>("lvsim_recordCount");
        const auto record = library_.symbol<decltype(&lvsim_record)>("lvsim_record");
        // Other messages may sit among the records. They are passed over, whatever their level,
        // and the order of the rest is kept.
        for (size_t i = 0; i < count(); ++i) {
            char text[512];
            uint32_t level = 0;
            record(i, nullptr, &level, text, sizeof text, nullptr, nullptr);
            const std::string line = text;
            const size_t at = line.find(kUnresolved);
            if (at == std::string::npos) continue;
            EXPECT_EQ(level, 4u);
            // The head must carry the id of the thread running the test, so this also checks that
            // the names were resolved on the thread that called the start.
            EXPECT_EQ(line.substr(0, at), "thread-id=" + std::to_string(gettid()) + "|");
            // The last 1 takes off the closing quote. With a head of 16 characters, the 41 of
            // kUnresolved and the name "Gain", the line has 62, and 62 - 16 - 41 - 1 leaves 4.
            names.push_back(line.substr(at + std::strlen(kUnresolved), line.size() - at - std::strlen(kUnresolved) - 1));
            EXPECT_EQ(line.back(), '\'');
        }
        return names;
    }

private:
    Library library_;
};

// A deliverable's names as typed by hand, one per line in cell order.
std::vector<std::string> fixtureNames(const std::string& file) {
    // A file that cannot be opened gives an empty list and no error here, so the caller has to
    // check for that.
    std::ifstream in(VEKO_FIXTURES_DIR "/design/" + file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// The names asked of the runtime's name lookup, with their answers.
struct Lookups {
    // The two vectors run in parallel: results[i] is the answer to names[i].
    std::vector<std::string> names;
    std::vector<int64_t> results;
};

// Filters the runtime's journal down to the name lookups in call order. Positions in the result
// are therefore not journal indices.
Lookups lookups(const Runtime& runtime) {
    Lookups out;
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if (std::string(call.function) != "Fg_getParameterIdByName") continue;
        out.names.emplace_back(call.name);
        out.results.push_back(call.result);
    }
    return out;
}

TEST(DesignStart, ResolvesItsListInOrderAndLogsNothing) {
    for (const auto& [deliverable, file] : {std::pair{"Tovika", "tovika_design_parameters.txt"},
                                            std::pair{"Korvid", "korvid-names.txt"}}) {
        SCOPED_TRACE(deliverable);
        // The order of these objects matters: the records are cleared and the runtime is up before
        // the plug-in starts, and destruction in reverse takes the applet down first.
        Dispatcher dispatcher;
        Runtime runtime;
        Plugin plugin(deliverable);
        StartedApplet applet(plugin, 1);  // bit 0: no defaults pass, the resolution runs all the same
        ASSERT_TRUE(applet.started());
        const auto expected = fixtureNames(file);
        ASSERT_FALSE(expected.empty());
        const Lookups seen = lookups(runtime);
        // The start may look up other names before its list, so the run is located by its first
        // name and compared from there.
        const auto first = std::find(seen.names.begin(), seen.names.end(), expected.front());
        ASSERT_NE(first, seen.names.end());
        const auto offset = static_cast<size_t>(first - seen.names.begin());
        // Has to stop the test on failure, as the range built next would otherwise reach past the
        // end of the vector.
        ASSERT_GE(seen.names.size(), offset + expected.size());
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
        // An id counts as resolved from 1 upwards; 0 and negative answers do not.
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_GE(seen.results[offset + i], 1) << expected[i];
        EXPECT_TRUE(dispatcher.unresolvedNames().empty());
    }
}

// A line-scan start asks for exactly its list, every name resolves, and no design access
// of the start (metadata, defaults) fails.
TEST(DesignStart, LineScanDeliverablesResolveEveryNameAndNoDesignAccessFails) {
    // cells is the length of the resolution run, which fixes where its last name must stand.
    const struct {
        const char* name;
        size_t cells;
    } cases[] = {{"Korvid", 362}, {"Hennox", 342}, {"Wendral", 208}, {"Fuxley", 200}, {"Eldmoor", 134}, {"Tumbrik", 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher dispatcher;
        Runtime runtime;
        Plugin plugin(c.name);
        // Started without the flag 1 used above, so the defaults pass runs too and its accesses
        // reach the journal checked below.
        StartedApplet applet(plugin);
        ASSERT_TRUE(applet.started());
        EXPECT_EQ(applet.status, 0);
        // The resolution run, from its first cell to its last; the start looks up a few names of
        // its own (metadata) besides.
        const Lookups seen = lookups(runtime);
        const auto first = std::find(seen.names.begin(), seen.names.end(), "Device1_Process0_Buffer_0_SensorWidth");
        ASSERT_NE(first, seen.names.end());
        const auto offset = static_cast<size_t>(first - seen.names.begin());
        ASSERT_GE(seen.names.size(), offset + c.cells);
        // For Korvid this is the name 361 places after the first. A list one name longer or
        // shorter puts another name there. Only the ending is compared, leaving the part before it
        // open.
        EXPECT_TRUE(seen.names[offset + c.cells - 1].ends_with("_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert"));
        // Covers the lookups outside the run as well.
        for (size_t i = 0; i < seen.names.size(); ++i) EXPECT_GE(seen.results[i], 1) << seen.names[i];
        EXPECT_TRUE(dispatcher.unresolvedNames().empty());
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            const std::string function = call.function;
            if (function == "Fg_setParameterWithType" || function == "Fg_getParameterWithType") {
                EXPECT_EQ(call.result, 0) << function << " " << call.name;
            }
        }
    }
}

TEST(DesignStart, UnresolvedNamesAreKeptLoggedAndTheStartSucceeds) {
    Dispatcher dispatcher;
    Runtime runtime;
    // Both kinds of failing answer are tried, 0 and a negative one. They must be in place before
    // the start, which is when the names are asked.
    runtime.resolveName("Device1_Process0_Buffer_0_SensorWidth", 0);
    runtime.resolveName("Device1_Process1_Bayer_White_RedCoefficient", -3);
    Plugin plugin("Zumbrel");
    StartedApplet applet(plugin);
    ASSERT_TRUE(applet.started());
    EXPECT_EQ(applet.status, 0);
    // Unresolved names must not leave an error behind on the handle either.
    EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(applet.handle()), 0);
    EXPECT_EQ(dispatcher.unresolvedNames(), (std::vector<std::string>{"Device1_Process0_Buffer_0_SensorWidth",
                                                                      "Device1_Process1_Bayer_White_RedCoefficient"}));
}

TEST(DesignStart, NothingResolvesOneLinePerNameAndTheStartSucceeds) {
    Dispatcher dispatcher;
    Runtime runtime;
    runtime.failCall("Fg_getParameterIdByName", 0, 0);
    Plugin plugin("Yarrowin");
    StartedApplet applet(plugin, 1);
    ASSERT_TRUE(applet.started());
    EXPECT_EQ(applet.status, 0);
    const auto names = dispatcher.unresolvedNames();
    // Stops here on a wrong count, so front() and back() are never called on an empty vector.
    ASSERT_EQ(names.size(), 146u);
    EXPECT_EQ(names.front(), "Device1_Process0_Buffer_0_SensorWidth");
    EXPECT_EQ(names.back(), "Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select");
}

// The pixel-frequency description of every port after the start.
std::vector<double> pixelFrequencyMaxima(const Plugin& plugin, StartedApplet& applet, int32_t ports) {
    // Walks each port's description with an explicit stack instead of recursion. Top-level nodes
    // are chained through next, while those below a category come from its children array. The
    // result is indexed by port.
    std::vector<double> maxima;
    for (int32_t port = 0; port < ports; ++port) {
        std::vector<const ParameterInfoNode*> pending;
        for (const ParameterInfoNode* n = plugin.api.Fg_getParameterInfo(applet.handle(), port); n; n = n->next)
            pending.push_back(n);
        // Stays at -1 if the port has no such node, which matches none of the expected maxima.
        double found = -1;
        while (!pending.empty()) {
            const ParameterInfoNode* n = pending.back();
            pending.pop_back();
            // The type tells which member of the union holds data, so it is tested before the
            // children are read.
            if (n->type == PARAMETER_INFO_CATEGORY) {
                for (int32_t i = 0; i < n->u.category.childCount; ++i) pending.push_back(n->u.category.children[i]);
            } else if (n->id == 30106) {
                found = n->u.floating.maximum;
            }
        }
        maxima.push_back(found);
    }
    return maxima;
}

TEST(DesignStart, MetadataPassLowersThePixelFrequencyMaximumOfEveryPort) {
    Runtime runtime;
    struct Case {
        const char* name;
        int32_t ports;
        double maximum;
    } cases[] = {{"Tovika", 4, 1280.0}, {"Melrun", 4, 999.9999999999999}, {"Jerrik", 2, 1500.0}, {"Yarrowin", 1, 2500.0}};
    for (const Case& c : cases) {
        Plugin plugin(c.name);
        StartedApplet applet(plugin, 1);
        ASSERT_TRUE(applet.started());
        // Compares the doubles exactly and for every port: Tovika must give 1280.0 four times, and
        // Melrun's 999.9999999999999 would not pass as 1000.0.
        EXPECT_EQ(pixelFrequencyMaxima(plugin, applet, c.ports), std::vector<double>(static_cast<size_t>(c.ports), c.maximum))
            << c.name;
    }
}

}  // namespace
}  // namespace veko::test::start_tests
