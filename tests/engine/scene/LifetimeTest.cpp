// A node that is busy in every way at once (a member task waiting, a tween running, a handler
// subscribed) can be destroyed from outside or from inside any of them. Run under ASan, a use
// after free shows here.
#include "engine/anim/AnimTestUtil.h"
#include "engine/anim/Tween.h"
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::testing;

namespace {

// Picks who ends the node; the test body runs once for each value.
enum class From { Outside, Task, Tween, Handler };

struct Counts {
    int taskSteps = 0, tweenUpdates = 0, handled = 0;
};

struct Busy : Component {
    Counts* counts = nullptr;
    From from = From::Outside;
    bool destroyed = false;

    // Destruction takes effect only at the end of the frame, so more calls can arrive in between;
    // the flag turns them into nothing.
    void Kill()
    {
        if (destroyed) return;
        destroyed = true;
        GetNode().Destroy();
    }
    // The loop has no exit of its own. In the Task case the second wake-up kills the node from
    // inside this coroutine, which then goes round to another Delay on a node about to go.
    Task<> Work()
    {
        for (;;) {
            co_await Delay(0.05f);
            ++counts->taskSteps;
            if (from == From::Task && counts->taskSteps == 2) Kill();
        }
    }
    void OnPing()
    {
        ++counts->handled;
        if (from == From::Handler) Kill();
    }
};

TEST(Lifetime, DestroyingABusyNodeFromOutsideOrFromInsideIsHarmless)
{
    for (From from : {From::Outside, From::Task, From::Tween, From::Handler}) {
        SCOPED_TRACE(int(from));
        Time::Reset();
        TweenManager::Main().Reset();
        Scene scene("test");
        Signal<> ping;
        Counts counts;
        Node* node = scene.Root().CreateChild("busy");
        Busy* busy = node->AddComponent<Busy>();
        busy->counts = &counts;
        busy->from = from;
        busy->Work().Detach();
        // The callback holds a bare pointer to busy, so a run after the node is freed would touch
        // freed memory.
        Tween::Scale(*node, 2, 5).OnUpdate([busy, &counts] {
            ++counts.tweenUpdates;
            if (busy->from == From::Tween && counts.tweenUpdates == 10) busy->Kill();
        });
        ping.Add(busy, &Busy::OnPing);
        Ref<Node> ref(node);

        for (int i = 0; i < 60 && ref; ++i) {
            RunFrames(1, &scene);
            // The frame just run may have ended the node, so ref is asked again.
            if (ref && i == 20) {
                ping();
                if (from == From::Outside) busy->Kill();
            }
        }
        ASSERT_FALSE(ref) << "the node was destroyed";
        // The counts live outside the node and can still be read; another second and another ping
        // must leave them as they are.
        Counts atDeath = counts;
        RunSeconds(1, &scene);
        ping();
        EXPECT_EQ(counts.taskSteps, atDeath.taskSteps) << "the task never resumed";
        EXPECT_EQ(counts.tweenUpdates, atDeath.tweenUpdates) << "the tween never ran again";
        EXPECT_EQ(counts.handled, atDeath.handled) << "the handler never ran again";
        // Without these two, a node that was never busy would pass the comparisons above.
        EXPECT_GT(counts.taskSteps, 0);
        EXPECT_GT(counts.tweenUpdates, 0);
    }
    TweenManager::Main().Reset();
}

}  // namespace
