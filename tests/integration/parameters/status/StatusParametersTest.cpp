// Status, identity, board and trigger-statistics readings through the exports of plug-ins
// started on the simulated board: what each reading takes from the board (values seeded
// through the runtime's control interface), with which DMA index, and how failures travel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "support/ParameterFixture.h"

namespace veko::test::status_tests {
namespace {

// Starts plug-ins against a simulated runtime and checks the result codes and values of their
// readings. Values are put into the runtime under design names, then read by parameter id through
// the plug-in's Fg_getParameterWithType. The runtime's journal records which DMA index a read
// carried, so tests clear it after the start and just before the reads they want to examine. The
// helpers of the first fixture serve all the tests, and the second fixture adds four seeded ports
// with power readings. Where a read has to fail, the output starts with a marker value, so an
// unexpected write is noticed.
constexpr int32_t kDouble = FG_VALUE_TYPE_DOUBLE;

class StatusReadings : public Started {
protected:
    void seed(const std::string& name, const std::string& text) {
        ASSERT_EQ(runtime.seedValue(name.c_str(), text.c_str()), 0) << name;
    }
    // No live handle: a seed for the next deliverable's names is then refused by none.
    void stop() {
        applet_.reset();
        plugin_.reset();
    }
    // The failure belongs to the design parameter and stays: ExtendedStatusClassesAndFailures sets
    // it once and expects four readings in a row to fail.
    void fail(const std::string& name, int32_t code) {
        runtimeControl<decltype(&t5sim_failParameter)>("t5sim_failParameter")(name.c_str(), code);
    }
    // Ports of the successful and failed reads of a design parameter since the journal was cleared.
    std::vector<int32_t> readPorts(const std::string& name) const {
        std::vector<int32_t> ports;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            // A call may carry no name; the null test has to come before the comparison, since
            // comparing a std::string with a null char pointer is undefined.
            if (std::string(call.function) == "Fg_getParameterWithType" && call.name != nullptr && name == call.name)
                ports.push_back(call.port);
        }
        return ports;
    }
    size_t callsOf(const std::string& function) const {
        size_t n = 0;
        for (const std::string& f : runtime.functions()) n += f == function;
        return n;
    }
    int32_t getRaw(int32_t id, void* value, int32_t port, int32_t type) {
        return api().Fg_getParameterWithType(applet_->handle(), id, value, port, type);
    }
    std::string text(int32_t id, int32_t port) {
        // Filled with x rather than zeros: a text copied without its terminator would come back
        // with a tail of x and fail the comparison. 4096 bytes leave room for the 3000 characters
        // of the longest seeded text.
        std::vector<char> buffer(4096, 'x');
        EXPECT_EQ(getRaw(id, buffer.data(), port, FG_VALUE_TYPE_STRING), 0) << id;
        return buffer.data();
    }
    // The trigger process follows the cameras' own processes, which count from 0, so its number
    // equals the camera count: Device1_Process4_Trigger_ for four cameras,
    // Device1_Process1_Trigger_ for one.
    static std::string trigger(int32_t cameras, const std::string& rest) {
        return "Device1_Process" + std::to_string(cameras) + "_Trigger_" + rest;
    }
};

TEST_F(StatusReadings, IdentityAndConstantsOfEveryDeliverable) {
    for (const auto& [name, cameras, depth] : std::vector<std::tuple<const char*, int32_t, int32_t>>{
             {"Tovika", 4, 14}, {"Melrun", 4, 16}, {"Pashel", 4, 16}, {"Zumbrel", 2, 14}, {"Ostavin", 2, 16},
             {"Jerrik", 2, 16}, {"Nobrath", 1, 14}, {"Ivotek", 1, 16}, {"Yarrowin", 1, 16}}) {
        start(name);
        for (int32_t port = 0; port < cameras; ++port) {
            EXPECT_EQ(text(24108, port), std::string(name) + ".hap") << name << port;
            EXPECT_EQ(get(24020, port), 2);
            EXPECT_EQ(get(24030, port), 1);
            EXPECT_EQ(get(4000, port), depth) << name;
            // With no seed, the text is VEKO- and the deliverable's name; the next test seeds
            // AppletUid and gets that text from the same id instead.
            EXPECT_EQ(text(24010, port), std::string("VEKO-") + name);
        }
    }
    // Handed out, the hap name is a copy of exactly its text.
    char* handed = nullptr;
    // For this type the output is the address of a pointer. The plug-in stores a string there, and
    // the caller has to give it back through Fg_freeParameterStringWithType with the same id and
    // type. Yarrowin, the last deliverable of the loop, is still the one started.
    ASSERT_EQ(getRaw(24108, &handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_STREQ(handed, "Yarrowin.hap");
    EXPECT_EQ(api().Fg_freeParameterStringWithType(applet_->handle(), 24108, handed, 0, FG_VALUE_TYPE_HANDED_OUT_STRING),
              0);
}

TEST_F(StatusReadings, DesignTextsAreReadWholeWithTheCameraAsDmaIndex) {
    const std::string longText(3000, 'b');  // beyond any small fixed buffer
    // The name says Process0 whichever camera asks. The camera shows only in the DMA index, so a
    // read on port 3 must appear as index 3 under this same name.
    seed("Device1_Process0_AppletProperties_AppletUid", "uid-1234");
    seed("Device1_Process0_AppletProperties_BuildTime", longText);
    start("Tovika");
    runtime.clearJournal();
    EXPECT_EQ(text(24010, 3), "uid-1234");
    EXPECT_EQ(text(24011, 1), longText);
    // Comparing the whole list also fixes the number of reads: one for each text, even for the one
    // with 3000 characters.
    EXPECT_EQ(readPorts("Device1_Process0_AppletProperties_AppletUid"), std::vector<int32_t>{3});
    EXPECT_EQ(readPorts("Device1_Process0_AppletProperties_BuildTime"), std::vector<int32_t>{1});
    fail("Device1_Process0_AppletProperties_AppletUid", -2072);
    char buffer[64] = "kept";
    EXPECT_EQ(getRaw(24010, buffer, 0, FG_VALUE_TYPE_STRING), -2072);
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(StatusReadings, StoredTextsAreEmptyAtStart) {
    start("Zumbrel");
    for (int32_t id : {900013, 300000, 110021})
        for (int32_t port : {0, 1}) EXPECT_EQ(text(id, port), "") << id;
}

TEST_F(StatusReadings, DmaStatusIsTheRuntimesOwnPerCamera) {
    const auto setRuntimeValue = runtimeControl<decltype(&t5sim_setRuntimeValue)>("t5sim_setRuntimeValue");
    start("Tovika");
    for (int32_t c = 0; c < 4; ++c) setRuntimeValue(24092, c, 100 + c);
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(get(24092, c), 100 + c);
    // Counted from here, the first call of this function fails, so the read of port 2 below gets
    // -2010 through its status argument.
    runtime.failCall("Fg_getParameterWithType", 1, -2010);
    int32_t status = 0;
    get(24092, 2, &status);
    EXPECT_EQ(status, -2010);
}

TEST_F(StatusReadings, SystemMonitorValuesPassUnchanged) {
    seed("Device1_Process0_BoardStatus_FpgaTemperature", "47.5");
    seed("Device1_Process0_BoardStatus_FpgaVccInt", "0.95");
    seed("Device1_Process0_BoardStatus_FpgaVccAux", "1.8");
    seed("Device1_Process0_BoardStatus_FpgaVccBram", "0.97");
    seed("Device1_Process0_BoardStatus_PcieCurrentLinkWidth", "8");
    seed("Device1_Process0_BoardStatus_PcieCurrentLinkSpeed", "5.0");
    seed("Device1_Process0_BoardStatus_PcieLinkGen2Capable", "1");
    seed("Device1_Process0_BoardStatus_PcieLinkPartnerGen2Capable", "0");
    seed("Device1_Process0_BoardStatus_PcieTrainedPayloadSize", "256");
    seed("Device1_Process0_BoardStatus_ExtensionConnectorPresent", "1");
    seed("Device1_Process0_BoardStatus_FpgaDNA", "0xfedcba9876543210");
    start("Ostavin");
    for (int32_t port : {0, 1}) {
        EXPECT_EQ(getDouble(200341, port), 47.5);
        EXPECT_EQ(getDouble(200342, port), 0.95);
        EXPECT_EQ(getDouble(200343, port), 1.8);
        EXPECT_EQ(getDouble(200372, port), 0.97);
        EXPECT_EQ(get(200373, port), 8);
        EXPECT_EQ(getDouble(200374, port), 5.0);
        EXPECT_EQ(get(200375, port), 1);
        EXPECT_EQ(get(200376, port), 0);
        EXPECT_EQ(get(200377, port), 256);
        EXPECT_EQ(get(200378, port), 1);
        uint64_t dna = 0;
        // Read as 64 bits, because a 32-bit path would lose the upper half, fedcba98.
        EXPECT_EQ(getRaw(200349, &dna, port, FG_VALUE_TYPE_UINT64), 0);
        EXPECT_EQ(dna, 0xfedcba9876543210u);
    }
    runtime.clearJournal();
    getDouble(200341, 1);
    EXPECT_EQ(readPorts("Device1_Process0_BoardStatus_FpgaTemperature"), std::vector<int32_t>{1});
    // A failed read: the runtime's code, the output untouched.
    fail("Device1_Process0_BoardStatus_FpgaTemperature", -2072);
    double value = -3.0;
    EXPECT_EQ(getRaw(200341, &value, 0, kDouble), -2072);
    EXPECT_EQ(value, -3.0);
}

TEST_F(StatusReadings, AlternativeBoardDetection) {
    const std::string name = "Device1_Process0_BoardStatus_AlternativeBoardDetection";
    // Design value, result code, answer. The answer is the design flag inverted: 0 gives 1 and 1
    // gives 0, while 2 is neither and gives -2031.
    for (const auto& [design, result, answer] :
         std::vector<std::tuple<const char*, int32_t, int32_t>>{{"0", 0, 1}, {"1", 0, 0}, {"2", -2031, 0}}) {
        seed(name, design);
        start("Pashel");
        // 77 is none of the answers. In the -2031 case the output is expected to be 0, so here,
        // unlike in the other failing reads, it is overwritten.
        int32_t value = 77;
        EXPECT_EQ(getRaw(200381, &value, 3, kUInt), result) << design;
        EXPECT_EQ(value, answer) << design;
    }
}

// Power over CoaXPress: one element or a block of ports 0 to 3, read with DMA index 0.
class Channels : public StatusReadings {
protected:
    void SetUp() override {
        // Every port gets its own current, voltage and state, so a mix-up shows: port 2 has 3500
        // mA, read as 3.5, a voltage of 22.0 and state 12.
        for (int32_t p = 0; p < 4; ++p) {
            seed(name("Current", p), std::to_string(1000 * (p + 1) + 500));  // mA: 1.5, 2.5, 3.5, 4.5
            seed(name("Voltage", p), std::to_string(24 - p) + ".0");
            seed(name("State", p), std::to_string(p + 10));
        }
        start("Tovika");
        runtime.clearJournal();
    }
    static std::string name(const char* channel, int32_t port) {
        return std::string("Device1_Process0_BoardStatus_PoCXP") + channel + "Port_" + std::to_string(port);
    }
    int32_t block(int32_t id, uint32_t start, uint32_t count, void* values, int32_t port = 0) {
        // The pointer stands for element 0 of the whole array, not for the first requested one:
        // start 2 and count 2 fill values[2] and values[3].
        ArrayBlockRecord record{5, start, count, 0, values};
        return getRaw(id, &record, port, FG_VALUE_TYPE_ARRAY_BLOCK);
    }
};

TEST_F(Channels, EntriesByPortIndex) {
    // The value comes first, then the port index. The index alone picks the port; the DMA index 1
    // passed below has no influence on the answer.
    ArrayElement64Record entry{0, 3, 0};
    ASSERT_EQ(getRaw(200350, &entry, 1, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    double value = 0.0;
    // The 64-bit field carries the bits of a double, so they are copied, not converted; a numeric
    // cast would give a huge number instead of 4.5.
    std::memcpy(&value, &entry.value, sizeof value);
    EXPECT_EQ(value, 4.5);
    entry.index = 0;
    ASSERT_EQ(getRaw(200351, &entry, 2, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    std::memcpy(&value, &entry.value, sizeof value);
    EXPECT_EQ(value, 24.0);
    ArrayElementRecord state{0, 2};
    ASSERT_EQ(getRaw(200353, &state, 3, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
    EXPECT_EQ(state.value, 12u);
    // Every read goes to DMA index 0, each after its own name lookup.
    EXPECT_EQ(readPorts(name("Current", 3)), std::vector<int32_t>{0});
    EXPECT_EQ(readPorts(name("State", 2)), std::vector<int32_t>{0});
    EXPECT_EQ(callsOf("Fg_getParameterIdByName"), 3u);
    // Port 4 and beyond: -2070 before any lookup.
    runtime.clearJournal();
    // As a signed number 0xffffffff is -1 and would pass a plain less-than-4 test, so the index
    // has to be compared unsigned.
    for (uint32_t index : {4u, 100u, 0xffffffffu}) {
        ArrayElement64Record bad{7, index, 0};
        EXPECT_EQ(getRaw(200350, &bad, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), -2070) << index;
        EXPECT_EQ(bad.value, 7u);
        ArrayElementRecord badState{7, index};
        EXPECT_EQ(getRaw(200353, &badState, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), -2070) << index;
    }
    EXPECT_TRUE(runtime.functions().empty());
}

TEST_F(Channels, BlocksFillElementsByPort) {
    struct Case { uint32_t start, count; int32_t result; std::vector<double> current; };
    // Start, count, result, and the array expected afterwards. A block must begin below port 4 and
    // must not reach past port 3, so 0+0 is accepted as empty while 4+0 is refused. For
    // 1+0xffffffff a 32-bit sum wraps to 0, so a check of the sum alone would let it through.
    const std::vector<Case> cases = {
        {2, 2, 0, {-1, -1, 3.5, 4.5}}, {0, 4, 0, {1.5, 2.5, 3.5, 4.5}}, {3, 1, 0, {-1, -1, -1, 4.5}},
        {0, 0, 0, {-1, -1, -1, -1}},   {3, 2, -2070, {-1, -1, -1, -1}}, {4, 0, -2070, {-1, -1, -1, -1}},
        {0, 5, -2070, {-1, -1, -1, -1}}, {1, 0xffffffffu, -2070, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<double> values(4, -1.0);
        runtime.clearJournal();
        EXPECT_EQ(block(200350, c.start, c.count, values.data()), c.result) << c.start << "+" << c.count;
        EXPECT_EQ(values, c.current) << c.start << "+" << c.count;
        // One runtime read per element. A refused block causes none, so 3+2 does not fill port 3
        // first and fail afterwards.
        EXPECT_EQ(callsOf("Fg_getParameterWithType"), c.result == 0 ? c.count : 0u);
    }
    std::vector<double> volts(4, -1.0);
    EXPECT_EQ(block(200351, 1, 2, volts.data(), 3), 0);
    EXPECT_EQ(volts, (std::vector<double>{-1, 23.0, 22.0, -1}));
    std::vector<uint32_t> states(4, 99);
    EXPECT_EQ(block(200353, 0, 3, states.data()), 0);
    EXPECT_EQ(states, (std::vector<uint32_t>{10, 11, 12, 99}));
    // A record without its array is refused, not followed.
    for (int32_t id : {200350, 200351, 200353}) EXPECT_EQ(block(id, 0, 1, nullptr), -2070) << id;
}

TEST_F(Channels, RuntimeFailuresBecome2031) {
    // For the power readings the runtime's -2072 is translated; the other readings tested here
    // hand it on unchanged.
    fail(name("Current", 2), -2072);
    std::vector<double> values(4, -1.0);
    EXPECT_EQ(block(200350, 0, 4, values.data()), -2031);
    EXPECT_EQ(values, (std::vector<double>{1.5, 2.5, -1, -1}));  // ports before the failure keep theirs
    ArrayElement64Record entry{5, 2, 0};
    EXPECT_EQ(getRaw(200350, &entry, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), -2031);
    EXPECT_EQ(entry.value, 5u);
    // A name the runtime does not resolve: -2031 as well, nothing read.
    runtime.resolveName(name("Voltage", 1).c_str(), 0);
    runtime.clearJournal();
    entry.index = 1;
    EXPECT_EQ(getRaw(200351, &entry, 0, FG_VALUE_TYPE_ARRAY_ELEMENT), -2031);
    EXPECT_EQ(callsOf("Fg_getParameterWithType"), 0u);
}

// Fill level and overflow of each camera's own frame buffer, over the deliverable's banks.
TEST_F(StatusReadings, FillLevelOverflowAndCameraStatusPerFamily) {
    struct Case { const char* name; int32_t cameras; std::vector<std::string> banks; };
    const std::vector<Case> cases = {
        {"Melrun", 4, {"Buffer_0_DRAM_FillLevel"}},
        {"Jerrik", 2, {"Buffer_0_DRAM_DRAM_A_0_FillLevel", "Buffer_0_DRAM_DRAM_A_1_FillLevel"}},
        {"Yarrowin", 1,
         {"Buffer_0_DRAM_DRAM_A_0_FillLevel", "Buffer_0_DRAM_DRAM_A_1_FillLevel", "Buffer_0_DRAM_DRAM_A_2_FillLevel",
          "Buffer_0_DRAM_DRAM_A_3_FillLevel"}},
    };
    for (const Case& k : cases) {
        start(k.name);
        // All cameras are seeded before the first one is read, and only after the start, so a
        // reading has to fetch the current value of its own camera.
        for (int32_t c = 0; c < k.cameras; ++c) {
            const std::string process = "Device1_Process" + std::to_string(c) + "_";
            // The last bank holds 30 + c, the others 10. Yarrowin's camera has 10, 10, 10 and 30
            // and must read 30; a sum would give 60 and an average 15.
            for (size_t b = 0; b < k.banks.size(); ++b)
                seed(process + k.banks[b], b + 1 == k.banks.size() ? std::to_string(30 + c) : "10");
            seed(process + "Overflow_OverflowOccurred", "0");
        }
        for (int32_t c = 0; c < k.cameras; ++c) {
            runtime.clearJournal();
            EXPECT_EQ(get(110086, c), 30 + c) << k.name << c;
            EXPECT_EQ(readPorts("Device1_Process" + std::to_string(c) + "_" + k.banks.back()),
                      std::vector<int32_t>{c});
            EXPECT_EQ(get(110087, c), 0);
            // 65 is 64 + 1: fill levels of 30 to 33 lie in the class from 25 to 49, which sets bit
            // 6.
            EXPECT_EQ(get(2050, c), 65);
            EXPECT_EQ(get(2000, c), 1);
        }
        // An overflow of the last camera: 100 whatever the banks, and bit 5.
        const int32_t last = k.cameras - 1;
        seed("Device1_Process" + std::to_string(last) + "_Overflow_OverflowOccurred", "1");
        EXPECT_EQ(get(110086, last), 100);
        EXPECT_EQ(get(110087, last), 1);
        // 225 is 1 + 32 + 64 + 128: bit 5 for the overflow, bits 6 and 7 because the fill level
        // now counts as 100.
        EXPECT_EQ(get(2050, last), 225);
        EXPECT_EQ(get(2000, last), 1);
        // With a single camera, camera 0 is itself the one that overflowed, so there is no other
        // to compare.
        if (last > 0) {
            EXPECT_EQ(get(110086, 0), 30);
        }
    }
}

TEST_F(StatusReadings, ExtendedStatusClassesAndFailures) {
    start("Ostavin");
    // Bits 6 and 7 hold the fill level divided by 25, rounded down: 49 gives 1 and so 1 + 64 = 65,
    // 50 gives 2 and so 1 + 128 = 129. The pairs sit on both sides of each step.
    for (const auto& [fill, status] : std::vector<std::pair<int32_t, int32_t>>{
             {24, 1}, {25, 65}, {49, 65}, {50, 129}, {74, 129}, {75, 193}, {99, 193}}) {
        seed("Device1_Process1_Buffer_0_DRAM_FillLevel", std::to_string(fill));
        EXPECT_EQ(get(2050, 1), status) << fill;
        EXPECT_EQ(get(2000, 1), 1) << fill;
    }
    // The fill level depends on this flag too, since an overflow turns it into 100, so one failing
    // flag stops all four readings.
    fail("Device1_Process1_Overflow_OverflowOccurred", -2072);
    for (int32_t id : {2000, 2050, 110086, 110087}) {
        int32_t value = 5;
        EXPECT_EQ(getRaw(id, &value, 1, kUInt), -2072) << id;
        EXPECT_EQ(value, 5) << id;
    }
    EXPECT_EQ(get(2050, 0), 1);  // camera 0 reads its own flag
}

// In the start mode (generator) neither the period limits nor the queue are read.
TEST_F(StatusReadings, TriggerStatusInTheStartMode) {
    for (const auto& [name, cameras] :
         std::vector<std::pair<const char*, int32_t>>{{"Tovika", 4}, {"Zumbrel", 2}, {"Nobrath", 1}}) {
        const std::string word = trigger(cameras, "Monitoring_ReadQueueStatus_Status");
        stop();
        // 4095 sets twelve bits, three for each of up to four cameras, so a reading that looked at
        // the word in this mode would not be 0.
        seed(word, "4095");
        start(name);
        for (int32_t c = 0; c < cameras; ++c) {
            ASSERT_EQ(get(300200, c), 1);  // FG_AREATRIGGERMODE
            runtime.clearJournal();
            EXPECT_EQ(get(300202, c), 0);
            EXPECT_EQ(get(300215, c), 0);
            EXPECT_EQ(get(110075, c), 0);
            EXPECT_EQ(get(8802, c), 0);
            EXPECT_TRUE(readPorts(word).empty()) << name << c;
        }
        // The missing-frame bit is read in every mode, bit 3c + 2 with the camera as DMA index.
        for (int32_t owner = 0; owner < cameras; ++owner) {
            seed(word, std::to_string(1u << (3 * owner + 2)));
            for (int32_t c = 0; c < cameras; ++c) {
                runtime.clearJournal();
                EXPECT_EQ(get(300248, c), c == owner ? 1 : 0) << name << owner << c;
                EXPECT_EQ(readPorts(word), std::vector<int32_t>{c});
            }
        }
    }
}

// Outside the generator mode the camera's own bits and generator decide.
TEST_F(StatusReadings, TriggerStatusInExternalAndSoftwareModes) {
    const std::string word = trigger(4, "Monitoring_ReadQueueStatus_Status");
    const auto generator = [](int32_t c, const char* what) {
        return trigger(4, "TriggerCam" + std::to_string(c) + "_Generators_" + what);
    };
    start("Tovika");
    for (int32_t c : {1, 2}) ASSERT_EQ(set(300200, 2, c), 0);  // ATM_EXTERNAL
    // Bit 6 is 3 * 2, the first of camera 2's three bits and its period limit; 256 below is bit 8,
    // the third, for the missing frame.
    seed(word, "64");  // 0x40
    EXPECT_EQ(get(300202, 2), 1);
    EXPECT_EQ(get(300248, 2), 0);
    seed(word, "256");  // 0x100
    EXPECT_EQ(get(300202, 2), 0);
    EXPECT_EQ(get(300248, 2), 1);
    // Camera 1: bit 4 is its full queue, whatever the queue value.
    seed(generator(1, "QueueValue_Status"), "7");
    // Bit 4 is 3 * 1 + 1, the middle one of camera 1's bits. While it is set the level is 2040,
    // although the queue value says 7.
    seed(word, "16");
    EXPECT_EQ(get(300215, 1), 2040);
    seed(word, "0");
    EXPECT_EQ(get(300215, 1), 7);
    seed(generator(1, "QueueValue_Status"), "0");
    // With an empty queue the generator decides: as long as its maximum is not reached, one pulse
    // still counts.
    for (const auto& [maximum, level] : std::vector<std::pair<const char*, int32_t>>{{"0", 1}, {"1", 0}}) {
        seed(generator(1, "Generator_MaximumReached_Status"), maximum);
        EXPECT_EQ(get(300215, 1), level) << maximum;
        EXPECT_EQ(get(110075, 1), 0);  // busy only in software mode
    }
    // Software mode: busy unless the maximum is reached with an empty queue; pending pulses.
    ASSERT_EQ(set(300200, 4, 1), 0);
    // The loop above leaves the maximum reached and the queue value at 0, so the camera is idle;
    // the 3 waiting pulses then make it busy.
    EXPECT_EQ(get(110075, 1), 0);
    seed(generator(1, "QueueValue_Status"), "3");
    EXPECT_EQ(get(110075, 1), 1);
    ASSERT_EQ(set(300213, 3, 1), 0);  // FG_TRIGGER_MULTIPLY_PULSES
    // Pending pulses are the queue level times the multiplier: 3 * 3 = 9, and with the full queue
    // 2040 * 3 = 6120.
    EXPECT_EQ(get(8802, 1), 9);
    seed(word, "16");
    EXPECT_EQ(get(8802, 1), 6120);
    // An asynchronous stop empties the queue reading in every mode; a synchronous one does not.
    ASSERT_EQ(set(300201, 2, 1), 0);  // TS_SYNC_STOP
    // The full-queue bit stays set from here to the end, so the 0 after the asynchronous stop
    // comes from the state alone.
    EXPECT_EQ(get(300215, 1), 2040);
    ASSERT_EQ(set(300201, 1, 1), 0);  // TS_ASYNC_STOP
    EXPECT_EQ(get(300215, 1), 0);
    EXPECT_EQ(get(8802, 1), 0);
}

TEST_F(StatusReadings, TriggerInputsAndStatistics) {
    // Periods are counts of clock ticks: 160000 at 160 MHz and 125000 at 125 MHz are both 1 ms,
    // hence 1000 Hz for either deliverable.
    for (const auto& [name, cameras, period] :
         std::vector<std::tuple<const char*, int32_t, const char*>>{{"Tovika", 4, "160000"}, {"Ostavin", 2, "125000"}}) {
        const int32_t c = cameras - 1;
        const std::string cam = "TriggerCam" + std::to_string(c) + "_";
        stop();
        seed(trigger(cameras, "TriggerInput_InputStatus_Status"), "165");
        seed(trigger(cameras, "TriggerInput_InputStatusFrontGPI_Status"), "2");
        // Larger than a signed 32-bit number can be; get() returns int32_t, so the reading is cast
        // back to unsigned before the comparison.
        seed(trigger(cameras, cam + "InputStatistics_ReadPulses_Status"), "4000000000");
        seed(trigger(cameras, cam + "OutputStatistics_ReadPulses_Status"), "77");
        seed(trigger(cameras, cam + "InputStatistics_ReadPeriod_Status"), period);
        seed(trigger(cameras, cam + "InputStatistics_ReadMax_Status"), std::to_string(2 * std::stoul(period)));
        // A period of 0 has no finite frequency; the reading is expected to be infinity, not an
        // error.
        seed(trigger(cameras, cam + "InputStatistics_ReadMin_Status"), "0");
        start(name);
        runtime.clearJournal();
        EXPECT_EQ(get(140100, c), 165);
        EXPECT_EQ(get(200382, c), 2);
        EXPECT_EQ(static_cast<uint32_t>(get(300207, c)), 4000000000u);
        EXPECT_EQ(get(300237, c), 77);
        EXPECT_EQ(getDouble(300209, c), 1000.0) << name;
        EXPECT_EQ(getDouble(300210, c), 500.0) << name;
        EXPECT_EQ(getDouble(300211, c), std::numeric_limits<double>::infinity()) << name;
        EXPECT_EQ(readPorts(trigger(cameras, cam + "InputStatistics_ReadPeriod_Status")), std::vector<int32_t>{c});
        EXPECT_EQ(readPorts(trigger(cameras, "TriggerInput_InputStatus_Status")), std::vector<int32_t>{c});
        // A failed read: the runtime's code, the output untouched.
        fail(trigger(cameras, cam + "InputStatistics_ReadMin_Status"), -2072);
        double hertz = -1.0;
        EXPECT_EQ(getRaw(300211, &hertz, c, kDouble), -2072);
        EXPECT_EQ(hertz, -1.0);
    }
}

TEST_F(StatusReadings, NullOutputIsRefusedEverywhere) {
    start("Tovika");
    for (int32_t id : {24020, 24010, 24108, 24092, 2000, 2050, 200341, 200349, 200350, 200381, 110086, 110087, 4000,
                       140100, 110075, 8802, 300248, 300202, 300209, 300215, 300237})
        EXPECT_EQ(getRaw(id, nullptr, 1, kUInt), -2070) << id;
}

}  // namespace
}  // namespace veko::test::status_tests
