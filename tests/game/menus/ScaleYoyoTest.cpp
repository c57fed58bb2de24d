// The pulse of the day's gift on the main page: it pulses while the button shows, and once the
// button hides (the gifts taken) it keeps no frame coming, so that the still page sleeps.
#include "game/menus/widgets/ScaleYoyo.h"

#include "engine/anim/AnimTestUtil.h"
#include "engine/anim/TweenManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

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

}  // namespace
