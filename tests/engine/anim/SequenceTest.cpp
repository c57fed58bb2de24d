/*
 * Runs sequences of tweens on simulated time and checks when their items play, what order their
 * callbacks fire in, and how looping, completing, killing and a destroyed target affect them.
 * Tweens are built loose, handed to a sequence, and from then on driven by it through the shared
 * tween manager. Callbacks write marks to a log or raise counters, which the tests compare after a
 * given stretch of time. Clock and manager are global, so the fixture resets both before a test.
 */
#include "AnimTestUtil.h"
#include "engine/anim/Tween.h"

#include <gtest/gtest.h>
#include <string>

using namespace tess;
using namespace tess::testing;

namespace {

struct SequenceTest : ::testing::Test {
    void SetUp() override
    {
        Time::Reset();
        TweenManager::Main().Reset();
        node = scene.Root().CreateChild("n");
        // The scale tests work out their expected values from a start of 1.
        node->EditRect().scale = {1, 1};
    }
    // Tweens still running hold callbacks into the fixture and the test's ended locals, so they
    // are dropped before the scene goes.
    void TearDown() override { TweenManager::Main().Reset(); }

    Scene scene{"test"};
    Node* node = nullptr;
    std::string log;
};

}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirPlaces)
{
    float a = 0, b = 0, c = 0;
    // Makes a callback that adds one mark, so the log reads in firing order.
    auto mark = [this](const char* s) { return [this, s] { log += s; }; };
    auto seq = Sequence::Create();
    seq.Append(Tween::Value(0, 1, 1, [&a](float v) { a = v; }).SetEase(Ease::Linear).OnComplete(mark("A")))
        .Join(Tween::Value(0, 1, 0.5f, [&b](float v) { b = v; }).SetEase(Ease::Linear).OnComplete(mark("B")))
        .AppendInterval(0.5f)
        .AppendCallback(mark("1"))
        .Append(Tween::Value(0, 1, 1, [&c](float v) { c = v; }).SetEase(Ease::Linear).SetDelay(0.5f))
        .InsertCallback(0.25f, mark("0"))
        .OnComplete(mark("!"));
    // One second for the first pair, 0.5 of interval, 0.5 of delay and 1 of the last tween: joined
    // items add no length, but a delay does.
    EXPECT_FLOAT_EQ(seq.Duration(), 3);

    RunSeconds(0.75);
    EXPECT_NEAR(a, 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(log, "0B");
    RunSeconds(0.8);  // 1.55: the interval is over
    EXPECT_EQ(log, "0BA1");
    EXPECT_FLOAT_EQ(c, 0);
    RunSeconds(0.7);  // 2.25: the last tween's delay is over at 2
    EXPECT_NEAR(c, 0.25f, 0.02f);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_EQ(log, "0BA1!");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, OneLongFrameRunsEverythingOnceAndInOrder)
{
    auto seq = Sequence::Create();
    seq.Append(Tween::Scale(*node, 2, 0.5f).OnComplete([this] { log += "up,"; }))
        .AppendCallback([this] { log += "mid,"; })
        .Append(Tween::Scale(*node, 1.5f, 0.5f).OnComplete([this] { log += "down,"; }))
        .AppendCallback([this] { log += "end,"; });
    Time::BeginFrame(Time::kFrameSeconds);
    // Each update brings 30 seconds to a sequence one second long, so everything falls due at
    // once; across both updates a mark may appear only once.
    TweenManager::Main().Update(30, 30);
    TweenManager::Main().Update(30, 30);
    EXPECT_EQ(log, "up,mid,down,end,");
    // The second scale took its start from where the first one ended.
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 1.5f);
}

