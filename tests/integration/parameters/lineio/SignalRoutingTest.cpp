// Signal routing of the line-scan trigger process through the exports of the six line-scan
// plug-ins: the select index and invert flag each signal-source code reaches the design as,
// the modules every port shares against the camera trigger each port owns, what a failed
// design write leaves, the digital output over GPO 3 and GPO 7, the analyzer clear, and the
// readings passed on from the design.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"

namespace veko::test::lineio_tests {
namespace {

using Journal = std::vector<std::string>;

struct Deliverable {
    const char* name;
    int32_t cameras;
};
// The camera count is also the number of ports a test walks and, through prefix(), part of each
// design path. Four, two and one cameras all occur, each in two plug-ins, so expectations that
// depend on the count are met in every size.
constexpr Deliverable kLine[] = {{"Korvid", 4}, {"Hennox", 4}, {"Wendral", 2},
                                 {"Fuxley", 2}, {"Eldmoor", 1}, {"Tumbrik", 1}};

constexpr int32_t kGnd = 4, kVcc = 5, kLow = 0, kHigh = 1;
// Eight inputs ten apart: gpi(0) is 1001 and gpi(7) is 1071. The front inputs follow at 1081 and
// are written out where a test needs them.
constexpr int32_t gpi(int32_t k) { return 1001 + 10 * k; }
constexpr int32_t kCameraSource = 200338, kCameraPolarity = 200354;
constexpr int32_t kDigitalOutput = 14020, kDigitalInput = 14010, kClear = 200438, kDifference = 200439;

// The shared select modules: GPO 0 to 7, front GPO 0 and 1, analyzers 0 and 1, custom
// events 0 and 1, with their ids, design paths and start sources.
constexpr int32_t kShared = 14;
// The ids come in three runs: 200384 to 200393 for modules 0 to 9, 200420 and 200430 for the
// analyzers, 200440 and 200442 for the custom events.
int32_t sourceId(int32_t m) { return m < 10 ? 200384 + m : m < 12 ? 200420 + 10 * (m - 10) : 200440 + 2 * (m - 12); }
// The ten outputs keep their polarities in a block of their own, 26 above the sources, so module 9
// has source 200393 and polarity 200419. From module 10 on the polarity directly follows its
// source, as with 200420 and 200421.
int32_t polarityId(int32_t m) { return sourceId(m) + (m < 10 ? 26 : 1); }
bool takesTransferSignals(int32_t m) { return m >= 10; }
// Each path ends in an underscore because module() and the fault helpers append the register name
// straight to it.
std::string modulePath(int32_t m) {
    if (m < 8) return "OutputMapping_SelectGPO_Select" + std::to_string(m) + "_";
    if (m < 10) return "OutputMapping_SelectFrontGPO_Select" + std::to_string(m - 8) + "_";
    if (m < 12) return "Analyzer_Analyzer" + std::to_string(m - 10) + "_Select_";
    return "Events_SelectCustomSignalEvent" + std::to_string(m - 12) + "_";
}
std::string cameraTriggerPath(int32_t c) { return "OutputMapping_CamTrigger" + std::to_string(c) + "_SelectTrigger_"; }
// The two tables differ in modules 4 to 6 alone: with two cameras these start on the second
// camera's signals 2012, 2011 and 2010, otherwise on Vcc. Analyzer 1 starts on a transfer signal,
// 2100, which an output would refuse.
int32_t startSource(int32_t m, int32_t cameras) {
    constexpr int32_t kStart[kShared] = {2002, 2001, 2000, 5, 5, 5, 5, 5, 2002, 2001, 2000, 2100, 2000, 2002};
    constexpr int32_t kTwoCameras[kShared] = {2002, 2001, 2000, 5,    2012, 2011, 2010,
                                              5,    2002, 2001, 2000, 2100, 2000, 2002};
    return cameras == 2 ? kTwoCameras[m] : kStart[m];
}

// Every signal-source code of a four-camera design with its select index and the camera it
// belongs to (-1: none).
struct Code {
    int32_t code;
    uint32_t select;
    // The value -1 is below every camera count, so the test camera < cameras also admits codes
    // that belong to no camera.
    int32_t camera;
    bool transfer;
};
// The table has 2 constants, 4 times 9 camera codes, 8 GPI and 4 front GPI, 50 in all. The select
// indices run 1 to 20 for camera signals, 21 to 28 for GPI, 29 to 32 for front GPI and 33 to 48
// for transfer signals. Gnd and Vcc share index 0 and differ in the invert flag alone.
std::vector<Code> allCodes() {
    std::vector<Code> codes = {{kGnd, 0, -1, false}, {kVcc, 0, -1, false}};
    constexpr int32_t kSignals[] = {0, 1, 2, 7, 8};  // exsync, exsync 2, flash, LVAL, FVAL
    for (int32_t n = 0; n < 4; ++n) {
        // Five indices per camera, although the codes have a gap between 2 and 7: the flash of
        // camera 1 is code 2012 with index 1 + 5 + 2 = 8, and its LVAL is code 2017 with index 9.
        for (uint32_t s = 0; s < 5; ++s) codes.push_back({2000 + 10 * n + kSignals[s], 1 + 5 * n + s, n, false});
        // The transfer signals sit behind all other indices, four per camera: code 2133 of camera
        // 3 has index 33 + 12 + 3 = 48.
        for (uint32_t t = 0; t < 4; ++t)
            codes.push_back({2100 + 10 * n + static_cast<int32_t>(t), 33 + 4 * n + t, n, true});
    }
    for (int32_t k = 0; k < 8; ++k) codes.push_back({gpi(k), 21u + k, -1, false});
    for (int32_t k = 0; k < 4; ++k) codes.push_back({1081 + 10 * k, 29u + k, -1, false});
    return codes;
}

uint32_t selectOf(int32_t code) {
    for (const Code& c : allCodes())
        if (c.code == code) return c.select;
    // Index 0 is also the valid answer for Gnd and Vcc, so an unknown code has to be reported as a
    // failure; the returned 0 alone would not show it.
    ADD_FAILURE() << "no code " << code;
    return 0;
}

class SignalRouting : public Started {
protected:
    // Starts one plug-in and empties the journal, so that later counts and comparisons hold just
    // what the test itself causes. The deliverable is stored because prefix() and last() are
    // derived from it.
    void startLine(const Deliverable& d) {
        deliverable_ = d;
        start(d.name, 1);
        runtime.clearJournal();
    }
    // The process number in the path equals the camera count, giving Device1_Process4_Trigger_ for
    // a four-camera plug-in.
    std::string prefix() const { return "Device1_Process" + std::to_string(deliverable_.cameras) + "_Trigger_"; }
    // Successful design writes since the last clear: "<name after the trigger prefix>=<value>@<port>".
    Journal journal() const {
        Journal out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            // Reads and failed writes are dropped, so a write hit by an injected fault is missing
            // here, while setCalls() still counts it.
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            std::string name = call.name != nullptr ? call.name : "";
            // rfind with position 0 matches at the start alone. A name outside the trigger process
            // keeps its full text and so cannot pass for an expected entry.
            if (name.rfind(prefix(), 0) == 0) name = name.substr(prefix().size());
            uint32_t value = 0;
            // The copy is bounded by both sizes: a shorter value leaves the remaining bytes at
            // zero, a longer one cannot run past the four bytes of value.
            std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            out.push_back(name + "=" + std::to_string(value) + "@" + std::to_string(call.port));
        }
        return out;
    }
    // Counts failed writes too. A result of 0 therefore shows that a request was refused before it
    // tried the design, which an empty journal() would not prove.
    size_t setCalls() const {
        size_t n = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i)
            n += std::string(runtime.entry(i).function) == "Fg_setParameterWithType";
        return n;
    }
    // The select and invert writes of a module path.
    static Journal module(const std::string& path, uint32_t select, uint32_t invert, int32_t port) {
        const std::string at = "@" + std::to_string(port);
        // Select comes before invert, and comparing the vectors checks that order as well as the
        // values and the port.
        return {path + "SelectSignal_Select=" + std::to_string(select) + at,
                path + "Polarity_Invert=" + std::to_string(invert) + at};
    }
    // Every port answers the same.
    void expectOnEveryPort(int32_t id, int32_t value) {
        for (int32_t p = 0; p < deliverable_.cameras; ++p) EXPECT_EQ(get(id, p), value) << "id " << id << " port " << p;
    }
    // Arms a fault on a design write. The third argument picks which matching access fails, here
    // the first; the fault is then spent, since the tests expect the next write to the same path
    // to succeed. The result is 0 when the fault was armed, which callers assert.
    int32_t failWrite(const std::string& path, int32_t code) {
        static const auto control = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        return control((prefix() + path).c_str(), T5SIM_ACCESS_SET, 1, code);
    }
    int32_t failRead(const std::string& path, int32_t code) {
        static const auto control = runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
        return control((prefix() + path).c_str(), T5SIM_ACCESS_GET, 1, code);
    }
    void seed(const std::string& path, const std::string& text) {
        // A fatal assertion inside a helper leaves the helper alone; the calling test goes on with
        // the failure recorded.
        ASSERT_EQ(runtime.seedValue((prefix() + path).c_str(), text.c_str()), 0) << path;
    }
    template <typename T>
    int32_t getRaw(int32_t id, T* value, int32_t port, int32_t type) {
        // Calls the export directly, so a test can choose the value type, pass a null buffer and
        // see the returned code.
        return api().Fg_getParameterWithType(applet_->handle(), id, value, port, type);
    }
    // The highest port of the design, which is 0 for one camera. Setting through it catches code
    // that works for port 0 alone.
    int32_t last() const { return deliverable_.cameras - 1; }

