/*
 * Checks the small animated effects in two ways: what they show over time, and whether they let
 * the frame loop sleep while nothing moves. The first tests step frames at 60 a second and compare
 * alpha, sprite, scale, position or rotation with values worked out by hand. The tests at rest go
 * through tables of effects, ask the scene which components are due, and skip frames to imitate
 * sleep. Effects measure their waits in time, so a skipped stretch must count while they are
 * active and must not count while they are switched off.
 */
#include "game/foundation/widgets/EffectComponents.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/Frames.h"
#include "game/foundation/widgets/SmallWidgets.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The height is fixed at 40. The name is what tells pictures apart in the checks, and the width
// sets the character spacing in the art text.
std::shared_ptr<tess::Sprite> SpriteOf(float width, std::string name)
{
    auto sprite = std::make_shared<tess::Sprite>();
    sprite->name = std::move(name);
    sprite->region = {0, 0, width, 40};
    sprite->textureSize = {width, 40};
    return sprite;
}

class EffectsTest : public ::testing::Test {
protected:
    tess::test::Frames frames;
    // Initialised from frames, so it has to stay declared after it.
    tess::Node* node = frames.Root().CreateChild("Effect");
};

TEST_F(EffectsTest, AFadeRunsToEachBoundThenRestoresItsOpacity)
{
    auto* image = node->AddComponent<tess::Image>();
    image->SetAlpha(0.6f);
    auto* fade = node->AddComponent<FadeAction>();
    fade->times = 2;
    fade->fadeTime = 0.5f;
    float highest = 0, lowest = 1;
    bool wentUpFirst = false;
    // 120 frames are two seconds, enough for both fades of half a second and for the return to the
    // starting alpha.
    for (int i = 0; i < 120; ++i) {
        frames.Step();
        const float a = image->Color().a;
        // Looks at the lowest value from before this frame: reaching 1 while it is still above 0.5
        // means that the fade rose first and had not yet dipped from 0.6.
        if (a >= 1 && lowest > 0.5f) wentUpFirst = true;
        highest = std::max(highest, a);
        lowest = std::min(lowest, a);
    }
    EXPECT_TRUE(wentUpFirst);
    EXPECT_FLOAT_EQ(highest, 1);
    EXPECT_FLOAT_EQ(lowest, 0);
    // Back at the alpha the image had before the fade, not at either bound, and the count is used
    // up.
    EXPECT_FLOAT_EQ(image->Color().a, 0.6f);
    EXPECT_EQ(fade->times, 0);
}

TEST_F(EffectsTest, AnImageAnimationPausesAtTheEndOfEachCycle)
{
    auto* image = node->AddComponent<tess::Image>();
    auto* anim = node->AddComponent<ImageAnimation>();
    for (int i = 0; i < 4; ++i) anim->sprites.push_back(SpriteOf(10, std::to_string(i)));
    anim->interval = 0.1f;
    anim->delays = 1;
    std::vector<std::string> shown;
    std::vector<int> at;  // the frame each picture appeared in
    for (int i = 0; i < 120; ++i) {
        frames.Step();
        const std::string name = image->GetSprite() ? image->GetSprite()->name : "";
        // Records a picture only when it changes, so shown holds the sequence and at holds the
        // frame in which each entry began.
        if (shown.empty() || shown.back() != name) {
            shown.push_back(name);
            at.push_back(i);
        }
    }
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
              (std::vector<std::string>{"0", "1", "2", "3", "0", "1"}));
    // A delay of 1 s is 60 frames and the interval of 0.1 s is 6 more, which makes 66. Between
    // other pictures only the 6 frames pass.
    EXPECT_NEAR(at[4] - at[3], 66, 2);  // a second's pause on the last picture, then its interval
    EXPECT_NEAR(at[2] - at[1], 6, 1);
}

