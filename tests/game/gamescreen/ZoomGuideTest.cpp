// The pinch-to-zoom guide over the board: which finger shows, and when a press may end it.
#include "PlayScreenFixture.h"

#include "engine/scene/Node.h"
#include "game/gamescreen/guides/UIGuideTips.h"

namespace play_test {
namespace {

TEST_F(PlayScreenTest, TheZoomGuidePointsFromTheNearSideAndOutlastsAnEarlyPress)
{
    UIGameForm& form = Enter(36);
    auto* zoom = form.GetNode().Find("GuideZoom")->GetComponent<UIGuideZoomPart>();
    ASSERT_NE(zoom, nullptr);
    float half = form.GetNode().Size().x * 0.5f;
    for (auto [x, left] : std::initializer_list<std::pair<float, bool>>{{half, true}, {half + 1, false}, {100, true}}) {
        zoom->ShowGuideZoomIn({x, 900, 0});
        EXPECT_EQ(zoom->LeftShown(), left) << x;
        zoom->ResetUI();
    }

    zoom->ShowGuideZoomIn({900, 900, 0});
    d->RunSeconds(0.5);
    Run("tap 540 900");
    EXPECT_TRUE(zoom->GetNode().ActiveSelf());
    d->RunSeconds(1);
    EXPECT_FALSE(zoom->BlockerShown());
    Run("tap 540 900");
    d->RunFrames(2);
    EXPECT_FALSE(zoom->GetNode().ActiveSelf());

    // Unanswered, it ends by itself after ten seconds.
    zoom->ShowGuideZoomIn({300, 900, 0});
    d->RunSeconds(10.2);
    EXPECT_FALSE(zoom->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace play_test