    Deliverable deliverable_{};
};

TEST_F(SignalRouting, StartValuesOnEveryPort) {
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        for (int32_t m = 0; m < kShared; ++m) {
            expectOnEveryPort(sourceId(m), startSource(m, d.cameras));
            expectOnEveryPort(polarityId(m), kHigh);
        }
        for (int32_t c = 0; c < d.cameras; ++c) {
            // Each camera trigger starts on the exsync of its own camera, so port 1 answers 2010,
            // whereas the shared modules answer the same on every port.
            EXPECT_EQ(get(kCameraSource, c), 2000 + 10 * c);
            EXPECT_EQ(get(kCameraPolarity, c), kHigh);
        }
        expectOnEveryPort(kDigitalOutput, 3);  // GPO 3 and 7 start on Vcc
        expectOnEveryPort(kClear, 1);
        // The getters above must not write to the design, or reading a setting would change the
        // process.
        EXPECT_EQ(setCalls(), 0u);
    }
}

// The analyzers take every code of the design, the outputs all but the transfer signals; a
// code of a camera the design lacks, or a value between the families, is refused unwritten.
TEST_F(SignalRouting, EveryCodeReachesTheDesignAsItsSelectIndex) {
    const std::vector<Code> codes = allCodes();
    // Stops before a changed table could weaken the coverage unnoticed.
    ASSERT_EQ(codes.size(), 50u);
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        const int32_t port = last();
        size_t known = 0;
        for (const Code& c : codes) {
            const bool inDesign = c.camera < d.cameras;
            known += inDesign;
            // Module 0 stands for the outputs and module 10 for the analyzers, which differ in
            // accepting transfer signals.
            for (const int32_t m : {0, 10}) {
                SCOPED_TRACE("code " + std::to_string(c.code) + " module " + std::to_string(m));
                const bool accepted = inDesign && (takesTransferSignals(m) || !c.transfer);
                runtime.clearJournal();
                EXPECT_EQ(set(sourceId(m), c.code, port), accepted ? 0 : -6000);
                // The polarity is still at its high start value, so Vcc is the one code expected
                // with invert 1; Gnd has the same select 0 with invert 0.
                EXPECT_EQ(journal(), accepted ? module(modulePath(m), c.select, c.code == kVcc, port) : Journal{});
                if (accepted) expectOnEveryPort(sourceId(m), c.code);
            }
        }
        // Fourteen codes belong to no camera and each camera adds nine: 14 + 36 = 50, 14 + 18 = 32
        // and 14 + 9 = 23.
        EXPECT_EQ(known, d.cameras == 4 ? 50u : d.cameras == 2 ? 32u : 23u);
        runtime.clearJournal();
        // The strays lie next to valid codes: 1002 after the first GPI, 1121 after the last front
        // GPI 1111, 2003 and 2009 around LVAL and FVAL, 2104 and 2134 after a camera's last
        // transfer signal. Negative and largest values cover the ends of the range.
        for (int32_t stray : {0, 1, 3, 6, 1000, 1002, 1086, 1121, 2003, 2009, 2104, 2134, 2200, -1, -4, 2147483647})
            for (const int32_t m : {0, 10}) EXPECT_EQ(set(sourceId(m), stray, port), -6000) << stray;
        EXPECT_EQ(setCalls(), 0u);
    }
}

