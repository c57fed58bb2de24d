// The main page as a player meets it, in a game scene over the baked package: the library's rows
// and tiles, a priced picture unlocked with coins on the way into level selection, the piece
// count chosen and the level entered, the tabs, the daily calendar's months in date order, and a
// library flung from top to bottom whose recycled tiles never show another picture.
#include "MainPageFixture.h"

#include "engine/app/Clipboard.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/resource/ResourceComponent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/GameEvents.h"
#include "game/menus/MenuKit.h"
#include "game/menus/daily/UIChallengeForms.h"
#include "game/menus/daily/UIDailyList.h"
#include "game/menus/daily/UINewDaily.h"
#include "game/menus/dialogs/SmallDialogs.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/select/UISelectLevelForm.h"
#include "game/menus/tiles/UICollectionCell.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/menus/widgets/UILevelIconImage.h"

#include <cmath>
#include <map>

namespace Tessary2::test {
namespace {

TEST_F(MainPage, TheLibraryListsTheBannerThenPictureRowsWithCollectionsBetween)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    ASSERT_NE(library, nullptr);
    auto grid = GameEntry::LevelData->GetLibraryLevelList();
    EXPECT_EQ(library->RowCount(), static_cast<int>(grid.size()) + 1);
    tess::RecyclingList* list = library->List();
    EXPECT_FLOAT_EQ(list->RowSize(0), 530);
    for (int i = 1; i < list->Count(); ++i) {
        auto* row = std::get_if<std::vector<LevelDataPtr>>(&grid[i - 1]);
        float expected = row && row->size() == 2 ? 486.f : 474.f;
        ASSERT_FLOAT_EQ(list->RowSize(i), expected) << i;
    }
}

TEST_F(MainPage, RecycledTilesNeverShowAnotherPicturesImageLockOrProgress)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    tess::RecyclingList* list = library->List();
    auto grid = GameEntry::LevelData->GetLibraryLevelList();
    int shown = 0;
    // Fling far down and back in steps, checking every live tile after each.
    for (float position : {3000.f, 9000.f, 1200.f, 20000.f, 0.f, 15000.f}) {
        list->SetScrollPosition(position);
        Settle(120);
        // Storage let go is filled with the next picture: never two pictures in one texture.
        std::map<unsigned, std::string> pictureOfTexture;
        for (int row : list->LiveRows()) {
            if (row == 0) continue;
            tess::Node* cell = list->CellAt(row);
            auto* levels = std::get_if<std::vector<LevelDataPtr>>(&grid[row - 1]);
            auto* c = cell ? cell->GetComponent<UILevelCell>() : nullptr;
            if (!levels || !c) continue;
            for (size_t i = 0; i < levels->size(); ++i) {
                UILevelItem* item = c->Items()[i];
                ASSERT_EQ(item->Level()->PictureUniqueName, (*levels)[i]->PictureUniqueName) << row;
                auto texture = item->Icon()->IconTexture();
                shown += texture ? 1 : 0;
                if (texture) {
                    const std::string& name = (*levels)[i]->PictureUniqueName;
                    EXPECT_NE(texture->Name().find(name), std::string::npos) << row;
                    auto it = pictureOfTexture.emplace(texture->Handle(), name).first;
                    EXPECT_EQ(it->second, name) << row << ": one texture shows two pictures";
                }
                bool priced = (*levels)[i]->Price > 0;
                EXPECT_EQ(item->IsLocked(),
                          priced && !GameEntry::DataManager->GetSomethingIsUnlock((*levels)[i]->PictureUniqueName))
                    << row;
            }
        }
    }
    EXPECT_GT(shown, 0);
}

// Far down the library, moving back up shows the jump button, and a tap on it slides the list to
// its top.
TEST_F(MainPage, TheJumpButtonTakesTheLibraryBackToItsTop)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    ASSERT_NE(library, nullptr);
    tess::RecyclingList* list = library->List();
    tess::Node* button = library->GetNode().FindDeep("JumpToTop");
    ASSERT_NE(button, nullptr);
    list->SetScrollPosition(6000);
    Settle(10);
    EXPECT_FALSE(button->ActiveInScene());
    list->SetScrollPosition(5000);
    Settle(30);
    ASSERT_TRUE(button->ActiveInScene());
    driver->Tap(button->WorldRect().Center());
    Settle(10);
    EXPECT_GT(list->ScrollPosition(), 0);  // on its way, not there at once
    Settle(50);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

