/*
 * Steps a scene frame by frame and reads back what an animation component wrote to its node,
 * canvas group or image. An animation is created by a factory call, adjusted through its public
 * fields, then started with Play; later frames move the value and, by default, remove the
 * component at the end.
 */
#include "game/foundation/UIAnimation.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/Frames.h"

#include <gtest/gtest.h>

namespace Tessary2 {
namespace {

using A = UIAnimation;

TEST(UIAnimation, AlphaFadesOverItsDurationThenTheComponentGoes)
{
    tess::test::Frames frames;
    tess::Node* node = frames.Root().CreateChild("Picture");
    auto* group = node->AddComponent<tess::CanvasGroup>();
    int finished = 0;
    A& fade = A::Alpha(*group, 0, 1, 0.3f);
    fade.OnAnimationFinished.push_back([&](tess::Node&) { ++finished; });
    fade.Play();
    // The fade of 0.3 s is half done after 9 frames, and 19 frames take it past its end.
    frames.Step(9);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.02f);
    frames.Step(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(A::GetAnimation(*node, A::Type::Alpha), nullptr);
    EXPECT_NE(&A::Alpha(*group, 0, 0.3f), &fade);  // a fresh component
}

TEST(UIAnimation, ZeroDurationEndsOnTheFirstFrameAndReverseNeverFinishes)
{
    tess::test::Frames frames;
    tess::Node* node = frames.Root().CreateChild("N");
    A::FromTo(A::Type::PositionX, *node, 0, 50, 0).Play();
    frames.Step();
    EXPECT_FLOAT_EQ(node->Rect().anchoredPosition.x, 50);

    int finished = 0;
    A& pulse = A::FromTo(A::Type::ScaleX, *node, 0, 1, 1);
    pulse.loopType = A::LoopType::Reverse;
    // Without this the component could be removed on finishing, and the reference used below
    // depends on it staying.
    pulse.destroyOnFinish = false;
    pulse.OnAnimationFinished.push_back([&](tess::Node&) { ++finished; });
    pulse.Play();
    // One second up and one second back: about 60 frames reach 1, the next 60 return to 0, and no
    // finish is reported at either end.
    frames.Step(61);
    EXPECT_NEAR(node->Rect().scale.x, 1, 0.05f);
    frames.Step(60);
    EXPECT_NEAR(node->Rect().scale.x, 0, 0.05f);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(pulse.IsPlaying());
}

TEST(UIAnimation, MissingPartsAreLoggedAndCurvesOvershootPositionsButNotColours)
{
    tess::test::Frames frames;
    tess::Node* node = frames.Root().CreateChild("Bare");
    int errors = 0;
    tess::Connection id =
        tess::Log::Listeners().Connect([&](tess::LogLevel level, const std::string& message, const std::string&) {
            if (level == tess::LogLevel::Error &&
                message.find("Cannot play Alpha animation on Node Bare") != std::string::npos)
                ++errors;
        });
    // The node has no part that carries an alpha, so Play logs an error and leaves the animation
    // stopped.
    A& alpha = A::To(A::Type::Alpha, *node, 1, 0.3f);
    alpha.Play();
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(alpha.IsPlaying());
    id.Disconnect();

    tess::Curve overshoot({{0, 0}, {0.5f, 1.2f}, {1, 1.2f}});
    A& move = A::FromTo(A::Type::PositionY, *node, 0, 100, 1);
    move.style = A::Style::Custom;
    move.animationCurve = overshoot;
    move.Play();
    auto* image = node->AddComponent<tess::Image>();
    A& tint = A::Color(*image, {0, 0, 0, 1}, {1, 1, 1, 1}, 1);
    tint.style = A::Style::Custom;
    tint.animationCurve = overshoot;
    tint.Play();
    // At 45 frames, about 0.75 s, the curve gives 1.2. The position follows it to 0 + 100 * 1.2 =
    // 120, while the colour channel stops at 1.
    frames.Step(45);
    EXPECT_NEAR(node->Rect().anchoredPosition.y, 120, 0.5f);
    EXPECT_FLOAT_EQ(image->Color().r, 1);
}

}  // namespace
}  // namespace Tessary2
