// A returning player's launch, frame by frame as the game draws its window: the main page is built
// under the standing splash and drawn once into a kept picture, the splash's glow, art and words
// are drawn once into a picture of their own as its clip starts, and as the splash fades each
// frame draws the page's picture, the splash's colour over it and that one picture over them. The fade's first, middle
// and last frames, and the still page after it, show what a full drawing of the scene shows.
#include "WholeGame.h"
#include "support/KeptFrames.h"

#include "engine/ui/CanvasGroup.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/shell/BuiltinDataComponent.h"

#include <vector>

using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

struct Step {
    float alpha;                 // the splash's, once it has begun to play; -1 before
    bool drew, keptUnder, flat;  // flat: its layers shown from their one picture
};

// A full drawing rounds each layer's blend to bytes in turn, a frame over kept pictures in another
// order: a few of a frame's pixels lie 2 of 255 apart.
constexpr int kRounding = 2;

}  // namespace

TEST_F(WholeGame, TheLaunchSplashFadesOverTheKeptPageAsAFullDrawingShows)
{
    Start("2027-03-08T10:00:00", true).Execute("until UIMainForm 30");
    Settle();
    tess::drive::Driver& d = Start("2027-03-08T10:05:00", false);
    ASSERT_TRUE(d.GlWindow());

    auto splashAlpha = [] {
        UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr;
        if (!splash || !splash->PlayedAnim()) return -1.0f;
        auto* group = splash->GetNode().GetComponent<tess::CanvasGroup>();
        return group && splash->GetNode().FindDeep("Content")->ActiveInScene() ? group->Alpha() : 0.0f;
    };
    // Up to the fade's first frame, each frame as the game draws it.
    std::vector<Step> fade;
    tess::SceneRenderer& drawer = *d.GlSceneRenderer();
    auto frame = [&] {
        d.RunFrames(1);
        const bool drew = !tess::test::KeptFrame(d).boxes.empty();
        UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr;
        const bool flat = splash && splash->GetNode().FindDeep("Flat")->ActiveInScene() &&
                          !splash->GetNode().FindDeep("Glow")->ActiveInScene() &&
                          !splash->GetNode().FindDeep("Art")->ActiveInScene();
        return Step{splashAlpha(), drew, drawer.DrewKeptUnder(), flat};
    };
    Step step{-1, false, false, false};
    for (int i = 0; i < 60 * 30 && !(step.alpha > 0 && step.alpha < 1); ++i) step = frame();
    ASSERT_GT(step.alpha, 0) << "the splash never began to fade";
    EXPECT_TRUE(tess::test::ShowsAFullDrawing(d, kRounding)) << "the fade's first frame, at " << step.alpha;
    fade.push_back(step);
    // The rest of the fade: its middle frame, where the splash is about half gone, and its last
    // ones, where it is nearly gone (the last pose before none leaves a fifth of it).
    bool checkedMiddle = false, checkedLast = false;
    for (int i = 0; i < 120; ++i) {
        step = frame();
        if (!(step.alpha > 0 && step.alpha < 1)) break;
        fade.push_back(step);
        if ((!checkedMiddle && step.alpha <= 0.5f) || step.alpha < 0.25f) {
            EXPECT_TRUE(tess::test::ShowsAFullDrawing(d, kRounding)) << "at " << step.alpha;
            checkedMiddle = true;
            checkedLast = step.alpha < 0.25f;
        }
    }
    ASSERT_TRUE(checkedMiddle && checkedLast);
    // Its third of a second at 30 poses a second: nine poses between the whole splash and none,
    // two frames each.
    ASSERT_GE(fade.size(), 18u) << "a fade of a third of a second";
    // A pose is held for two frames of the display: the second draws nothing.
    int drawn = 0;
    for (const Step& s : fade) {
        if (!s.drew) continue;
        ++drawn;
        EXPECT_TRUE(s.keptUnder) << "at " << s.alpha << ": the page from its kept picture";
        EXPECT_TRUE(s.flat) << "at " << s.alpha << ": the glow, art and words from their one picture";
    }
    EXPECT_GE(drawn, 9);

    // The frame that shows the page again, and the still page after it, as the page draws.
    d.RunFrames(1);
    tess::test::KeptFrame(d);
    d.RunFrames(30);
    tess::test::KeptFrame(d);
    EXPECT_TRUE(tess::test::ShowsAFullDrawing(d)) << "the still page";
}