// Flung and rebuilt while every picture is still on its way: once they come, each live tile shows
// its own picture, lock and finished mark, never those of the picture it showed before.
TEST_F(MainPage, TilesFlungAndRebuiltWhilePicturesComeLateShowOnlyTheirOwn)
{
    ASSERT_TRUE(OpenMainPage());
    auto grid = GameEntry::LevelData->GetLibraryLevelList();
    // Every third picture finished, so that finished and open tiles take each other's places.
    int index = 0;
    for (auto& row : grid)
        if (auto* levels = std::get_if<std::vector<LevelDataPtr>>(&row))
            for (auto& level : *levels)
                if (index++ % 3 == 0) GameEntry::DataManager->CurLevelTempData().FinishGameByDebug(level, false);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
    Settle(30);
    auto* library = View<UILibraryViewPart>("Views/Library");
    tess::RecyclingList* list = library->List();
    grid = GameEntry::LevelData->GetLibraryLevelList();
    {
        PoolHold busy;
        for (float position : {4000.f, 9000.f, 2500.f, 14000.f, 6000.f}) {
            list->SetScrollPosition(position);
            driver->RunFrames(4);
            GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
            driver->RunFrames(4);
        }
    }
    int shown = 0;
    for (int frame = 0; frame < 600 && shown == 0; ++frame) {
        Settle(1);
        for (int row : list->LiveRows())
            if (auto* c = row > 0 && list->CellAt(row) ? list->CellAt(row)->GetComponent<UILevelCell>() : nullptr)
                for (auto* item : c->Items()) shown += item->Icon()->IconTexture() ? 1 : 0;
    }
    Settle(240);
    shown = 0;
    for (int row : list->LiveRows()) {
        if (row == 0) continue;
        auto* levels = std::get_if<std::vector<LevelDataPtr>>(&grid[row - 1]);
        auto* c = list->CellAt(row) ? list->CellAt(row)->GetComponent<UILevelCell>() : nullptr;
        if (!levels || !c) continue;
        for (size_t i = 0; i < levels->size(); ++i) {
            const LevelData& level = *(*levels)[i];
            UILevelItem* item = c->Items()[i];
            ASSERT_EQ(item->Level()->PictureUniqueName, level.PictureUniqueName) << row;
            if (auto texture = item->Icon()->IconTexture()) {
                ++shown;
                EXPECT_NE(texture->Name().find(level.PictureUniqueName), std::string::npos)
                    << row << ": " << texture->Name() << " on " << level.PictureUniqueName;
            }
            bool finished = level.Progress() >= 1;
            tess::Node* mark = item->GetNode().Find("Finished");
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->ActiveSelf(), finished) << row << " " << level.PictureUniqueName;
            bool priced = level.Price > 0 && !GameEntry::DataManager->GetSomethingIsUnlock(level.PictureUniqueName);
            EXPECT_EQ(item->IsLocked(), priced) << row << " " << level.PictureUniqueName;
        }
    }
    EXPECT_GT(shown, 2);
}

