// The pulse of the day's gift on the main page: it pulses while the button shows, and once the
// button hides (the gifts taken) it keeps no frame coming, so that the still page sleeps.
#include "game/menus/widgets/ScaleYoyo.h"

#include "engine/anim/AnimTestUtil.h"
#include "engine/anim/TweenManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace tess;
using tess::testing::RunFrames;
using Tessary2::ScaleYoyo;

TEST(ScaleYoyo, AHiddenButtonsPulseKeepsNoFrameComing)
{
    Time::Reset();
    TweenManager::Main().Reset();
    Scene scene{"test"};
    Node* button = scene.Root().CreateChild("DailyBonus");
    Node* gift = button->CreateChild("Anim");
    gift->AddComponent<ScaleYoyo>();
    RunFrames(15, &scene);
    EXPECT_GT(gift->Rect().scale.x, 1.02f);
    EXPECT_TRUE(TweenManager::Main().Playing());

    button->SetActive(false);
    EXPECT_FALSE(TweenManager::Main().Playing());
    button->SetActive(true);
    EXPECT_TRUE(TweenManager::Main().Playing());
    TweenManager::Main().Reset();
}

// The pulse asks for a frame each time its edge moves about half a pixel at the pixels it is
// drawn at: fewer in a small window, and as many as it needs once the window grows.
TEST(ScaleYoyo, ItsFramesFollowThePixelsItIsDrawnAt)
{
    Time::Reset();
    TweenManager::Main().Reset();
    float before = Text::RenderScale();
    Scene scene{"test"};
    Node* gift = scene.Root().CreateChild("Anim");
    gift->EditRect().sizeDelta = {102, 102};
    gift->AddComponent<ScaleYoyo>();
    auto interval = [&] {
        RunFrames(1, &scene);
        return TweenManager::Main().NextDue() - Time::RealTime();
    };
    Text::SetRenderScale(518.0f / 1080);
    double small = interval();
    Text::SetRenderScale(1);
    double large = interval();
    Text::SetRenderScale(before);
    EXPECT_NEAR(small, 1.0 / 15.7, 0.005);
    EXPECT_NEAR(large, 1.0 / 32.6, 0.003);
    TweenManager::Main().Reset();
}

}  // namespace
