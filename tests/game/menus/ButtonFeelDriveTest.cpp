// How buttons feel in the running game: a tap sounds the click once, whether the button's own
// companion or its handler plays it, a button switched off stays still and silent, and a tile
// covered by its button still shrinks under the finger and, held for a second in the my-puzzles
// lists, asks to delete its progress.
#include "driver/Driver.h"
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/sound/SoundComponent.h"
#include "game/data/LevelData.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/settings/UILanguageForm.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"
#include "support/TestFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace tess;
using namespace Tessary2;
using namespace Tessary2::test;

namespace {

class ButtonFeel : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder =
            TestFolder("button-feel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        driver = tess::test::StartOnTheMainPage(folder);
        GameEntry::Event->Subscribe(PlaySoundSuccessEventArgs::EventId(), heard);
    }
    void TearDown() override
    {
        if (GameEntry::Event) GameEntry::Event->Unsubscribe(PlaySoundSuccessEventArgs::EventId(), heard);
        if (driver) driver->RunSeconds(3);
        driver.reset();
        std::filesystem::remove_all(folder);
    }
    // The fixture is no Object: a callable, unsubscribed before it goes.
    tess::EventHandler heard = tess::EventHandler::Of([this](Object* sender, GameEventArgs& e) { OnSound(sender, e); });
    void OnSound(Object*, GameEventArgs& e)
    {
        auto& played = static_cast<PlaySoundSuccessEventArgs&>(e);
        if (played.SoundAssetName.find("/button.") != std::string::npos) ++clicks;
    }
    // A sound is heard once its clip has loaded on a pool thread, which the driver finishes at
    // the end of each frame.
    void Settle() { driver->RunFrames(150); }
    // The clicks heard after a tap on the node.
    int ClicksOfTap(Node& node)
    {
        clicks = 0;
        driver->Tap(node.WorldRect().Center());
        Settle();
        return clicks;
    }
    // The first tile that shows `picture` in the main page's list `list` (a node of that name).
    static UILevelItem* Tile(const std::string& picture, const std::string& list = "Library")
    {
        Node* root = Visible(EnumUIForm::UIMainForm, list);
        if (!root) return nullptr;
        std::vector<UILevelItem*> items;
        root->GetComponentsInChildren(items, false);
        for (auto* item : items)
            if (item->Level() && item->Level()->PictureUniqueName == picture && item->GetNode().ActiveInScene())
                return item;
        return nullptr;
    }

    std::filesystem::path folder;
    std::unique_ptr<drive::Driver> driver;
    int clicks = 0;
};

TEST_F(ButtonFeel, ATapClicksOnceByTheCompanionOrByTheHandlerAndAButtonSwitchedOffNotAtAll)
{
    // The exit dialog's buttons have no sound of their own: the companion clicks, and the
    // pressed button comes back to its size.
    driver->Execute("back");
    driver->Execute("until UIExitForm 5");
    driver->RunSeconds(1);  // past the back key's input blocker
    Node* stay = Visible(EnumUIForm::UIExitForm, "Stay");
    ASSERT_NE(stay, nullptr);
    driver->PointerDown(stay->WorldRect().Center());
    driver->RunSeconds(0.3);
    EXPECT_NEAR(stay->Rect().scale.x, 0.9f, 0.01f) << "pressed in";
    clicks = 0;
    driver->PointerUp(stay->WorldRect().Center());
    Settle();
    EXPECT_EQ(clicks, 1) << "Keep playing";
    EXPECT_FLOAT_EQ(stay->Rect().scale.x, 1) << "sprung back";
    EXPECT_FALSE(Open(EnumUIForm::UIExitForm));

    // A library tile plays the click from its handler; its button adds none.
    UILevelItem* tile = Tile("animals-friends");
    ASSERT_NE(tile, nullptr);
    driver->RunUntil([&] { return tile->IconTexture() != nullptr; }, 10, "the tile's picture");
    EXPECT_EQ(ClicksOfTap(*tile->GetNode().Find("Button")), 1) << "a library tile";
    driver->Execute("until UISelectLevelForm 5");
    driver->RunSeconds(1);

    // A button switched off takes the tap silently and does not move.
    Node* enter = Visible(EnumUIForm::UISelectLevelForm, "Enter");
    ASSERT_NE(enter, nullptr);
    enter->GetComponent<tess::Button>()->SetInteractable(false);
    driver->PointerDown(enter->WorldRect().Center());
    driver->RunSeconds(0.3);
    EXPECT_FLOAT_EQ(enter->Rect().scale.x, 1);
    Settle();
    clicks = 0;
    driver->PointerUp(enter->WorldRect().Center());
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Open(EnumUIForm::UISelectLevelForm));
}