TEST_F(MainPage, APricedPictureIsPaidForThenItsCountIsChosenAndTheLevelEntered)
{
    ASSERT_TRUE(OpenMainPage());
    GameEntry::DataManager->SetCoinCount(100);
    auto* library = View<UILibraryViewPart>("Views/Library");
    tess::RecyclingList* list = library->List();
    auto grid = GameEntry::LevelData->GetLibraryLevelList();
    int target = -1;
    size_t slot = 0;
    for (size_t r = 0; r < grid.size() && target < 0; ++r)
        if (auto* levels = std::get_if<std::vector<LevelDataPtr>>(&grid[r]))
            for (size_t i = 0; i < levels->size(); ++i)
                if ((*levels)[i]->Price > 0) {
                    target = static_cast<int>(r) + 1;
                    slot = i;
                    break;
                }
    ASSERT_GT(target, 0);
    list->JumpTo(target);
    driver->RunFrames(90);
    UILevelItem* item = list->CellAt(target)->GetComponent<UILevelCell>()->Items()[slot];
    ASSERT_TRUE(item->IsLocked());
    LevelDataPtr level = item->Level();
    ASSERT_TRUE(WaitForPicture(*item));
    item->OnClickEnterGame();
    driver->RunFrames(60);
    ASSERT_TRUE(Has(EnumUIForm::UIUnlockLevelForm));
    Tap(EnumUIForm::UIUnlockLevelForm, "Unlock");
    driver->RunFrames(90);
    EXPECT_EQ(GameEntry::DataManager->CoinCount(), 100 - level->Price);
    EXPECT_TRUE(GameEntry::DataManager->GetSomethingIsUnlock(level->PictureUniqueName));
    EXPECT_FALSE(Has(EnumUIForm::UIUnlockLevelForm));
    ASSERT_TRUE(Has(EnumUIForm::UISelectLevelForm));

    auto* select = Form<UISelectLevelForm>(EnumUIForm::UISelectLevelForm);
    ASSERT_NE(select, nullptr);
    const auto& counts = select->PieceCounts();
    ASSERT_EQ(counts.size(), 6u);
    select->SelectIndex(3);
    driver->RunFrames(60);
    EXPECT_EQ(select->SelectedPieceCount(), 144);
    // Over the picture lies the cut of the chosen count alone, and a light sweeps the start button.
    tess::Node* outlines = select->GetNode().FindDeep("Outlines");
    ASSERT_NE(outlines, nullptr);
    ASSERT_EQ(outlines->ChildCount(), counts.size());
    driver->RunUntil([&] { return outlines->Child(3)->GetComponent<tess::RawImage>()->GetTexture() != nullptr; }, 10,
                     "the outline of 144 pieces");
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(outlines->Child(i)->ActiveSelf(), i == 3) << i;
    tess::Node* light = select->GetNode().FindDeep("Enter")->FindDeep("Light");
    float before = light->Rect().anchoredPosition.x;
    driver->RunSeconds(3);
    EXPECT_TRUE(light->Parent()->ActiveSelf());
    EXPECT_NE(light->Rect().anchoredPosition.x, before);
    int entered = 0;
    Listen(EnterGameEventArgs::EventId(), [&entered] { ++entered; });
    Tap(EnumUIForm::UISelectLevelForm, "Enter");
    driver->RunFrames(5);
    EXPECT_EQ(entered, 1);
    auto& temp = GameEntry::DataManager->CurLevelTempData();
    EXPECT_EQ(temp.PuzzlePieceCount, 144);
    EXPECT_EQ(temp.EnteringLevelName, level->PictureUniqueName);
    EXPECT_EQ(temp.EntranceType, EnumEntranceType::Library);
    EXPECT_EQ(GameEntry::DataManager->LastSelectPuzzlePieceCount(), 144);
}

TEST_F(MainPage, ACollectionIsOpenedFromItsTileAndUnlockedWithCoins)
{
    ASSERT_TRUE(OpenMainPage());
    GameEntry::DataManager->SetCoinCount(300);
    auto* library = View<UILibraryViewPart>("Views/Library");
    tess::RecyclingList* list = library->List();
    auto grid = GameEntry::LevelData->GetLibraryLevelList();
    int target = -1;
    for (size_t r = 0; r < grid.size() && target < 0; ++r)
        if (std::holds_alternative<std::shared_ptr<CollectionData>>(grid[r])) target = static_cast<int>(r) + 1;
    ASSERT_GT(target, 0);
    auto collection = std::get<std::shared_ptr<CollectionData>>(grid[target - 1]);
    list->JumpTo(target);
    Settle(60);
    auto* tile = list->CellAt(target)->GetComponent<UICollectionCell>();
    ASSERT_NE(tile, nullptr);
    for (int i = 0; i < 600 && tile->GetNode().FindDeep("Loading")->ActiveSelf(); ++i) Settle(1);
    // A player's tap on the tile, through the window's input path.
    driver->Tap(tile->GetNode().WorldRect().Center());
    Settle(60);
    ASSERT_TRUE(Has(EnumUIForm::UICollectionForm));
    Tap(EnumUIForm::UICollectionForm, "Unlock");
    Settle(60);
    ASSERT_TRUE(Has(EnumUIForm::UIUnlockCollectionForm));
    Tap(EnumUIForm::UIUnlockCollectionForm, "Unlock");
    Settle(60);
    EXPECT_TRUE(collection->IsUnlock());
    EXPECT_EQ(GameEntry::DataManager->CoinCount(), 300 - collection->Price);
    EXPECT_FALSE(Form<VexoForm>(EnumUIForm::UICollectionForm)->GetNode().FindDeep("Unlock")->ActiveSelf());
}

