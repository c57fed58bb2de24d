#include "engine/anim/Tween.h"
#include "AnimTestUtil.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::testing;

namespace {

struct TweenTest : ::testing::Test {
    void SetUp() override
    {
        Time::Reset();
        TweenManager::Main().Reset();
        node = scene.Root().CreateChild("n");
    }
    void TearDown() override { TweenManager::Main().Reset(); }

    Scene scene{"test"};
    Node* node = nullptr;
};

struct Counts {
    int start = 0, update = 0, step = 0, complete = 0, kill = 0;
};

template <class T> T& Count(T& tween, Counts& c)
{
    tween.OnStart([&c] { ++c.start; })
        .OnUpdate([&c] { ++c.update; })
        .OnStepComplete([&c] { ++c.step; })
        .OnComplete([&c] { ++c.complete; })
        .OnKill([&c] { ++c.kill; });
    return tween;
}

}  // namespace

TEST_F(TweenTest, RunsToTheEndWithTheDefaultEaseAndCallsOnce)
{
    node->EditRect().scale = {1, 1};
    Counts c;
    auto t = Tween::Scale(*node, 2, 1);
    Count(t, c);
    RunFrames(30, &scene);
    // Out-quad at half time is three quarters of the way.
    EXPECT_NEAR(node->Rect().scale.x, 1.75f, 0.01f);
    EXPECT_TRUE(t.IsPlaying());
    node->SetActive(false);  // tweens go on while their node is inactive
    RunFrames(31, &scene);
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 2);
    EXPECT_FLOAT_EQ(node->Rect().scale.y, 2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(c.start, 1);
    EXPECT_EQ(c.complete, 1);
    EXPECT_EQ(c.kill, 1);
    EXPECT_EQ(c.step, 0);
    EXPECT_EQ(TweenManager::Main().Count(), 0u);
}

