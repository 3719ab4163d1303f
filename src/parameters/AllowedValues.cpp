/*
 * Holds the enumeration rows of the SDK parameters and picks the set that fits an applet variant
 * and camera. Fixed sets are constexpr arrays; output and signal sources depend on the number of
 * cameras, so their texts and codes are built at run time into function-local static tables, one
 * for each camera count from 1 to 4. allowedValues returns a span over these static rows, so no
 * row is copied and a caller may keep the result. isAllowedValue checks a number against such a
 * span. Table order matters, because some sets are cut by position.
 */
#include "parameters/AllowedValues.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

namespace veko::parameters {
namespace {

// Rows are listed in this order, which need not follow the values: here 1 comes before 0.
constexpr AllowedValueRow kYesNo[] = {{"Yes", 1, "FG_YES"}, {"No", 0, "FG_NO"}};
constexpr AllowedValueRow kOnOff[] = {{"On", 1, "FG_ON"}, {"Off", 0, "FG_OFF"}};
// With a single row, 1 is the only value accepted and 0 is refused.
constexpr AllowedValueRow kApply[] = {{"Apply", 1, "FG_APPLY"}};

// Codes rise by 1 per bit depth and by 16 per Bayer order: BayerGB12 is 785 + 2 * 16 + 2 = 819.
// Unlike the RGB and mono sets there is no 16-bit row, so 789 is refused.
constexpr AllowedValueRow kBayerFormats[] = {
    {"BayerGR8", 785, "BayerGR8"},   {"BayerGR10", 786, "BayerGR10"}, {"BayerGR12", 787, "BayerGR12"},
    {"BayerGR14", 788, "BayerGR14"}, {"BayerRG8", 801, "BayerRG8"},   {"BayerRG10", 802, "BayerRG10"},
    {"BayerRG12", 803, "BayerRG12"}, {"BayerRG14", 804, "BayerRG14"}, {"BayerGB8", 817, "BayerGB8"},
    {"BayerGB10", 818, "BayerGB10"}, {"BayerGB12", 819, "BayerGB12"}, {"BayerGB14", 820, "BayerGB14"},
    {"BayerBG8", 833, "BayerBG8"},   {"BayerBG10", 834, "BayerBG10"}, {"BayerBG12", 835, "BayerBG12"},
    {"BayerBG14", 836, "BayerBG14"},
};
constexpr AllowedValueRow kRgbFormats[] = {
    {"RGB8", 1025, "RGB8"}, {"RGB10", 1026, "RGB10"}, {"RGB12", 1027, "RGB12"},
    {"RGB14", 1028, "RGB14"}, {"RGB16", 1029, "RGB16"},
};
constexpr AllowedValueRow kMonoFormats[] = {
    {"Mono8", 257, "Mono8"}, {"Mono10", 258, "Mono10"}, {"Mono12", 259, "Mono12"},
    {"Mono14", 260, "Mono14"}, {"Mono16", 261, "Mono16"},
};

constexpr AllowedValueRow kCxpTriggerPacketMode[] = {{"Standard", 0, "FG_STANDARD"},
                                                     {"Rising Edge Only", 1, "FG_RISING_EDGE_ONLY"}};
constexpr AllowedValueRow kDebugWriteFlag[] = {{"EndOfLine", 0, "FG_ENDOFLINE"}, {"EndOfFrame", 1, "FG_ENDOFFRAME"}};
// The value adds 1 for right and 2 for bottom, so Bottom-Right is 3.
constexpr AllowedValueRow kVantagePoint[] = {
    {"Top-Left", 0, "FG_VANTAGEPOINT_TOP_LEFT"},
    {"Top-Right", 1, "FG_VANTAGEPOINT_TOP_RIGHT"},
    {"Bottom-Left", 2, "FG_VANTAGEPOINT_BOTTOM_LEFT"},
    {"Bottom-Right", 3, "FG_VANTAGEPOINT_BOTTOM_RIGHT"},
};
// The values do not follow the bit depth: 48 bit is 6, while 36 bit is 7 and 42 bit is 9. A depth
// cannot be computed from them or compared through them.
constexpr AllowedValueRow kColourFormat[] = {
    {"Color 24bit", 2, "FG_COL24"}, {"Color 30bit", 5, "FG_COL30"}, {"Color 36bit", 7, "FG_COL36"},
    {"Color 42bit", 9, "FG_COL42"}, {"Color 48bit", 6, "FG_COL48"},
};
// Depth and value are unrelated here too: 16 bit is 1 and 8 bit is 3. No value occurs in both
// format sets, so a gray format is refused on a colour variant and the reverse.
constexpr AllowedValueRow kGrayFormat[] = {
    {"Gray 8bit", 3, "FG_GRAY"},     {"Gray 10bit", 21, "FG_GRAY10"}, {"Gray 12bit", 22, "FG_GRAY12"},
    {"Gray 14bit", 23, "FG_GRAY14"}, {"Gray 16bit", 1, "FG_GRAY16"},
};
constexpr AllowedValueRow kBitAlignment[] = {
    {"Left Aligned", 1, "FG_LEFT_ALIGNED"},
    {"Right Aligned", 0, "FG_RIGHT_ALIGNED"},
    {"Custom Bit Shift", 2, "FG_CUSTOM_BIT_SHIFT_MODE"},
};
constexpr AllowedValueRow kSimulatorEnable[] = {{"Camera", 0, "FG_CAMPORT"}, {"Simulator", 1, "FG_CAMERASIMULATOR"}};
// Numbering starts at 1, so 0 is refused here, unlike in the select and trigger modes below.
constexpr AllowedValueRow kSimulatorPattern[] = {
    {"Horizontal", 1, "FG_HORIZONTAL"}, {"Vertical", 2, "FG_VERTICAL"}, {"Diagonal", 3, "FG_DIAGONAL"}};
constexpr AllowedValueRow kSimulatorSelectMode[] = {
    {"Pixel Frequency", 0, "FG_PIXEL_FREQUENCY"}, {"Line Rate", 1, "FG_LINERATE"}, {"Frame Rate", 2, "FG_FRAMERATE"}};
constexpr AllowedValueRow kSimulatorTriggerMode[] = {
    {"Free Run", 0, "SIMULATION_FREE_RUN"},
    {"Rising Edge Triggers Line", 8, "RISING_EDGE_TRIGGERS_LINE"},
    {"Rising Edge Triggers Frame", 9, "RISING_EDGE_TRIGGERS_FRAME"},
};
constexpr AllowedValueRow kLutType[] = {{"Processor", kLutTypeProcessing, "LUT_TYPE_PROCESSING"},
                                        {"User file", kLutTypeCustom, "LUT_TYPE_CUSTOM"}};
constexpr AllowedValueRow kLutImplementation[] = {{"Full LUT", 0, "LUT_IMPLEMENTATION_FULL_LUT"},
                                                  {"KneeLUT", 1, "LUT_IMPLEMENTATION_KNEELUT"}};
// Camera 0 uses the first three rows; the others all four.
constexpr AllowedValueRow kAreaTriggerMode[] = {
    {"Generator", 1, "ATM_GENERATOR"},
    {"External", 2, "ATM_EXTERNAL"},
    {"Software", 4, "ATM_SOFTWARE"},
    {"Synchronized", 3, "ATM_SYNCHRONIZED"},
};
constexpr AllowedValueRow kTriggerState[] = {
    {"Active", 0, "TS_ACTIVE"}, {"Async Stop", 1, "TS_ASYNC_STOP"}, {"Sync Stop", 2, "TS_SYNC_STOP"}};
// The image trigger also takes the software trigger; the other trigger inputs take the first twelve rows.
constexpr AllowedValueRow kImageTriggerInput[] = {
    {"GPI Trigger Source 0", 0, "TRGINSRC_GPI_0"},
    {"GPI Trigger Source 1", 1, "TRGINSRC_GPI_1"},
    {"GPI Trigger Source 2", 2, "TRGINSRC_GPI_2"},
    {"GPI Trigger Source 3", 3, "TRGINSRC_GPI_3"},
    {"GPI Trigger Source 4 (not available on Pellucor)", 4, "TRGINSRC_GPI_4"},
    {"GPI Trigger Source 5 (not available on Pellucor)", 5, "TRGINSRC_GPI_5"},
    {"GPI Trigger Source 6 (not available on Pellucor)", 6, "TRGINSRC_GPI_6"},
    {"GPI Trigger Source 7 (not available on Pellucor)", 7, "TRGINSRC_GPI_7"},
    {"Front GPI Trigger Source 0", 16, "TRGINSRC_FRONT_GPI_0"},
    {"Front GPI Trigger Source 1", 17, "TRGINSRC_FRONT_GPI_1"},
    {"Front GPI Trigger Source 2", 18, "TRGINSRC_FRONT_GPI_2"},
    {"Front GPI Trigger Source 3", 19, "TRGINSRC_FRONT_GPI_3"},
    {"Software Trigger", kTriggerInputSoftware, "TRGINSOFTWARE"},
};
// Eight GPI rows plus four front rows make twelve, which leaves out the software trigger. The cut
// is by position: the software row must stay last, and a new input row needs a new count here.
// This is a view into kImageTriggerInput, not a copy.
constexpr AllowedValues kTriggerInputSource = AllowedValues(kImageTriggerInput).first(12);
// Low Active is 1 here but 0 in kSignalPolarity, so the sets are not interchangeable although
// their display texts match.
constexpr AllowedValueRow kPolarity[] = {{"Low Active", 1, "LOW_ACTIVE"}, {"High Active", 0, "HIGH_ACTIVE"}};
constexpr AllowedValueRow kBusyFlag[] = {{"Busy Flag is set", 1, "IS_BUSY"},
                                         {"Busy Flag is not set", 0, "IS_NOT_BUSY"}};
constexpr AllowedValueRow kPulseGenerator[] = {
    {"Pulse Generator 0", 0, "PULSEGEN0"},
    {"Pulse Generator 1", 1, "PULSEGEN1"},
    {"Pulse Generator 2", 2, "PULSEGEN2"},
    {"Pulse Generator 3", 3, "PULSEGEN3"},
};

constexpr AllowedValueRow kLineTriggerMode[] = {
    {"Grabber controlled", 1, "GRABBER_CONTROLLED"},
    {"Async External Trigger", 2, "ASYNC_TRIGGER"},
    {"Gated, Grabber controlled", 6, "GRABBER_CONTROLLED_GATED"},
    {"Gated, External Triggered", 5, "ASYNC_GATED"},
};
// The same display texts as kSignalPolarity with the values reversed: the design takes them unchanged.
constexpr AllowedValueRow kInputPolarity[] = {{"Low Active", 1, "HIGH_ON_ZERO_LOW"},
                                              {"High Active", 0, "HIGH_ON_ZERO_HIGH"}};
constexpr AllowedValueRow kSignalPolarity[] = {{"Low Active", 0, "FG_LOW"}, {"High Active", 1, "FG_HIGH"}};
// The value is a mode number, not the factor: x4 is stored as 3, and 4 is refused.
constexpr AllowedValueRow kShaftEncoderMode[] = {
    {"Filter x1", 1, "FILTER_X1"}, {"Filter x2", 2, "FILTER_X2"}, {"Filter x4", 3, "FILTER_X4"}};
constexpr AllowedValueRow kShaftEncoderLeading[] = {{"Source A", 0, "SOURCE_A"}, {"Source B", 1, "SOURCE_B"}};
// Values 2 and 5 mean the same as in kLineTriggerMode, but 6 is a gated multi-buffer trigger here
// and a gated, grabber-controlled one there. A value can be read only together with its set.
constexpr AllowedValueRow kImageTriggerMode[] = {
    {"Free Run", 0, "FREE_RUN"},
    {"Async External Trigger", 2, "ASYNC_TRIGGER"},
    {"Async Multi Buffer External Trigger", 8, "ASYNC_TRIGGER_MULTIFRAME"},
    {"Gated, External Triggered", 5, "ASYNC_GATED"},
    {"Gated Multi Buffer, External Triggered", 6, "ASYNC_GATED_MULTIFRAME"},
};

// The leading space lets this follow an input number directly; the fixed trigger input rows spell
// out the same words.
constexpr const char* kNotOnPellucor = " (not available on Pellucor)";

// Rows whose texts are made at run time; they live as long as the store.
class RowStore {
public:
    // The deleted copy constructor below suppresses the implicit default constructor, so it has to
    // be requested. It suppresses moves as well, which is why the tables are built in place.
    RowStore() = default;
    RowStore(const RowStore&) = delete;  // the rows point into this store's texts
    RowStore& operator=(const RowStore&) = delete;