TEST_F(MainPage, TheBackKeyClosesTheTopFormAndNeverLeavesTheBlockerUp)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    tess::RecyclingList* list = library->List();
    list->JumpTo(1);
    driver->RunFrames(60);
    UILevelItem* item = list->CellAt(1)->GetComponent<UILevelCell>()->Items()[0];
    ASSERT_TRUE(WaitForPicture(*item));
    item->OnClickEnterGame();
    driver->RunFrames(60);
    ASSERT_TRUE(Has(EnumUIForm::UISelectLevelForm) || Has(EnumUIForm::UIUnlockLevelForm));
    for (int i = 0; i < 3; ++i) {
        driver->Execute("back");
        driver->RunFrames(60);
    }
    EXPECT_FALSE(Has(EnumUIForm::UISelectLevelForm));
    EXPECT_FALSE(Has(EnumUIForm::UIUnlockLevelForm));
    EXPECT_FALSE(MainForm()->BlockerShown());
}

TEST_F(MainPage, TheTabsSwitchViewsAndTheDailyMonthsRunInDateOrderAcrossAYearsEnd)
{
    SetDate("2027-01-10T10:00:00");
    ASSERT_TRUE(OpenMainPage());
    MainForm()->OnClickToggleButton(1, false);
    driver->RunFrames(30);
    EXPECT_EQ(GameEntry::DataManager->MainViewSelectIndex, 1);
    EXPECT_TRUE(MainForm()->GetNode().Find("Views/Daily")->ActiveSelf());
    EXPECT_FALSE(MainForm()->GetNode().Find("Views/Library")->ActiveSelf());
    auto* daily = View<UINewDailyViewPart>("Views/Daily");
    ASSERT_NE(daily, nullptr);
    const auto& pages = daily->Calendar()->Pages();
    ASSERT_GE(pages.size(), 2u);
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_LT(pages[i - 1]->Record()->MonthDay, pages[i]->Record()->MonthDay);
    EXPECT_EQ(pages.back()->Record()->MonthDay.Year(), 2027);
    EXPECT_EQ(pages[pages.size() - 2]->Record()->MonthDay.Month(), 12);
    // Every day of the current month shows one state, today's the selected one.
    tess::Node* days = pages.back()->GetNode().FindDeep("Days");
    ASSERT_NE(days, nullptr);
    int shown = 0, selected = 0;
    for (size_t i = 0; i < days->ChildCount(); ++i) {
        tess::Node* cell = days->Child(i);
        for (const char* state : {"Normal", "Selected", "Locked", "Completed"})
            if (tess::Node* n = cell->FindDeep(state); n && n->ActiveInScene()) ++shown;
        if (tess::Node* n = cell->FindDeep("Selected"); n && n->ActiveInScene()) ++selected;
    }
    EXPECT_EQ(shown, 31);
    EXPECT_EQ(selected, 1);
    // The current month is selected, its puzzles listed with today's.
    EXPECT_EQ(daily->Calendar()->SelectedIndex(), static_cast<int>(pages.size()) - 1);
    EXPECT_GT(daily->RowCount(), 0);
}

TEST_F(MainPage, AMonthPageHeldPastHalfwayChangesTheMonthBelowOnlyOnceItSettles)
{
    auto* daily = OpenDailyView<UINewDailyViewPart>("2027-03-07T10:00:00");
    ASSERT_NE(daily, nullptr);
    auto* title = MainForm()->GetNode().Find("Views/Daily")->FindDeep("Title")->GetComponent<tess::Text>();
    const std::string march = title->GetText();
    const int marchRows = daily->RowCount();
    tess::Node* strip = daily->Calendar()->GetNode().Find("Carousel");
    tess::Rect box = strip->WorldRect();
    // Held most of a page towards February, the finger still down.
    glm::vec2 at = box.Center();
    driver->PointerDown(at);
    driver->RunFrames(1);
    for (int i = 0; i < 10; ++i) {
        at.x += box.width * 0.07f;
        driver->PointerMove(at);
        driver->RunFrames(1);
    }
    driver->RunFrames(10);
    EXPECT_EQ(title->GetText(), march);
    EXPECT_EQ(daily->RowCount(), marchRows);
    driver->PointerUp(at);
    Settle(60);
    EXPECT_NE(title->GetText(), march);
    EXPECT_EQ(daily->Calendar()->SelectedIndex(), static_cast<int>(daily->Calendar()->Pages().size()) - 2);
    EXPECT_EQ(daily->RowCount(), 14) << "February's 28 days, two to a row";
}

