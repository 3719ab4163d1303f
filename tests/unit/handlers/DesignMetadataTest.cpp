/*
 * Runs the reading of a design's metadata against a fake runtime that serves texts by name, then
 * checks the state it returns and the start values applied from it to the cameras and the board
 * cells. The fixture describes every camera process completely; a test overrides or erases single
 * texts, runs both steps, and inspects the results together with the recorded lookups and trigger
 * resets. Processes are handled in order, so a failure shows in how far the pass got. Choosing a
 * variant rewrites all texts, so it has to come before a test's own overrides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/Families.h"
#include "unit/design/FakeRuntime.h"
#include "design/DesignMetadata.h"
#include "handlers/ParameterTable.h"
#include "handlers/simulator/MetadataStartValues.h"
#include "parameters/info/ParameterInfoRegistry.h"
#include "services/AppletContext.h"

namespace veko {
using namespace design;
namespace {

using testing::FakeRuntime;

std::string name(int32_t process, const std::string& path) {
    return "Device1_Process" + std::to_string(process) + "_" + path;
}

// A design whose every camera process describes one Inject module and two inputs.
class MetadataPass : public ::testing::Test {
protected:
    // Rebuilds the cameras, the board and the texts for another variant. Injected failures,
    // recorded lookups, resets and failingReset are left as they were, so a test that runs twice
    // clears what it needs itself.
    void useVariant(VariantId id) {
        variant = findVariant(id);
        cameras.clear();
        for (int32_t c = 0; c < variant->cameraProcesses; ++c) cameras.emplace_back(*variant, c);
        board.emplace(*variant);
        // Cells unlike every start value, so that what the pass writes shows.
        board->triggerOutSelect.fill(0);
        for (CameraProcess& camera : cameras) camera.applied.bayerPhase = -1, camera.applied.simulatorPixelRate = 0.0;
        runtime.texts.clear();
        for (int32_t p = 0; p < variant->cameraProcesses; ++p) {
            set(p, "Debug_Entries", "1");
            set(p, "Debug_Name0", "Injector");
            set(p, "Debug_Type0", "Inject");
            set(p, "Debug_Path0", "Debug_Inject0");
            set(p, "OutputFormat_FG_FORMAT_NoOfInputs", "2");
            set(p, "OutputFormat_FG_FORMAT_MaxBits", "16");
            set(p, "OutputFormat_FG_FORMAT_Input0", "FG_GRAY");
            set(p, "OutputFormat_FG_FORMAT_InputFlag0", "1");
            set(p, "OutputFormat_FG_FORMAT_Input1", "FG_GRAY16");
            set(p, "OutputFormat_FG_FORMAT_InputFlag1", "0");
        }
    }
    void SetUp() override { useVariant(VariantId::Tovika); }
    void set(int32_t process, const std::string& path, const std::string& text) {
        runtime.texts[name(process, path)] = text;
    }
    // Reads first and applies afterwards from the same state, even when reading failed: the
    // processes completed before the failure still get their start values. The result is the
    // status of the reading.
    int32_t run(const handlers::ContextOf& contextOf = {}) {
        state = readDesignMetadata(runtime, *variant, [this](int32_t camera) {
            resets.push_back(camera);
            // The camera is recorded before the throw, so a failing reset still appears in the
            // list.
            if (camera == failingReset) throw -6;
        });
        applyMetadataStartValues(state, *variant, cameras, &*board, contextOf);
        return state.status;
    }
    bool looked(const std::string& full) const {
        return std::find(runtime.lookups.begin(), runtime.lookups.end(), full) != runtime.lookups.end();
    }

    const VariantDescriptor* variant = nullptr;
    FakeRuntime runtime;
    DesignMetadata state;
    std::vector<CameraProcess> cameras;
    std::optional<BoardCells> board;
    std::vector<int32_t> resets;
    // Cameras count from 0, so -1 lets every reset succeed.
    int32_t failingReset = -1;
};

// Only process 0 is set to zero modules. Its name and type texts still exist, so their absence
// from the lookups shows that the count alone decides whether entries are read.
TEST_F(MetadataPass, NoDebugModulesMeansNoEntryIsRead) {
    set(0, "Debug_Entries", "0");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(state.debugModules[0].count, 0);
    EXPECT_FALSE(looked(name(0, "Debug_Name0")));
    EXPECT_FALSE(looked(name(0, "Debug_Type0")));
    EXPECT_EQ(state.debugModules[1].count, 1);
    // Every read goes to the port of its process, as text.
    for (const auto& access : runtime.journal) {
        EXPECT_EQ(access.type, 6);
        // The prefix "Device1_Process0_" has 17 characters, and every port here is a single digit,
        // so the comparison covers the whole process part of the name.
        EXPECT_EQ(runtime.nameOf(access.id).substr(0, 17), name(static_cast<int32_t>(access.port), ""));
    }
}

TEST_F(MetadataPass, TwoModulesOfBothKindsAreStoredWhole) {
    // 127 characters is the longest name that is stored; 128 are refused in the test of bad texts
    // below.
    const std::string longName(127, 'n');
    set(2, "Debug_Entries", "2");
    set(2, "Debug_Name0", "Camera Injection");
    set(2, "Debug_Name1", longName);
    set(2, "Debug_Type1", "InjectMonitor");
    set(2, "Debug_Path1", "ImagePath_Monitor_Debug1");
    EXPECT_EQ(run(), 0);
    const DebugModules& modules = state.debugModules[2];
    ASSERT_EQ(modules.count, 2);
    EXPECT_EQ(modules.entries[0].kind, 0);
    EXPECT_STREQ(modules.entries[0].name, "Camera Injection");
    EXPECT_STREQ(modules.entries[0].path, "Debug_Inject0");
    EXPECT_EQ(modules.entries[1].kind, 1);
    EXPECT_EQ(std::string(modules.entries[1].name), longName);
    EXPECT_STREQ(modules.entries[1].path, "ImagePath_Monitor_Debug1");
}

// Process 1 gets its own three inputs while process 0 keeps those of the fixture, which also shows
// that the results are kept apart by process.
TEST_F(MetadataPass, OutputFormatsWithFlagsAndTrashSwitches) {
    set(1, "OutputFormat_FG_FORMAT_NoOfInputs", "3");
    set(1, "OutputFormat_FG_FORMAT_MaxBits", "14");
    const char* inputs[] = {"FG_COL24", "FG_COL36", "FG_COL48"};
    const char* flags[] = {"1", "0", "10"};  // only the first character counts
    for (int32_t i = 0; i < 3; ++i) {
        set(1, "OutputFormat_FG_FORMAT_Input" + std::to_string(i), inputs[i]);
        set(1, "OutputFormat_FG_FORMAT_InputFlag" + std::to_string(i), flags[i]);
    }
    EXPECT_EQ(run(), 0);
    const OutputFormatInputs& formats = state.outputFormatInputs[1];
    ASSERT_EQ(formats.count, 3);
    EXPECT_EQ(formats.maxBits, 14);
    // Expected per input: FG_COL24 gives code 2 with 8 bits, FG_COL36 code 7 with 12 bits,
    // FG_COL48 code 6 with 16 bits.
    const int32_t codes[] = {2, 7, 6}, bits[] = {8, 12, 16};
    const bool enabled[] = {true, false, true};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(formats.inputs[i].formatCode, codes[i]);
        EXPECT_EQ(formats.inputs[i].bits, bits[i]);
        EXPECT_EQ(formats.inputs[i].enabled, enabled[i]);
        const std::string trash = name(1, "OutputFormat_Convert" + std::to_string(i) + "_VirtualTrash_EnableTrash_Value");
        // The trash switch is looked up only for an enabled input. For a disabled one the name is
        // never asked for and the id stays 0.
        EXPECT_EQ(looked(trash), enabled[i]);
        EXPECT_EQ(formats.inputs[i].trashEnableId, enabled[i] ? runtime.idOf(trash) : 0);
    }
    EXPECT_EQ(state.outputFormatInputs[0].maxBits, 16);
    EXPECT_EQ(state.outputFormatInputs[0].inputs[0].formatCode, 3);
    EXPECT_FALSE(state.outputFormatInputs[0].inputs[1].enabled);
}

// Types and format names must match exactly, including case and trailing blanks. The module count
// uses one digit: "12" passes as one module, the only one the fixture describes. The bit depth
// needs two digits, so "1" and "1a" fail. An input flag is never an error; an empty text or "2"
// just leaves the input disabled.
TEST_F(MetadataPass, TextsTheDesignCannotMeanFailWith2031) {
    struct Case {
        const char* path;
        std::string text;
        int32_t expected;
    } cases[] = {
        {"Debug_Type0", "inject", -2031},
        {"Debug_Type0", "Inject ", -2031},
        {"Debug_Type0", "", -2031},
        {"Debug_Entries", "12", 0},  // the first digit counts
        {"Debug_Entries", "x", -2031},
        {"Debug_Entries", "", -2031},
        {"Debug_Entries", "-1", -2031},
        {"Debug_Name0", std::string(128, 'n'), -2031},  // no room: refused, not cut
        {"Debug_Path0", std::string(300, 'p'), -2031},
        {"OutputFormat_FG_FORMAT_NoOfInputs", "?", -2031},
        {"OutputFormat_FG_FORMAT_MaxBits", "1", -2031},
        {"OutputFormat_FG_FORMAT_MaxBits", "1a", -2031},
        {"OutputFormat_FG_FORMAT_Input0", "FG_GRAY8", -2031},
        {"OutputFormat_FG_FORMAT_Input0", "FG_GRAY ", -2031},
        {"OutputFormat_FG_FORMAT_Input0", "fg_gray", -2031},
        {"OutputFormat_FG_FORMAT_InputFlag0", "", 0},
        {"OutputFormat_FG_FORMAT_InputFlag0", "2", 0},
    };
    for (const Case& c : cases) {
        // Restores the full set of texts each round; otherwise the bad text of one case would make
        // the next one fail too.
        useVariant(VariantId::Nobrath);
        set(0, c.path, c.text);
        EXPECT_EQ(run(), c.expected) << c.path << " '" << c.text << "'";
    }
    useVariant(VariantId::Nobrath);
    set(0, "OutputFormat_FG_FORMAT_InputFlag0", "2");
    run();
    EXPECT_FALSE(state.outputFormatInputs[0].inputs[0].enabled);
    EXPECT_EQ(state.outputFormatInputs[0].inputs[0].trashEnableId, 0);
}

TEST_F(MetadataPass, AFailureInProcessOneLeavesProcessZeroComplete) {
    runtime.texts.erase(name(1, "Debug_Name0"));
    // 7 differs from the start value 1024, so it tells which cameras the pass has written.
    for (CameraProcess& camera : cameras) camera.applied.simulatorWidth = 7;
    EXPECT_EQ(run(), -2031);
    EXPECT_EQ(state.debugModules[0].count, 1);
    EXPECT_EQ(state.outputFormatInputs[0].count, 2);
    // The text says one module, but the count stays 0 because its entry could not be read whole.
    EXPECT_EQ(state.debugModules[1].count, 0);
    EXPECT_EQ(cameras[0].applied.simulatorWidth, 1024u);
    EXPECT_EQ(cameras[1].applied.simulatorWidth, 7u);
    EXPECT_EQ(resets, std::vector<int32_t>{0});
    // Reading stops at the failing process: nothing of processes 2 and 3 is even looked up.
    for (const std::string& lookup : runtime.lookups) {
        EXPECT_EQ(lookup.find("Device1_Process2_"), std::string::npos);
        EXPECT_EQ(lookup.find("Device1_Process3_"), std::string::npos);
    }
    // The board-wide output selections were written after process 0.
    EXPECT_EQ(board->triggerOutSelect[2], 76u);
}

TEST_F(MetadataPass, AFailedReadOrTriggerResetEndsThePass) {
    runtime.failures[runtime.idOf(name(0, "OutputFormat_FG_FORMAT_MaxBits"))] = -17;
    EXPECT_EQ(run(), -2031);  // any failed read is -2031
    // The trigger reset of a process comes after its texts are read, so a failed read in process 0
    // leaves no reset at all.
    EXPECT_TRUE(resets.empty());
    EXPECT_EQ(board->triggerOutSelect[0], 0u);  // process 0 never completed

    useVariant(VariantId::Tovika);
    runtime.failures.clear();
    failingReset = 1;
    resets.clear();
    // The int thrown by the reset callback comes back unchanged as the status, unlike the -17 of
    // the failed read above, which is replaced by -2031.
    EXPECT_EQ(run(), -6);  // the reset's own code
    EXPECT_EQ(resets, (std::vector<int32_t>{0, 1}));
    // Process 0 was complete before the reset of process 1 failed, and that is enough for the
    // board-wide selections to be written.
    EXPECT_EQ(board->triggerOutSelect, (std::array<uint32_t, 10>{60, 64, 76, 80, 5, 5, 5, 5, 60, 64}));
}

TEST_F(MetadataPass, StartValuesAndThePixelFrequencyMaximum) {
    // Every port has the node; port 2's camera does not know it, as if its tree lacked it.
    ParameterInfoRegistry registry(4);
    const handlers::ParameterTable table{*variant, test::topicsOf(*variant)};
    std::vector<ParameterInfoNode*> pixelFrequency(4);
    for (int32_t p = 0; p < 4; ++p) {
        ParameterInfoNode* root = registry.addCategory(p, nullptr, "Camera Simulator");
        pixelFrequency[static_cast<size_t>(p)] =
            registry.add(root, {.type = PARAMETER_INFO_DOUBLE, .id = 30106, .port = p, .doubleLimits = {0, 4000, 0}});
        // A camera's nodes run parallel to the entries of the table, so the position found for an
        // id indexes both. A null pointer stands for a parameter without a node.
        std::vector<ParameterInfoNode*>& nodes = cameras[static_cast<size_t>(p)].nodes;
        nodes.assign(table.entries().size(), nullptr);
        if (p != 2) nodes[static_cast<size_t>(table.find(30106))] = pixelFrequency[static_cast<size_t>(p)];
    }
    design::DesignState design;
    AppletContext appletRuntime;
    // The context refers to the locals above, so they have to outlive the run.
    const handlers::ContextOf contextOf = [&](CameraProcess& camera) {
        return handlers::CameraContext{camera, *variant, design, *board, appletRuntime, &registry, table};
    };
    for (CameraProcess& camera : cameras) {
        AppliedValues& applied = camera.applied;
        applied.simulatorWidth = 1, applied.simulatorLineGap = 2, applied.simulatorFrameGap = 3;
        applied.simulatorPixelRate = 0.0;
    }
    EXPECT_EQ(run(contextOf), 0);
    EXPECT_EQ(resets, (std::vector<int32_t>{0, 1, 2, 3}));
    for (int32_t p = 0; p < 4; ++p) {
        const AppliedValues& applied = cameras[static_cast<size_t>(p)].applied;
        EXPECT_EQ(applied.simulatorWidth, 1024u);
        EXPECT_EQ(applied.simulatorLineGap, 0u);
        EXPECT_EQ(applied.simulatorFrameGap, 0u);
        EXPECT_EQ(applied.simulatorPixelRate, 1.28e9);
        EXPECT_EQ(applied.bayerPhase, 2);
        // The maximum drops from 4000 to 1280, which is the pixel rate of 1.28e9 divided by 1e6.
        // Port 2 keeps 4000 because its camera has no node to change, yet it gets all the other
        // start values.
        EXPECT_EQ(pixelFrequency[static_cast<size_t>(p)]->u.floating.maximum, p == 2 ? 4000.0 : 1280.0);
    }

    // An RGB design: its simulator stays one step below 1e9, and there is no Bayer phase to set.
    useVariant(VariantId::Melrun);
    // 9 is a marker that must survive the run, while the zero rate must be overwritten.
    for (CameraProcess& camera : cameras) camera.applied.bayerPhase = 9, camera.applied.simulatorPixelRate = 0.0;
    EXPECT_EQ(run(), 0);
    for (const CameraProcess& camera : cameras) {
        EXPECT_EQ(camera.applied.simulatorPixelRate, std::nextafter(1e9, 0.0));
        EXPECT_EQ(camera.applied.bayerPhase, 9);
    }
}

// The comparisons are exact: a limit that must stay below 1e9 or 1000 is the nearest smaller
// double, so the round number itself would fail.
TEST(MetadataStartValues, PerDeliverable) {
    EXPECT_EQ(findVariant(VariantId::Melrun)->simulator.maxPixelRate, std::nextafter(1e9, 0.0));
    EXPECT_EQ(findVariant(VariantId::Ivotek)->simulator.pixelFrequencyMaximum, std::nextafter(1000.0, 0.0));
    EXPECT_EQ(findVariant(VariantId::Jerrik)->simulator.pixelFrequencyMaximum, 1500.0);
    EXPECT_EQ(findVariant(VariantId::Yarrowin)->simulator.maxPixelRate, 2.5e9);
    EXPECT_EQ(findVariant(VariantId::Tovika)->simulator.maxPixelRate, 1.28e9);
}

// SetUp has already prepared Tovika with four cameras; switching to Zumbrel must leave two, with
// no lookup for a third process.
TEST_F(MetadataPass, ZumbrelReadsTwoProcessesAndStartsItsOutputSelections) {
    useVariant(VariantId::Zumbrel);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(resets, (std::vector<int32_t>{0, 1}));
    for (const std::string& lookup : runtime.lookups) EXPECT_EQ(lookup.find("Device1_Process2_"), std::string::npos);
    // Differs from Tovika's selections in elements 1 to 5; the last four are the same.
    EXPECT_EQ(board->triggerOutSelect, (std::array<uint32_t, 10>{60, 61, 5, 5, 6, 7, 5, 5, 60, 64}));
    for (const CameraProcess& camera : cameras) {
        EXPECT_EQ(camera.applied.bayerPhase, 2);
        EXPECT_EQ(camera.applied.simulatorPixelRate, 1.5e9);
    }
}

TEST(OutputFormatNames, ExactRowsOnly) {
    const OutputFormatRow* gray = findOutputFormat("FG_GRAY");
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->formatCode, 3);
    EXPECT_EQ(gray->bits, 8);
    EXPECT_EQ(findOutputFormat("FG_RGBX64")->formatCode, 416);
    // "FG_COL4" is the beginning of "FG_COL48", so a search by prefix would wrongly find a row.
    EXPECT_EQ(findOutputFormat("FG_COL4"), nullptr);
    EXPECT_EQ(findOutputFormat(""), nullptr);
}

}  // namespace
}  // namespace veko
