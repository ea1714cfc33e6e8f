#include "port/win32/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using port::AutoResetEvent;

// Yields until the condition holds; the tests wait for states, never for times.
template <class Condition>
void YieldUntil(Condition condition)
{
    while (!condition()) std::this_thread::yield();
}

TEST(AutoResetEventTest, ASignalWithoutWaiterStaysPendingAndSignalsDoNotCount)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.IsSignalled()) << "starts unsignalled";
    EXPECT_FALSE(event.TryWait());

    event.Set();
    event.Set();
    EXPECT_TRUE(event.IsSignalled());
    event.Wait();  // returns at once
    EXPECT_FALSE(event.IsSignalled()) << "the wait took the signal: two sets are one";
    EXPECT_FALSE(event.TryWait());

    event.Set();
    EXPECT_TRUE(event.TryWait());
    EXPECT_FALSE(event.TryWait());
}

TEST(AutoResetEventTest, OneSetReleasesExactlyOneWaiter)
{
    AutoResetEvent event;
    std::atomic<int> released{0};
    std::thread first([&] {
        event.Wait();
        ++released;
    });
    std::thread second([&] {
        event.Wait();
        ++released;
    });
    YieldUntil([&] { return event.GetWaiterCount() == 2; });

    event.Set();
    YieldUntil([&] { return released.load() == 1; });
    // The released waiter took the signal, so the other has nothing to wake for.
    EXPECT_FALSE(event.IsSignalled());
    EXPECT_EQ(event.GetWaiterCount(), 1u);

    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(event.IsSignalled());
}

TEST(AutoResetEventTest, ATimedWaitTakesASignalOrGivesUpWithoutOne)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(0)) << "nothing pending";
    EXPECT_FALSE(event.WaitFor(1)) << "nobody signals: the wait gives up";
    EXPECT_EQ(event.GetWaiterCount(), 0u);

    event.Set();
    EXPECT_TRUE(event.WaitFor(60000)) << "a pending signal returns at once";
    EXPECT_FALSE(event.IsSignalled()) << "and is taken";

    // A signal given while the timed wait blocks releases it long before its bound.
    std::atomic<bool> released{false};
    std::thread waiter([&] { released = event.WaitFor(60000); });
    YieldUntil([&] { return event.GetWaiterCount() == 1; });
    event.Set();
    waiter.join();
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(event.IsSignalled());
}

}  // namespace
