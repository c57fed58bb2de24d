#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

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