// The month pages snap by their own rule: a short drag goes back to its page however fast it
// was, and a slow one past a twentieth of a page turns it.
TEST_F(MainPage, AMonthPageTurnsOnASlowDragPastATwentiethAndNotOnAShortFlick)
{
    auto* daily = OpenDailyView<UINewDailyViewPart>("2027-03-07T10:00:00");
    ASSERT_NE(daily, nullptr);
    const int march = static_cast<int>(daily->Calendar()->Pages().size()) - 1;
    ASSERT_EQ(daily->Calendar()->SelectedIndex(), march);
    tess::Rect box = daily->Calendar()->GetNode().Find("Carousel")->WorldRect();
    glm::vec2 centre = box.Center();
    // A flick of 3 % of the page in one frame.
    driver->Drag(centre, centre + glm::vec2(box.width * 0.03f, 0), 1.0 / 60);
    Settle(40);
    EXPECT_EQ(daily->Calendar()->SelectedIndex(), march);
    // A tenth of the page over a second.
    driver->Drag(centre, centre + glm::vec2(box.width * 0.1f, 0), 1.0);
    Settle(40);
    EXPECT_EQ(daily->Calendar()->SelectedIndex(), march - 1);
    // The page rests exactly on February.
    tess::Node* february = &daily->Calendar()->Pages()[static_cast<size_t>(march - 1)]->GetNode();
    EXPECT_NEAR(february->WorldRect().x, box.x, 0.5f);
}

TEST_F(MainPage, FinishingEveryDayOfAMonthLightsItsTrophy)
{
    SetDate("2027-03-07T10:00:00");
    ASSERT_TRUE(OpenMainPage());
    MainForm()->OnClickToggleButton(1, false);
    driver->RunFrames(30);
    auto* daily = View<UINewDailyViewPart>("Views/Daily");
    const auto& pages = daily->Calendar()->Pages();
    ASSERT_GE(pages.size(), 2u);
    UIDailyCalendarItem* february = pages[pages.size() - 2];
    EXPECT_FALSE(february->TrophyLit());
    EXPECT_FALSE(pages.back()->GetNode().FindDeep("Debug")->ActiveSelf());
    for (auto& [day, level] : GameEntry::LevelData->DailyPuzzlesMap())
        if (day.Year() == 2027 && day.Month() == 2)
            GameEntry::DataManager->CurLevelTempData().FinishGameByDebug(level, false);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
    driver->RunFrames(10);
    EXPECT_TRUE(daily->Calendar()->Pages()[pages.size() - 2]->TrophyLit());

    // The trophy room shows February's trophy lit and March's not.
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesRoomForm);
    Settle(60);
    auto* room = Form<VexoForm>(EnumUIForm::UIChallengeTrophlesRoomForm);
    ASSERT_NE(room, nullptr);
    std::vector<UIChallengeTrophyItem*> items;
    room->GetNode().GetComponentsInChildren(items, false);
    int seen = 0;
    for (auto* item : items) {
        if (!item->Record() || item->Record()->MonthDay.Year() != 2027) continue;
        int month = item->Record()->MonthDay.Month();
        if (month != 2 && month != 3) continue;
        ++seen;
        tess::Node* effects = item->GetNode().FindDeep("Effects");
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->ActiveSelf(), month == 2) << month;
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(MainPage, TheDailyListPutsTodayOnTheCardAndFoldsAMonthUnderItsHeader)
{
    ASSERT_TRUE(OpenMainPage());
    // The list form stands in for the calendar where a page's layout places it.
    tess::Node* node =
        tess::Layout::Instantiate(MainForm()->GetNode(), "shared/DailyListView.xml", {{"name", "DailyList"}});
    auto* list = node->GetComponent<UIDailyViewPart>();
    ASSERT_NE(list, nullptr);
    list->OnInit();
    list->OnOpen();
    list->Show(true);
    Settle(30);
    const auto& rows = list->Rows();
    ASSERT_GT(rows.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0]));
    ASSERT_TRUE(std::holds_alternative<std::string>(rows[1]));
    std::string month = std::get<std::string>(rows[1]);
    for (auto& row : rows)
        if (auto* levels = std::get_if<std::vector<LevelDataPtr>>(&row))
            for (auto& level : *levels) EXPECT_NE(level->DisplayDate.Date(), LevelDataComponent::Today());
    size_t before = rows.size();
    GameEntry::LevelData->MonthFoldState()[month] = true;
    list->OnClickMonthFold(1, 1);
    EXPECT_LT(list->Rows().size(), before);
    ASSERT_TRUE(std::holds_alternative<std::string>(list->Rows()[1]));
    EXPECT_EQ(std::get<std::string>(list->Rows()[1]), month);
    GameEntry::LevelData->MonthFoldState()[month] = false;
}