TEST_F(ButtonFeel, AListCellWhoseHandlerOnceClickedItselfClicksOnce)
{
    // The language list's cells click by their companion alone.
    driver->Execute("open UILanguageForm");
    driver->Execute("until UILanguageForm 5");
    driver->RunSeconds(1);
    VexoForm* form = Form(EnumUIForm::UILanguageForm);
    ASSERT_NE(form, nullptr);
    std::vector<UILanguageCell*> cells;
    form->GetNode().GetComponentsInChildren(cells, false);
    Node* cell = nullptr;
    for (auto* c : cells)
        if (c->GetNode().ActiveInScene() && c->GetNode().WorldRect().Center().y > 400) cell = &c->GetNode();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ClicksOfTap(*cell), 1) << "a language";
}

TEST_F(ButtonFeel, HoldingAnInProgressTileForASecondAsksToDeleteItsProgressAndAShortPressOpensIt)
{
    driver->Execute("start animals-friends 36");
    driver->Execute("solve 3");
    driver->Execute("home");
    driver->Execute("tap UIMainForm/TabBar/Tabs/Tab3");
    driver->RunSeconds(1);
    // The in-progress list, tapped again should a blocker have taken the tap.
    for (int i = 0; i < 5 && !Visible(EnumUIForm::UIMainForm, "InProgress"); ++i) {
        Node* toggle = Visible(EnumUIForm::UIMainForm, "Toggle3");
        ASSERT_NE(toggle, nullptr);
        driver->Tap(toggle->WorldRect().Center());
        driver->RunSeconds(1);
    }
    UILevelItem* tile = Tile("animals-friends", "InProgress");
    ASSERT_NE(tile, nullptr);
    driver->RunUntil([&] { return tile->IconTexture() != nullptr; }, 10, "the tile's picture");
    glm::vec2 at = tile->GetNode().Find("Button")->WorldRect().Center();

    // Held a second, it asks to delete the progress; letting go then opens nothing else.
    driver->PointerDown(at);
    driver->RunSeconds(0.3);
    EXPECT_NEAR(tile->GetNode().Rect().scale.x, 0.95f, 0.005f) << "pressed";
    driver->RunSeconds(0.9);
    EXPECT_TRUE(Open(EnumUIForm::UIDeleteLevelForm));
    driver->PointerUp(at);
    driver->RunSeconds(1);
    EXPECT_FLOAT_EQ(tile->GetNode().Rect().scale.x, 1);
    EXPECT_TRUE(Open(EnumUIForm::UIDeleteLevelForm));
    EXPECT_FALSE(Open(EnumUIForm::UISelectLevelForm));
    Node* cancel = Visible(EnumUIForm::UIDeleteLevelForm, "Cancel");
    ASSERT_NE(cancel, nullptr);
    driver->Tap(cancel->WorldRect().Center());
    driver->RunSeconds(1);
    ASSERT_FALSE(Open(EnumUIForm::UIDeleteLevelForm));

    // A short press opens the picture and asks nothing.
    driver->PointerDown(at);
    driver->RunSeconds(0.3);
    driver->PointerUp(at);
    driver->Execute("until UISelectLevelForm 5");
    driver->RunSeconds(1);
    EXPECT_FALSE(Open(EnumUIForm::UIDeleteLevelForm));
}

}  // namespace