TEST_F(SequenceTest, LoopsPutItemsBackAndCallbacksFireEveryPass)
{
    int pulses = 0, done = 0;
    auto seq = Sequence::Create();
    seq.Append(Tween::Scale(*node, 1.2f, 0.2f).SetEase(Ease::Linear))
        .Append(Tween::Scale(*node, 1, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&pulses] { ++pulses; })
        .AppendInterval(0.1f)
        .SetLoops(3)
        .SetRealTime()
        .OnComplete([&done] { ++done; });
    Time::SetScale(0);  // real time: the breathing goes on while the game is slowed to a stop
    // A pass lasts 0.2 + 0.2 + 0.1 = 0.5 s, so the scale is halfway from 1 to 1.2, and the
    // callback at 0.4 has fired once.
    RunSeconds(0.6);    // 0.1 into the second loop: growing again from 1
    EXPECT_NEAR(node->Rect().scale.x, 1.1f, 0.01f);
    EXPECT_EQ(pulses, 1);
    RunSeconds(1);
    EXPECT_EQ(pulses, 3);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 1);
    // The yoyo sequence below runs on game time, which would stand still at scale 0.
    Time::SetScale(1);

    // A yoyo sequence plays its items backwards on the way back.
    auto yoyo = Sequence::Create();
    yoyo.Append(Tween::AnchorPosX(*node, 100, 1).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
    // Half a second into the way back from 100, so at 50.
    RunSeconds(1.5);
    EXPECT_NEAR(node->Rect().anchoredPosition.x, 50, 2);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(node->Rect().anchoredPosition.x, 0);
}

TEST_F(SequenceTest, CompleteNowJumpsToTheEndAndKillStopsEverything)
{
    int callbacks = 0, childKills = 0;
    auto complete = Sequence::Create();
    complete.Append(Tween::ScaleX(*node, 0.9f, 0.1f))
        .Append(Tween::AnchorPosY(*node, 30, 0.2f))
        .AppendCallback([&callbacks] { ++callbacks; });
    RunFrames(2, &scene);
    // Only two frames in, the second tween has not begun; completing must still apply both ends
    // and fire the callback.
    complete.Complete();
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 0.9f);
    EXPECT_FLOAT_EQ(node->Rect().anchoredPosition.y, 30);
    EXPECT_EQ(callbacks, 1);

    float v = 0;
    auto child = Tween::Value(0, 1, 1, [&v](float f) { v = f; }).OnKill([&childKills] { ++childKills; });
    auto killed = Sequence::Create();
    // The id is on the sequence alone: the kill below counts 1, yet it also ends the child and
    // runs its kill callback.
    killed.Append(child).AppendCallback([&callbacks] { ++callbacks; }).SetId("press");
    RunSeconds(0.5, &scene);
    float stoppedAt = v;
    EXPECT_EQ(Tween::KillById("press"), 1);
    RunSeconds(1, &scene);
    EXPECT_FLOAT_EQ(v, stoppedAt);
    // Still 1 from the completed sequence; the killed one never reaches its callback.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(childKills, 1);
    EXPECT_FALSE(child.IsActive());
}

TEST_F(SequenceTest, AChildWhoseNodeDiesIsSkippedAndTheRestPlaysOn)
{
    Node* other = scene.Root().CreateChild("other");
    int after = 0;
    auto seq = Sequence::Create();
    // The node is destroyed in the middle of its own tween, while the joined tween and the
    // callback after them still have to run.
    seq.Append(Tween::Scale(*other, 2, 0.5f).OnUpdate([other] { other->Destroy(); }))
        .Join(Tween::Scale(*node, 3, 0.5f))
        .AppendCallback([&after] { ++after; });
    RunSeconds(1, &scene);
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, OnlyNewTweensJoinAndAStartedSequenceIsFixed)
{
    // A null setter will do, as only the state of the tween matters here.
    auto running = Tween::Value(0, 1, 1, nullptr);
    RunFrames(1);
    auto seq = Sequence::Create();
    EXPECT_THROW(seq.Append(running), Error);
    // An empty handle has no tween to add.
    EXPECT_THROW(seq.Append(Tween()), Error);
    auto fresh = Tween::Value(0, 1, 1, nullptr);
    seq.Append(fresh);
    EXPECT_THROW(Sequence::Create().Append(fresh), Error);  // already in one
    // One frame starts the sequence, and from then on it takes no more items.
    RunFrames(1);
    EXPECT_THROW(seq.AppendInterval(1), Error);
}
