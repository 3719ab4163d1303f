// The design images of the six line-scan deliverables: every name of a deliverable's list, the
// design events its event maps bind, the readings its start takes, the registers and the
// runtime's tree; and a started line-scan plug-in that finds every name it asks for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "design/DesignParameters.h"
#include "imagegen/Contributions.h"
#include "parameters/LineScanEvents.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "variants/VariantDescriptor.h"
#include "veko/fg_types.h"
#include "vsim/design_image.h"

namespace veko {
// Deliverables by name in test output.
static void PrintTo(VariantId id, std::ostream* os) { *os << findVariant(id)->name; }
}  // namespace veko

namespace veko::test {
namespace {

// The text the plug-in embeds.
const std::string& textOf(const VariantDescriptor& variant) {
    // Each text is built on first use and kept for the whole process. Adding to a std::map does
    // not move its other entries, so a reference handed out earlier stays valid when further
    // variants are added.
    static std::map<VariantId, std::string> texts;
    auto it = texts.find(variant.id);
    if (it == texts.end())
        it = texts.emplace(variant.id, imagegen::designImageText(variant, imagegen::buildDesignImage(variant))).first;
    return it->second;
}

// That text read back as the runtime reads it.
const vsim::DesignImage& imageOf(const VariantDescriptor& variant) {
    // Kept for the whole process like the texts, so tests may hold pointers into an image's
    // parameters.
    static std::map<VariantId, vsim::DesignImage> images;
    auto it = images.find(variant.id);
    if (it == images.end()) {
        std::string error;
        auto parsed = vsim::parseDesignImage(textOf(variant), &error);
        // An ASSERT cannot be used in a function that returns a value. A text that does not parse
        // is reported here once, and an empty image is stored in its place, so the tests that
        // follow compare against that.
        EXPECT_TRUE(parsed.has_value()) << error;
        it = images.emplace(variant.id, parsed.value_or(vsim::DesignImage{})).first;
    }
    return it->second;
}

// Answers the first parameter of that exact name, or null. The pointer leads into the image and
// lasts only as long as the image's parameter list is unchanged.
const vsim::DesignParameter* parameter(const vsim::DesignImage& image, const std::string& name) {
    for (const auto& p : image.parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The process part of a design name is made here: process(2, "Trigger_") gives
// Device1_Process2_Trigger_. The number is not checked, so tests can also ask for processes that
// should not exist.
std::string process(int32_t n, const char* suffix) { return "Device1_Process" + std::to_string(n) + "_" + suffix; }

// Runs each test once per deliverable. Camera processes are numbered from 0 to cameras() - 1, and
// process number cameras() is the trigger's, which the tests use both to reach the trigger and to
// show that no further camera exists.
class LineImages : public ::testing::TestWithParam<VariantId> {
protected:
    const VariantDescriptor& variant() const { return *findVariant(GetParam()); }
    const vsim::DesignImage& image() const { return imageOf(variant()); }
    int32_t cameras() const { return variant().cameraProcesses; }
    // The build makes every plug-in before this test; a partial build has only the images.
    bool pluginBuilt() const { return std::filesystem::exists(libDir() + "/" + variant().name + ".so"); }
};

// GoogleTest puts this after the test name, so it has to be unique and made of letters, digits and
// underscores only.
std::string nameOf(const ::testing::TestParamInfo<VariantId>& info) { return findVariant(info.param)->name; }

// A new line-scan deliverable has to be added here and also to the table of cell counts below,
// where a missing entry makes at() throw.
INSTANTIATE_TEST_SUITE_P(Deliverables, LineImages,
                         ::testing::Values(VariantId::Korvid, VariantId::Hennox, VariantId::Wendral,
                                           VariantId::Fuxley, VariantId::Eldmoor, VariantId::Tumbrik),
                         nameOf);

TEST_P(LineImages, AreLineScanDeliverables) {
    EXPECT_EQ(variant().sensor, Sensor::Line);
    EXPECT_EQ(image().name, variant().name);
    // The left side went through text and parser, the right side comes straight from the builder.
    // Anything the text format drops or changes shows up as a difference.
    EXPECT_EQ(image(), imagegen::buildDesignImage(variant()));
}

TEST_P(LineImages, RecordTheTwoIdentifiersInfoAnswers) {
    const std::string& text = textOf(variant());
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the header line.
    EXPECT_EQ(text.rfind("VSIM-DESIGN 1\n", 0), 0u);
    for (const char* guid : {variant().texts.imageGuid, variant().texts.appletGuid}) {
        // A GUID in its usual written form is 32 hexadecimal digits and four hyphens, 36
        // characters without braces.
        ASSERT_EQ(std::strlen(guid), 36u);
        EXPECT_NE(text.find(guid), std::string::npos) << guid;
    }
    EXPECT_STRNE(variant().texts.imageGuid, variant().texts.appletGuid);
}

TEST_P(LineImages, CarryEveryNameOfTheListOnceWithTheTypeItsAccessorsUse) {
    const design::DesignParameterList& list = design::designParameters(variant().id);
    // The counts are written out because the image is made from the same list: a cell lost from
    // the list would be lost from both, and the comparison below would still pass.
    const std::map<VariantId, size_t> cells = {{VariantId::Korvid, 362}, {VariantId::Hennox, 342},
                                               {VariantId::Wendral, 208}, {VariantId::Fuxley, 200},
                                               {VariantId::Eldmoor, 134}, {VariantId::Tumbrik, 128}};
    ASSERT_EQ(list.size(), cells.at(variant().id));

    std::map<std::string, const vsim::DesignParameter*> byName;
    std::set<int32_t> ids;
    for (const auto& p : image().parameters) {
        // emplace does not replace an existing entry, so its flag is false exactly when the name
        // came before. The ids are checked the same way in the next line.
        EXPECT_TRUE(byName.emplace(p.name, &p).second) << "twice: " << p.name;
        EXPECT_TRUE(ids.insert(p.id).second) << "shared id " << p.id;
        // The runtime answers some ids itself. A design parameter with such an id would collide
        // with them.
        EXPECT_FALSE(vsim::isRuntimeOwnedId(p.id)) << p.name;
    }
    // This goes from the list to the image only. The image may hold more parameters than the list,
    // such as the texts that describe the output formats.
    for (size_t cell = 0; cell < list.size(); ++cell) {
        const auto it = byName.find(list.name(cell));
        ASSERT_NE(it, byName.end()) << "cell " << cell << ": " << list.name(cell);
        const design::ZoKind& kind = list.kind(cell);
        EXPECT_EQ(it->second->valueType, kind.valueType) << list.name(cell);
        // Only the Read direction expects a read-only parameter; a cell of any other direction has
        // to be writable in the image.
        const bool readOnly = kind.direction == design::ZoDirection::Read;
        EXPECT_EQ(it->second->access, readOnly ? vsim::Access::ReadOnly : vsim::Access::ReadWrite) << list.name(cell);
        // The element count matters for array blocks, where it must equal the number of entries in
        // the variant's lookup table. Other value types are not checked for it.
        if (kind.valueType == FG_VALUE_TYPE_ARRAY_BLOCK) {
            EXPECT_EQ(it->second->elements, variant().lut.entries) << list.name(cell);
        }
    }
}

// Names written out here, not made by the name rules, so that a wrong list cannot hide
// behind an image made from it.
TEST(LineImageNames, AreThoseOfTheLineScanDesigns) {
    struct Case {
        VariantId variant;
        const char* name;
        bool present;
    };
    // Absent names are as important as present ones, since they catch an image that carries too
    // much. Fuxley, for example, has a fill level for DRAM_A_1 but none for DRAM_A_2, and no
    // RamAddressWidth without a bank in its name.
    const Case cases[] = {
        {VariantId::Korvid, "Device1_Process0_Buffer_0_SensorWidth", true},
        {VariantId::Korvid, "Device1_Process3_ImageHeight_ImageHeight", true},
        {VariantId::Korvid, "Device1_Process4_Trigger_Inputs_Debounce8_Prescale_Period", true},
        {VariantId::Korvid, "Device1_Process3_Trigger_Trigger_SoftwareTrgInput", true},
        {VariantId::Korvid, "Device1_Process4_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert", true},
        {VariantId::Korvid, "Device1_Process0_LookupTable_B_LUTcontent", true},
        {VariantId::Korvid, "Device1_Process2_WhiteBalance_White_GreenCoefficient", true},
        {VariantId::Korvid, "Device1_Process0_BoardStatus_AlternativeBoardDetection", true},
        {VariantId::Korvid, "Device1_Process0_Buffer_0_YOffset", false},  // the window is the trigger's
        {VariantId::Korvid, "Device1_Process4_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode", false},
        {VariantId::Hennox, "Device1_Process0_LookupTable_LookupTable_LUTcontent", true},
        {VariantId::Hennox, "Device1_Process0_WhiteBalance_White_RedCoefficient", false},
        {VariantId::Wendral, "Device1_Process2_Trigger_OutputMapping_CamTrigger1_SelectTrigger_Polarity_Invert", true},
        {VariantId::Wendral, "Device1_Process2_Trigger_Trigger_ExsyncPeriod", false},
        {VariantId::Fuxley, "Device1_Process1_Buffer_0_DRAM_DRAM_A_1_FillLevel", true},
        {VariantId::Fuxley, "Device1_Process1_Buffer_0_DRAM_DRAM_A_2_FillLevel", false},
        {VariantId::Fuxley, "Device1_Process1_Buffer_0_DRAM_RamAddressWidth", false},
        {VariantId::Eldmoor, "Device1_Process1_Trigger_Inputs_Debounce8_Prescale_Period", true},
        {VariantId::Eldmoor, "Device1_Process0_Buffer_0_DRAM_DRAM_A_3_FillLevel", true},
        {VariantId::Tumbrik, "Device1_Process0_LookupTable_EnableLUT_Value", false},
        {VariantId::Tumbrik, "Device1_Process1_Trigger_Analyzer_Analyzer1_PulseCountSignal_Status", true},
    };
    // The images come from the cache, so the many rows for one variant parse its text only once.
    for (const Case& c : cases) {
        const vsim::DesignImage& image = imageOf(*findVariant(c.variant));
        EXPECT_EQ(parameter(image, c.name) != nullptr, c.present) << image.name << ": " << c.name;
    }
}

TEST_P(LineImages, CarryTheTwentySixSharedEventsAndFivePerCameraOnceEach) {
    const auto& events = image().events;
    // Two cameras make 26 + 10 = 36 events. The check is fatal because the loop below relies on a
    // complete list.
    ASSERT_EQ(events.size(), static_cast<size_t>(26 + 5 * cameras()));
    std::set<std::string> names;
    for (size_t j = 0; j < events.size(); ++j) {
        // The index must equal the position, from 0 without gaps, because an event's mask is the
        // bit at its index. With seven cameras the highest index would be 26 + 35 - 1 = 60, which
        // still fits a 64-bit mask.
        EXPECT_EQ(events[j].index, j);
        EXPECT_EQ(events[j].kind, 1);
        EXPECT_TRUE(names.insert(events[j].name).second) << "twice: " << events[j].name;
    }
    // The shared events live in the trigger process N, the overflow in the camera's own.
    const int32_t last = cameras() - 1;
    // The trigger process comes right after the last camera: with two cameras, numbered 0 and 1,
    // these names begin with Device1_Process2_Trigger_.
    const std::string trigger = process(cameras(), "Trigger_");
    const std::string signals = trigger + "Events_Events_LVAL_FVAL_";
    struct Case {
        std::string name;
        bool present;
    };
    // The absent rows lie just past the valid range: pin 8 after pin 7, the camera after the last
    // one, and the process after the trigger's. With two cameras Cam1LineEnd must exist and
    // Cam2FrameStart must not.
    const Case cases[] = {
        {process(0, "Overflow_Overflow"), true},
        {process(last, "Overflow_Overflow"), true},
        {process(cameras(), "Overflow_Overflow"), false},
        {trigger + "Inputs_InputEvents_InputEvents_Pin0", true},
        {trigger + "Inputs_InputEvents_InputEvents_NotPin7", true},
        {trigger + "Inputs_InputEvents_InputFrontEvents_FrontPin0", true},
        {trigger + "Inputs_InputEvents_InputFrontEvents_FrontNotPin3", true},
        {trigger + "Inputs_InputEvents_InputEvents_Pin8", false},
        {signals + "Cam0FrameStart", true},
        {signals + "Cam" + std::to_string(last) + "LineEnd", true},
        {signals + "Cam" + std::to_string(cameras()) + "FrameStart", false},
        {signals + "CustomSignalEvent0", true},
        {signals + "CustomSignalEvent1", true},
        {process(cameras() + 1, "Trigger_Inputs_InputEvents_InputEvents_Pin0"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(names.count(c.name), c.present ? 1u : 0u) << c.name;
}

TEST_P(LineImages, ReadTheMemoryAndParallelismTheGeometryBoundsUse) {
    // With more than one memory bank the names carry a bank number, and bank 0 is the one read.
    // With a single bank the number is left out.
    const bool banked = variant().memoryBanks > 1;
    for (int32_t c = 0; c < cameras(); ++c) {
        struct Case {
            const char* plain;
            const char* banked;
            const char* reading;
        };
        // The parallelism does not depend on the banks, so both of its names are the same.
        // Readings are compared as text, the form in which the image keeps initial values.
        for (const Case& r : {Case{"Buffer_0_DRAM_RamAddressWidth", "Buffer_0_DRAM_DRAM_A_0_RamAddressWidth", "27"},
                              Case{"Buffer_0_DRAM_RamDataWidth", "Buffer_0_DRAM_DRAM_A_0_RamDataWidth", "512"},
                              Case{"Buffer_0_LinkPixelSpace_Parallelism", "Buffer_0_LinkPixelSpace_Parallelism", "8"}}) {
            const vsim::DesignParameter* p = parameter(image(), process(c, banked ? r.banked : r.plain));
            ASSERT_NE(p, nullptr) << process(c, banked ? r.banked : r.plain);
            EXPECT_EQ(p->initial, r.reading) << p->name;
            EXPECT_EQ(p->access, vsim::Access::ReadOnly) << p->name;
        }
    }
}

TEST_P(LineImages, DescribeTheOutputFormatsOfTheirColourAndTheDebugModulesPerCamera) {
    const bool gray = variant().colour == Colour::Gray;
    // The order counts: the position in this list is the digit in the parameter name, so on a gray
    // design Input0 must read FG_GRAY and Input4 FG_GRAY16.
    const std::vector<std::string> formats =
        gray ? std::vector<std::string>{"FG_GRAY", "FG_GRAY10", "FG_GRAY12", "FG_GRAY14", "FG_GRAY16"}
             : std::vector<std::string>{"FG_COL24", "FG_COL30", "FG_COL36", "FG_COL42", "FG_COL48"};
    // Reads a describing text of one camera. The lambda returns a value, so it cannot use ASSERT;
    // a missing parameter is reported, and the placeholder keeps the caller from following a null
    // pointer.
    auto text = [&](int32_t c, const std::string& suffix) {
        const vsim::DesignParameter* p = parameter(image(), process(c, suffix.c_str()));
        EXPECT_NE(p, nullptr) << process(c, suffix.c_str());
        if (p == nullptr) return std::string("<missing>");
        EXPECT_EQ(p->valueType, FG_VALUE_TYPE_STRING) << p->name;
        return p->initial;
    };
    for (int32_t c = 0; c < cameras(); ++c) {
        EXPECT_EQ(text(c, "OutputFormat_FG_FORMAT_NoOfInputs"), std::to_string(formats.size()));
        EXPECT_EQ(text(c, "OutputFormat_FG_FORMAT_MaxBits"), "16");
        for (size_t i = 0; i < formats.size(); ++i) {
            const std::string digit = std::to_string(i);
            EXPECT_EQ(text(c, "OutputFormat_FG_FORMAT_Input" + digit), formats[i]);
            EXPECT_EQ(text(c, "OutputFormat_FG_FORMAT_InputFlag" + digit), "1");
            // Each format also needs the trash switch of its own converter, found by the same
            // digit as its name and flag.
            EXPECT_NE(parameter(image(), process(c, ("OutputFormat_Convert" + digit +
                                                     "_VirtualTrash_EnableTrash_Value").c_str())),
                      nullptr);
        }
        const std::string entries = text(c, "Debug_Entries");
        // The count must be a single digit, since the loop turns that one character into a number.
        // The placeholder for a missing parameter is longer and stops the test here.
        ASSERT_EQ(entries.size(), 1u);
        for (int32_t i = 0; i < entries[0] - '0'; ++i) {
            const std::string digit = std::to_string(i);
            const std::string type = text(c, "Debug_Type" + digit);
            EXPECT_TRUE(type == "Inject" || type == "InjectMonitor") << type;
            EXPECT_FALSE(text(c, "Debug_Name" + digit).empty());
            const std::string path = text(c, "Debug_Path" + digit);
            // The path text is itself the beginning of parameter names inside the same process.
            // Each of the four endings added to it must give a parameter that exists, or the
            // module's description leads nowhere.
            for (const char* suffix : {"_OperationMode", "_Insert", "_Inject_WritePixel", "_Inject_ReadyForInjection"})
                EXPECT_NE(parameter(image(), process(c, (path + suffix).c_str())), nullptr) << path << suffix;
        }
    }
    // No camera beyond the deliverable's own describes anything.
    EXPECT_EQ(parameter(image(), process(cameras(), "Debug_Entries")), nullptr);
}

TEST_P(LineImages, HaveTheRegistersOfTheAreaDeliverableWithTheSameCamerasAndNoBayerOnes) {
    // The twin is the area-scan variant with the same camera count and colour. If several match,
    // the last one in the list is taken; if none does, the test stops before the pointer is used.
    const VariantDescriptor* twin = nullptr;
    for (const VariantDescriptor& area : areaScanVariants())
        if (area.cameraProcesses == cameras() && area.colour == variant().colour) twin = &area;
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(image().registers, imageOf(*twin).registers) << "twin " << twin->name;
    // The registers equal the twin's, so this also holds the chosen twin to having no Bayer
    // register. The parameters are checked separately because they are not compared with the twin.
    for (const auto& r : image().registers) EXPECT_EQ(r.name.find("Bayer"), std::string::npos) << r.name;
    for (const auto& p : image().parameters) EXPECT_EQ(p.name.find("Bayer"), std::string::npos) << p.name;
}

TEST_P(LineImages, DescribeEveryParameterInTheRuntimesTreeOnce) {
    std::map<std::string, int> nodes;
    // Nodes of type 0 are left out of the count; each other node is counted under the parameter it
    // names.
    for (const auto& node : image().tree)
        if (node.type != 0) ++nodes[node.parameter];
    // Looking up a name without a node adds it with a count of 0, which fails here. Afterwards the
    // map holds all parameter names, so a larger size in the next check means that some node names
    // no parameter of the image.
    for (const auto& p : image().parameters) EXPECT_EQ(nodes[p.name], 1) << p.name;
    EXPECT_EQ(nodes.size(), image().parameters.size());
}

TEST_P(LineImages, AnswerTheRuntimesOwnIdsForEveryPort) {
    // Keyed by id and port, where port -1 holds the values that belong to no single port. If the
    // image lists a pair twice, the later value is kept.
    std::map<std::pair<int32_t, int32_t>, int64_t> values;
    for (const auto& v : image().runtimeValues) values[std::make_pair(v.id, v.port)] = v.value;
    for (int32_t id : {3050, 3060, 3070}) EXPECT_EQ(values[std::make_pair(id, -1)], cameras()) << id;
    // For these two ids each port has to answer its own number, so port 1 gives 1.
    for (int32_t port = 0; port < cameras(); ++port) {
        EXPECT_EQ(values[std::make_pair(3080, port)], port);
        EXPECT_EQ(values[std::make_pair(3090, port)], port);
    }
}

TEST_P(LineImages, AreWhatThePluginEmbeds) {
    if (!pluginBuilt()) GTEST_SKIP() << variant().name << ".so is not built";
    Plugin plugin(variant().name);
    uint64_t size = 0;
    const void* bytes = nullptr;
    ASSERT_EQ(plugin.api.Info(0x412, 0, 0, &size, &bytes), 0);
    ASSERT_NE(bytes, nullptr);
    // The string is made from the reported size and not up to a terminator, so one byte too many
    // or too few fails as well.
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), size), textOf(variant()));
}

// A line-scan plug-in started with its defaults pass on its embedded image: every name it
// asks for resolves to one id of its own, and no design access it makes fails.
TEST_P(LineImages, LetAStartedPluginResolveEveryNameItAsksFor) {
    if (!pluginBuilt()) GTEST_SKIP() << variant().name << ".so is not built";
    // Locals are destroyed in reverse order: the applet goes first, then the plug-in, and the
    // runtime last, so the runtime is there for as long as the other two.
    Runtime runtime;
    Plugin plugin(variant().name);
    StartedApplet applet(plugin);
    ASSERT_TRUE(applet.started());
    std::map<int64_t, std::string> names;
    std::set<std::string> asked;
    for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
        const T5SimCall call = runtime.entry(i);
        if (std::strcmp(call.function, "Fg_getParameterIdByName") != 0) {
            // Every journaled call that is not a name lookup counts as a design access here, and a
            // negative result means that it failed.
            EXPECT_GE(call.result, 0) << call.function << " " << call.name << " type " << call.type;
            continue;
        }
        asked.insert(call.name);
        EXPECT_TRUE(call.result >= 1 && call.result <= vsim::kMaxParameterId) << call.name << " -> " << call.result;
        // Asking for the same name again is fine as long as it gets the same id. If id 12 first
        // went to one name and then to another, emplace keeps the first and the check below fails.
        const auto [it, fresh] = names.emplace(call.result, call.name);
        EXPECT_TRUE(fresh || it->second == call.name) << call.name << " shares id " << call.result;
    }
    // The start resolves every cell of its list, and the metadata texts besides.
    for (const std::string& name : design::designParameters(variant().id).names())
        EXPECT_EQ(asked.count(name), 1u) << "never asked: " << name;
    // MaxBits is a describing text, checked for camera 0 as a sample of the lookups beyond the
    // list.
    EXPECT_EQ(asked.count(process(0, "OutputFormat_FG_FORMAT_MaxBits")), 1u);
}

// Every SDK event the started plug-in binds finds its design event in the image: its mask is
// the bit of that event's index.
TEST_P(LineImages, GiveEverySdkEventOfAStartedPluginTheBitOfItsDesignEvent) {
    if (!pluginBuilt()) GTEST_SKIP() << variant().name << ".so is not built";
    // Maps design event names to their indexes, so the expected masks come from the image and not
    // from the plug-in.
    std::map<std::string, uint32_t> indexOf;
    for (const auto& event : image().events) indexOf[event.name] = event.index;
    Runtime runtime;
    Plugin plugin(variant().name);
    StartedApplet applet(plugin, 1);  // the events are bound before the defaults pass
    ASSERT_TRUE(applet.started());
    const auto rows = parameters::lineScanEventRows(cameras());
    // There are 31 rows for each camera, because the 26 shared events are offered once per camera
    // beside its own five. Two cameras give 62 rows for 36 design events, so several SDK names
    // lead to the same bit.
    ASSERT_EQ(rows.size(), static_cast<size_t>(31 * cameras()));
    for (const auto& row : rows) {
        const auto it = indexOf.find(row.internalName);
        ASSERT_NE(it, indexOf.end()) << row.internalName;
        // A design event with index 3 must answer mask 8. The index has to stay below 64 for the
        // shift to be defined.
        EXPECT_EQ(plugin.api.Fg_getEventMask(applet.handle(), row.sdkName.c_str()), uint64_t{1} << it->second)
            << row.sdkName;
    }
}

}  // namespace
}  // namespace veko::test
