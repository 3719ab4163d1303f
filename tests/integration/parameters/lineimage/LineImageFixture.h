// A line-scan plug-in started on the simulated board, on its own design image or on a
// hand-written one, with the journal read as design writes and the port's tree at hand.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EnvironmentGuard.h"
#include "support/ParameterFixture.h"
#include "unit/info/TreeWalk.h"
#include "vsim/tornel5_control.h"

namespace veko::test::lineimage_tests {

// Starts a line-scan plug-in on the simulated board and lets a test compare its behaviour with
// expectations held in a table here. A test picks a row of that table, starts the plug-in through
// the fixture, sets parameters through the exports, then reads the outcome from the runtime's
// journal or from the published parameter tree. The journal is shared state that accumulates, so a
// test clears it just before the action it wants to observe. A start must come before the helpers
// that use the applet handle.
inline constexpr int32_t kDouble = FG_VALUE_TYPE_DOUBLE;

// One line-scan deliverable as these tests see it, written out here rather than taken from
// its record: cameras, colour, simulator pixels per tick (P) and clock bound (Hz), and the
// lookup tables (entries per table, input bits, design tables of one camera).
struct LineDeliverable {
    // In each row lutEntries is 2 to the power of lutInBits (14 bits give 16384, 16 give 65536),
    // and clockBound is pixelFrequencyMaximum in Hz.
    const char* name;
    int32_t cameras;
    bool gray;
    uint32_t pixelsPerTick;
    double clockBound;
    double pixelFrequencyMaximum;  // MHz, as the description publishes it
    uint32_t lutEntries;
    int32_t lutInBits;
    std::vector<const char*> lutContents;
};

// The largest double below 1e9, which turns an exclusive limit into a value that can be compared
// exactly.
inline const double kBelowGiga = std::nextafter(1e9, 0.0);
inline const double kBelowThousand = std::nextafter(1000.0, 0.0);

inline const std::vector<LineDeliverable>& lineDeliverables() {
    // Built once on the first call and kept until exit, so references to its rows stay valid
    // across tests.
    static const std::vector<LineDeliverable> all = {
        {"Korvid", 4, false, 8, kBelowGiga, kBelowThousand, 16384, 14, {"R", "G", "B"}},
        {"Hennox", 4, true, 8, kBelowGiga, kBelowThousand, 16384, 14, {"LookupTable"}},
        {"Wendral", 2, false, 8, kBelowGiga, kBelowThousand, 16384, 14, {"R", "G", "B"}},
        {"Fuxley", 2, true, 12, 1.5e9, 1500.0, 16384, 14, {"LookupTable"}},
        {"Eldmoor", 1, false, 8, kBelowGiga, kBelowThousand, 16384, 14, {"R", "G", "B"}},
        {"Tumbrik", 1, true, 20, 2.5e9, 2500.0, 65536, 16, {"LookupTable"}},
    };
    return all;
}

inline const LineDeliverable& deliverable(const std::string& name) {
    for (const LineDeliverable& d : lineDeliverables())
        if (name == d.name) return d;
    // An unknown name throws, so a misspelt one cannot pass as a loop over nothing.
    throw std::runtime_error("no such deliverable");
}

inline std::string process(int32_t camera, const std::string& path) {
    return "Device1_Process" + std::to_string(camera) + "_" + path;
}

// One successful design write of the journal.
struct DesignWrite {
    std::string name;
    int32_t port;
    int32_t type;
    // Holds at most the first four bytes of what was written; a double needs lastDoubleWrite
    // instead.
    uint32_t value;
    bool operator==(const DesignWrite&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DesignWrite& w) {
    // Printed as signed, so a written -1 reads as -1 and not 4294967295.
    return out << w.name << " port " << w.port << " type " << w.type << " = " << static_cast<int32_t>(w.value);
}

class LineStarted : public Started {
protected:
    const LineDeliverable& startLine(const LineDeliverable& d, int32_t flags = 0) {
        start(d.name, flags);
        return d;
    }
    // Starts `name` on a hand-written design image of tests/fixtures, found as <name>.hap.
    void startOnImage(const char* name, const std::string& fixture, int32_t flags = 0) {
        // The applet was started from the old plug-in, so it goes before that plug-in is replaced.
        applet_.reset();
        plugin_ = std::make_unique<Plugin>(name);
        imageDir_.copyFrom(std::string(VEKO_FIXTURES_DIR) + "/" + fixture, std::string(name) + ".hap");
        char previous[4096];
        // Remembered because the working directory belongs to the whole process and later tests
        // would inherit the change.
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(imageDir_.path().c_str()), 0);
        {
            // Limited to this block, so the variable is set only around the start.
            EnvironmentGuard external("__VEKO_FORCE_EXTERNAL_HAP", "1");
            // Leaves the journal with the writes of this start alone.
            runtime.clearJournal();
            applet_ = std::make_unique<StartedApplet>(*plugin_, flags);
        }
        ASSERT_EQ(chdir(previous), 0);
        ASSERT_TRUE(applet_->started());
    }