// The polarity is translated together with the source last accepted, and Gnd and Vcc ignore it.
TEST_F(SignalRouting, EachHalfIsWrittenWithTheOtherHalf) {
    struct Step {
        bool polarity;  // else source
        int32_t value;
        uint32_t select, invert;
    };
    // The order matters, as each step starts from the source and polarity the earlier ones left.
    // The flag follows one rule: an input is inverted when the polarity is low, Gnd always gives 0
    // and Vcc always gives 1.
    const Step steps[] = {
        {false, gpi(0), 21, 0},
        {true, kLow, 21, 1},        // the source last set, inverted
        {false, kGnd, 0, 0},        // Gnd with FG_LOW stays low
        {false, gpi(2), 23, 1},     // the kept FG_LOW inverts the new source
        {true, kHigh, 23, 0},
        {false, kVcc, 0, 1},
        {true, kHigh, 0, 1},        // Vcc with either polarity
        {true, kLow, 0, 1},
        {false, 1081 + 30, 32, 1},  // front GPI 3
    };
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        // One module from each path family: GPO, front GPO, analyzer and custom event. Each is run
        // once per start, so the first step finds the polarity still high.
        for (const int32_t m : {2, 9, 11, 12}) {
            const std::string path = modulePath(m);
            for (const Step& s : steps) {
                SCOPED_TRACE(path + " " + std::to_string(s.value));
                runtime.clearJournal();
                ASSERT_EQ(set(s.polarity ? polarityId(m) : sourceId(m), s.value, last()), 0);
                EXPECT_EQ(journal(), module(path, s.select, s.invert, last()));
            }
        }
    }
}