// In test mode a tile's debug box names the picture and its date; a tap on it copies the name and
// says so for a second.
TEST_F(MainPage, InTestModeATilesDebugBoxCopiesThePicturesName)
{
    UseTestMode();
    // The toast is the shell's; this scene holds the menus alone.
    tess::ComponentRegistry::Register<UISmallDialogForm>("UISmallDialogForm");
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    ASSERT_NE(library, nullptr);
    UILevelItem* item = nullptr;
    for (int row : library->List()->LiveRows()) {
        tess::Node* cell = row > 0 ? library->List()->CellAt(row) : nullptr;
        auto* c = cell ? cell->GetComponent<UILevelCell>() : nullptr;
        if (c && !c->Items().empty() && c->Items()[0]->Level()) {
            item = c->Items()[0];
            break;
        }
    }
    ASSERT_NE(item, nullptr);
    const std::string name = item->Level()->PictureUniqueName;
    tess::Node* debug = item->GetNode().Find("Debug");
    ASSERT_TRUE(debug && debug->ActiveInScene());
    auto* label = debug->Find("Text")->GetComponent<tess::Text>();
    EXPECT_NE(label->GetText().find(name), std::string::npos);
    tess::Clipboard::SetText("");
    driver->Tap(debug->WorldRect().Center());
    driver->RunFrames(3);
    EXPECT_EQ(tess::Clipboard::GetText(), name);
    ASSERT_TRUE(Has(EnumUIForm::UISmallDialogForm));
    auto* info = Form<VexoForm>(EnumUIForm::UISmallDialogForm)->GetNode().FindDeep("Info")->GetComponent<tess::Text>();
    EXPECT_EQ(info->GetText(), name + " 复制成功");
    EXPECT_FALSE(Has(EnumUIForm::UISelectLevelForm));
    // The toast goes by itself after its second.
    driver->RunFrames(90);
    EXPECT_FALSE(Has(EnumUIForm::UISmallDialogForm));
}

// In test mode a month page's debug button finishes the month's open days before today, leaving
// today and the month's last day to play.
TEST_F(MainPage, InTestModeAMonthsDebugButtonFinishesItsDaysBeforeToday)
{
    SetDate("2027-03-07T10:00:00");
    UseTestMode();
    ASSERT_TRUE(OpenMainPage());
    MainForm()->OnClickToggleButton(1, false);
    driver->RunFrames(30);
    auto* daily = View<UINewDailyViewPart>("Views/Daily");
    ASSERT_NE(daily, nullptr);
    UIDailyCalendarItem* march = daily->Calendar()->Pages().back();
    tess::Node* debug = march->GetNode().FindDeep("Debug");
    ASSERT_TRUE(debug && debug->ActiveInScene());
    int updates = 0;
    Listen(UpdatePuzzleLevelsEventArgs::EventId(), [&] { ++updates; });
    driver->Tap(debug->WorldRect().Center());
    driver->RunFrames(10);
    EXPECT_EQ(updates, 1);
    int finished = 0, expected = 0;
    for (auto& [day, level] : GameEntry::LevelData->DailyPuzzlesMap()) {
        if (day.Year() != 2027 || day.Month() != 3) continue;
        bool before = day.Day() < 7;
        expected += before ? 1 : 0;
        EXPECT_EQ(level->Progress() >= 1, before) << day.Day();
        finished += level->Progress() >= 1 ? 1 : 0;
    }
    ASSERT_GT(expected, 0);
    EXPECT_EQ(finished, expected);
    march = daily->Calendar()->Pages().back();
    EXPECT_EQ(march->Record()->DoneCount, expected);
    auto* progress = march->GetNode().FindDeep("Progress")->Find("Text")->GetComponent<tess::Text>();
    EXPECT_EQ(progress->GetText(), std::to_string(expected) + " / 31");
}