TEST_F(EffectsTest, AScalePulseRunsOnlyWhileItsCountLasts)
{
    auto* still = node->AddComponent<ScaleAction>();
    // With its default count the pulse does not run, so the scale stays untouched for 90 frames.
    frames.Step(90);
    EXPECT_EQ(node->Rect().scale, glm::vec2(1, 1));
    // A negative count does not run out. The pulse then swings between 1 and 1.5 and does not drop
    // below its resting size.
    still->times = -1;
    float highest = 1;
    for (int i = 0; i < 200; ++i) {
        frames.Step();
        highest = std::max(highest, node->Rect().scale.x);
        EXPECT_GE(node->Rect().scale.x, 1);
    }
    EXPECT_FLOAT_EQ(highest, 1.5f);
}

TEST_F(EffectsTest, AnArtTextLeavesTheGapOfACharacterItHasNoPictureFor)
{
    auto* art = node->AddComponent<ArtText>();
    art->artChars = {{SpriteOf(30, "one"), "1"}, {SpriteOf(30, "three"), "3"}};
    art->gapX = 4;
    art->text("123");
    // The 2 has no picture and makes no node, but it still takes its place in the row.
    ASSERT_EQ(node->ChildCount(), 2u);
    // Width 30 and gap 4: the whole text is 98 wide and centred.
    EXPECT_FLOAT_EQ(node->Child(0)->Rect().anchoredPosition.x, 15 - 49);
    // The third character sits at 2.5 widths plus two gaps: 75 + 8 - 49 = 34, the mirror image of
    // the first at 15 - 49 = -34.
    EXPECT_FLOAT_EQ(node->Child(1)->Rect().anchoredPosition.x, 2.5f * 30 + 8 - 49);
    art->align = ArtTextAlign::Left;
    art->SetText("31");
    frames.Step();
    // Aligned left, the row starts at 0, so the second character is centred at 45 + 4 = 49. It is
    // read as the last child, so the check does not depend on how many children come before it.
    EXPECT_FLOAT_EQ(node->Child(node->ChildCount() - 1)->Rect().anchoredPosition.x, 1.5f * 30 + 4);
}

TEST_F(EffectsTest, AMoveEndsExactlyOnItsTargetAndRemovesItself)
{
    auto* move = node->AddComponent<Move2d>();
    move->to = {300, -120};
    move->duration = 0.5f;
    // 10 of the 30 frames that half a second takes, so the node is under way; the next 30 go past
    // the end.
    frames.Step(10);
    EXPECT_GT(node->Rect().anchoredPosition.x, 0);
    EXPECT_LT(node->Rect().anchoredPosition.x, 300);
    frames.Step(30);
    // Compared exactly, so the last step has to set the target itself and not stop at a rounded
    // position near it.
    EXPECT_EQ(node->Rect().anchoredPosition, glm::vec2(300, -120));
    // The component is gone from the node by now, so the pointer move must not be used any more.
    EXPECT_EQ(node->GetComponent<Move2d>(), nullptr);
}

TEST_F(EffectsTest, ASpinTurnsClockwiseForItsTimeAndReturns)
{
    auto* spin = node->AddComponent<Rotate>();
    spin->rotateTime = 0.5f;
    frames.Step(15);
    // 15 frames are 0.25 s, and 0.25 times 60 is 15 degrees; clockwise is negative.
    EXPECT_NEAR(node->Rect().rotation, -15, 0.5f);  // 60 degrees a second, clockwise
    frames.Step(30);
    EXPECT_FLOAT_EQ(node->Rect().rotation, 0);
}

