/*
 * Drives a timer component by hand, so elapsed time is exactly what each test feeds in. A
 * registration waits in a queue until the next update pass takes it in, and that pass then
 * advances, completes or drops the timer. The tests share one fixture that starts a frame on the
 * clock before running the pass. They cover both clocks, long frames, pausing, cancelling,
 * destroyed owners, registration from a callback and callbacks that throw.
 */
#include "game/foundation/TimerComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/Frames.h"

#include <gtest/gtest.h>

using Tessary2::Timer;
using Tessary2::TimerComponent;

namespace {

struct TimerTest : ::testing::Test {
    tess::test::Frames frames;
    // Built from the root of frames, so frames has to stay declared above it: members are
    // initialised in declaration order.
    TimerComponent* timers = frames.Root().CreateChild("Timers")->AddComponent<TimerComponent>();
    // Runs one frame of `seconds` in both clocks.
    void Frame(double seconds = tess::Time::kFrameSeconds)
    {
        // The clock must move before the pass, because the timers read the time that BeginFrame
        // has just set.
        tess::Time::BeginFrame(seconds);
        timers->UpdateAllTimers();
    }
};

TEST_F(TimerTest, ZeroSecondTimerFiresInTheFirstPassAfterRegistering)
{
    int fired = 0;
    timers->Register(0, [&] { ++fired; });
    timers->UpdateAllTimers();  // same frame, registered before the pass
    EXPECT_EQ(fired, 1);
    // A second pass shows that the one-shot was removed after firing, not merely skipped.
    Frame();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timers->Timers().empty());
}

TEST_F(TimerTest, RealTimeKeepsGoingWhileGameTimeIsStopped)
{
    // With the scale at 0 the game clock adds nothing, so of two otherwise equal one-second
    // repeaters the real-time one fires three times in 200 frames and the other stays at 0.
    tess::Time::SetScale(0);
    int real = 0, game = 0;
    timers->Register(1, [&] { ++real; }, nullptr, true, true);
    timers->Register(1, [&] { ++game; }, nullptr, true, false);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(real, 3);
    EXPECT_EQ(game, 0);
    // The scale is static state that outlives the fixture, so it is put back for the tests that
    // follow.
    tess::Time::SetScale(1);
}

TEST_F(TimerTest, LongFrameFiresARepeatingTimerOnceAndRestartsFromIt)
{
    int fired = 0;
    std::vector<float> elapsed;
    auto timer = timers->Register(1, [&] { ++fired; }, [&](float e) { elapsed.push_back(e); }, true, true);
    // Three whole periods fit into 3.5 s, yet one pass fires once and the remaining 2.5 s are
    // dropped. The next period starts at this frame, so 0.5 s is too little and 0.5 + 0.5 s fires
    // again.
    Frame(3.5);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(elapsed.back(), 1);  // reported as the full duration
    EXPECT_NEAR(timer->GetTimeElapsed(), 0, 1e-4);
    Frame(0.5);
    EXPECT_EQ(fired, 1);
    Frame(0.5);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, PauseHoldsTheCountAndCancelEndsIt)
{
    int fired = 0;
    auto timer = timers->Register(1, [&] { ++fired; }, nullptr, false, true);
    Frame(0.5);
    timers->Pause(timer);
    // These 2.5 s pass while paused and must not count. After the resume the count goes on from
    // 0.5: 0.8 is still short, 1.1 completes.
    for (int i = 0; i < 5; ++i) Frame(0.5);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(timer->GetTimeElapsed(), 0.5, 1e-3);
    timers->Resume(timer);
    Frame(0.3);
    EXPECT_EQ(fired, 0);
    Frame(0.3);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->IsCompleted);

    auto paused = timers->Register(1, [&] { ++fired; }, nullptr, false, true);
    Frame();
    paused->Pause();
    paused->Cancel();
    // Resuming after a cancel must not revive the timer. The cancel also ends the paused state,
    // and a 2 s frame then leaves fired at 1.
    paused->Resume();
    EXPECT_TRUE(paused->IsCancelled());
    EXPECT_FALSE(paused->IsPaused());
    Frame(2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timers->Timers().empty());
    timers->Cancel(nullptr);  // ignored
}

TEST_F(TimerTest, DestroyedOwnerEndsTheTimerWithoutFiring)
{
    auto* owner = frames.Root().CreateChild("Owner");
    int fired = 0;
    // The last argument ties the timer to a node. The node is destroyed after one frame, before
    // the 0.1 s are up, and the later frames would be enough to fire if the owner were ignored.
    timers->Register(0.1f, [&] { ++fired; }, nullptr, false, false, owner);
    Frame();
    owner->Destroy();
    frames.Step();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timers->Timers().empty());
}

TEST_F(TimerTest, TimerRegisteredFromACallbackJoinsNextFrame)
{
    std::shared_ptr<Timer> inner;
    int innerUpdates = 0;
    // The callback registers while the pass is still running. The new timer stays queued, so the
    // list is empty after this pass and its first update comes with the next frame.
    timers->Register(0, [&] { inner = timers->Register(10, nullptr, [&](float) { ++innerUpdates; }); });
    timers->UpdateAllTimers();
    ASSERT_TRUE(inner);
    EXPECT_EQ(innerUpdates, 0);
    EXPECT_EQ(timers->Timers().size(), 0u);
    Frame();
    EXPECT_EQ(innerUpdates, 1);
}

TEST_F(TimerTest, CancelAllDropsQueuedRegistrationsUncancelled)
{
    auto running = timers->Register(5, nullptr);
    // This pass moves the first timer out of the queue; the second is registered afterwards and is
    // still queued when everything is cancelled.
    timers->UpdateAllTimers();
    auto queued = timers->Register(5, nullptr);
    timers->CancelAllTimers();
    EXPECT_TRUE(running->IsCancelled());
    // A dropped registration is told nothing: it is neither cancelled nor completed, even after 10
    // s, so code holding it cannot learn from these flags that it is dead.
    EXPECT_FALSE(queued->IsCancelled());
    Frame(10);
    EXPECT_FALSE(queued->IsCompleted);  // never updated
}

TEST_F(TimerTest, ThrowingCallbackStillCompletesAndTheOthersRun)
{
    int exceptions = 0;
    tess::Connection listener =
        tess::Log::Listeners().Connect([&](tess::LogLevel level, const std::string&, const std::string&) {
            if (level == tess::LogLevel::Exception) ++exceptions;
        });
    int looped = 0, after = 0;
    timers->Register(0, [] { tess::Throw(tess::ErrorKind::InvalidOperation, "test", "boom"); });
    timers->Register(
        1,
        [&] {
            ++looped;
            tess::Throw(tess::ErrorKind::InvalidOperation, "test", "again");
        },
        nullptr, true, true);
    timers->Register(0, [&] { ++after; });
    timers->UpdateAllTimers();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(exceptions, 1);
    EXPECT_EQ(timers->Timers().size(), 1u);  // the one-shot completed in spite of its error
    // 30 frames stay below the one-second period, and 40 more cross it once.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(looped, 0);  // the throwing repeater restarted instead of firing every frame
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(looped, 1);
    EXPECT_EQ(exceptions, 2);
    // The listener captures a local by reference, so it is disconnected before that local goes out
    // of scope.
    listener.Disconnect();
}

}  // namespace