// A set through one port writes with that port and is read back through every port.
TEST_F(SignalRouting, ASharedModuleSetOnOnePortIsReadOnEveryPort) {
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        for (int32_t m = 0; m < kShared; ++m) {
            SCOPED_TRACE(modulePath(m));
            // With several cameras the two ports differ, so the source is set through one and the
            // polarity through another. With four cameras module 5 uses ports 1 and 2; with one
            // camera both are 0.
            const int32_t from = m % d.cameras, other = (m + 1) % d.cameras;
            const int32_t code = gpi(m % 8);
            runtime.clearJournal();
            ASSERT_EQ(set(sourceId(m), code, from), 0);
            ASSERT_EQ(set(polarityId(m), kLow, other), 0);
            // The second pair repeats the select index on the other port, which shows that the
            // polarity set there was combined with the source accepted through the first. Module
            // 13 takes gpi(5), hence index 26, with invert 0 and then 1.
            Journal expected = module(modulePath(m), 21 + m % 8, 0, from);
            for (std::string& w : module(modulePath(m), 21 + m % 8, 1, other)) expected.push_back(w);
            EXPECT_EQ(journal(), expected);
            expectOnEveryPort(sourceId(m), code);
            expectOnEveryPort(polarityId(m), kLow);
        }
    }
}

TEST_F(SignalRouting, TheCameraTriggerWritesOnlyItsOwnModuleOnItsOwnPort) {
    for (const Deliverable& d : kLine) {
        for (int32_t c = 0; c < d.cameras; ++c) {
            SCOPED_TRACE(std::string(d.name) + " port " + std::to_string(c));
            // A fresh start for each port puts the other triggers back on their start values,
            // which the loop below compares against.
            startLine(d);
            ASSERT_EQ(set(kCameraSource, gpi(2), c), 0);
            ASSERT_EQ(set(kCameraPolarity, kLow, c), 0);
            Journal expected = module(cameraTriggerPath(c), 23, 0, c);
            for (std::string& w : module(cameraTriggerPath(c), 23, 1, c)) expected.push_back(w);
            EXPECT_EQ(journal(), expected);
            for (int32_t p = 0; p < d.cameras; ++p) {
                // The neighbours must keep 2000 + 10 * p and the high polarity, unlike a shared
                // module, where every port would now answer gpi(2).
                EXPECT_EQ(get(kCameraSource, p), p == c ? gpi(2) : 2000 + 10 * p) << p;
                EXPECT_EQ(get(kCameraPolarity, p), p == c ? kLow : kHigh) << p;
            }
            // The camera trigger takes the output list: no transfer signal, no other design's camera.
            for (int32_t bad : {2100, 2000 + 10 * d.cameras, 6, -1}) EXPECT_EQ(set(kCameraSource, bad, c), -6000);
            for (int32_t bad : {2, -1}) EXPECT_EQ(set(kCameraPolarity, bad, c), -6000);
            // None of the refused values may replace the accepted one.
            EXPECT_EQ(get(kCameraSource, c), gpi(2));
        }
    }
}

