// Applets of one deliverable started and freed on two threads at once, on a freshly loaded
// plug-in: the deliverable's tables are built by whichever start comes first and shared by
// both, while each start adds its own registers. Meant for the ThreadSanitizer build; every
// applet must answer as one started alone.
#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/AppletHost.h"
#include "support/EnvironmentGuard.h"

namespace veko::test::sharedtables_tests {
namespace {

constexpr int32_t kParamDescr = 24114;
constexpr int32_t kCharPointer = 6;

// What the name, index, event and description exports answer for one started applet.
struct Answers {
    // The vectors run in parallel: entry i of names, idsByIndex and idsByName belongs to parameter
    // index i, while descriptions holds one entry per port for each index, so index i on port p is
    // at i * ports + p.
    int32_t count = 0;
    std::vector<std::string> names;
    std::vector<int32_t> idsByIndex, idsByName;
    std::vector<std::string> eventNames;  // per bit, "" for none
    std::vector<uint64_t> eventMasks;     // of those names
    std::vector<std::string> descriptions;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further changes.
    bool operator==(const Answers&) const = default;
};

// Building a std::string from a null pointer is undefined, so null becomes "" and then compares
// equal to an empty answer.
std::string text(const char* value) { return value != nullptr ? value : ""; }

Answers answersOf(const Plugin& plugin, StartedApplet& applet, uint32_t ports) {
    const AppletExports& api = plugin.api;
    void* h = applet.handle();
    Answers a;
    a.count = api.Fg_getNrOfParameter(h);
    for (int32_t index = 0; index < a.count; ++index) {
        a.names.push_back(text(api.Fg_getParameterName(h, index)));
        a.idsByIndex.push_back(api.Fg_getParameterId(h, index));
        a.idsByName.push_back(api.Fg_getParameterIdByName(h, a.names.back().c_str()));
        for (uint32_t port = 0; port < ports; ++port) {
            // The buffer goes both ways: it carries the parameter name in and the description out.
            // It starts zeroed and at most 4095 characters are copied, so the name stays
            // terminated.
            std::vector<char> buffer(4096, '\0');
            std::strncpy(buffer.data(), a.names.back().c_str(), buffer.size() - 1);
            // A failed query is recorded as a value, so a port that fails in one applet and
            // answers in another shows up as a difference.
            a.descriptions.push_back(api.Fg_getParameterWithType(h, kParamDescr, buffer.data(), port, kCharPointer) == 0
                                         ? std::string(buffer.data())
                                         : "<failed>");
        }
    }
    for (uint32_t bit = 0; bit < 64; ++bit) {
        // The 64-bit one matters: shifting a plain int would be undefined for the upper bits.
        a.eventNames.push_back(text(api.Fg_getEventName(h, uint64_t{1} << bit)));
        a.eventMasks.push_back(api.Fg_getEventMask(h, a.eventNames.back().c_str()));
    }
    return a;
}

struct Case {
    const char* deliverable;
    uint32_t ports;
    bool directRegisterAccess;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.deliverable << " (" << c.ports << " ports" << (c.directRegisterAccess ? ", with registers)" : ")");
}

class SharedTables : public ::testing::TestWithParam<Case> {};

TEST_P(SharedTables, TwoThreadsStartAndFreeAppletsOfOneDeliverable) {
    const Case& c = GetParam();
    // Constructed before the plug-in is loaded and destroyed after it, so the setting spans every
    // start in the test.
    EnvironmentGuard dra("VEKO_ENABLE_DRA", c.directRegisterAccess ? "1" : nullptr);
    Runtime runtime;
    Plugin plugin(c.deliverable);
    ASSERT_NE(plugin.api.Std_entry, nullptr);

    constexpr int kThreads = 2;
    constexpr int kStarts = 2;
    // The outer vector is sized before the threads run and each thread appends only to its own
    // element, so no lock is needed.
    std::vector<std::vector<Answers>> seen(kThreads);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            go.arrive_and_wait();  // the first starts of the plug-in race for the shared build
            for (int i = 0; i < kStarts; ++i) {
                StartedApplet applet(plugin, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(0x100 + t)));
                // A failed start ends the thread early; the size check after the join reports it
                // as fewer than kStarts answers.
                if (!applet.started()) return;
                seen[static_cast<size_t>(t)].push_back(answersOf(plugin, applet, c.ports));
            }
        });
    }
    for (auto& thread : threads) thread.join();

    // The reference applet uses the same loaded plug-in after the race, so its answers are also
    // checked on their own before they serve as the expectation.
    StartedApplet alone(plugin);
    ASSERT_TRUE(alone.started());
    const Answers expected = answersOf(plugin, alone, c.ports);
    // Must stay fatal: front() and back() below need a non-empty list.
    ASSERT_GT(expected.count, 150);
    EXPECT_EQ(expected.names.front(), "FG_TIMEOUT");
    EXPECT_EQ(expected.idsByIndex, expected.idsByName);
    EXPECT_NE(expected.eventMasks, std::vector<uint64_t>(64, 0));
    // rfind with position 0 matches only at the start, making this a prefix test on the last
    // listed name.
    const bool registersListed = expected.names.back().rfind("DRA_", 0) == 0;
    EXPECT_EQ(registersListed, c.directRegisterAccess);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(kStarts)) << "thread " << t;
        for (const Answers& answers : seen[static_cast<size_t>(t)]) EXPECT_TRUE(answers == expected) << "thread " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, SharedTables,
                         ::testing::Values(Case{"Tovika", 4, false}, Case{"Zumbrel", 2, true},
                                           Case{"Korvid", 4, true}, Case{"Tumbrik", 1, false}),
                         [](const auto& info) {
                             // Suffixes must be unique within the suite; the Zumbrel case becomes
                             // "ZumbrelWithRegisters", Tovika stays "Tovika".
                             return std::string(info.param.deliverable) +
                                    (info.param.directRegisterAccess ? "WithRegisters" : "");
                         });

}  // namespace
}  // namespace veko::test::sharedtables_tests
