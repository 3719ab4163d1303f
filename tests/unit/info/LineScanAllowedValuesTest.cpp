// Allowed values of the line-scan deliverables: the enumeration tables of their information
// trees and setters, and the signal sources by number of cameras.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "parameters/AllowedValues.h"

namespace veko::parameters {
namespace {

constexpr VariantId kLineScan[] = {VariantId::Korvid,  VariantId::Hennox,  VariantId::Wendral,
                                   VariantId::Fuxley, VariantId::Eldmoor, VariantId::Tumbrik};

// Turns an id that is not built into an exception, which fails the test with a message; without
// the check a null pointer would be dereferenced.
const VariantDescriptor& lineScanVariant(VariantId id) {
    const VariantDescriptor* v = findVariant(id);
    if (v == nullptr) throw std::runtime_error("deliverable not built");
    return *v;
}

// Every row as text=value(NAME), joined by "; ".
std::string rowsOf(AllowedValues rows) {
    // Puts text, number and name into one string, so that a single comparison covers every column
    // and the order of the rows.
    std::string out;
    for (const auto& row : rows)
        out += std::string(out.empty() ? "" : "; ") + row.text + "=" + std::to_string(row.value) + "(" + row.name +
               ")";
    return out;
}

// The rows are written in the notation of rowsOf, so a row added, moved or renamed in the table
// shows as a different string.
struct FixedSet {
    AllowedValueSet set;
    const char* rows;
};

// The same rows in every line-scan deliverable.
const FixedSet kFixedSets[] = {
    {AllowedValueSet::LineTriggerMode,
     "Grabber controlled=1(GRABBER_CONTROLLED); Async External Trigger=2(ASYNC_TRIGGER); Gated, Grabber "
     "controlled=6(GRABBER_CONTROLLED_GATED); Gated, External Triggered=5(ASYNC_GATED)"},
    {AllowedValueSet::TriggerInputSource,
     "GPI Trigger Source 0=0(TRGINSRC_GPI_0); GPI Trigger Source 1=1(TRGINSRC_GPI_1); GPI Trigger Source "
     "2=2(TRGINSRC_GPI_2); GPI Trigger Source 3=3(TRGINSRC_GPI_3); GPI Trigger Source 4 (not available on "
     "Pellucor)=4(TRGINSRC_GPI_4); GPI Trigger Source 5 (not available on Pellucor)=5(TRGINSRC_GPI_5); GPI Trigger "
     "Source 6 (not available on Pellucor)=6(TRGINSRC_GPI_6); GPI Trigger Source 7 (not available on "
     "Pellucor)=7(TRGINSRC_GPI_7); Front GPI Trigger Source 0=16(TRGINSRC_FRONT_GPI_0); Front GPI Trigger Source "
     "1=17(TRGINSRC_FRONT_GPI_1); Front GPI Trigger Source 2=18(TRGINSRC_FRONT_GPI_2); Front GPI Trigger Source "
     "3=19(TRGINSRC_FRONT_GPI_3)"},
    {AllowedValueSet::ImageTriggerInput,
     "GPI Trigger Source 0=0(TRGINSRC_GPI_0); GPI Trigger Source 1=1(TRGINSRC_GPI_1); GPI Trigger Source "
     "2=2(TRGINSRC_GPI_2); GPI Trigger Source 3=3(TRGINSRC_GPI_3); GPI Trigger Source 4 (not available on "
     "Pellucor)=4(TRGINSRC_GPI_4); GPI Trigger Source 5 (not available on Pellucor)=5(TRGINSRC_GPI_5); GPI Trigger "
     "Source 6 (not available on Pellucor)=6(TRGINSRC_GPI_6); GPI Trigger Source 7 (not available on "
     "Pellucor)=7(TRGINSRC_GPI_7); Front GPI Trigger Source 0=16(TRGINSRC_FRONT_GPI_0); Front GPI Trigger Source "
     "1=17(TRGINSRC_FRONT_GPI_1); Front GPI Trigger Source 2=18(TRGINSRC_FRONT_GPI_2); Front GPI Trigger Source "
     "3=19(TRGINSRC_FRONT_GPI_3); Software Trigger=-1(TRGINSOFTWARE)"},
    {AllowedValueSet::InputPolarity, "Low Active=1(HIGH_ON_ZERO_LOW); High Active=0(HIGH_ON_ZERO_HIGH)"},
    {AllowedValueSet::SignalPolarity, "Low Active=0(FG_LOW); High Active=1(FG_HIGH)"},
    {AllowedValueSet::ShaftEncoderMode, "Filter x1=1(FILTER_X1); Filter x2=2(FILTER_X2); Filter x4=3(FILTER_X4)"},
    {AllowedValueSet::ShaftEncoderLeading, "Source A=0(SOURCE_A); Source B=1(SOURCE_B)"},
    {AllowedValueSet::ImageTriggerMode,
     "Free Run=0(FREE_RUN); Async External Trigger=2(ASYNC_TRIGGER); Async Multi Buffer External "
     "Trigger=8(ASYNC_TRIGGER_MULTIFRAME); Gated, External Triggered=5(ASYNC_GATED); Gated Multi Buffer, External "
     "Triggered=6(ASYNC_GATED_MULTIFRAME)"},
    {AllowedValueSet::BusyFlag, "Busy Flag is set=1(IS_BUSY); Busy Flag is not set=0(IS_NOT_BUSY)"},
    // Tables the line-scan tree shares with area scan.
    {AllowedValueSet::OnOff, "On=1(FG_ON); Off=0(FG_OFF)"},
    {AllowedValueSet::YesNo, "Yes=1(FG_YES); No=0(FG_NO)"},
    {AllowedValueSet::Apply, "Apply=1(FG_APPLY)"},
    {AllowedValueSet::CxpTriggerPacketMode, "Standard=0(FG_STANDARD); Rising Edge Only=1(FG_RISING_EDGE_ONLY)"},
    {AllowedValueSet::VantagePoint,
     "Top-Left=0(FG_VANTAGEPOINT_TOP_LEFT); Top-Right=1(FG_VANTAGEPOINT_TOP_RIGHT); "
     "Bottom-Left=2(FG_VANTAGEPOINT_BOTTOM_LEFT); Bottom-Right=3(FG_VANTAGEPOINT_BOTTOM_RIGHT)"},
    {AllowedValueSet::SimulatorEnable, "Camera=0(FG_CAMPORT); Simulator=1(FG_CAMERASIMULATOR)"},
    {AllowedValueSet::SimulatorSelectMode,
     "Pixel Frequency=0(FG_PIXEL_FREQUENCY); Line Rate=1(FG_LINERATE); Frame Rate=2(FG_FRAMERATE)"},
};

TEST(LineScanAllowedValues, FixedTablesAreTheSameInEveryDeliverable) {
    // A fixed table may depend on neither the deliverable nor the camera, so each set is asked for
    // every camera of all six. A failure shows the set by its numeric value.
    for (VariantId id : kLineScan) {
        const VariantDescriptor& v = lineScanVariant(id);
        SCOPED_TRACE(v.name);
        for (const FixedSet& s : kFixedSets)
            for (int32_t camera = 0; camera < v.cameraProcesses; ++camera)
                EXPECT_EQ(rowsOf(allowedValues(s.set, v, camera)), s.rows) << static_cast<int32_t>(s.set);
    }
}

TEST(LineScanAllowedValues, TriggerInputsTakeTheSoftwareTriggerOnlyForTheImageTrigger) {
    const VariantDescriptor& korvid = lineScanVariant(VariantId::Korvid);
    const AllowedValues line = allowedValues(AllowedValueSet::TriggerInputSource, korvid, 0);
    const AllowedValues image = allowedValues(AllowedValueSet::ImageTriggerInput, korvid, 0);
    // Goes one past the highest input and one below the software trigger, and crosses the gap from
    // 8 to 15. In this range -1 is the only number on which the two tables differ.
    for (int32_t value = -2; value <= 20; ++value) {
        const bool input = (value >= 0 && value <= 7) || (value >= 16 && value <= 19);
        EXPECT_EQ(isAllowedValue(line, value), input) << value;
        EXPECT_EQ(isAllowedValue(image, value), input || value == -1) << value;
    }
    // The same polarity texts carry opposite values for inputs and for signals.
    EXPECT_TRUE(isAllowedValue(allowedValues(AllowedValueSet::InputPolarity, korvid, 0), 1));
    // Low Active is 1 in the input table and 0 in the signal table, so a number must not be
    // carried from one to the other.
    EXPECT_STREQ(allowedValues(AllowedValueSet::InputPolarity, korvid, 0)[0].text, "Low Active");
    EXPECT_EQ(allowedValues(AllowedValueSet::SignalPolarity, korvid, 0)[0].value, 0);
    // A mode number has a meaning only within its own table: 0 is free run for the image trigger
    // but nothing for the line trigger, 1 is the other way round, and 6 stands in both under
    // different names.
    EXPECT_FALSE(isAllowedValue(allowedValues(AllowedValueSet::LineTriggerMode, korvid, 0), 0));
    EXPECT_FALSE(isAllowedValue(allowedValues(AllowedValueSet::ImageTriggerMode, korvid, 0), 1));
}

TEST(LineScanAllowedValues, FormatsFollowTheColour) {
    // The two groups of numbers lie apart, 1025 to 1029 for colour and 257 to 261 for mono, with
    // the same five depths in each.
    const std::pair<VariantId, const char*> pixelFormats[] = {
        {VariantId::Korvid,
         "RGB8=1025(RGB8); RGB10=1026(RGB10); RGB12=1027(RGB12); RGB14=1028(RGB14); RGB16=1029(RGB16)"},
        {VariantId::Tumbrik, "Mono8=257(Mono8); Mono10=258(Mono10); Mono12=259(Mono12); Mono14=260(Mono14); "
                             "Mono16=261(Mono16)"}};
    for (const auto& [id, rows] : pixelFormats)
        EXPECT_EQ(rowsOf(allowedValues(AllowedValueSet::PixelFormat, lineScanVariant(id), 0)), rows);
    // The rows go by bit depth, not by number: 42 bits is 9, but 48 bits is 6. Sorting the table
    // by value would break this order.
    EXPECT_EQ(rowsOf(allowedValues(AllowedValueSet::Format, lineScanVariant(VariantId::Wendral), 0)),
              "Color 24bit=2(FG_COL24); Color 30bit=5(FG_COL30); Color 36bit=7(FG_COL36); Color 42bit=9(FG_COL42); "
              "Color 48bit=6(FG_COL48)");
    // The same holds for gray, where 16 bits has the lowest number, 1, and stands last.
    EXPECT_EQ(rowsOf(allowedValues(AllowedValueSet::Format, lineScanVariant(VariantId::Fuxley), 0)),
              "Gray 8bit=3(FG_GRAY); Gray 10bit=21(FG_GRAY10); Gray 12bit=22(FG_GRAY12); Gray 14bit=23(FG_GRAY14); "
              "Gray 16bit=1(FG_GRAY16)");
}

// Signal-source codes by their written-out families, for a number of cameras.
std::set<int32_t> expectedCodes(int32_t cameras, bool transfers) {
    // The codes are worked out from the numbering rule instead of read from the table, which gives
    // an independent second source. 4 and 5 are Gnd and Vcc, present for any number of cameras.
    std::set<int32_t> codes = {4, 5};
    for (int32_t n = 0; n < cameras; ++n) {
        // Each camera has a block of ten: offsets 0 to 2 are Exsync, Exsync2 and Flash, 7 and 8
        // are LVAL and FVAL, and the rest stay unused. LVAL of camera 3 is 2000 + 30 + 7 = 2037.
        for (int32_t offset : {0, 1, 2, 7, 8}) codes.insert(2000 + 10 * n + offset);
        // Transfer codes have blocks of their own from 2100 on, in the order line start, line end,
        // frame start, frame end. Frame end of camera 1 is 2100 + 10 + 3 = 2113.
        if (transfers)
            for (int32_t offset : {0, 1, 2, 3}) codes.insert(2100 + 10 * n + offset);
    }
    // Inputs count in tens from 1001 whatever the number of cameras: GPI 7 is 1071, and the front
    // inputs go on from 1081 to 1111.
    for (int32_t k = 0; k < 8; ++k) codes.insert(1001 + 10 * k);
    for (int32_t k = 0; k < 4; ++k) codes.insert(1081 + 10 * k);
    return codes;
}

TEST(LineScanAllowedValues, SignalSourcesByNumberOfCameras) {
    // For n cameras the plain table has 2 + 5n + 12 rows, and the extended one 4n more. Four
    // cameras give 34 and 50, two give 24 and 32, one gives 19 and 23.
    struct Case {
        VariantId id;
        size_t plain;
        size_t extended;
    };
    for (const Case& c : {Case{VariantId::Korvid, 34, 50}, Case{VariantId::Hennox, 34, 50},
                          Case{VariantId::Wendral, 24, 32}, Case{VariantId::Fuxley, 24, 32},
                          Case{VariantId::Eldmoor, 19, 23}, Case{VariantId::Tumbrik, 19, 23}}) {
        const VariantDescriptor& v = lineScanVariant(c.id);
        SCOPED_TRACE(v.name);
        const AllowedValues plain = allowedValues(AllowedValueSet::SignalSource, v, 0);
        const AllowedValues extended = allowedValues(AllowedValueSet::ExtendedSignalSource, v, 0);
        // A wrong size ends the test here, since the lines below take slices at fixed places.
        ASSERT_EQ(plain.size(), c.plain);
        ASSERT_EQ(extended.size(), c.extended);
        // Every code of the deliverable and nothing between the families.
        const std::set<int32_t> plainCodes = expectedCodes(v.cameraProcesses, false);
        const std::set<int32_t> extendedCodes = expectedCodes(v.cameraProcesses, true);
        // The range reaches past the highest code, 2100 + 30 + 3 = 2133, and covers the gaps, so a
        // stray row within it fails just as a missing one does.
        for (int32_t value = -1; value <= 2200; ++value) {
            EXPECT_EQ(isAllowedValue(plain, value), plainCodes.count(value) == 1) << value;
            EXPECT_EQ(isAllowedValue(extended, value), extendedCodes.count(value) == 1) << value;
        }
        // The plain table is the extended one without the transfer rows, in the same order.
        std::vector<std::string> withoutTransfers;
        // Transfer codes are the ones from 2100 up, as the other families end below that. The row
        // is taken by reference because the one-row view points at it.
        for (const auto& row : extended)
            if (row.value < 2100) withoutTransfers.push_back(rowsOf(AllowedValues(&row, 1)));
        // The sizes must agree before the loop uses one index for both.
        ASSERT_EQ(withoutTransfers.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(rowsOf(plain.subspan(i, 1)), withoutTransfers[i]);
        EXPECT_EQ(rowsOf(plain.first(1)), "Gnd=4(GND)");
        EXPECT_EQ(rowsOf(plain.last(1)), "Front GPI 3=1111(FG_SIGNAL_FRONT_GPI_3)");
        // Tables of the same deliverable are the same rows on every call and camera.
        EXPECT_EQ(allowedValues(AllowedValueSet::ExtendedSignalSource, v, v.cameraProcesses - 1).data(),
                  extended.data());
    }
    const AllowedValues korvid = allowedValues(AllowedValueSet::ExtendedSignalSource, lineScanVariant(VariantId::Korvid), 0);
    // A camera takes 9 rows here, 5 signals and 4 transfers, so camera 3 starts at 2 + 3 * 9 = 29
    // and its first 5 rows are the signals.
    EXPECT_EQ(rowsOf(korvid.subspan(29, 5)),
              "Cam3 Exsync=2030(FG_SIGNAL_CAM3_EXSYNC); Cam3 Exsync2=2031(FG_SIGNAL_CAM3_EXSYNC2); "
              "Cam3 Flash=2032(FG_SIGNAL_CAM3_FLASH); Cam3 LVAL=2037(FG_SIGNAL_CAM3_LVAL); "
              "Cam3 FVAL=2038(FG_SIGNAL_CAM3_FVAL)");
    // The smallest table is written out in full to pin the order of the groups: fixed levels, the
    // camera's signals, its transfers, then the inputs.
    EXPECT_EQ(rowsOf(allowedValues(AllowedValueSet::ExtendedSignalSource, lineScanVariant(VariantId::Eldmoor), 0)),
              "Gnd=4(GND); Vcc=5(VCC); Cam0 Exsync=2000(FG_SIGNAL_CAM0_EXSYNC); "
              "Cam0 Exsync2=2001(FG_SIGNAL_CAM0_EXSYNC2); Cam0 Flash=2002(FG_SIGNAL_CAM0_FLASH); "
              "Cam0 LVAL=2007(FG_SIGNAL_CAM0_LVAL); Cam0 FVAL=2008(FG_SIGNAL_CAM0_FVAL); "
              "Cam0 Line Transfer Start=2100(FG_SIGNAL_CAM0_LINE_START); "
              "Cam0 Line Transfer End=2101(FG_SIGNAL_CAM0_LINE_END); "
              "Cam0 Frame Transfer Start=2102(FG_SIGNAL_CAM0_FRAME_START); "
              "Cam0 Frame Transfer End=2103(FG_SIGNAL_CAM0_FRAME_END); GPI 0=1001(FG_SIGNAL_GPI_0); "
              "GPI 1=1011(FG_SIGNAL_GPI_1); GPI 2=1021(FG_SIGNAL_GPI_2); GPI 3=1031(FG_SIGNAL_GPI_3); "
              "GPI 4=1041(FG_SIGNAL_GPI_4); GPI 5=1051(FG_SIGNAL_GPI_5); GPI 6=1061(FG_SIGNAL_GPI_6); "
              "GPI 7=1071(FG_SIGNAL_GPI_7); Front GPI 0=1081(FG_SIGNAL_FRONT_GPI_0); "
              "Front GPI 1=1091(FG_SIGNAL_FRONT_GPI_1); Front GPI 2=1101(FG_SIGNAL_FRONT_GPI_2); "
              "Front GPI 3=1111(FG_SIGNAL_FRONT_GPI_3)");
    // Camera 1 keeps its codes in the two-camera tables.
    const AllowedValues wendral = allowedValues(AllowedValueSet::ExtendedSignalSource, lineScanVariant(VariantId::Wendral), 0);
    // Row 2 + 9 + 8 = 19 is the last one of camera 1, and the inputs follow directly, with no gap
    // where cameras 2 and 3 stand in the larger table.
    EXPECT_EQ(rowsOf(wendral.subspan(19, 2)),
              "Cam1 Frame Transfer End=2113(FG_SIGNAL_CAM1_FRAME_END); GPI 0=1001(FG_SIGNAL_GPI_0)");
}

}  // namespace
}  // namespace veko::parameters
