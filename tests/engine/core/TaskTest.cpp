#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace tess;

namespace {

void RunFrames(int n, Scene* scene = nullptr)
{
    for (int i = 0; i < n; ++i) {
        Time::BeginFrame(Time::kFrameSeconds);
        Scheduler::Main().RunFrame();
        if (scene) {
            scene->Update(Time::Delta());
            scene->LateUpdate(Time::Delta());
        }
        Scheduler::Main().RunEndOfFrame();
        if (scene) scene->EndOfFrame();
    }
}

struct Cleanup {
    bool* flag;
    ~Cleanup() { *flag = true; }
};

struct Waiter : Component {
    int steps = 0;
    Task<> Run(bool* cleaned)
    {
        Cleanup c{cleaned};
        for (;;) {
            co_await NextFrame();
            ++steps;
        }
    }
    Task<int> Value()
    {
        co_await Delay(0.5f);
        co_return 42;
    }
    // Works on a pool thread until released, then comes back.
    Task<int> OffMain(std::atomic<bool>* release, std::atomic<bool>* working)
    {
        std::string kept = "read on the pool thread";
        co_await ToPoolThread();
        working->store(true);
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int size = static_cast<int>(kept.size());
        co_await ToMainThread();
        ++steps;
        co_return size;
    }
};

Task<> AwaitValue(Ref<Waiter> w, int* out, bool* cancelled)
{
    try {
        *out = co_await w->Value();
    } catch (const Error& e) {
        *cancelled = e.Kind() == ErrorKind::Cancelled;
    }
}

}  // namespace

TEST(Task, RunsEagerlyAndAwaitingFinishedDoesNotYield)
{
    int order = 0;
    auto inner = [](int* o) -> Task<int> {
        *o = 1;
        co_return 7;
    };
    auto outer = [](int* o, auto f) -> Task<int> {
        int v = co_await f(o);
        co_return v + 1;
    };
    auto t = outer(&order, inner);
    EXPECT_EQ(order, 1);
    EXPECT_TRUE(t.IsDone());
}

TEST(Task, MemberCoroutineStopsWhenItsNodeIsDestroyed)
{
    Scene scene("test");
    auto* node = scene.Root().CreateChild("n");
    auto* w = node->AddComponent<Waiter>();
    bool cleaned = false;
    w->Run(&cleaned).Detach();
    RunFrames(3, &scene);
    EXPECT_EQ(w->steps, 3);
    int value = 0;
    bool cancelled = false;
    AwaitValue(Ref<Waiter>(w), &value, &cancelled).Detach();
    node->Destroy();
    RunFrames(4, &scene);
    EXPECT_TRUE(cleaned);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(value, 0);
}