    // Takes over both strings and appends one row that points at them. Finish adding before
    // calling rows(): growing rows_ may reallocate it and leave an earlier span dangling. The
    // tables below keep to this by adding only in their constructors.
    void add(std::string text, int32_t value, std::string name) {
        // A deque keeps every text in place as it grows, so the row can point at them now.
        const std::string& t = texts_.emplace_back(std::move(text));
        const std::string& n = texts_.emplace_back(std::move(name));
        rows_.push_back({t.c_str(), value, n.c_str()});
    }

    // A view of the vector, valid as long as this store lives and gets no further rows.
    AllowedValues rows() const { return rows_; }

private:
    // Two entries per row, display text then name. They are only ever appended, since changing or
    // removing one could leave a row pointing at freed characters.
    std::deque<std::string> texts_;
    std::vector<AllowedValueRow> rows_;
};

// Output sources for a number of cameras.
class OutputSourceTable {
public:
    // Needs cameras from 1 to 4, because the camera number indexes the four-entry base arrays
    // unchecked; outputSources clamps it. The result has 34 + 8 * cameras rows, so 42 for one
    // camera and 66 for four.
    explicit OutputSourceTable(int32_t cameras) {
        store_.add("Vcc", 5, "VCC");
        store_.add("Gnd", 4, "GND");
        // Pulse-form generators of camera A..D, then their inversions.
        constexpr std::array<int32_t, 4> kDirect = {50, 54, 68, 72};
        // The bases are listed because they follow no single step: A and B take 50 to 57 directly
        // and 60 to 67 inverted, so C has to start at 68 and 76. Not Cam C Pulse Generator 2 is
        // therefore 76 + 2 = 78.
        constexpr std::array<int32_t, 4> kInverted = {60, 64, 76, 80};
        for (int32_t c = 0; c < cameras; ++c) {
            const std::string letter(1, static_cast<char>('A' + c));
            for (int32_t k = 0; k < 4; ++k)
                store_.add("Cam " + letter + " Pulse Generator " + std::to_string(k), kDirect[c] + k,
                           "CAM_" + letter + "_PULSEGEN" + std::to_string(k));
            for (int32_t k = 0; k < 4; ++k)
                store_.add("Not Cam " + letter + " Pulse Generator " + std::to_string(k), kInverted[c] + k,
                           "CAM_" + letter + "_NOT_PULSEGEN" + std::to_string(k));
        }
        // The ranges must stay disjoint, since a value has to identify one source: GPI uses 10 to
        // 17 and 20 to 27, front GPI 30 to 33 and 40 to 43, below the camera codes from 50.
        addBypassPairs("GPI", "GPI_", 8, 10, 20);
        addBypassPairs("Front-GPI", "FRONT_GPI_", 4, 30, 40);
        // The generators without a camera letter take 0 to 3 and their inversions 6 to 9, leaving
        // out 4 and 5, which are Gnd and Vcc.
        for (int32_t k = 0; k < 4; ++k)
            store_.add("Pulse Generator " + std::to_string(k), k, "PULSEGEN" + std::to_string(k));
        for (int32_t k = 0; k < 4; ++k)
            store_.add("Not Pulse Generator " + std::to_string(k), 6 + k, "NOT_PULSEGEN" + std::to_string(k));
    }