// A failing invert write leaves the select already written, puts the process's cell back and
// leaves the shared setting; a failing select write writes nothing.
TEST_F(SignalRouting, AFailingWriteKeepsTheOldSetting) {
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        const int32_t port = last();
        // The shared flag decides how the kept value is checked: on every port for a select
        // module, on the owning port for the camera trigger.
        struct Target {
            std::string path;
            int32_t source, polarity;
            bool shared;
        };
        const Target targets[] = {{modulePath(5), sourceId(5), polarityId(5), true},
                                  {modulePath(13), sourceId(13), polarityId(13), true},
                                  {cameraTriggerPath(port), kCameraSource, kCameraPolarity, false}};
        for (const Target& t : targets) {
            SCOPED_TRACE(t.path);
            const int32_t before = get(t.source, port);
            // The invert is the second write of a set, so failing it catches the request half
            // done.
            ASSERT_EQ(failWrite(t.path + "Polarity_Invert", -77), 0);
            runtime.clearJournal();
            EXPECT_EQ(set(t.source, gpi(2), port), -77);
            EXPECT_EQ(journal(), Journal{t.path + "SelectSignal_Select=23@" + std::to_string(port)});
            if (t.shared) expectOnEveryPort(t.source, before);
            else EXPECT_EQ(get(t.source, port), before);

            // Now the first write of the pair fails, and the invert must not be attempted with an
            // unwritten select, hence the empty journal.
            ASSERT_EQ(failWrite(t.path + "SelectSignal_Select", -78), 0);
            runtime.clearJournal();
            EXPECT_EQ(set(t.polarity, kLow, port), -78);
            EXPECT_EQ(journal(), Journal{});
            EXPECT_EQ(get(t.polarity, port), kHigh);

            // The next set translates the source the module had before the failures.
            runtime.clearJournal();
            ASSERT_EQ(set(t.polarity, kLow, port), 0);
            // Shows that the failed source was not kept for translation. With two cameras module 5
            // goes back to 2011, index 1 + 5 + 1 = 7, and not to 23 of the refused gpi(2). The low
            // polarity gives invert 1 for signals and for Vcc.
            EXPECT_EQ(journal(), module(t.path, selectOf(before), before == kGnd ? 0 : 1, port));
        }
    }
}

TEST_F(SignalRouting, DigitalOutputDrivesGpo3AndGpo7) {
    const std::string gpo3 = modulePath(3), gpo7 = modulePath(7);
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        const int32_t port = last();
        // The closing 1 is deliberate: it leaves a value other than the start value 3 for the
        // check after the refused requests.
        for (int32_t v : {0, 1, 2, 3, 1}) {
            SCOPED_TRACE(v);
            runtime.clearJournal();
            ASSERT_EQ(set(kDigitalOutput, v, port), 0);
            // Bit 0 drives GPO 3 and bit 1 drives GPO 7, in that order. Both constants use select
            // 0, so the bit itself appears as the invert flag: 2 writes invert 0 to GPO 3 and 1 to
            // GPO 7.
            Journal expected = module(gpo3, 0, v & 1, port);
            for (std::string& w : module(gpo7, 0, (v >> 1) & 1, port)) expected.push_back(w);
            EXPECT_EQ(journal(), expected);
            expectOnEveryPort(kDigitalOutput, v);
            expectOnEveryPort(sourceId(3), v & 1 ? kVcc : kGnd);
            expectOnEveryPort(sourceId(7), v & 2 ? kVcc : kGnd);
        }
        runtime.clearJournal();
        // The value -1 is what the getter answers for a routing that is not two constants, and the
        // setter accepts it without a write. The check of setCalls() below covers this request
        // along with the refused ones.
        EXPECT_EQ(set(kDigitalOutput, -1, port), 0);  // leaves the routing
        for (int32_t bad : {4, -2, 2147483647, -2147483647 - 1}) EXPECT_EQ(set(kDigitalOutput, bad, port), -6000);
        EXPECT_EQ(setCalls(), 0u);
        expectOnEveryPort(kDigitalOutput, 1);
    }
}