// What stands still, or waits between its motions, lets the frame loop sleep: each effect left so
// asks for no frame before its wait ends, and a frame run meanwhile changes nothing that shows. A
// wait slept through counts as passed.
TEST(EffectsAtRest, AskForNoFrameAndChangeNothing)
{
    struct Case {
        const char* what;
        // Returns the effect itself, because the due check looks for this very component among
        // those the scene lists.
        std::function<tess::Component*(tess::Node&)> make;
        int frames;                                   // run first
        double wait = 0;                              // seconds before it moves again; 0: never
        std::function<bool(tess::Node&)> movedAgain;  // once the wait is slept through
    };
    auto image = [](tess::Node& n, float alpha) { n.AddComponent<tess::Image>()->SetAlpha(alpha); };
    Case cases[] = {
        {"a fade used up",
         [&](tess::Node& n) {
             image(n, 0.5f);
             return n.AddComponent<FadeAction>();
         },
         5},
        {"a fade before its start",
         [&](tess::Node& n) {
             // The delay of 2 s is the wait given below: the fade stands still through it, then
             // raises alpha above 0.5.
             image(n, 0.5f);
             auto* fade = n.AddComponent<FadeAction>();
             fade->startDelay = 2;
             fade->times = 1;
             return fade;
         },
         1, 2, [](tess::Node& n) { return n.GetComponent<tess::Image>()->Color().a > 0.5f; }},
        {"a flip at its angle",
         [](tess::Node& n) {
             // Without restore the flip stays at its target angle. The 0.1 s take 6 frames, so it
             // is at rest well before the 20 are over.
             auto* flip = n.AddComponent<FlipAction>();
             flip->targetAngleY = 90;
             flip->flipTime = 0.1f;
             flip->restore = false;
             return flip;
         },
         20},
        {"a frame animation used up",
         [&](tess::Node& n) {
             image(n, 1);
             auto* anim = n.AddComponent<FrameAnimation>();
             anim->sprites = {SpriteOf(10, "0"), SpriteOf(10, "1")};
             return anim;
         },
         3},
        {"a bounce whose time is over",
         [](tess::Node& n) {
             auto* move = n.AddComponent<MoveLoop>();
             move->velocityX = 100;
             move->minX = -50;
             move->maxX = 50;
             move->timer = 0.1f;
             return move;
         },
         20},
        {"a bounce without speed", [](tess::Node& n) { return n.AddComponent<MoveLoopRect>(); }, 3},
        {"a spin that returned",
         [](tess::Node& n) {
             auto* spin = n.AddComponent<Rotate>();
             spin->rotateTime = 0.1f;
             return spin;
         },
         20},
        {"a scale pulse used up", [](tess::Node& n) { return n.AddComponent<ScaleAction>(); }, 3},
        {"a shake not shaking", [](tess::Node& n) { return n.AddComponent<ScreenShake>(); }, 3},
        {"a follower of a still node",
         [](tess::Node& n) {
             // The leader is a sibling that does not move; two frames let the follower take up its
             // place before rest is checked.
             tess::Node* leader = n.Parent()->CreateChild("Leader");
             leader->EditRect().anchoredPosition = {40, 30};
             auto* follow = n.AddComponent<CameraFollow>();
             follow->player = leader;
             return follow;
         },
         2},
        {"an animator between its bursts",
         [](tess::Node& n) {
             auto* bursts = n.AddComponent<AnimatorCtr>();
             // The burst lasts 18 frames, so after 25 the animator is a few frames into its rest.
             bursts->interval = 1;  // a burst of 0.3 s at once, then a second's rest
             return bursts;
         },
         25, 1, [](tess::Node& n) { return n.GetComponent<AnimatorCtr>()->Running(); }},
        {"a flow light between its sweeps",
         [](tess::Node& n) {
             // The stripe starts at 400 on the right. A position below -300 after the wait shows
             // that a new sweep has begun from the left.
             tess::Node* stripe = n.CreateChild("Stripe");
             stripe->EditRect().anchoredPosition = {400, 0};
             auto* light = n.AddComponent<LoopFlowLight>();
             light->m_lightRectTransform = stripe;
             return light;
         },
         1, 2, [](tess::Node& n) { return n.Find("Stripe")->Rect().anchoredPosition.x < -300; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tess::test::Frames frames;
        tess::Node& node = *frames.Root().CreateChild("Effect");
        const tess::Component* effect = c.make(node);
        frames.Step(c.frames);
        // Asks whether this effect wants a frame within the given number of seconds from now, by
        // comparing component addresses.
        auto dueBy = [&](double moment) {
            return std::ranges::count(frames.scene->ComponentsDue(tess::Time::RealTime() + moment), effect) > 0;
        };
        EXPECT_FALSE(dueBy(tess::Time::kFrameSeconds));
        // A waiting effect must be due by the end of its wait plus one frame, or the loop would
        // sleep past it. One that is finished must not be due even within 60 s.
        EXPECT_EQ(dueBy(c.wait > 0 ? c.wait + tess::Time::kFrameSeconds : 60), c.wait > 0);
        // Clears the marks left by setting up and running in, so that only the single frame that
        // follows can set one.
        frames.scene->ClearVisualDirty();
        frames.Step();
        EXPECT_FALSE(frames.scene->VisualDirty()) << "a frame run at rest changed something";
        // Effects that do not move again have no movedAgain function, and calling an empty one
        // would throw.
        if (c.wait <= 0) continue;
        // The division is cut to a whole number, so one frame is added to be sure that the wait is
        // over: about 121 frames for 2 s.
        tess::Time::SkipFrames(static_cast<int64_t>(c.wait / tess::Time::kFrameSeconds) + 1);
        frames.Step();
        EXPECT_TRUE(c.movedAgain(node));
    }
}

// A wait counts the frames the loop slept through while the effect was on, not those it slept
// through while the effect was off: shown again, it rests for what was left of its wait.
TEST(EffectsAtRest, AWaitSleptThroughWhileOffDoesNotCount)
{
    struct Case {
        const char* what;
        std::function<void(tess::Node&)> make;
        // Must be enough to get into the wait but not through it; the check for not having moved
        // relies on that.
        int frames;  // run first, to reach the wait
        double wait;
        std::function<bool(tess::Node&)> moved;
    };
    Case cases[] = {
        {"a fade before its start",
         [](tess::Node& n) {
             n.AddComponent<tess::Image>()->SetAlpha(0.5f);
             auto* fade = n.AddComponent<FadeAction>();
             fade->startDelay = 2;
             fade->times = 1;
         },
         1, 2, [](tess::Node& n) { return n.GetComponent<tess::Image>()->Color().a > 0.5f; }},
        {"an image animation resting after its cycle",
         [](tess::Node& n) {
             n.AddComponent<tess::Image>();
             auto* anim = n.AddComponent<ImageAnimation>();
             anim->sprites = {SpriteOf(10, "0"), SpriteOf(10, "1")};
             // After its two pictures the animation rests for 2 s on the last one, so frameNO
             // going back to 0 marks the end of the wait.
             anim->delays = 2;
         },
         10, 2, [](tess::Node& n) { return n.GetComponent<ImageAnimation>()->frameNO == 0; }},
        {"a flow light between its sweeps",
         [](tess::Node& n) {
             tess::Node* stripe = n.CreateChild("Stripe");
             stripe->EditRect().anchoredPosition = {400, 0};
             n.AddComponent<LoopFlowLight>()->m_lightRectTransform = stripe;
         },
         1, 2, [](tess::Node& n) { return n.Find("Stripe")->Rect().anchoredPosition.x < 400; }},
    };
    auto frameCount = [](double seconds) { return static_cast<int64_t>(seconds / tess::Time::kFrameSeconds) + 1; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tess::test::Frames frames;
        tess::Node& node = *frames.Root().CreateChild("Effect");
        c.make(node);
        frames.Step(c.frames);
        // Makes sure the effect is still waiting, since an effect that had already moved would
        // make the later checks meaningless.
        ASSERT_FALSE(c.moved(node)) << "waiting";
        node.SetActive(false);
        // Twice the wait passes while the node is off, so an effect that counted this time would
        // move as soon as it is shown.
        tess::Time::SkipFrames(frameCount(2 * c.wait));
        frames.Step();
        node.SetActive(true);
        // Ten frames are far less than what is left of a 2 s wait, so nothing may move yet.
        frames.Step(10);
        EXPECT_FALSE(c.moved(node)) << "the wait went by while it was off";
        // Now the node is on, so the same kind of skip counts and covers the rest of the wait.
        tess::Time::SkipFrames(frameCount(c.wait));
        frames.Step(10);
        EXPECT_TRUE(c.moved(node)) << "the wait slept through while it was on";
    }
}

}  // namespace
