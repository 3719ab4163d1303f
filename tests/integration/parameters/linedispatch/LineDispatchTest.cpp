// Set and get routing of the line-scan deliverables: refusals and their log lines, the port
// map, the ids the runtime answers, array ids split by type, texts handed out or copied, and
// the descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ParameterFixture.h"

namespace veko::test::linedispatch_tests {
namespace {

// One row per deliverable. The port count gives both the last valid port, processes - 1, and the
// first one without a camera, processes itself.
struct LineDeliverable {
    const char* name;
    int32_t processes;
    bool gray;
    bool lutEnable;
};

// Eldmoor and Tumbrik have one process, so their last port is port 0; only the other rows can show
// that a port other than 0 is honoured.
constexpr LineDeliverable kLine[] = {
    {"Korvid", 4, false, true}, {"Hennox", 4, true, true},   {"Wendral", 2, false, true},
    {"Fuxley", 2, true, true},  {"Eldmoor", 1, false, true}, {"Tumbrik", 1, true, false},
};

void PrintTo(const LineDeliverable& d, std::ostream* os) { printWithProcesses(d.name, d.processes, os); }

// Starts nothing by itself: each test calls start() with its row before it uses the applet's
// handle.
class LineDispatch : public Started, public ::testing::WithParamInterface<LineDeliverable> {};

// The tail of an expected log line, beginning with the quote that closes the parameter name:
// "FG_CAMSTATUS" plus process(3) reads "FG_CAMSTATUS' on process 3!".
std::string process(int32_t p) { return "' on process " + std::to_string(p) + "!"; }

TEST_P(LineDispatch, RefusalsNameTheParameterAndTheProcess) {
    const LineDeliverable& d = GetParam();
    Dispatcher dispatcher;
    start(d.name);
    // Drops what the start-up logged, so that the list compared below holds only the lines of this
    // test.
    dispatcher.clear();
    const int32_t last = d.processes - 1;
    // Two codes are told apart: -12 for a known parameter that cannot be set, -2070 for an id the
    // deliverable does not offer.
    EXPECT_EQ(set(2000, 1, last), -12);        // FG_CAMSTATUS
    EXPECT_EQ(set(24114, 1, 0), -12);          // FG_PARAM_DESCR
    EXPECT_EQ(set(3070, 1, 0), -12);           // FG_NR_OF_PROCESSES, which a get answers
    EXPECT_EQ(set(300200, 1, last), -2070);    // FG_AREATRIGGERMODE: the area trigger unit
    EXPECT_EQ(set(-5, 1, 0), -2070);
    EXPECT_EQ(set(1000001, 1, 0), -2070);      // a register id while direct register access is off
    // A port without a camera process: the code and no line, whatever the id.
    EXPECT_EQ(set(2000, 1, d.processes), -2070);
    // Id 600 is a parameter that a camera port does have, so here the port alone causes the
    // refusal. In the same way the read-only id 2000 above gives -2070 on this port and not -12.
    EXPECT_EQ(set(600, 1000, d.processes), -2070);
    int32_t status = 0;
    get(300200, 0, &status);
    EXPECT_EQ(status, -2070);
    get(110075, last, &status);  // FG_SOFTWARETRIGGER_IS_BUSY: area only
    EXPECT_EQ(status, -2070);
    get(100, d.processes, &status);
    EXPECT_EQ(status, -2070);
    // Eight lines in call order: six from the sets and two from the gets on existing ports. The
    // two sets and the get on port d.processes add none. Read-only parameters appear by name,
    // unknown ids as the number.
    EXPECT_EQ(dispatcher.lines(), (std::vector<std::string>{
                                      "trying to set read-only SDK parameter 'FG_CAMSTATUS" + process(last),
                                      "trying to set read-only SDK parameter 'FG_PARAM_DESCR" + process(0),
                                      "trying to set read-only SDK parameter 'FG_NR_OF_PROCESSES" + process(0),
                                      "trying to set unknown SDK parameter '300200" + process(last),
                                      "trying to set unknown SDK parameter '-5" + process(0),
                                      "trying to set unknown SDK parameter '1000001" + process(0),
                                      "trying to get unknown SDK parameter '300200" + process(0),
                                      "trying to get unknown SDK parameter '110075" + process(last),
                                  }));
    // The process count answers on any port, before the port is looked at.
    EXPECT_EQ(get(3070, 9), d.processes);
    EXPECT_EQ(get(3070, 0), d.processes);
}

TEST_P(LineDispatch, ColourAndEnableParametersFollowTheDeliverable) {
    const LineDeliverable& d = GetParam();
    start(d.name);
    int32_t status = 0;
    // Gray deliverables have one table and no white balance; the colour ones the reverse.
    ArrayElementRecord element{0, 0};
    // Both sides are bools, so the call has to succeed on gray deliverables and fail on colour
    // ones, with whatever code.
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), 300001, &element, 0, FG_VALUE_TYPE_UINT32) == 0, d.gray);
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), 300009, &element, 0, FG_VALUE_TYPE_UINT32) == 0, !d.gray);
    double gain = 0.0;
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), 13000, &gain, 0, FG_VALUE_TYPE_DOUBLE) == 0, !d.gray);
    get(12030, 0, &status);
    EXPECT_EQ(status == 0, d.lutEnable) << status;
    // The set must be accepted exactly where the get above is answered.
    EXPECT_EQ(set(12030, 0, 0) == 0, d.lutEnable);
}

