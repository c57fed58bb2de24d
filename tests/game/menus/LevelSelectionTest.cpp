// Level selection as a player meets it: a picture in progress, and the wheel of piece counts
// while the puzzle is cut and after the cut is given up; while it is cut, the form holds only the
// outline of the count being cut.
#include "MainPageFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "game/data/LevelData.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/menus/select/UISelectLevelForm.h"

#include <fmt/format.h>

namespace Tessary2::test {
namespace {

class LevelSelection : public MainPage {
protected:
    // Opens the form over the main page for a free library picture, as its tile does; with
    // `pieces`, the picture is in progress at that count first.
    UISelectLevelForm* OpenForFreePicture(int pieces = 0, float progress = 0)
    {
        if (!OpenMainPage()) return nullptr;
        LevelDataPtr level;
        for (auto& row : GameEntry::LevelData->GetLibraryLevelList())
            if (auto* levels = std::get_if<std::vector<LevelDataPtr>>(&row))
                for (auto& l : *levels)
                    if (!level && l->Price <= 0) level = l;
        if (!level) return nullptr;
        if (pieces > 0) {
            auto ids = std::make_shared<std::vector<int>>();
            for (int i = 0; i < pieces; ++i) ids->push_back(i);
            GameEntry::DataManager->InitPlayingLevelProgress(level->PictureUniqueName, pieces, ids);
            GameEntry::DataManager->UpdatePlayingLevelProgress(progress);
            GameEntry::DataManager->SavePlayingLevelProgress(true);
        }
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm,
                                OpenSelectLevelFormParam::Create(nullptr, level, false, EnumEntranceType::Library, ""));
        Settle(60);
        return Form<UISelectLevelForm>(EnumUIForm::UISelectLevelForm);
    }
    static tess::Carousel* Wheel(UISelectLevelForm& form)
    {
        return form.GetNode().FindDeep("Wheel")->GetComponent<tess::Carousel>();
    }
    // How many of the counts' outlines hold their picture.
    static int OutlinesHeld(UISelectLevelForm& form)
    {
        int held = 0;
        tess::Node* outlines = form.GetNode().FindDeep("Outlines");
        for (size_t i = 0; outlines && i < outlines->ChildCount(); ++i)
            if (auto* image = outlines->Child(i)->GetComponent<tess::RawImage>(); image && image->GetTexture()) ++held;
        return held;
    }
    static std::string Reward(UISelectLevelForm& form)
    {
        return form.GetNode().FindDeep("Reward")->FindDeep("Text")->GetComponent<tess::Text>()->GetText();
    }
    // The scale and alpha of the chip the cell of wheel position `index` shows.
    static std::pair<float, float> Chip(UISelectLevelForm& form, int index)
    {
        tess::Node* cell = Wheel(form)->GetNode().Find("Content")->Child(static_cast<size_t>(index));
        tess::Node* chip = cell->Find("Selected")->ActiveSelf() ? cell->Find("Selected") : cell->Find("Normal");
        auto* group = chip->GetComponent<tess::CanvasGroup>();
        return {chip->Rect().scale.x, group ? group->Alpha() : 1.f};
    }
    // A player's tap on the cell of wheel position `index`.
    void TapCell(UISelectLevelForm& form, int index)
    {
        tess::Node* cell = Wheel(form)->GetNode().Find("Content")->Child(index);
        driver->Tap(cell->WorldRect().Center());
        driver->RunSeconds(1);
    }
};

TEST_F(LevelSelection, WhileThePuzzleIsCutTheWheelKeepsTheCountBeingCutUntilTheCutIsGivenUp)
{
    UISelectLevelForm* form = OpenForFreePicture();
    ASSERT_NE(form, nullptr);
    tess::Carousel* wheel = Wheel(*form);
    const int chosen = wheel->Current();
    const int cut = form->SelectedPieceCount();
    const std::string reward = Reward(*form);
    ASSERT_LT(chosen + 1, wheel->PanelCount());
    const int counts = OutlinesHeld(*form);
    EXPECT_EQ(counts, int(form->PieceCounts().size())) << "every count's outline, for the wheel";
    Tap(EnumUIForm::UISelectLevelForm, "Enter");
    driver->RunSeconds(0.5);  // past the tap's input blocker
    ASSERT_TRUE(GameEntry::DataManager->CurLevelTempData().IsEnteringGame);
    EXPECT_EQ(GameEntry::DataManager->CurLevelTempData().PuzzlePieceCount, cut);
    EXPECT_EQ(OutlinesHeld(*form), 1) << "the others go while the puzzle is cut";

    TapCell(*form, chosen + 1);
    EXPECT_EQ(wheel->Current(), chosen) << "the wheel shows the count being cut";
    EXPECT_EQ(Reward(*form), reward);

    // The cut fails: the shell gives the entry up and the wheel turns again.
    GameEntry::Event->FireNow(nullptr, CancelEnterGameEventArgs::Create(0, {}));
    GameEntry::DataManager->CurLevelTempData().Reset();
    driver->RunFrames(2);
    TapCell(*form, chosen + 1);
    EXPECT_EQ(wheel->Current(), chosen + 1);
    EXPECT_EQ(form->SelectedPieceCount(), form->PieceCounts()[chosen + 1]);
    EXPECT_NE(Reward(*form), reward);
    EXPECT_EQ(OutlinesHeld(*form), counts) << "the wheel shows every outline again";
}

// The mouse wheel over the wheel of counts turns it a count a notch, and the count it comes to
// rest on is the one chosen, its cut over the picture. The counts grow and brighten towards the
// centre, and follow the wheel as it turns.
TEST_F(LevelSelection, TheMouseWheelTurnsTheCountsOneANotchAndChoosesTheCountItStopsOn)
{
    UISelectLevelForm* form = OpenForFreePicture();
    ASSERT_NE(form, nullptr);
    tess::Carousel* wheel = Wheel(*form);
    const int chosen = wheel->Current();
    ASSERT_LT(chosen + 1, wheel->PanelCount());
    glm::vec2 over = wheel->GetNode().WorldRect().Center();
    auto turn = [&](int notches) {
        driver->Execute(fmt::format("wheel {} {} {}", over.x, over.y, notches));
        driver->RunSeconds(1);
    };
    auto outlineShown = [&](int index) {
        return form->GetNode().FindDeep("Outlines")->Child(static_cast<size_t>(index))->ActiveSelf();
    };
    // At rest: the centre in full, each step away smaller and no brighter.
    auto expectPosed = [&](int centre) {
        EXPECT_NEAR(Chip(*form, centre).first, 1, 0.01f);
        EXPECT_NEAR(Chip(*form, centre).second, 1, 0.01f);
        for (int step : {-1, 1}) {
            float scale = 1, alpha = 1;
            for (int i = centre + step; i >= 0 && i < wheel->PanelCount(); i += step) {
                auto [s, a] = Chip(*form, i);
                // Smaller the first step away; past the view's edge all alike.
                if (i == centre + step)
                    EXPECT_LT(s, scale) << i << " from " << centre;
                else
                    EXPECT_LE(s, scale) << i << " from " << centre;
                EXPECT_LE(a, alpha) << i << " from " << centre;
                scale = s, alpha = a;
            }
        }
    };
    expectPosed(chosen);
    turn(-1);
    expectPosed(chosen + 1);
    EXPECT_LT(Chip(*form, chosen + 3 < wheel->PanelCount() ? chosen + 3 : 0).second, 1) << "a far count is faint";
    EXPECT_EQ(wheel->Current(), chosen + 1);
    EXPECT_EQ(wheel->Centred(), chosen + 1) << "at rest on the count";
    EXPECT_EQ(form->SelectedPieceCount(), form->PieceCounts()[chosen + 1]);
    EXPECT_TRUE(outlineShown(chosen + 1));
    turn(6);
    expectPosed(0);
    EXPECT_EQ(wheel->Current(), 0);
    EXPECT_EQ(form->SelectedPieceCount(), form->PieceCounts()[0]);
    EXPECT_EQ(Reward(*form),
              "+" + std::to_string(GameEntry::DataManager->GetRewardFormPieceCount(form->PieceCounts()[0])));
    EXPECT_TRUE(outlineShown(0));
}

// A picture in progress opens on its count with its percentage and the continue button; another
// count offers a fresh start, which the first time today only warns that the progress goes.
TEST_F(LevelSelection, APictureInProgressOffersToContinueAndAFreshStartAtAnotherCountWarnsFirst)
{
    UISelectLevelForm* form = OpenForFreePicture(100, 0.42f);
    ASSERT_NE(form, nullptr);
    auto shown = [&](const char* n) { return form->GetNode().FindDeep(n)->ActiveSelf(); };
    EXPECT_EQ(form->SelectedPieceCount(), 100);
    EXPECT_TRUE(shown("Continue"));
    EXPECT_FALSE(shown("Enter"));
    EXPECT_TRUE(shown("SavedProgress"));
    EXPECT_EQ(form->GetNode().FindDeep("SavedProgress")->FindDeep("Text")->GetComponent<tess::Text>()->GetText(),
              "42%");
    int at = Wheel(*form)->Current();
    TapCell(*form, at + 1);
    EXPECT_EQ(form->SelectedPieceCount(), 144);
    EXPECT_FALSE(shown("Continue"));
    EXPECT_TRUE(shown("Enter"));
    TapCell(*form, at);
    EXPECT_TRUE(shown("Continue"));
    TapCell(*form, at + 1);
    int entered = 0;
    Listen(EnterGameEventArgs::EventId(), [&entered] { ++entered; });
    Tap(EnumUIForm::UISelectLevelForm, "Enter");
    Settle(30);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(Has(EnumUIForm::UIRestartTipsForm));
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIRestartTipsForm);
    Settle(30);
    Tap(EnumUIForm::UISelectLevelForm, "Enter");
    Settle(30);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(GameEntry::DataManager->CurLevelTempData().PuzzlePieceCount, 144);
    EXPECT_FALSE(GameEntry::DataManager->CurLevelTempData().IsContinueLevel);
}

}  // namespace
}  // namespace Tessary2::test
