// Every form of the main page builds from its baked layout with the game's own components, its
// sprites and its texts, and binds the nodes its class looks for.
#include "driver/Driver.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/ui/scroll/RecyclingList.h"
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

}  // namespace
}  // namespace Tessary2::test