TEST_F(TweenTest, FromAppliesAtOnceAndHoldsThroughTheDelay)
{
    node->EditRect().anchoredPosition = {5, 7};
    Tween::AnchorPosX(*node, 100, 1).From(-100.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(node->Rect().anchoredPosition.x, -100);
    RunSeconds(0.5, &scene);
    EXPECT_NEAR(node->Rect().anchoredPosition.x, -100, 1);
    RunSeconds(0.5, &scene);
    EXPECT_NEAR(node->Rect().anchoredPosition.x, 0, 4);
    EXPECT_FLOAT_EQ(node->Rect().anchoredPosition.y, 7);

    // From() without a value runs from the given end back to where the node is.
    node->EditRect().rotation = 30;
    Tween::Rotate(*node, 90, 0.5f).From();
    EXPECT_FLOAT_EQ(node->Rect().rotation, 90);
    RunSeconds(0.6, &scene);
    EXPECT_FLOAT_EQ(node->Rect().rotation, 30);

    EXPECT_THROW(Tween::Rotate(*node, 1, 1).From(glm::vec2(1)), Error);
    Tween::Scale(*node, 1, 0.3f).From(0.8f);  // one number stands for both axes
    EXPECT_EQ(node->Rect().scale, glm::vec2(0.8f));
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds)
{
    node->EditRect().scale = {1, 1};
    Tween::ScaleX(*node, 3, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    RunSeconds(0.25, &scene);
    node->EditRect().scale.x = 2;  // moved by someone else before the tween starts
    RunSeconds(0.5, &scene);
    EXPECT_NEAR(node->Rect().scale.x, 2.5f, 0.05f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless)
{
    struct Case {
        LoopType type;
        int loops;
        double at;
        float expected;
        int steps;
        bool active;
    } cases[] = {
        {LoopType::Restart, 3, 1.25, 0.25f, 1, true}, {LoopType::Yoyo, 3, 1.25, 0.75f, 1, true},
        {LoopType::Yoyo, 2, 2.5, 0.0f, 1, false},     {LoopType::Restart, 2, 2.5, 1.0f, 1, false},
        {LoopType::Yoyo, -1, 10.25, 0.25f, 10, true},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type) * 100 + k.loops);
        Time::Reset();
        float value = -1;
        Counts c;
        auto t =
            Tween::Value(0, 1, 1, [&value](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(k.loops, k.type);
        Count(t, c);
        RunSeconds(k.at);
        EXPECT_NEAR(value, k.expected, 0.02f);
        EXPECT_EQ(c.step, k.steps);
        EXPECT_EQ(t.IsActive(), k.active);
        EXPECT_EQ(c.complete, k.active ? 0 : 1);
        t.Kill();
    }
}

TEST_F(TweenTest, RealTimeTweensIgnoreScaleAndPause)
{
    float game = 0, real = 0;
    Tween::Value(0, 1, 1, [&game](float v) { game = v; }).SetEase(Ease::Linear);
    Tween::Value(0, 1, 1, [&real](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
    Time::SetScale(0.5f);
    RunSeconds(0.5);
    EXPECT_NEAR(game, 0.25f, 0.02f);
    EXPECT_NEAR(real, 0.5f, 0.02f);
    Time::SetPaused(true);
    RunSeconds(0.25);
    EXPECT_NEAR(game, 0.25f, 0.02f);
    EXPECT_NEAR(real, 0.75f, 0.02f);
    Time::SetPaused(false);
    Time::SetScale(1);
}

TEST_F(TweenTest, KillByTargetOrIdStopsWhereItStandsAndCompleteJumpsToTheEnd)
{
    node->EditRect().scale = {1, 1};
    Counts byTarget, byId, completed, other;
    auto a = Tween::ScaleX(*node, 2, 1).SetEase(Ease::Linear);
    auto b = Tween::AnchorPosX(*node, 100, 1).SetEase(Ease::Linear);
    Count(a, byTarget);
    Count(b, byTarget);
    float v = 0, w = 0, x = 0;
    auto c = Tween::Value(0, 1, 1, [&v](float f) { v = f; }).SetId("UIExitForm");
    auto d = Tween::Value(0, 1, 1, [&w](float f) { w = f; }).SetId("Other");
    auto e = Tween::Value(0, 1, 1, [&x](float f) { x = f; }).SetId("Done");
    Count(c, byId);
    Count(d, other);
    Count(e, completed);
    RunSeconds(0.5, &scene);

    EXPECT_EQ(Tween::KillTweensOf(*node), 2);
    EXPECT_EQ(Tween::KillById("UIExitForm"), 1);
    EXPECT_EQ(Tween::KillById("Done", true), 1);
    RunSeconds(1, &scene);
    EXPECT_NEAR(node->Rect().scale.x, 1.5f, 0.02f);
    EXPECT_NEAR(node->Rect().anchoredPosition.x, 50, 2);
    EXPECT_EQ(byTarget.complete, 0);
    EXPECT_EQ(byTarget.kill, 2);
    EXPECT_EQ(byId.complete, 0);
    EXPECT_EQ(byId.kill, 1);
    EXPECT_LT(v, 0.9f);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_EQ(completed.complete, 1);
    EXPECT_EQ(completed.kill, 1);
    EXPECT_FLOAT_EQ(w, 1);  // untouched by the kills
    EXPECT_EQ(other.complete, 1);
    EXPECT_FALSE(Tween::IsTweening(*node));
    EXPECT_EQ(Tween::KillById("UIExitForm"), 0);
}

TEST_F(TweenTest, KillOrCompleteFromItsOwnCallbacks)
{
    Counts killed, completed;
    float v = 0;
    Tween self;
    self = Tween::Value(0, 1, 1, [&v](float f) { v = f; }).SetId("me").OnUpdate([&v, &killed] {
        ++killed.update;
        if (v > 0.5f) Tween::KillById("me");
    });
    self.OnKill([&killed] { ++killed.kill; }).OnComplete([&killed] { ++killed.complete; });

    // An endless tween completing itself at the end of its second loop.
    Tween loop = Tween::Value(0, 1, 0.25f, nullptr).SetLoops(-1);
    int steps = 0;
    Count(loop, completed).OnStepComplete([&steps, &loop] {
        if (++steps == 2) loop.Complete();
    });
    RunSeconds(2);
    EXPECT_GT(v, 0.5f);
    EXPECT_LT(v, 0.6f);
    EXPECT_EQ(killed.kill, 1);
    EXPECT_EQ(killed.complete, 0);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completed.complete, 1);
    EXPECT_EQ(completed.kill, 1);
    EXPECT_FALSE(loop.IsActive());
}

TEST_F(TweenTest, AHandleHeldByItsOwnCallbackIsLetGo)
{
    // The leak checker fails this test if the tween and the callback keep each other alive.
    Tween t = Tween::Value(0, 1, 0.1f, nullptr);
    t.OnComplete([t] { EXPECT_TRUE(t.IsComplete()); });
    auto seq = Sequence::Create();
    seq.Append(Tween::Value(0, 1, 0.1f, nullptr)).AppendCallback([seq] { EXPECT_TRUE(seq.IsActive()); });
    RunSeconds(0.2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ZeroDurationAppliesTheEndInTheFirstFrame)
{
    Counts c;
    auto t = Tween::Scale(*node, 3, 0);
    Count(t, c);
    RunFrames(1, &scene);
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 3);
    EXPECT_EQ(c.complete, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PunchAndShakeComeBackToRest)
{
    node->EditRect().scale = {1, 1};
    node->EditRect().anchoredPosition = {10, 20};
    Tween::PunchScale(*node, {0.1f, 0.1f}, 0.5f, 10, 1);
    Tween::ShakeAnchorPos(*node, 0.5f, 15, 6, 90, true);
    float furthest = 0;
    for (int i = 0; i < 29; ++i) {
        RunFrames(1, &scene);
        furthest = std::max(furthest, glm::length(node->Rect().anchoredPosition - glm::vec2(10, 20)));
        EXPECT_LE(node->Rect().scale.x, 1.1f + 1e-4f);
    }
    EXPECT_GT(furthest, 3);
    EXPECT_LE(furthest, 15.01f);
    RunFrames(2, &scene);
    EXPECT_NEAR(node->Rect().scale.x, 1, 1e-5);
    EXPECT_NEAR(node->Rect().anchoredPosition.x, 10, 1e-4);
    EXPECT_NEAR(node->Rect().anchoredPosition.y, 20, 1e-4);
}

TEST_F(TweenTest, AwaitEndsOnCompletionKillAndCancellation)
{
    auto waiter = [](Tween t, int* stage, CancellationToken token) -> Task<> {
        co_await t.Await(token);
        *stage = 1;
    };
    int done = 0, killed = 0, cancelled = 0, finished = 0;
    waiter(Tween::Value(0, 1, 0.5f, nullptr), &done, {}).Detach();
    auto k = Tween::Value(0, 1, 5, nullptr);
    waiter(k, &killed, {}).Detach();
    CancellationSource source;
    auto c = Tween::Value(0, 1, 5, nullptr);
    waiter(c, &cancelled, source.Token()).Detach();
    RunSeconds(0.3);
    EXPECT_EQ(done, 0);
    k.Kill();
    source.Cancel();
    RunSeconds(0.4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(c.IsActive());  // cancelling killed it

    // Awaiting a finished tween does not wait.
    waiter(k, &finished, {}).Detach();
    EXPECT_EQ(finished, 1);
}

// What the frame loop stays awake for: a tween that moves what shows. One paused, one whose node
// is gone, or an endless one of a hidden node moves nothing that shows until a frame that runs for
// something else plays it; a hidden node's tween that ends keeps the frames coming, as its end
// may matter.
TEST_F(TweenTest, OnlyATweenThatMovesKeepsTheLoopAwake)
{
    EXPECT_FALSE(TweenManager::Main().Playing());
    auto endless = Tween::Scale(*node, 2, 1).SetLoops(-1, LoopType::Yoyo);
    EXPECT_TRUE(TweenManager::Main().Playing());
    endless.Pause();
    EXPECT_FALSE(TweenManager::Main().Playing());
    EXPECT_EQ(TweenManager::Main().Count(), 1u);
    endless.Play();
    EXPECT_TRUE(TweenManager::Main().Playing());
    node->SetActive(false);
    EXPECT_FALSE(TweenManager::Main().Playing());
    float scale = node->Rect().scale.x;
    RunFrames(10, &scene);
    EXPECT_NE(node->Rect().scale.x, scale) << "it goes on in frames that run";
    auto ending = Tween::AnchorPosX(*node, 10, 1);
    EXPECT_TRUE(TweenManager::Main().Playing());
    ending.Kill();
    node->SetActive(true);
    EXPECT_TRUE(TweenManager::Main().Playing());
    endless.Kill();
    Node* gone = scene.Root().CreateChild("gone");
    Tween::AnchorPosX(*gone, 10, 1).SetDelay(1);
    EXPECT_TRUE(TweenManager::Main().Playing()) << "its delay counts down in frames";
    gone->Destroy();
    scene.EndOfFrame();
    EXPECT_FALSE(TweenManager::Main().Playing());
}

// A slow endless loop with a step rate asks for a frame only at its steps; the time the loop
// slept through between them is taken into its next step, so it moves as one stepped each frame.
TEST_F(TweenTest, AnEndlessLoopWithAStepRateAsksForItsStepsAndKeepsItsPace)
{
    Node* paced = scene.Root().CreateChild("paced");
    Tween::Scale(*node, 2, 1).SetLoops(-1, LoopType::Yoyo);
    Tween::Scale(*paced, 2, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetStepRate(15);
    EXPECT_EQ(TweenManager::Main().NextDue(), Time::kEveryFrame) << "one without a rate wants every frame";
    TweenManager::Main().KillTarget(*node);
    RunFrames(1, &scene);
    double stepped = Time::RealTime();
    EXPECT_NEAR(TweenManager::Main().NextDue(), stepped + 1.0 / 15, 1e-9);

    // The loop sleeps three frames, then runs the one due: the pulse stands where it would.
    Time::SkipFrames(3);
    RunFrames(1, &scene);
    EXPECT_NEAR(paced->Rect().scale.x, 1 + 5.0f / 60, 1e-4f);
    EXPECT_NEAR(TweenManager::Main().NextDue(), Time::RealTime() + 1.0 / 15, 1e-9);

    // Paused or hidden, it asks for nothing; any other tween wants every frame.
    TweenManager::Main().KillTarget(*paced);
    auto again = Tween::Scale(*paced, 2, 1).SetLoops(-1).SetStepRate(15);
    RunFrames(1, &scene);
    again.Pause();
    EXPECT_EQ(TweenManager::Main().NextDue(), Time::kNever);
    again.Play();
    paced->SetActive(false);
    EXPECT_EQ(TweenManager::Main().NextDue(), Time::kNever);
    Tween::AnchorPosX(*node, 10, 1);
    EXPECT_EQ(TweenManager::Main().NextDue(), Time::kEveryFrame);
}

// The time the loop slept through belongs to the loops that played through it: one made in the
// frame that wakes it runs its delay from there, and one paused through the sleep goes on from
// where it stood.
TEST_F(TweenTest, ALoopMadeOrPausedThroughASleepTakesNoneOfIt)
{
    Node* paced = scene.Root().CreateChild("paced");
    auto pulse = Tween::Scale(*paced, 2, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetStepRate(15);
    RunFrames(1, &scene);
    pulse.Pause();
    float stood = paced->Rect().scale.x;

    Time::SkipFrames(90);  // half a loop and one: a loop that took it would stand elsewhere
    pulse.Play();
    Tween::Scale(*node, 2, 1).SetDelay(1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetStepRate(15);
    RunFrames(1, &scene);
    EXPECT_NEAR(paced->Rect().scale.x, stood + 1.0f / 60, 1e-4f) << "the paused loop moved in the sleep";
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 1) << "the new loop's delay ran in the sleep";
    RunFrames(60, &scene);
    EXPECT_NEAR(node->Rect().scale.x, 1 + 1.0f / 60, 1e-4f) << "its delay ends a second on";
}

TEST_F(TweenTest, TweensOfADestroyedNodeNeverRunAgain)
{
    Counts c;
    auto t = Tween::Scale(*node, 2, 1);
    Count(t, c);
    int stage = 0;
    auto waiter = [](Tween t, int* stage) -> Task<> {
        co_await t.Await();
        *stage = 1;
    };
    waiter(t, &stage).Detach();
    RunSeconds(0.2, &scene);
    node->Destroy();
    RunFrames(3, &scene);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(c.complete, 0);
    EXPECT_EQ(c.kill, 0);  // nothing of a destroyed target runs
    EXPECT_EQ(stage, 1);   // but whoever waited goes on
}

TEST_F(TweenTest, DestroyingTheNodeFromItsOwnCallbackIsHarmless)
{
    // A node owned outside any scene dies at once, inside the callback.
    auto owned = std::make_unique<Node>("owned");
    Node* raw = owned.get();
    int updates = 0;
    Tween::AnchorPos(*raw, {100, 100}, 1).OnUpdate([&owned, &updates] {
        ++updates;
        owned.reset();
    });
    Tween::Scale(*raw, 2, 1);  // a second tween on the same node, later in the walk
    Counts c;
    auto inScene = Tween::Scale(*node, 2, 1);
    Count(inScene, c).OnUpdate([this] { node->Destroy(); });
    RunFrames(5, &scene);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(c.complete, 0);
    EXPECT_EQ(TweenManager::Main().Count(), 0u);
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndTheTweenGoesOn)
{
    int before = Log::ExceptionCount();
    float v = 0;
    auto t = Tween::Value(0, 1, 0.1f, [&v](float f) { v = f; }).OnStart([] {
        Throw(ErrorKind::InvalidOperation, "Test", "boom");
    });
    RunSeconds(0.2);
    EXPECT_EQ(Log::ExceptionCount(), before + 1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_TRUE(t.IsComplete());
}

// An object's tied tweens are those made on it and those linked to it; a tween of another object
// is not, nor one linked to a third.
TEST_F(TweenTest, KillingWhatIsTiedToAnObjectTakesItsOwnAndItsLinkedTweens)
{
    Node* owner = scene.Root().CreateChild("Owner");
    Node* other = scene.Root().CreateChild("Other");
    Counts own, linked, targeted, free, elsewhere;
    auto a = Tween::AnchorPosX(*owner, 100, 1);
    auto b = Tween::AnchorPosX(*node, 100, 1).SetEase(Ease::Linear).SetLink(*owner);
    auto c = Tween::Value(0, 1, 1, [](float) {}).SetTarget(*owner);
    auto d = Tween::AnchorPosY(*node, 100, 1);
    auto e = Tween::AnchorPosX(*other, 100, 1).SetLink(*node);
    Count(a, own);
    Count(b, linked);
    Count(c, targeted);
    Count(d, free);
    Count(e, elsewhere);
    RunSeconds(0.25, &scene);
    EXPECT_EQ(Tween::KillTweensTiedTo(*owner), 3);
    RunSeconds(1, &scene);
    EXPECT_EQ(own.kill + linked.kill + targeted.kill, 3);
    EXPECT_EQ(own.complete + linked.complete + targeted.complete, 0);
    EXPECT_EQ(free.complete, 1);
    EXPECT_EQ(elsewhere.complete, 1);
    EXPECT_NEAR(node->Rect().anchoredPosition.x, 25, 3) << "the linked tween stopped where it stood";
}

TEST_F(TweenTest, GraphicAndGroupTweensTargetTheirComponent)
{
    auto* group = node->AddComponent<CanvasGroup>();
    auto* image = node->AddComponent<Image>();
    Tween::Alpha(*group, 1, 0.5f).From(0.0f).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    Tween::Color(*image, {1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    RunSeconds(0.25, &scene);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(image->Color().g, 0.5f, 0.02f);
    EXPECT_EQ(Tween::KillTweensOf(*node), 0);
    EXPECT_EQ(Tween::KillTweensOf(*group), 1);
    RunSeconds(0.3, &scene);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(image->Color().g, 0);
}