    std::vector<DesignWrite> designWrites() const {
        std::vector<DesignWrite> out;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            // Refused sets are skipped, so the result lists only what reached the design.
            if (std::string(call.function) != "Fg_setParameterWithType" || call.result != 0) continue;
            uint32_t value = 0;
            std::memcpy(&value, call.value, std::min<uint32_t>(call.valueSize, sizeof value));
            out.push_back({call.name != nullptr ? call.name : "", call.port, call.type, value});
        }
        return out;
    }
    // Counts refused sets too, so it exceeds designWrites().size() by the number of failures.
    size_t setCalls() const {
        size_t n = 0;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i)
            if (std::string(runtime.entry(i).function) == "Fg_setParameterWithType") ++n;
        return n;
    }
    // The last value written to the design parameter of that name.
    int32_t lastWrite(const std::string& name) const {
        const auto all = writes(name);
        EXPECT_FALSE(all.empty()) << name;
        // The failure is already recorded above; the sentinel only avoids calling back() on an
        // empty list.
        return all.empty() ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(all.back().second);
    }
    double lastDoubleWrite(const std::string& name) const {
        // NaN remains when nothing matches, and as it equals no value, an equality check on the
        // result then fails.
        double value = std::numeric_limits<double>::quiet_NaN();
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) == "Fg_setParameterWithType" && call.result == 0 && call.name != nullptr &&
                name == call.name && call.valueSize == sizeof value)
                std::memcpy(&value, call.value, sizeof value);
        }
        return value;
    }
    const ParameterInfoNode* node(const char* sdkName, int32_t port = 0) const {
        // The tree is requested anew on each call, so limits changed by a preceding set are seen.
        const auto nodes = veko::testing::walkPort(api().Fg_getParameterInfo(applet_->handle(), port));
        const ParameterInfoNode* found = veko::testing::findBySdkName(nodes, sdkName);
        EXPECT_NE(found, nullptr) << sdkName << " on port " << port;
        return found;
    }
    int32_t intMaximum(const char* sdkName, int32_t port = 0) const {
        const ParameterInfoNode* n = node(sdkName, port);
        return n != nullptr ? n->u.integer.maximum : std::numeric_limits<int32_t>::min();
    }
    double doubleMaximum(const char* sdkName, int32_t port = 0) const {
        const ParameterInfoNode* n = node(sdkName, port);
        return n != nullptr ? n->u.floating.maximum : std::numeric_limits<double>::quiet_NaN();
    }
    // Takes the full design name, as process() builds it, and returns the control's own result for
    // the caller to check.
    int32_t failNextSet(const std::string& name, int32_t code = -77, uint32_t nth = 1) {
        return runtimeControl<decltype(&t5sim_failParameterAccess)>("t5sim_failParameterAccess")(
            name.c_str(), T5SIM_ACCESS_SET, nth, code);
    }
    void seed(const std::string& name, const std::string& text) {
        ASSERT_EQ(runtime.seedValue(name.c_str(), text.c_str()), 0) << name;
    }
    std::string getText(int32_t id, int32_t port = 0) {
        // No length goes to the call, so the text and its terminator must fit in 4096 bytes;
        // zeroing keeps the result terminated if nothing is written.
        char text[4096] = {};
        EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, text, port, FG_VALUE_TYPE_STRING), 0);
        return text;
    }
    int32_t setText(int32_t id, const std::string& text, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), id, text.c_str(), port, FG_VALUE_TYPE_STRING);
    }
    // The void pointer hides the record's type from the compiler, so type must match what record
    // points to.
    int32_t setRecord(int32_t id, const void* record, int32_t type, int32_t port = 0) {
        return api().Fg_setParameterWithType(applet_->handle(), id, record, port, type);
    }
    int32_t getRecord(int32_t id, void* record, int32_t type, int32_t port = 0) {
        return api().Fg_getParameterWithType(applet_->handle(), id, record, port, type);
    }

    // A member, so the directory outlasts startOnImage and stays until the fixture is destroyed.
    TempDir imageDir_;
};

}  // namespace veko::test::lineimage_tests
