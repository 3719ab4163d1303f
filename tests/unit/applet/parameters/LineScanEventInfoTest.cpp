// The line-scan deliverables' events (names and masks), their Info answers and their
// symbolic values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "parameters/AppletInfo.h"
#include "support/Deliverables.h"
#include "support/SdkTableReference.h"
#include "parameters/LineScanEvents.h"
#include "parameters/SymbolicValues.h"
#include "unit/applet/parameters/InfoAnswers.h"
#include "unit/parameters/TestSupport.h"
#include "variants/VariantDescriptor.h"

namespace veko {
namespace {

using namespace parameters;
using testing::FakeDesign;
using testing::LogSink;

// Camera 0 of Korvid, row by row.
const std::pair<const char*, const char*> kKorvidCameraZero[] = {
    {"FG_OVERFLOW_CAM0", "Device1_Process0_Overflow_Overflow"},
    {"FG_TRIGGER_INPUT0_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin0"},
    {"FG_TRIGGER_INPUT0_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin0"},
    {"FG_TRIGGER_INPUT1_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin1"},
    {"FG_TRIGGER_INPUT1_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin1"},
    {"FG_TRIGGER_INPUT2_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin2"},
    {"FG_TRIGGER_INPUT2_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin2"},
    {"FG_TRIGGER_INPUT3_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin3"},
    {"FG_TRIGGER_INPUT3_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin3"},
    {"FG_TRIGGER_INPUT4_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin4"},
    {"FG_TRIGGER_INPUT4_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin4"},
    {"FG_TRIGGER_INPUT5_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin5"},
    {"FG_TRIGGER_INPUT5_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin5"},
    {"FG_TRIGGER_INPUT6_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin6"},
    {"FG_TRIGGER_INPUT6_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin6"},
    {"FG_TRIGGER_INPUT7_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_Pin7"},
    {"FG_TRIGGER_INPUT7_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputEvents_NotPin7"},
    {"FG_TRIGGER_FRONT_GPI0_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontPin0"},
    {"FG_TRIGGER_FRONT_GPI0_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontNotPin0"},
    {"FG_TRIGGER_FRONT_GPI1_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontPin1"},
    {"FG_TRIGGER_FRONT_GPI1_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontNotPin1"},
    {"FG_TRIGGER_FRONT_GPI2_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontPin2"},
    {"FG_TRIGGER_FRONT_GPI2_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontNotPin2"},
    {"FG_TRIGGER_FRONT_GPI3_RISING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontPin3"},
    {"FG_TRIGGER_FRONT_GPI3_FALLING", "Device1_Process4_Trigger_Inputs_InputEvents_InputFrontEvents_FrontNotPin3"},
    {"FG_START_OF_FRAME_CAM_PORT_0", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam0FrameStart"},
    {"FG_END_OF_FRAME_CAM_PORT_0", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam0FrameEnd"},
    {"FG_START_OF_LINE_CAM_PORT_0", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam0LineStart"},
    {"FG_END_OF_LINE_CAM_PORT_0", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam0LineEnd"},
    {"FG_CUSTOM_SIGNAL_EVENT_0", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_CustomSignalEvent0"},
    {"FG_CUSTOM_SIGNAL_EVENT_1", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_CustomSignalEvent1"},
};

TEST(LineScanEventTable, RowsOfEachCameraProcess) {
    const auto korvid = lineScanEventRows(4);
    // Four blocks of 31 rows, one for each camera process, in camera order: camera 0 has rows 0 to
    // 30, camera 3 rows 93 to 123.
    ASSERT_EQ(korvid.size(), 124u);
    for (size_t i = 0; i < std::size(kKorvidCameraZero); ++i) {
        EXPECT_EQ(korvid[i].sdkName, kKorvidCameraZero[i].first) << i;
        EXPECT_EQ(korvid[i].internalName, kKorvidCameraZero[i].second) << i;
    }
    // Camera 3's block: its own rows carry its number, the shared ones are camera 0's.
    const struct {
        size_t row;
        const char* sdkName;
        const char* internalName;
    } cameraThree[] = {
        {0, "FG_OVERFLOW_CAM3", "Device1_Process3_Overflow_Overflow"},
        {25, "FG_START_OF_FRAME_CAM_PORT_3", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam3FrameStart"},
        {26, "FG_END_OF_FRAME_CAM_PORT_3", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam3FrameEnd"},
        {27, "FG_START_OF_LINE_CAM_PORT_3", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam3LineStart"},
        {28, "FG_END_OF_LINE_CAM_PORT_3", "Device1_Process4_Trigger_Events_Events_LVAL_FVAL_Cam3LineEnd"},
    };
    for (const auto& r : cameraThree) {
        // 93 is 3 * 31, the start of camera 3's block. Row 25 is thus looked up at index 118.
        EXPECT_EQ(korvid[93 + r.row].sdkName, r.sdkName);
        EXPECT_EQ(korvid[93 + r.row].internalName, r.internalName);
    }
    // One row from each end of the shared input events (1 and 24) and the two custom signal rows:
    // their design names hold no camera number, so camera 3 repeats camera 0's.
    for (size_t row : {1u, 24u, 29u, 30u}) EXPECT_EQ(korvid[93 + row].internalName, korvid[row].internalName);

    // The trigger process follows the number of camera processes.
    EXPECT_EQ(lineScanEventRows(2)[1].internalName, "Device1_Process2_Trigger_Inputs_InputEvents_InputEvents_Pin0");
    EXPECT_EQ(lineScanEventRows(1)[25].internalName, "Device1_Process1_Trigger_Events_Events_LVAL_FVAL_Cam0FrameStart");
    EXPECT_EQ(lineScanEventRows(1)[0].internalName, "Device1_Process0_Overflow_Overflow");
}

TEST(LineScanEventTable, DistinctNamesAndTheRowsOfEitherSensor) {
    for (const VariantDescriptor& v : lineScanVariants()) {
        SCOPED_TRACE(v.name);
        const auto rows = eventRowsOf(v);
        EXPECT_EQ(rows.size(), 31u * static_cast<size_t>(v.cameraProcesses));
        std::set<std::string> sdkNames, internalNames;
        for (const auto& row : rows) {
            sdkNames.insert(row.sdkName);
            internalNames.insert(row.internalName);
        }
        // 26 rows of a block are shared by the cameras and 5 are the camera's own (overflow and
        // the start and end of frame and line), so the count is 26 + 5 * cameras: 46, 36 or 31.
        const size_t distinct = v.cameraProcesses == 4 ? 46 : v.cameraProcesses == 2 ? 36 : 31;
        EXPECT_EQ(sdkNames.size(), distinct);
        EXPECT_EQ(internalNames.size(), distinct);
    }
    // Melrun is an area-scan deliverable with four camera processes, so its rows must match the
    // area table built for four.
    const VariantDescriptor& melrun = *findVariant(VariantId::Melrun);
    EXPECT_EQ(eventRowsOf(melrun).size(), sdkEventRows(4).size());
    EXPECT_EQ(eventRowsOf(melrun)[1].sdkName, sdkEventRows(4)[1].sdkName);
}

// The design events in bind order, each once, all of kind 1: the layout the image generator writes.
struct LaidOutDesign {
    // Owns the text behind the pointers in design.events, so it has to stay unchanged as long as
    // the design is in use.
    std::vector<std::string> names;
    FakeDesign design;

    // Shared events occur once per camera in the rows but take one bit in the design, so repeats
    // are left out: the 124 rows of a four-camera deliverable give 46 events.
    explicit LaidOutDesign(const std::vector<SdkEventRow>& rows) {
        for (const auto& row : rows)
            if (std::find(names.begin(), names.end(), row.internalName) == names.end())
                names.push_back(row.internalName);
        // A second loop, because adding to names can move strings that are already in it and leave
        // earlier c_str() pointers dangling. The index becomes the event's id, and with it the bit
        // in the mask.
        for (size_t i = 0; i < names.size(); ++i) design.events[static_cast<uint32_t>(i)] = {names[i].c_str(), 1};
    }

    // Bit i stands for the event at position i, so the fourth name gives 1 << 3 = 8. The name has
    // to be one of the rows given to the constructor; for another the position would be
    // names.size(), a bit no event has. At most 46 names are laid out here, which fits in 64 bits.
    uint64_t maskOf(const std::string& internalName) const {
        return uint64_t{1} << (std::find(names.begin(), names.end(), internalName) - names.begin());
    }
};

// Registered once, every camera bound after: a bit named by an SDK event answers that name,
// also for the camera-dependent rows of earlier camera processes.
TEST(LineScanEvents, EveryBoundBitAnswersItsSdkName) {
    for (const VariantDescriptor& v : lineScanVariants()) {
        SCOPED_TRACE(v.name);
        const auto rows = lineScanEventRows(v.cameraProcesses);
        const LaidOutDesign laidOut(rows);
        SdkTables tables;
        LogSink log;
        buildEventMaps(tables, rows, laidOut.design.sources(), log.line());
        EXPECT_TRUE(log.lines.empty());
        // One entry per design event and not per row: 46 for the 124 rows of four cameras.
        ASSERT_EQ(tables.eventNameByMask.size(), laidOut.names.size());
        for (const auto& row : rows) {
            const uint64_t mask = laidOut.maskOf(row.internalName);
            EXPECT_EQ(tables.eventMask(row.sdkName.c_str()), mask) << row.sdkName;
            // Events of kind 1 can also be found under their design name and give the same mask;
            // the next test shows kind 0, which cannot.
            EXPECT_EQ(tables.eventMask(row.internalName.c_str()), mask) << row.internalName;
            // Asserted before the dereference in the next line. For a shared event the rows of
            // several cameras ask for the same bit, and it must answer the same SDK name to each.
            ASSERT_NE(tables.eventName(mask), nullptr);
            EXPECT_EQ(*tables.eventName(mask), row.sdkName);
        }
        EXPECT_EQ(*tables.eventName(1), "FG_OVERFLOW_CAM0");
        EXPECT_EQ(tables.eventMask("FG_OVERFLOW_CAM1").has_value(), v.cameraProcesses > 1);
        EXPECT_EQ(tables.eventMask("FG_END_OF_LINE_CAM_PORT_3").has_value(), v.cameraProcesses == 4);
        // Lookup is exact in both directions. A name with another case or a trailing blank is not
        // found; nor are a mask without a bit (0), one with two bits (3), or the first bit behind
        // the last event.
        for (const char* name : {"fg_overflow_cam0", "FG_OVERFLOW_CAM0 ", "FG_OVERFLOW_CAM4"})
            EXPECT_FALSE(tables.eventMask(name)) << name;
        for (uint64_t mask : {uint64_t{0}, uint64_t{3}, uint64_t{1} << laidOut.names.size()})
            EXPECT_EQ(tables.eventName(mask), nullptr) << mask;
    }
}

TEST(LineScanEvents, MissingDesignEventsAreLoggedPerCameraProcess) {
    for (int32_t cameras : {4, 2, 1}) {
        SCOPED_TRACE(cameras);
        // Only the events of camera 0's own rows exist.
        const auto rows = lineScanEventRows(cameras);
        FakeDesign design;
        // Kept in a variable because the design is given only the pointer from c_str().
        const std::string overflow = "Device1_Process0_Overflow_Overflow";
        // The single event of this design has id 0, which gives mask 1, and kind 0.
        design.events[0] = {overflow.c_str(), 0};
        SdkTables tables;
        LogSink log;
        buildEventMaps(tables, rows, design.sources(), log.line());
        EXPECT_EQ(tables.eventMask("FG_OVERFLOW_CAM0"), 1u);
        EXPECT_FALSE(tables.eventMask(overflow.c_str()));  // kind 0: not offered under its design name
        // One message for each row that finds no event, repeats included: 123, 61 and 30 messages
        // for four, two and one cameras.
        EXPECT_EQ(log.lines.size(), rows.size() - 1);
        // This event is shared, so its row comes back in each camera's block and is reported once
        // per camera: four identical lines for four cameras. The number in the name is the trigger
        // process.
        const std::string pin0 = "cannot retrieve event id for internal event: 'Device1_Process" +
                                 std::to_string(cameras) + "_Trigger_Inputs_InputEvents_InputEvents_Pin0'";
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), pin0), cameras);
    }
}

// Info of the line-scan deliverables.
using testing::Answer;
using testing::ask;
using testing::kBlocks;
using testing::textOf;

struct ExpectedInfo {
    VariantId id;
    // Stated here and not taken from the descriptor, so the test also fixes the process count.
    int32_t processes;
    int32_t rgb;
    int32_t perPort;
    const char* version;
    const char* stamp;
    const char* classText;
    const char* description;
};

// The rows marked color=rgb go with rgb 1 and perPort 10, the gray ones with 0 and 9. Version and
// stamp belong together: the stamp starts with the version.
const ExpectedInfo kExpectedInfo[] = {
    {VariantId::Korvid, 4, 1, 10, "2.1.2.6", "2.1.2.6.20180718.090501",
     "class=standard,family=acquisition,type=quad,sensortype=line,color=rgb,interface=cxp,lag=1",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for four CoaXPress RGB line scan cameras with 1 port (6.25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps)."},
    {VariantId::Hennox, 4, 0, 9, "2.1.2.5", "2.1.2.5.20180718.085747",
     "class=standard,family=acquisition,type=quad,sensortype=line,color=gray,interface=cxp,lag=1",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for four CoaXPress Gray line "
     "scan cameras with 1 port (6.25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps)."},
    {VariantId::Wendral, 2, 1, 10, "2.1.2.6", "2.1.2.6.20180718.082418",
     "class=standard,family=acquisition,type=dual,sensortype=line,color=rgb,interface=cxp,lag=2",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for two CoaXPress RGB line scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps)."},
    {VariantId::Fuxley, 2, 0, 9, "2.1.2.5", "2.1.2.5.20180718.082131",
     "class=standard,family=acquisition,type=dual,sensortype=line,color=gray,interface=cxp,lag=2",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for two CoaXPress Gray line "
     "scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps)."},
    {VariantId::Eldmoor, 1, 1, 10, "2.1.2.5", "2.1.2.5.20180718.092859",
     "class=standard,family=acquisition,type=single,sensortype=line,color=rgb,interface=cxp,lag=4",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for one CoaXPress RGB line scan camera with 4 ports (25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps)."},
    {VariantId::Tumbrik, 1, 0, 9, "2.1.2.4", "2.1.2.4.20180718.092721",
     "class=standard,family=acquisition,type=single,sensortype=line,color=gray,interface=cxp,lag=4",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for one CoaXPress Gray line "
     "scan camera with 4 ports (25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps)."},
};

// Accepts the 8-4-4-4-12 form: 36 characters with hyphens at 8, 13, 18 and 23 and lowercase
// hexadecimal digits elsewhere.
bool isLowercaseGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // One condition serves both kinds of position: at a hyphen place anything but '-' fails,
        // elsewhere anything but 0-9 and a-f, so uppercase letters fail too. The cast is needed
        // because std::isdigit is undefined for negative values, which a plain char can have.
        if (hyphen ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TEST(LineScanInfo, EveryRequestOfEveryDeliverable) {
    // Starts with the identifiers of the area-scan deliverables, so that the insertions below also
    // catch a clash between the two families.
    std::set<std::string> guids;
    for (const VariantDescriptor& area : areaScanVariants()) {
        guids.insert(area.texts.imageGuid);
        guids.insert(area.texts.appletGuid);
    }
    // Keeps the table in step with the list of deliverables: a new one without a row here stops
    // the test.
    ASSERT_EQ(std::size(kExpectedInfo), lineScanVariants().size());
    for (const ExpectedInfo& e : kExpectedInfo) {
        const VariantDescriptor& v = *findVariant(e.id);
        SCOPED_TRACE(v.name);
        const int32_t n = e.processes;
        // The 0 is the answer to 0xB00, where the area-scan deliverables give 1.
        testing::expectPlainAnswers(v, {e.rgb, n, 0, "Corvane:Line", e.classText, e.version, e.stamp});
        EXPECT_EQ(textOf(v, 0x1000), e.description);
        // Two identifiers of its own, different from every other deliverable's.
        const std::string imageGuid = textOf(v, 0x413), appletGuid = textOf(v, 0x414);
        EXPECT_TRUE(isLowercaseGuid(imageGuid)) << imageGuid;
        EXPECT_TRUE(isLowercaseGuid(appletGuid)) << appletGuid;
        // insert reports false in second when the value is already there, so an identifier used
        // twice fails at its second use, even within one deliverable.
        EXPECT_TRUE(guids.insert(imageGuid).second) << imageGuid;
        EXPECT_TRUE(guids.insert(appletGuid).second) << appletGuid;

        // For n = 4 the list gives 0, 3, 4, 4 and 0xFFFFFFFF; for n = 1 it gives 0, 0, 1, 4 and
        // 0xFFFFFFFF. The repeats do no harm, and each list holds the last valid and the first
        // invalid port.
        for (uint32_t port : {0u, static_cast<uint32_t>(n - 1), static_cast<uint32_t>(n), 4u, 0xFFFFFFFFu}) {
            const bool valid = port < static_cast<uint32_t>(n);
            for (int32_t request : {0x1210, 0x1220, 0x1250}) EXPECT_EQ(ask(v, request, port).result, valid ? 1 : -2070);
            EXPECT_EQ(ask(v, 0x1260, port).result, valid ? e.perPort : -2070) << port;
            EXPECT_EQ(ask(v, 0x1230, port).result, valid ? static_cast<int32_t>(port) : -2070) << port;
            EXPECT_EQ(ask(v, 0x1240, port).result, valid ? static_cast<int32_t>(port) : -2070) << port;
            EXPECT_EQ(ask(v, 0x1230, port, 1).result, -2070) << port;
        }
        // An unknown request must leave both cells as they were, so the start values set in ask()
        // are still there.
        for (int32_t request : {0x351, 0x1110, -1}) {
            const Answer a = ask(v, request);
            EXPECT_EQ(a.result, -2130) << std::hex << request;
            EXPECT_EQ(a.number, 0xDEADBEEFu);
            EXPECT_EQ(a.text, reinterpret_cast<const void*>(0x1));
        }
    }
}

struct LineScanSymbolCase {
    VariantId id;
    // This counts entries with repeats, distinct the names left after merging: 170 rows give 122
    // names for Korvid, so 48 rows repeat a name.
    size_t rows;
    size_t distinct;
    std::vector<std::pair<const char*, int32_t>> values;  // -2070: not in the table
};

// The FG_SIGNAL_CAM names end with the last camera: CAM3 is there for four cameras, CAM2 is
// missing for two, CAM1 for one. Names can share a value (FREE_RUN and SIMULATION_FREE_RUN are
// both 0), and a value can be negative: TRGINSOFTWARE is -1, which is found, while -2070 means not
// found.
const LineScanSymbolCase kLineScanSymbols[] = {
    {VariantId::Korvid, 170, 122,
     {{"FG_YES", 1}, {"TRGINSOFTWARE", -1}, {"FG_SIGNAL_CAM3_FRAME_END", 2133}, {"RGB8", 1025}, {"Mono8", -2070},
      {"fg_yes", -2070}, {"FG_YES ", -2070}, {"", -2070}, {"GRABBER_CONTROLLED_GATED", 6}, {"ASYNC_GATED", 5},
      {"ASYNC_TRIGGER_MULTIFRAME", 8}, {"HIGH_ON_ZERO_LOW", 1}, {"FG_LOW", 0}, {"FG_HIGH", 1}, {"FILTER_X4", 3},
      {"SOURCE_B", 1}, {"IS_BUSY", 1}, {"GND", 4}, {"VCC", 5}, {"FG_SIGNAL_CAM2_LVAL", 2027},
      {"FG_SIGNAL_GPI_7", 1071}, {"FG_SIGNAL_FRONT_GPI_3", 1111}, {"SIMULATION_FREE_RUN", 0}, {"FREE_RUN", 0},
      {"FG_COL48", 6}, {"FG_GRAY", -2070}, {"LOW_ACTIVE", -2070}, {"ATM_GENERATOR", -2070},
      {"CAM_A_PULSEGEN0", -2070}, {"TS_ACTIVE", -2070}}},
    {VariantId::Hennox, 170, 122,
     {{"Mono8", 257}, {"Mono16", 261}, {"RGB8", -2070}, {"FG_GRAY16", 1}, {"FG_COL24", -2070},
      {"FG_SIGNAL_CAM3_EXSYNC2", 2031}}},
    {VariantId::Wendral, 142, 104,
     {{"FG_SIGNAL_CAM3_FRAME_END", -2070}, {"FG_SIGNAL_CAM2_EXSYNC", -2070}, {"FG_SIGNAL_CAM1_LINE_END", 2111},
      {"FG_SIGNAL_CAM1_FVAL", 2018}, {"RGB12", 1027}, {"TRGINSRC_FRONT_GPI_3", 19}}},
    {VariantId::Fuxley, 142, 104, {{"Mono12", 259}, {"FG_GRAY12", 22}, {"FG_SIGNAL_CAM2_EXSYNC", -2070}}},
    {VariantId::Eldmoor, 128, 95,
     {{"FG_SIGNAL_CAM3_FRAME_END", -2070}, {"FG_SIGNAL_CAM1_EXSYNC", -2070}, {"FG_SIGNAL_CAM0_FRAME_END", 2103},
      {"RGB16", 1029}, {"FG_SIGNAL_FRONT_GPI_0", 1081}}},
    {VariantId::Tumbrik, 128, 95, {{"Mono14", 260}, {"FG_GRAY14", 23}, {"FG_SIGNAL_CAM0_FLASH", 2002}}},
};

TEST(LineScanSymbolicValues, RowsOfEveryDeliverable) {
    for (const LineScanSymbolCase& c : kLineScanSymbols) {
        const VariantDescriptor& v = *findVariant(c.id);
        SCOPED_TRACE(v.name);
        const SymbolicValueTable& table = symbolicValueTable(v);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.values.size(), c.distinct);
        for (const auto& [name, value] : c.values)
            EXPECT_EQ(answerInfo(v, kBlocks, 0x1100, 0, 0, const_cast<char*>(name), nullptr), value) << name;
        EXPECT_EQ(answerInfo(v, kBlocks, 0x1100, 0, 0, nullptr, nullptr), -2070);
    }
    // A name longer than every name of the table is not read to its end.
    const std::string longName(1 << 16, 'F');
    EXPECT_EQ(lookupSymbolicValue(*findVariant(VariantId::Korvid), longName.c_str()), -2070);
}

}  // namespace
}  // namespace veko
