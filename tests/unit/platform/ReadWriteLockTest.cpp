// Read-write lock, spin lock guard and the guarded singleton.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "templates/patterns/GuardedSingleton.h"
#include "templates/platform/ReadWriteLock.h"
#include "templates/platform/SpinLockVariableGuard.h"

namespace {

using veko::templates::patterns::GuardedSingleton;
using veko::templates::platform::ReadWriteLock;
using veko::templates::platform::ReadWriteLockGuard;
using veko::templates::platform::SpinLockVariableGuard;
using veko::templates::platform::SpinLockWord;

// Makes threads meet at chosen points, so that a locking error shows as a hang, a wrong order or a
// wrong count. A latch proves that read holds overlap, the count of waiting writers tells when a
// writer has queued, and plain increments add up only if the spin lock excludes other threads.
// Guards hold from construction to the end of their scope, so the braces mark how long a lock is
// held. The singleton's counters are static and cover the whole process.
TEST(ReadWriteLock, ReadersHoldTogether) {
    ReadWriteLock lock;
    constexpr int kReaders = 4;
    // Every reader waits inside its hold for all others: only concurrent holds get past.
    std::latch allInside(kReaders);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&] {
            ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Read);
            allInside.arrive_and_wait();
        });
    }
    for (auto& reader : readers) reader.join();
}

TEST(ReadWriteLock, WaitingWriterGoesBeforeNewReaders) {
    ReadWriteLock lock;
    std::mutex orderLock;
    std::vector<std::string> order;
    // Called inside a hold, so the list shows the order in which holds were granted. It needs its
    // own mutex because the main thread reads the list while the others run.
    auto note = [&](const char* who) {
        std::lock_guard<std::mutex> hold(orderLock);
        order.emplace_back(who);
    };

    lock.readLock();
    lock.readLock();  // two readers, held by this thread on behalf of two holders
    std::thread writer([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Write);
        note("writer");
    });
    while (lock.waitingWriterCount() == 0) std::this_thread::yield();
    // Started only once the writer is counted as waiting, and while read holds are still in force.
    // A lock that favoured readers could let this thread in first.
    std::thread lateReader([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Read);
        note("reader");
    });

    lock.unlock();
    {
        std::lock_guard<std::mutex> hold(orderLock);
        EXPECT_TRUE(order.empty()) << "the writer must wait for the last reader";
    }
    // Ends the last read hold, which lets the writer in and the late reader after it.
    lock.unlock();
    writer.join();
    lateReader.join();
    EXPECT_EQ(order, (std::vector<std::string>{"writer", "reader"}));
}

TEST(ReadWriteLock, GuardWithUnknownModeTakesNothing) {
    ReadWriteLock lock;
    { ReadWriteLockGuard guard(&lock, 3); }
    // Had the guard given back a hold it never took, the counters would be off and this would hang.
    ReadWriteLockGuard writer(&lock, ReadWriteLockGuard::Write);
}

TEST(SpinLockVariableGuard, ExcludesOtherThreads) {
    for (bool withOwner : {false, true}) {
        // Static, so the second round starts with the words the first one left; the zero checks
        // below show that they were released.
        static SpinLockWord lockWord{0};
        static SpinLockWord ownerWord{0};
        int counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    SpinLockVariableGuard guard(&lockWord, withOwner ? &ownerWord : nullptr);
                    // A plain int on purpose: 4 threads times 2000 rounds reach 8000 only if no
                    // two increments overlap.
                    ++counter;
                }
            });
        }
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(counter, 8000) << "owner word: " << withOwner;
        EXPECT_EQ(lockWord.load(), 0u);
        EXPECT_EQ(ownerWord.load(), 0u);
    }
}

TEST(SpinLockVariableGuard, NestedWithOwnerWordKeepsTheOuterHold) {
    SpinLockWord lockWord{0};
    SpinLockWord ownerWord{0};
    {
        SpinLockVariableGuard outer(&lockWord, &ownerWord);
        EXPECT_TRUE(outer.tookLock());
        EXPECT_NE(ownerWord.load(), 0u);
        {
            SpinLockVariableGuard inner(&lockWord, &ownerWord);
            // The inner guard finds its own thread in the owner word and takes nothing, so its end
            // must not release the lock: the word still reads 1 afterwards.
            EXPECT_FALSE(inner.tookLock());
        }
        EXPECT_EQ(lockWord.load(), 1u);
    }
    EXPECT_EQ(lockWord.load(), 0u);
    EXPECT_EQ(ownerWord.load(), 0u);
}

class Counted : public GuardedSingleton<Counted> {
public:
    void init() override {
        ++inits;
        // Asks for the instance while it is still being set up; this must return the same object
        // without blocking or creating another.
        fromInit = instance();
    }
    static inline std::atomic<int> constructions{0};
    static inline std::atomic<int> inits{0};
    Counted* fromInit = nullptr;

private:
    // The base class creates the object, so it needs access to the private constructor.
    friend class GuardedSingleton<Counted>;
    Counted() { ++constructions; }
};

TEST(GuardedSingleton, CreatedOnceUnderContention) {
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<Counted*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Holds every thread until all eight have arrived, so that the first calls to
            // instance() collide.
            start.arrive_and_wait();
            // Each thread writes only its own slot, and the slots are read after the joins, so no
            // lock is needed.
            seen[i] = Counted::instance();
        });
    }
    for (auto& thread : threads) thread.join();
    for (Counted* instance : seen) EXPECT_EQ(instance, seen.front());
    EXPECT_EQ(Counted::constructions.load(), 1);
    EXPECT_EQ(Counted::inits.load(), 1);
    // instance() from inside init() got the instance being initialised.
    EXPECT_EQ(seen.front()->fromInit, seen.front());
    // The location is the address of the stored pointer, not of the object, hence the extra level
    // in the cast.
    EXPECT_EQ(*static_cast<Counted**>(seen.front()->instanceLocation()), seen.front());
}

}  // namespace
