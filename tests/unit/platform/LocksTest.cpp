// Critical section, generic lock guards and the recursive mutex.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "templates/platform/CriticalSection.h"
#include "templates/platform/RecursiveMutex.h"

namespace {

using veko::templates::patterns::GenericLock;
using veko::templates::patterns::GenericLockGuard;
using veko::templates::platform::CriticalSection;
using veko::templates::platform::CriticalSectionGuard;
using veko::templates::platform::RecursiveMutex;
using veko::templates::platform::RecursiveMutexGuard;

// Checks that the critical section and its guards keep other threads out, and that misuse is
// noticed without changing who holds the lock. Misuse in a direct call throws std::logic_error,
// while misuse found in a destructor goes to a reporter, which here appends its text to this list.
// Whether a lock is free is asked from a second thread, because the holder's own thread cannot
// tell. The recursive mutex at the end, in contrast, allows nested entry on one thread.
std::vector<std::string> reported;
// Stores a copy of the text, so it stays readable after the lock that caused the report is gone.
void recordReport(const char* text) { reported.emplace_back(text); }

// Installs a reporter that collects lock-misuse texts for one test.
class ReportCollector {
public:
    // The list is emptied first, so what it holds later was reported during this test.
    ReportCollector() {
        reported.clear();
        veko::templates::patterns::setLockMisuseReporter(&recordReport);
    }
    ~ReportCollector() { veko::templates::patterns::setLockMisuseReporter(nullptr); }
};

// Whether another thread can take the section right now.
bool freeForOtherThread(CriticalSection& section) {
    // A plain bool is enough: it is read only after join, when the other thread has finished
    // writing. tryLock does not wait, and a section that was taken is given back at once, so the
    // question changes nothing.
    bool took = false;
    std::thread other([&] {
        took = section.tryLock();
        if (took) section.unlock();
    });
    other.join();
    return took;
}

// Gives the text of the std::logic_error the action throws, or an empty string when it throws
// nothing, so a missing error shows up as a wrong text. Other exceptions pass through.
std::string logicErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(GenericLock, MisuseGivesItsText) {
    ReportCollector collector;
    struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* text;
    };
    const Case cases[] = {
        {"second entry by the holder",
         [] {
             CriticalSection section;
             section.enter();
             std::string text = logicErrorOf([&] { section.enter(); });
             // Ends the first entry, which the failed second one left in place. Without it the
             // destructor would report a lock still held.
             section.leave();
             return text;
         },
         "GenericLock object got lock but is already marked as locked"},
        {"leave without a hold",
         [] {
             CriticalSection section;
             return logicErrorOf([&] { section.leave(); });
         },
         "GenericLock::leave() called with lock not held"},
        {"destroyed while held (reported, not thrown)",
         [] {
             // Created with new so that the case itself decides when the section is destroyed,
             // here while it is held.
             auto* section = new CriticalSection;
             section->enter();
             delete section;
             // back() must not be called on an empty list, so no report gives an empty text and
             // fails the comparison.
             return reported.empty() ? std::string() : reported.back();
         },
         "GenericLock object destroyed with lock still held"},
        {"guard ends after its lock was left (reported, not thrown)",
         [] {
             CriticalSection section;
             {
                 CriticalSectionGuard guard(section);
                 // Takes the hold away from the guard, whose destructor then leaves a second time
                 // at the end of the block.
                 section.leave();
             }
             return reported.empty() ? std::string() : reported.back();
         },
         "GenericLock::leave() called with lock not held"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.text) << c.name;
    }
}

// A refused leave must not alter the recorded state, or the following enter would look like a
// second entry or the section would stay taken.
TEST(GenericLock, LeaveWithoutHoldChangesNothing) {
    CriticalSection section;
    EXPECT_THROW(section.leave(), std::logic_error);
    // Still free: the next entry is a first entry, not a re-entry.
    EXPECT_NO_THROW(section.enter());
    EXPECT_NO_THROW(section.leave());
    EXPECT_TRUE(freeForOtherThread(section));
}

TEST(GenericLock, ReentryKeepsTheOuterHold) {
    CriticalSection section;
    section.enter();
    EXPECT_THROW(section.enter(), std::logic_error);
    EXPECT_FALSE(freeForOtherThread(section));

    // Atomic because both threads use these flags while running, with no join in between.
    std::atomic<bool> otherTrying{false};
    std::atomic<bool> otherEntered{false};
    std::thread other([&] {
        otherTrying = true;
        section.enter();
        otherEntered = true;
        section.leave();
    });
    // The other thread is on its way in: a fixed number of turns to get past the hold.
    while (!otherTrying) std::this_thread::yield();
    for (int turn = 0; turn < 1000; ++turn) std::this_thread::yield();
    // Checked while this thread still holds the section: the failed second entry must not have
    // released it.
    EXPECT_FALSE(otherEntered);
    // Must come before the join, since the other thread waits in enter until the section is free.
    section.leave();
    other.join();
    EXPECT_TRUE(otherEntered);
    EXPECT_TRUE(freeForOtherThread(section));
}

// The counter is a plain int protected only by the guard. Four threads add 2000 each, so a lost
// update would leave the sum below 8000.
TEST(GenericLock, GuardsSerialiseThreads) {
    CriticalSection section;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                CriticalSectionGuard guard(section);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 8000);
}

TEST(GenericLock, FailedNestedGuardReleasesNothing) {
    CriticalSection section;
    {
        CriticalSectionGuard outer(section);
        // The inner constructor throws, so no inner guard exists and its destructor does not run.
        // The hold therefore remains with the outer guard alone.
        EXPECT_THROW(CriticalSectionGuard inner(section), std::logic_error);
        EXPECT_FALSE(freeForOtherThread(section));
    }
    EXPECT_TRUE(freeForOtherThread(section));
}

// Counts calls, to see what a guard does with a lock it owns.
class CountingLock : public GenericLock {
public:
    // The count is kept outside the object, so it can still be read after the guard has deleted
    // the lock.
    explicit CountingLock(int* destroyed) : destroyed_(destroyed) {}
    ~CountingLock() override { ++*destroyed_; }
    void lock() override { ++locks; }
    // Says yes without counting, so locks counts only calls of lock().
    bool tryLock() override { return true; }
    void unlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;

private:
    int* destroyed_;
};

TEST(GenericLock, OwningGuardDestroysTheLockAfterLeaving) {
    int destroyed = 0;
    CountingLock kept(&destroyed);
    { GenericLockGuard guard(&kept, false); }
    EXPECT_EQ(kept.locks, 1);
    EXPECT_EQ(kept.unlocks, 1);
    // The lock is still in scope here, so a count of 0 shows that a guard created with false
    // leaves the lock to its owner.
    EXPECT_EQ(destroyed, 0);

    { GenericLockGuard guard(new CountingLock(&destroyed), true); }
    EXPECT_EQ(destroyed, 1);
}

TEST(RecursiveMutex, NestedGuardsOnOneThread) {
    RecursiveMutex mutex;
    {
        RecursiveMutexGuard a(&mutex);
        RecursiveMutexGuard b(&mutex);
        RecursiveMutexGuard c(&mutex);
        // The depth counts entries, one for each guard: three on the same thread, without
        // blocking.
        EXPECT_EQ(mutex.depth(), 3);
    }
    EXPECT_EQ(mutex.depth(), 0);
    // Run on another thread, because this one could enter again even if a guard had left the mutex
    // held.
    auto other = std::async(std::launch::async, [&] { RecursiveMutexGuard guard(&mutex); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