// The getter reads the two outputs' present sources, however they were set.
TEST_F(SignalRouting, DigitalOutputReadsBackTheRouting) {
    struct Case {
        int32_t gpo3, gpo7, answer;
    };
    // The answer is a number from 0 to 3 while both outputs are on Gnd or Vcc. One output on any
    // signal is enough for -1, even if the other is constant.
    const Case cases[] = {{kGnd, kGnd, 0},     {kVcc, kGnd, 1},       {kGnd, kVcc, 2},        {kVcc, kVcc, 3},
                          {gpi(1), kVcc, -1},  {kVcc, gpi(1), -1},    {kGnd, gpi(1), -1},     {2002, kVcc, -1},
                          {2002, gpi(1), -1},  {1081, kGnd, -1}};
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.gpo3) + " " + std::to_string(c.gpo7));
            // The two sources are set through different ports where the design has them, as the
            // answer must not depend on the port used.
            ASSERT_EQ(set(sourceId(3), c.gpo3, 0), 0);
            ASSERT_EQ(set(sourceId(7), c.gpo7, last()), 0);
            expectOnEveryPort(kDigitalOutput, c.answer);
        }
    }
}

// GPO 3 keeps its new source when GPO 7's write fails; the request itself fails.
TEST_F(SignalRouting, DigitalOutputFailingOnGpo7KeepsGpo3) {
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        ASSERT_EQ(failWrite(modulePath(7) + "Polarity_Invert", -77), 0);
        // Both outputs start on Vcc and the request is for both low. GPO 3 is written first and
        // goes to Gnd, then the fault stops GPO 7.
        EXPECT_EQ(set(kDigitalOutput, 0, last()), -77);
        expectOnEveryPort(sourceId(3), kGnd);
        expectOnEveryPort(sourceId(7), kVcc);
        // With GPO 3 low and GPO 7 still high, just bit 1 is set, so the getter answers 2: neither
        // the old 3 nor the requested 0.
        expectOnEveryPort(kDigitalOutput, 2);
    }
}

TEST_F(SignalRouting, AnalyzerClearPulsesTheClearBit) {
    for (const Deliverable& d : kLine) {
        for (int32_t port = 0; port < d.cameras; ++port) {
            SCOPED_TRACE(std::string(d.name) + " port " + std::to_string(port));
            startLine(d);
            const std::string at = "@" + std::to_string(port);
            EXPECT_EQ(set(kClear, 1, port), 0);
            // A pulse can be requested with 1 alone. The journal is compared after these calls, so
            // it also shows that the refused values wrote nothing.
            for (int32_t bad : {0, 2, -1}) EXPECT_EQ(set(kClear, bad, port), -6000);
            EXPECT_EQ(journal(), (Journal{"Analyzer_Clear_Value=1" + at, "Analyzer_Clear_Value=0" + at}));
            // The getter answers 1 although the last value written to the bit was 0.
            EXPECT_EQ(get(kClear, port), 1);
            // A new analyzer source clears nothing.
            runtime.clearJournal();
            ASSERT_EQ(set(sourceId(10), gpi(0), port), 0);
            ASSERT_EQ(set(polarityId(11), kLow, port), 0);
            for (const std::string& w : journal()) EXPECT_EQ(w.find("Clear"), std::string::npos) << w;
            // A failing second write leaves the bit set.
            static const auto control =
                runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess");
            // The pulse writes the same register twice, so the fault is armed for the second
            // access: the 1 goes through and the 0 fails.
            ASSERT_EQ(control((prefix() + "Analyzer_Clear_Value").c_str(), T5SIM_ACCESS_SET, 2, -77), 0);
            runtime.clearJournal();
            EXPECT_EQ(set(kClear, 1, port), -77);
            EXPECT_EQ(journal(), Journal{"Analyzer_Clear_Value=1" + at});
        }
    }
}