    AllowedValues rows() const { return store_.rows(); }

private:
    // Bypass input k with value direct+k, then its inversion with inverted+k; inputs 4..7
    // of the back connector do not exist on every board.
    void addBypassPairs(const char* text, const char* name, int32_t count, int32_t direct, int32_t inverted) {
        for (int32_t k = 0; k < count; ++k) {
            // A count of 8 stands for the back connector, so the four front inputs get no suffix.
            // It goes into the display text only: for k = 5 the name stays BYPASS_GPI_5, with
            // value 10 + 5 = 15 and its inversion 25.
            const std::string suffix = count == 8 && k >= 4 ? kNotOnPellucor : "";
            const std::string number = std::to_string(k);
            store_.add(std::string("Bypass ") + text + " " + number + suffix, direct + k,
                       std::string("BYPASS_") + name + number);
            store_.add(std::string("Not Bypass ") + text + " " + number + suffix, inverted + k,
                       std::string("NOT_BYPASS_") + name + number);
        }
    }

    RowStore store_;
};

// The line-scan signal sources of a number of cameras: Gnd, Vcc, per camera its five signals
// (the extended table adds its four transfer signals after them), the inputs, the front inputs.
class SignalSourceTables {
public:
    // Fills both tables in one pass so that their common rows keep the same order. The plain table
    // gets 14 + 5 * cameras rows and the extended one 14 + 9 * cameras: 24 and 32 for two cameras.
    explicit SignalSourceTables(int32_t cameras) {
        addBoth("Gnd", kSignalGnd, "GND");
        addBoth("Vcc", kSignalVcc, "VCC");
        struct Signal {
            CameraSignal code;
            const char* text;
            const char* name;
        };
        // The codes come from the enumeration because they have a gap: Flash is 2 and LVAL is 7,
        // so the position in this array cannot serve as the code.
        constexpr Signal kSignals[] = {{CameraSignal::Exsync, "Exsync", "EXSYNC"},
                                       {CameraSignal::Exsync2, "Exsync2", "EXSYNC2"},
                                       {CameraSignal::Flash, "Flash", "FLASH"},
                                       {CameraSignal::Lval, "LVAL", "LVAL"},
                                       {CameraSignal::Fval, "FVAL", "FVAL"}};
        struct Transfer {
            TransferSignal code;
            const char* text;
            const char* name;
        };
        constexpr Transfer kTransfers[] = {{TransferSignal::LineStart, "Line Transfer Start", "LINE_START"},
                                           {TransferSignal::LineEnd, "Line Transfer End", "LINE_END"},
                                           {TransferSignal::FrameStart, "Frame Transfer Start", "FRAME_START"},
                                           {TransferSignal::FrameEnd, "Frame Transfer End", "FRAME_END"}};
        for (int32_t n = 0; n < cameras; ++n) {
            const std::string text = "Cam" + std::to_string(n) + " ";
            const std::string name = "FG_SIGNAL_CAM" + std::to_string(n) + "_";
            // The enumeration type selects the signalCode overload: for camera 1, FVAL gives 2000
            // + 10 + 8 = 2018, while Frame Transfer End on the next line gives 2100 + 10 + 3 =
            // 2113.
            for (const Signal& s : kSignals) addBoth(text + s.text, signalCode(n, s.code), name + s.name);
            for (const Transfer& t : kTransfers) extended_.add(text + t.text, signalCode(n, t.code), name + t.name);
        }
        // Front inputs continue the back inputs' step of 10: GPI 7 is 1071 and front GPI 0 is
        // 1081.
        for (int32_t k = 0; k < kGpiCount; ++k)
            addBoth("GPI " + std::to_string(k), gpiSignalCode(k), "FG_SIGNAL_GPI_" + std::to_string(k));
        for (int32_t k = 0; k < kFrontGpiCount; ++k) {
            const std::string number = std::to_string(k);
            addBoth("Front GPI " + number, frontGpiSignalCode(k), "FG_SIGNAL_FRONT_GPI_" + number);
        }
    }

