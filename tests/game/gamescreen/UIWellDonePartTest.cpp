#include "game/gamescreen/UIWellDonePart.h"
#include "engine/scene/Node.h"
#include "framework/Frames.h"

#include <gtest/gtest.h>

namespace Tessary2 {
namespace {

// The part hides itself a moment after its reward. Shown again within that moment, it is a new
// banner: the last one's wait leaves it alone, and its own hides it in its time.
TEST(UIWellDonePart, ABannerShownAgainIsNotHiddenByTheLastOnesWait)
{
    tess::test::Frames frames;
    // With no banner in it, a show gives the reward at once.
    auto* part = frames.Root().CreateChild("WellDone")->AddComponent<UIWellDonePart>();
    frames.Step();
    part->Show({0, 0, 0});
    ASSERT_TRUE(part->IsGetReward());
    frames.Step(60);
    part->Show({0, 0, 0});
    frames.Step(40);  // 1.67 s after the first reward, 0.67 s after the second
    EXPECT_TRUE(part->GetNode().ActiveSelf());
    frames.Step(60);
    EXPECT_FALSE(part->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace Tessary2
