// The pinch-to-zoom guide over the board: which finger shows, and when a press may end it; and
// the back key, which leaves neither it nor the well-done banner for the main page.
#include "PlayScreenFixture.h"

#include "engine/scene/Node.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/gamescreen/UIWellDonePart.h"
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

TEST_F(PlayScreenTest, TheBackKeyLeavesNoLevelWhileTheZoomGuideOrTheWellDoneBannerShows)
{
    int exits = 0;
    GameEntry::Event->Subscribe(ExitGameEventArgs::EventId(),
                                tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs&) { ++exits; }));
    UIGameForm& form = Enter(36);
    auto* zoom = form.GetNode().Find("GuideZoom")->GetComponent<UIGuideZoomPart>();
    auto* wellDone = form.GetNode().Find("WellDone")->GetComponent<UIWellDonePart>();
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(wellDone, nullptr);

    zoom->ShowGuideZoomIn({300, 900, 0});
    Run("back");
    d->RunFrames(3);
    EXPECT_EQ(exits, 0);
    zoom->ResetUI();

    wellDone->Show({100, 1800, 0});
    Run("back");
    d->RunFrames(3);
    EXPECT_EQ(exits, 0);

    // Once the banner has hidden itself the back key leaves as before.
    d->RunSeconds(3.5);
    ASSERT_FALSE(wellDone->GetNode().ActiveSelf());
    Run("back");
    d->RunFrames(3);
    EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace play_test