TEST_P(LineDispatch, RuntimeOwnedIdsGoToTheRuntimeWithTheCallersPortAndType) {
    const LineDeliverable& d = GetParam();
    start(d.name);
    // The last port, so that with several cameras a call passed on with port 0 in place of the
    // caller's would fail the check.
    const int32_t port = d.processes - 1;
    for (const int32_t id : {601, 3050, 3060, 3080, 3090, 5210}) {
        SCOPED_TRACE(id);
        // Cleared for each id, which leaves only the calls of this round in the journal.
        runtime.clearJournal();
        int64_t value = 0;
        // The result is ignored on purpose: the test looks at how the call arrives in the journal,
        // not at what the runtime answers.
        api().Fg_getParameterWithType(applet_->handle(), id, &value, port, FG_VALUE_TYPE_UINT64);
        bool seen = false;
        for (uint32_t i = 0; i < runtime.journalSize(); ++i) {
            const T5SimCall call = runtime.entry(i);
            if (std::string(call.function) != "Fg_getParameterWithType" || call.id != id) continue;
            // Without this flag the loop would pass with nothing checked if the call never reached
            // the runtime.
            seen = true;
            EXPECT_EQ(call.port, port);
            EXPECT_EQ(call.type, FG_VALUE_TYPE_UINT64);
        }
        EXPECT_TRUE(seen);
        // A set is refused here, not forwarded.
        EXPECT_EQ(set(id, 1, port), -12);
    }
    // The runtime's failure comes back as the call's result.
    runtime.failCall("Fg_getParameterWithType", 0, -2071);
    int32_t value = 0;
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), 601, &value, 0, FG_VALUE_TYPE_UINT32), -2071);
}

TEST_P(LineDispatch, TextsAreHandedOutOrCopied) {
    const LineDeliverable& d = GetParam();
    start(d.name);
    for (const int32_t id : {24010, 24108, 900000}) {  // FG_APPLET_ID, FG_HAP_FILE, FG_DEBUGFILE
        SCOPED_TRACE(id);
        // With the handed-out type the call stores a pointer in the caller's variable, so the
        // address of the pointer is passed; with the string type below, the caller's own buffer
        // is.
        char* first = nullptr;
        char* second = nullptr;
        ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, &first, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
        ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, &second, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
        ASSERT_NE(first, nullptr);
        // Two reads must give two separate texts, since each is released on its own below.
        EXPECT_NE(first, second);
        // Sized to the text plus its terminator and filled with 'x', so that a terminator the call
        // did not write is not hidden by a zero already there.
        std::vector<char> copied(std::strlen(first) + 1, 'x');
        ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, copied.data(), 0, FG_VALUE_TYPE_STRING), 0);
        EXPECT_STREQ(copied.data(), first);
        // Each text goes back with the id and type it was read with; the copied one needs no
        // release, as the vector owns it.
        EXPECT_EQ(api().Fg_freeParameterStringWithType(applet_->handle(), id, first, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
        EXPECT_EQ(api().Fg_freeParameterStringWithType(applet_->handle(), id, second, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    }
    // A number read with type 22 is written as the number.
    int64_t width = -1;
    // The variable has 64 bits because this type otherwise stores a pointer in it. The start value
    // -1 cannot be mistaken for an answer of 0, and the comparison uses only the low 32 bits.
    ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), 600, &width, 0, FG_VALUE_TYPE_HANDED_OUT_STRING), 0);
    EXPECT_EQ(static_cast<int32_t>(width), get(600, 0));
}

