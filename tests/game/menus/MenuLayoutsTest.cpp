// Every form of the main page builds from its baked layout with the game's own components, its
// sprites and its texts, and binds the nodes its class looks for.
#include "driver/Driver.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/widgets/BaseButton.h"
#include "game/foundation/widgets/VEXOButtonEx.h"
#include "game/menus/UIBaseViewPart.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace Tessary2::test {
namespace {

class MenuLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        tess::drive::DriverOptions o;
        o.app.dataDir = TestFolder("menu-layouts").string();
        std::filesystem::remove_all(o.app.dataDir);
        o.app.packageDir = BuiltPackage();
        dataDir = o.app.dataDir;
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
    }
    void TearDown() override
    {
        driver.reset();
        GameEntry::ClearHandles();
        std::filesystem::remove_all(dataDir);
    }
    tess::Node* Build(const std::string& form)
    {
        return tess::Layout::Instantiate(driver->GetScene().Root(), "forms/" + form + ".xml");
    }

    std::string dataDir;
    std::unique_ptr<tess::drive::Driver> driver;
};

TEST_F(MenuLayouts, EveryFormOfTheMainPageBuilds)
{
    for (const char* form :
         {"UIMainForm", "UISelectLevelForm", "UIUnlockLevelForm", "UIUnlockCollectionForm", "UIInsufficientCoinsForm",
          "UIDeleteLevelForm", "UIRestartTipsForm", "UILoadingLevelForm", "UICategoriesForm", "UIChallengeCalendarForm",
          "UIChallengeTrophlesRoomForm", "UIChallengeTrophlesForm", "UIWatchAdsGetCoinsForm", "UIWatchAdsGetHintForm",
          "UICollectionForm"}) {
        SCOPED_TRACE(form);
        tess::Node* root = nullptr;
        EXPECT_NO_THROW(root = Build(form));
        EXPECT_NE(root, nullptr);
    }
}

TEST_F(MenuLayouts, TheMainPageHasFourTabsOverFourViewsAndTilesWithTheirMarkers)
{
    tess::Node* root = Build("UIMainForm");
    ASSERT_NE(root, nullptr);
    for (const char* view : {"Views/Library", "Views/Daily", "Views/Categories", "Views/MyPuzzles"}) {
        tess::Node* n = root->Find(view);
        ASSERT_NE(n, nullptr) << view;
        EXPECT_NE(n->GetComponent<UIBaseViewPart>(), nullptr) << view;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(root->FindDeep("Tab" + std::to_string(i))->GetComponent<MainToggleButton>(), nullptr);
    tess::Node* tpl = root->FindDeep("LevelRow");
    ASSERT_NE(tpl, nullptr);
    // Rows are clones of the template, made active when the list needs them.
    tess::Node* row = tpl->CloneInto(driver->GetScene().Root());
    row->SetActive(true);
    auto* cell = row->GetComponent<UILevelCell>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Items().size(), 2u);
}

// A dialog's picture stands under its title and clear of it: a glow or rays that reach into the
// title's line cross its letters (the rate-us heart's rays ran through "Rate us").
TEST_F(MenuLayouts, NoPictureOfADialogReachesIntoItsTitle)
{
    int dialogs = 0;
    for (auto& entry : std::filesystem::directory_iterator(tess::Layout::LayoutsFolder() / "forms")) {
        if (entry.path().extension() != ".xml") continue;
        std::string form = entry.path().stem().string();
        SCOPED_TRACE(form);
        tess::Node* root = Build(form);
        ASSERT_NE(root, nullptr);
        tess::Node* title = root->FindDeep("Dialog") ? root->FindDeep("Dialog")->FindDeep("Title") : nullptr;
        if (!title || !title->ActiveSelf()) {
            root->Destroy();
            continue;
        }
        ++dialogs;
        tess::Rect line = title->WorldRect();
        std::vector<tess::Node*> stack{root};
        while (!stack.empty()) {
            tess::Node* n = stack.back();
            stack.pop_back();
            // the close cross stands beside the title's line, not under its letters
            if (n->Name() == "Close") continue;
            for (size_t i = 0; i < n->ChildCount(); ++i)
                if (n->Child(i)->ActiveSelf()) stack.push_back(n->Child(i));
            if (!n->GetComponent<tess::Image>() || n == title) continue;
            tess::Rect r = n->WorldRect();
            // the dialog's card and the page behind it hold the title whole
            bool holds = r.x <= line.x && r.XMax() >= line.XMax() && r.y <= line.y && r.YMax() >= line.YMax();
            if (holds) continue;
            EXPECT_FALSE(r.Overlaps(line)) << n->Path() << " reaches into the title";
        }
        root->Destroy();
    }
    EXPECT_GE(dialogs, 9);
}

}  // namespace
}  // namespace Tessary2::test

namespace Tessary2::test {
namespace {

// Every button of every form and scene (the shared layouts come in through them) carries the
// press feel on a companion that hears the pointer; a transparent stand-in or a tile that shrinks
// by itself keeps the companion's scale off, and no button is left without the click unless its
// handler plays it.
TEST_F(MenuLayouts, EveryButtonOfEveryLayoutHasThePressFeelOnItsCompanion)
{
    int buttons = 0, quiet = 0;
    for (const char* folder : {"forms", "scenes", "audio"}) {
        for (auto& entry : std::filesystem::directory_iterator(tess::Layout::LayoutsFolder() / folder)) {
            if (entry.path().extension() != ".xml") continue;
            if (std::string(folder) == "audio" && entry.path().stem() != "AudioTool") continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::unique_ptr<tess::Node> root = tess::Layout::Load(entry.path());
            std::vector<tess::Node*> stack{root.get()};
            while (!stack.empty()) {
                tess::Node* n = stack.back();
                stack.pop_back();
                for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
                if (!n->GetComponent<tess::Button>()) continue;
                ++buttons;
                auto* feel = n->GetComponent<VEXOButtonEx>();
                EXPECT_NE(n->GetComponent<BaseButton>(), nullptr) << n->Path();
                ASSERT_NE(feel, nullptr) << n->Path();
                if (!feel->sound) ++quiet;
            }
        }
    }
    EXPECT_GT(buttons, 150);
    EXPECT_LT(quiet, buttons / 4) << "most buttons click by their companion";
}

}  // namespace
}  // namespace Tessary2::test