// The owner dies while its coroutine runs on a pool thread: the frame lives on until it comes back,
// is then destroyed instead of resumed, and its awaiter ends cancelled.
TEST(Task, AnOwnerDyingWhileItsCoroutineIsOnThePoolWaitsForItToComeBack)
{
    Scene scene("test");
    auto* node = scene.Root().CreateChild("n");
    auto* w = node->AddComponent<Waiter>();
    std::atomic<bool> release{false}, working{false};
    bool cancelled = false;
    int value = 0;
    [](Task<int> task, int* out, bool* cancelledOut) -> Task<> {
        try {
            *out = co_await task;
        } catch (const Error& e) {
            *cancelledOut = e.Kind() == ErrorKind::Cancelled;
        }
    }(w->OffMain(&release, &working), &value, &cancelled)
                                                            .Detach();
    while (!working.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    node->Destroy();
    RunFrames(1, &scene);  // the node and the component are gone; the pool thread still works
    release.store(true);
    for (int i = 0; i < 200 && !cancelled; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        RunFrames(1, &scene);
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(value, 0);
}

TEST(Task, TokensCancelWaits)
{
    Time::Reset();
    CancellationSource source;
    bool done = false, cancelled = false;
    auto wait = [](bool* d, bool* c, CancellationToken token) -> Task<> {
        try {
            co_await Delay(10, token);
            *d = true;
        } catch (const Error&) {
            *c = true;
        }
    };
    wait(&done, &cancelled, source.Token()).Detach();
    RunFrames(2);
    source.Cancel();
    RunFrames(1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(cancelled);
}

// A wait for what only a frame can bring (an event) keeps no frame coming while it waits, asks
// for the next one once its condition holds, and resumes there; a polled one wants every frame.
TEST(Task, AWaitForWhatAFrameBringsKeepsNoFrameComing)
{
    Time::Reset();
    bool closed = false, resumed = false;
    auto wait = [](bool* c, bool* r) -> Task<> {
        co_await UntilSomethingRuns([c] { return *c; });
        *r = true;
    };
    wait(&closed, &resumed).Detach();
    RunFrames(2);
    EXPECT_EQ(Scheduler::Main().NextDue(), Time::kNever);
    closed = true;
    EXPECT_EQ(Scheduler::Main().NextDue(), Time::kEveryFrame);
    RunFrames(1);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(Scheduler::Main().NextDue(), Time::kNever);

    bool polled = false;
    auto poll = [](bool* p) -> Task<> { co_await Until([p] { return *p; }); };
    poll(&polled).Detach();
    EXPECT_EQ(Scheduler::Main().NextDue(), Time::kEveryFrame);
    polled = true;
    RunFrames(1);
}

// A scope ends every task started in it, whatever its object: the free coroutine's locals clean up,
// whoever awaits it hears it was cancelled, and one started after the end never gets past its
// first wait. Tasks of another scope go on.
TEST(Task, EndingAScopeEndsItsTasksAndNoOthers)
{
    Time::Reset();
    auto wait = [](bool* cleaned, int* resumed) -> Task<int> {
        Cleanup c{cleaned};
        co_await Delay(0.5f);
        ++*resumed;
        co_return 1;
    };
    auto await = [](Task<int> task, bool* cancelled) -> Task<> {
        try {
            co_await task;
        } catch (const Error& e) {
            *cancelled = e.Kind() == ErrorKind::Cancelled;
        }
    };
    int resumed = 0;
    bool cleaned = false, cancelled = false, lateCleaned = false, otherCleaned = false;
    auto old = std::make_unique<TaskScope>();
    {
        TaskScope other;
        old->MakeCurrent();
        Task<int> inner = wait(&cleaned, &resumed);
        other.MakeCurrent();
        wait(&otherCleaned, &resumed).Detach();
        await(std::move(inner), &cancelled).Detach();
        EXPECT_EQ(old->TaskCount(), 1u);
        old->MakeCurrent();
        old->End();
        EXPECT_TRUE(cleaned);
        EXPECT_EQ(old->TaskCount(), 0u);
        wait(&lateCleaned, &resumed).Detach();
        EXPECT_TRUE(lateCleaned);
        RunFrames(40);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(resumed, 1);  // the other scope's
        EXPECT_TRUE(otherCleaned);
        old.reset();
    }
    EXPECT_EQ(TaskScope::Current(), nullptr);
}

// However many pictures wait to decode, and however long each takes, a form's file read is done
// at once: a pool thread is kept for it.
TEST(Task, PromptPoolWorkRunsWhileBackgroundWorkHoldsTheOtherThreads)
{
    struct Shared {
        std::atomic<bool> release{false};
        std::atomic<int> started{0};
        std::atomic<bool> promptDone{false};
        std::atomic<int> finished{0};
    };
    auto shared = std::make_shared<Shared>();
    constexpr int kBackground = 40;  // many more than the pool has threads
    for (int i = 0; i < kBackground; ++i)
        detail::RunOnPool(
            [shared] {
                ++shared->started;
                while (!shared->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++shared->finished;
            },
            PoolLane::Background);
    detail::RunOnPool([shared] { shared->promptDone = true; });
    for (int i = 0; i < 2500 && !shared->promptDone.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(shared->promptDone.load()) << "prompt work waited for the background work to end";
    EXPECT_LT(shared->started.load(), kBackground);
    shared->release.store(true);
    for (int i = 0; i < 2500 && shared->finished.load() < kBackground; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(shared->finished.load(), kBackground) << "background work is still done, all of it";
}
