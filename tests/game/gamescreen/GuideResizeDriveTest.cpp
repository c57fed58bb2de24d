// The drag tutorial of the level after the first picture, in a window the player resizes while
// the finger shows its drags: the highlighted copies of the tray lie on the tray's own cells, only
// where the tray shows them, at every shape, and the demonstration starts again from the cells
// where they now are. The tray's band spans the window at every shape.
#include "driver/Driver.h"
#include "engine/scene/Node.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/guides/UIGuideForm.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace Tessary2::test {
namespace {

float Distance(glm::vec2 a, glm::vec2 b) { return glm::length(a - b); }

TEST(GuideOnAResizedWindow, TheTrayCopiesFollowTheTrayAtEveryShapeAndTheDragsStartFromIt)
{
    const std::filesystem::path folder = tess::test::TestFolder("guide-resized");
    std::filesystem::remove_all(folder);
    tess::drive::DriverOptions o = tess::test::GameOptions(folder);
    o.shotsDir = (std::filesystem::path(std::getenv("TESSARY_BUILD_DIR")) / "shots").string();
    tess::drive::Driver d(o);
    // A new player: the first picture with its guide, then the next level's drag tutorial.
    for (const char* line : {"until UIFinalPhaseGuideForm 30", "wait 5", "solve", "until UIGameFinishedForm 10",
                             "wait 3", "tap UIGameFinishedForm/Normal/Buttons/Get", "until UIMainForm 20",
                             "start land-stream 36", "until UIGuideForm 20", "wait 1.5"})
        d.Execute(line);
    auto* guide = Form<UIGuideForm>(EnumUIForm::UIGuideForm);
    auto* game = Form<UIGameForm>(EnumUIForm::UIGameForm);
    ASSERT_TRUE(guide && game);
    UIPuzzlePieceSelectionPart& tray = *game->Tray();
    tess::Node* finger = Visible(EnumUIForm::UIGuideForm, "Finger");
    ASSERT_NE(finger, nullptr);

    // Resized in the middle of a drag, to a tall, a wide and the start-up shape.
    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{400, 900}, Shape{800, 600}, Shape{608, 1080}}) {
        SCOPED_TRACE(fmt::format("{}x{}", s.width, s.height));
        d.Execute(fmt::format("resize {} {}", s.width, s.height));
        d.RunSeconds(0.3);
        d.Shot(fmt::format("guide-drag-{}x{}", s.width, s.height));
        ASSERT_TRUE(Open(EnumUIForm::UIGuideForm));
        tess::Rect strip = tray.List()->GetNode().WorldRect();
        // The tray's band runs from one edge of the window to the other, whatever its shape.
        tess::Node* band = game->GetNode().FindDeep("TrayBg");
        ASSERT_NE(band, nullptr);
        tess::Rect screen = game->GetNode().WorldRect(), bandRect = band->WorldRect();
        EXPECT_NEAR(bandRect.x, screen.x, 1);
        EXPECT_NEAR(bandRect.width, screen.width, 1);
        EXPECT_NEAR(strip.width, screen.width, 1) << "the tray's pieces fill its band";
        int shown = 0;
        for (int i = 0; i < guide->CellCopies(); ++i) {
            UIPuzzlePieceSelectionItem* copy = guide->CellCopy(size_t(i));
            UIPuzzlePieceSelectionItem* real = tray.CellOf(copy->PieceData().PieceID);
            bool realShown = real && real->GetNode().ActiveInScene();
            EXPECT_EQ(copy->GetNode().ActiveInScene(), realShown) << i;
            if (!realShown) continue;
            ++shown;
            tess::Rect a = copy->GetNode().WorldRect(), b = real->GetNode().WorldRect();
            EXPECT_LT(Distance(a.Center(), b.Center()), 1) << i << ": a copy beside its cell";
            EXPECT_NEAR(a.width, b.width, 1) << i;
        }
        EXPECT_GE(shown, 3) << "the tray shows its first pieces";
        // Clipped where the tray clips its own cells: none shows past the tray's end.
        tess::Node* clip = guide->GetNode().FindDeep("SelectContent");
        ASSERT_NE(clip, nullptr);
        tess::Rect clipRect = clip->WorldRect();
        EXPECT_LT(Distance(clipRect.Center(), strip.Center()), 1);
        EXPECT_NEAR(clipRect.width, strip.width, 1);
        EXPECT_NEAR(clipRect.height, strip.height, 1);
        // The drags start again, from the first demonstrated piece's cell where it now is.
        UIPuzzlePieceSelectionItem* first = tray.CellOf(guide->PieceCopy(0)->PieceData().PieceID);
        ASSERT_NE(first, nullptr);
        EXPECT_LT(Distance(finger->WorldPosition(), first->Centre()), 1);
    }
    // Left alone it goes on looping at the last shape, and a touch still ends it.
    d.RunSeconds(6);
    EXPECT_TRUE(Open(EnumUIForm::UIGuideForm));
    d.Execute("tap 540 900");
    d.RunSeconds(0.5);
    EXPECT_FALSE(Open(EnumUIForm::UIGuideForm));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Tessary2::test