// Periods, pulse counts and the input status as the design gives them, read with the
// caller's port.
TEST_F(SignalRouting, ReadingsComeFromTheDesign) {
    struct Reading {
        int32_t id;
        const char* path;
        const char* seeded;
        bool real;
    };
    // The seeds all differ, so a getter that reads a neighbouring register is noticed. 4000000000
    // is above the signed 32-bit maximum and needs the unsigned type.
    const Reading readings[] = {
        {200422, "Analyzer_Analyzer0_PeriodCurrent", "12.5", true},
        {200423, "Analyzer_Analyzer0_PeriodMax", "20.25", true},
        {200424, "Analyzer_Analyzer0_PeriodMin", "0.125", true},
        {200425, "Analyzer_Analyzer0_PulseCountSignal_Status", "4000000000", false},
        {200432, "Analyzer_Analyzer1_PeriodCurrent", "7.75", true},
        {200433, "Analyzer_Analyzer1_PeriodMax", "1e6", true},
        {200434, "Analyzer_Analyzer1_PeriodMin", "3", true},
        {200435, "Analyzer_Analyzer1_PulseCountSignal_Status", "17", false},
        {kDigitalInput, "Inputs_InputStatus_Status", "4095", false},
    };
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        // All registers are seeded before the first read, so each getter is tested with the others
        // holding their own values.
        for (const Reading& r : readings) seed(r.path, r.seeded);
        for (const Reading& r : readings) {
            SCOPED_TRACE(r.path);
            for (int32_t port = 0; port < d.cameras; ++port) {
                runtime.clearJournal();
                if (r.real) {
                    // Exact comparison is sound because the seeds have exact binary forms and
                    // std::stod converts the same text.
                    EXPECT_EQ(getDouble(r.id, port), std::stod(r.seeded));
                } else {
                    uint32_t value = 0;
                    ASSERT_EQ(getRaw(r.id, &value, port, kUInt), 0);
                    EXPECT_EQ(value, std::stoul(r.seeded));
                }
                // One entry means one design access per reading, with nothing cached and no second
                // register touched.
                ASSERT_EQ(runtime.journalSize(), 1u);
                EXPECT_EQ(runtime.entry(0).name, prefix() + r.path);
                EXPECT_EQ(runtime.entry(0).port, port);
            }
            ASSERT_EQ(failRead(r.path, -79), 0);
            double buffer = 0;
            // The design's own code must come back unchanged. The buffer is a double so that it is
            // large enough for either type.
            EXPECT_EQ(getRaw(r.id, &buffer, last(), r.real ? FG_VALUE_TYPE_DOUBLE : kUInt), -79);
            // These ids are readings, and a set is refused with -12, a different result from the
            // -6000 of a value out of range.
            EXPECT_EQ(set(r.id, 1, last()), -12);
        }
    }
}

TEST_F(SignalRouting, PulseCountDifferenceIsSignExtendedFrom33Bits) {
    struct Case {
        const char* seeded;
        int64_t answer;
    };
    // Bit 32 is the sign: from 4294967296 upwards 8589934592 is subtracted. So 8589934590 gives
    // -2, while 4294967295 stays positive, which a 32-bit sign extension would turn into -1.
    const Case cases[] = {
        {"0", 0},
        {"1", 1},
        {"4294967295", 4294967295},   // bits 0 to 31
        {"8589934591", -1},           // bits 0 to 32
        {"4294967296", -4294967296},  // bit 32 alone: the lowest difference
        {"8589934590", -2},
    };
    for (const Deliverable& d : kLine) {
        SCOPED_TRACE(d.name);
        startLine(d);
        for (const Case& c : cases) {
            seed("Analyzer_Difference_Status", c.seeded);
            for (int32_t port = 0; port < d.cameras; ++port) {
                // The value 7 is none of the expected answers, so a getter that returns 0 without
                // filling the buffer fails the comparison.
                int64_t value = 7;
                ASSERT_EQ(getRaw(kDifference, &value, port, FG_VALUE_TYPE_INT64), 0);
                EXPECT_EQ(value, c.answer) << c.seeded << " port " << port;
            }
        }
        ASSERT_EQ(failRead("Analyzer_Difference_Status", -79), 0);
        int64_t value = 7;
        EXPECT_EQ(getRaw(kDifference, &value, 0, FG_VALUE_TYPE_INT64), -79);
        EXPECT_EQ(set(kDifference, 1, 0), -12);
    }
}

TEST_F(SignalRouting, GettersRefuseANullBuffer) {
    // A two-camera plug-in makes port 1 valid, so the null buffer is the reason for the refusal.
    startLine(kLine[2]);
    for (int32_t id : {kCameraSource, sourceId(0), polarityId(13), kDigitalOutput, kClear, kDigitalInput, 200422,
                       kDifference}) {
        EXPECT_EQ(getRaw<int32_t>(id, nullptr, 1, kUInt), -2070) << id;
    }
    // The buffer is checked before the design is read; even the ids that read a register leave the
    // journal empty.
    EXPECT_EQ(runtime.journalSize(), 0u);
}

}  // namespace
}  // namespace veko::test::lineio_tests