    AllowedValues plain() const { return plain_.rows(); }
    AllowedValues extended() const { return extended_.rows(); }

private:
    // Each store receives its own copy of the strings, so neither table's rows depend on the other
    // store.
    void addBoth(const std::string& text, int32_t value, const std::string& name) {
        plain_.add(text, value, name);
        extended_.add(text, value, name);
    }

    RowStore plain_;
    RowStore extended_;
};

// Counts outside 1 to 4 are clamped, so 0 gets the one-camera table and 6 the four-camera table.
AllowedValues outputSources(int32_t cameras) {
    // The first call builds all four tables, and C++ makes that initialization safe against
    // concurrent first calls. The elements are constructed directly in the array, which is needed
    // because RowStore can be neither copied nor moved.
    static const std::array<OutputSourceTable, 4> kTables = {OutputSourceTable(1), OutputSourceTable(2),
                                                              OutputSourceTable(3), OutputSourceTable(4)};
    return kTables[static_cast<size_t>(std::clamp(cameras, 1, 4) - 1)].rows();
}

// Clamps and builds like outputSources, but returns the pair of tables so that the caller chooses
// plain or extended.
const SignalSourceTables& signalSources(int32_t cameras) {
    static const std::array<SignalSourceTables, 4> kTables = {SignalSourceTables(1), SignalSourceTables(2),
                                                               SignalSourceTables(3), SignalSourceTables(4)};
    return kTables[static_cast<size_t>(std::clamp(cameras, 1, 4) - 1)];
}

AllowedValues byColour(Colour colour, AllowedValues bayer, AllowedValues rgb, AllowedValues gray) {
    switch (colour) {
        case Colour::Bayer: return bayer;
        case Colour::Rgb: return rgb;
        case Colour::Gray: return gray;
    }
    // Reached only by a number that is no Colour enumerator; the empty set then accepts no value.
    return {};
}

}  // namespace

// The camera matters only for the area trigger mode, and the variant only for the sets chosen by
// colour or number of cameras. The switch has no default, so a compiler can warn when a new set
// lacks its case.
AllowedValues allowedValues(AllowedValueSet set, const VariantDescriptor& variant, int32_t camera) {
    switch (set) {
        case AllowedValueSet::YesNo: return kYesNo;
        case AllowedValueSet::OnOff: return kOnOff;
        case AllowedValueSet::Apply: return kApply;
        case AllowedValueSet::PixelFormat: return byColour(variant.colour, kBayerFormats, kRgbFormats, kMonoFormats);
        case AllowedValueSet::CxpTriggerPacketMode: return kCxpTriggerPacketMode;
        case AllowedValueSet::DebugWriteFlag: return kDebugWriteFlag;
        case AllowedValueSet::VantagePoint: return kVantagePoint;
        // Bayer and RGB variants share the colour output formats; only gray ones differ.
        case AllowedValueSet::Format: return byColour(variant.colour, kColourFormat, kColourFormat, kGrayFormat);
        case AllowedValueSet::BitAlignment: return kBitAlignment;
        case AllowedValueSet::SimulatorEnable: return kSimulatorEnable;
        case AllowedValueSet::SimulatorPattern: return kSimulatorPattern;
        case AllowedValueSet::SimulatorSelectMode: return kSimulatorSelectMode;
        case AllowedValueSet::SimulatorTriggerMode: return kSimulatorTriggerMode;
        case AllowedValueSet::LutType: return kLutType;
        case AllowedValueSet::LutImplementation: return kLutImplementation;
        // Three here is a row count, not a value: camera 0 keeps 1, 2 and 4 and refuses 3,
        // ATM_SYNCHRONIZED. Any other camera number gets all four rows, without a range check.
        case AllowedValueSet::AreaTriggerMode: return AllowedValues(kAreaTriggerMode).first(camera == 0 ? 3 : 4);
        case AllowedValueSet::TriggerState: return kTriggerState;
        case AllowedValueSet::TriggerInputSource: return kTriggerInputSource;
        case AllowedValueSet::Polarity: return kPolarity;
        case AllowedValueSet::BusyFlag: return kBusyFlag;
        case AllowedValueSet::OutputSource: return outputSources(variant.cameraProcesses);
        case AllowedValueSet::PulseGenerator: return kPulseGenerator;
        case AllowedValueSet::LineTriggerMode: return kLineTriggerMode;
        case AllowedValueSet::ImageTriggerInput: return kImageTriggerInput;
        case AllowedValueSet::InputPolarity: return kInputPolarity;
        case AllowedValueSet::SignalPolarity: return kSignalPolarity;
        case AllowedValueSet::ShaftEncoderMode: return kShaftEncoderMode;
        case AllowedValueSet::ShaftEncoderLeading: return kShaftEncoderLeading;
        case AllowedValueSet::ImageTriggerMode: return kImageTriggerMode;
        case AllowedValueSet::SignalSource: return signalSources(variant.cameraProcesses).plain();
        case AllowedValueSet::ExtendedSignalSource: return signalSources(variant.cameraProcesses).extended();
    }
    return {};
}

// Compares exactly instead of testing a range, because many sets have gaps: for the Bayer formats
// 788 passes and 790 does not. An empty set yields false.
bool isAllowedValue(AllowedValues rows, int32_t value) {
    return std::any_of(rows.begin(), rows.end(), [value](const AllowedValueRow& row) { return row.value == value; });
}

}  // namespace veko::parameters