TEST_P(LineDispatch, DescriptionsOfTheAddressedProcess) {
    const LineDeliverable& d = GetParam();
    start(d.name);
    // Used in both directions: it carries the parameter name in and the description out, so the
    // name has to be copied in again before each call.
    char buffer[881] = {};
    std::strcpy(buffer, "FG_LINEPERIODE");
    ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), 24114, buffer, d.processes - 1, FG_VALUE_TYPE_STRING), 0);
    // A lone "-" is the answer for a name without a description, so a real one must be longer than
    // that.
    EXPECT_GT(std::strlen(buffer), 1u);
    EXPECT_STRNE(buffer, "-");
    for (const char* absent : {"FG_AREATRIGGERMODE", "", "FG_NOTHING"}) {
        // Clears the previous answer, so that nothing of it can pass for the next one.
        std::memset(buffer, 0, sizeof buffer);
        std::strcpy(buffer, absent);
        // An unknown or empty name is no error: the call still returns 0 and the text "-" tells
        // the caller.
        ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), 24114, buffer, 0, FG_VALUE_TYPE_STRING), 0);
        EXPECT_STREQ(buffer, "-") << absent;
    }
    // The longest description fills the buffer exactly.
    size_t longest = 0;
    for (int32_t i = 0; i < api().Fg_getNrOfParameter(applet_->handle()); ++i) {
        std::memset(buffer, 0, sizeof buffer);
        const char* name = api().Fg_getParameterName(applet_->handle(), i);
        // strcpy needs room for the terminator, so names of up to 880 characters are tried; longer
        // ones and null are passed over.
        if (name == nullptr || std::strlen(name) >= sizeof buffer) continue;
        std::strcpy(buffer, name);
        ASSERT_EQ(api().Fg_getParameterWithType(applet_->handle(), 24114, buffer, 0, FG_VALUE_TYPE_STRING), 0);
        longest = std::max(longest, std::strlen(buffer));
    }
    // An upper limit: 880 characters plus the terminator make the 881 bytes of the buffer.
    EXPECT_LE(longest + 1, sizeof buffer);
}

TEST_P(LineDispatch, LookupTableValuesSplitByBlockType) {
    const LineDeliverable& d = GetParam();
    start(d.name);
    // Gray and colour deliverables keep their tables under different ids, and an id of the other
    // kind would be refused.
    const int32_t id = d.gray ? 300001 : 300010;
    const int32_t port = d.processes - 1;
    // One element for every type but 0x1000 (0x1002 included).
    for (const int32_t type : {FG_VALUE_TYPE_UINT32, FG_VALUE_TYPE_ARRAY_ELEMENT}) {
        SCOPED_TRACE(type);
        // The value comes first, then the index: this writes 7 to element 5.
        ArrayElementRecord element{7, 5};
        EXPECT_EQ(api().Fg_setParameterWithType(applet_->handle(), id, &element, port, type), 0);
        // Starts with the value 0 at the same index, so the 7 has to come from the call.
        ArrayElementRecord read{0, 5};
        EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, &read, port, type), 0);
        EXPECT_EQ(read.value, 7u);
    }
    // A block with type 0x1000.
    std::vector<uint32_t> values{9, 8, 7, 6};
    // The record only points to the numbers, so the vector must live until the call returns.
    ArrayBlockRecord block{FG_VALUE_TYPE_UINT32, 0, 4, 0, values.data()};
    EXPECT_EQ(api().Fg_setParameterWithType(applet_->handle(), id, &block, port, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    std::vector<uint32_t> read(4, 0);
    // Only the target changes; the rest of the record stays, so the get covers the same four
    // elements as the set. They start as zeros and must come back as 9, 8, 7, 6.
    block.values = read.data();
    EXPECT_EQ(api().Fg_getParameterWithType(applet_->handle(), id, &block, port, FG_VALUE_TYPE_ARRAY_BLOCK), 0);
    EXPECT_EQ(read, values);
}

// Runs each test once per row, with the deliverable's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Deliverables, LineDispatch, ::testing::ValuesIn(kLine),
                         [](const ::testing::TestParamInfo<LineDeliverable>& info) { return info.param.name; });

}  // namespace
}  // namespace veko::test::linedispatch_tests