// A tile in view counts the three seconds it is seen before it tells that the picture was shown
// (once a day): it waits for them without asking for every frame, and the time the loop slept
// meanwhile counts.
TEST_F(MainPage, ATileSeenWaitsForItsThreeSecondsWithoutAFrameEach)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    tess::RecyclingList* list = library->List();
    list->JumpTo(1);
    driver->RunFrames(2);
    UILevelItem* item = list->CellAt(1)->GetComponent<UILevelCell>()->Items()[0];
    const std::string name = item->Level()->PictureUniqueName;
    auto told = [&] {
        return GameEntry::DataManager->GetLastSendLevelShowDateFromLevelName(name).Date() ==
               LevelDataComponent::Today();
    };
    // Whether the tile asks for a frame by `seconds` from now.
    auto dueWithin = [&](double seconds) {
        auto due = driver->GetScene().ComponentsDue(tess::Time::RealTime() + seconds);
        return std::find(due.begin(), due.end(), item) != due.end();
    };
    ASSERT_FALSE(told());
    EXPECT_FALSE(dueWithin(1)) << "it asks for every frame";
    EXPECT_TRUE(dueWithin(3));
    // Hidden while the loop sleeps (another page over the library), it counts none of that.
    item->GetNode().SetActive(false);
    driver->RunFrames(1);
    tess::Time::SkipFrames(int64_t(3 / tess::Time::kFrameSeconds));
    item->GetNode().SetActive(true);
    driver->RunFrames(1);
    EXPECT_FALSE(told()) << "the seconds it was hidden counted as seen";
    // The loop sleeps through the rest of the three seconds: the next frame tells.
    tess::Time::SkipFrames(int64_t(3 / tess::Time::kFrameSeconds));
    driver->RunFrames(1);
    EXPECT_TRUE(told());
    EXPECT_FALSE(dueWithin(1e6));
}

// A banner built anew stands still at once, its first page's dot already chosen: on a launch it is
// built under the splash, whose fade would otherwise start over a page still changing. Its turns
// still bring the next dot in over half a second.
TEST_F(MainPage, ABannerBuiltShowsItsFirstDotAtOnceAndATurnBringsTheNextIn)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    auto* banner = library->List()->CellAt(0)->GetComponent<UILibraryBannerCell>();
    ASSERT_NE(banner, nullptr);
    auto dot = [&](int i) { return MenuKit::Find<tess::Image>(banner->GetNode(), "Dot" + std::to_string(i)); };
    ASSERT_TRUE(dot(0) && dot(1));
    Settle(60);
    const glm::vec2 chosen = dot(0)->GetNode().Rect().sizeDelta, other = dot(1)->GetNode().Rect().sizeDelta;
    const glm::vec4 chosenColor = dot(0)->Color();
    ASSERT_GT(chosen.x, other.x);

    // The offline pages of a first launch without the server make a new banner.
    GameEntry::Resource->SetRemoteVersionRequestFailed(true);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
    auto built = [&] {
        return banner->PageCount() == 2 && dynamic_cast<UILibraryBannerOfflineItem*>(banner->Pages()[0]);
    };
    for (int frame = 0; frame < 120 && !built(); ++frame) driver->RunFrames(1);
    ASSERT_TRUE(built());
    EXPECT_EQ(dot(0)->GetNode().Rect().sizeDelta, chosen);
    EXPECT_EQ(dot(0)->Color(), chosenColor);
    EXPECT_EQ(dot(1)->GetNode().Rect().sizeDelta, other);

    // The first turn, five seconds on: a quarter of a second into it the next dot is on its way.
    for (int frame = 0; frame < 400 && banner->CurrentIndex() == 0; ++frame) driver->RunFrames(1);
    ASSERT_EQ(banner->CurrentIndex(), 1);
    driver->RunFrames(15);
    float width = dot(1)->GetNode().Rect().sizeDelta.x;
    EXPECT_GT(width, other.x);
    EXPECT_LT(width, chosen.x);
    Settle(30);
    EXPECT_EQ(dot(1)->GetNode().Rect().sizeDelta, chosen);
    EXPECT_EQ(dot(0)->GetNode().Rect().sizeDelta, other);
}

}  // namespace
}  // namespace Tessary2::test
