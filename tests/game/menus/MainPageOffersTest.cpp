// What the main page offers on the side of its lists, and what its screens show: the library's
// gift button with its red dot, the banners' lines and their pictures in full, the delete dialog's
// picture from one opening to the next, the challenge calendar's newest year and a collection's
// rows.
#include "MainPageFixture.h"

#include "driver/MenuSamples.h"

#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "game/data/DailyBonus.h"
#include "game/data/LevelData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/select/UISelectLevelForm.h"

namespace Tessary2::test {
namespace {

class MainPageOffers : public MainPage {
protected:
    tess::Node* Gift() { return MainForm()->GetNode().Find("Views/Library")->FindDeep("DailyBonus"); }
    tess::Node* GiftPart(const char* name) { return Gift() ? Gift()->FindDeep(name) : nullptr; }
    static bool Shown(tess::Node* n) { return n && n->ActiveSelf(); }
    void Run(const std::string& line) { driver->Execute(line); }
    // Pictures decode on a pool thread, in real time.
    template <class F> bool SettleUntil(F done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i) Settle(1);
        return done();
    }
    std::shared_ptr<LevelData> Picture(int index)
    {
        int seen = 0;
        for (const auto& row : GameEntry::LevelData->GetLibraryLevelList())
            if (auto* levels = std::get_if<std::vector<std::shared_ptr<LevelData>>>(&row))
                for (const auto& level : *levels)
                    if (seen++ == index) return level;
        return nullptr;
    }
};

TEST_F(MainPageOffers, TheGiftsRedDotLeavesWhileTheBonusIsOpenAndComesBackFiveMinutesAfterItCloses)
{
    ASSERT_TRUE(OpenMainPage());
    auto& bonus = GameEntry::DataManager->DailyBonusData();
    ASSERT_TRUE(bonus.IsOpen());
    bonus.SetTodayAutoShown(true);
    bonus.SetClaimedRewardCount(0);
    bonus.SetTodayRedDotShown(false);
    ASSERT_TRUE(bonus.HaveBonus());
    GameEntry::Event->Fire(nullptr, RefreshDailyBonusButtonEventArgs::Create({}));
    driver->RunFrames(3);
    ASSERT_TRUE(Shown(Gift()));
    EXPECT_TRUE(Shown(GiftPart("RedDot")));
    EXPECT_TRUE(bonus.TodayRedDotShown());
    // A gift waits: the gift bounces instead of standing still.
    EXPECT_TRUE(Shown(GiftPart("Anim")));
    EXPECT_FALSE(Shown(GiftPart("Icon")));

    // The bonus form opens by itself (as the popups open it): the dot goes.
    GameEntry::Event->Fire(nullptr, RefreshDailyBonusRedDotEventArgs::Create(true, {}));
    driver->RunFrames(3);
    EXPECT_FALSE(Shown(GiftPart("RedDot")));
    // It closes with gifts left: the dot, shown once today already, waits five minutes.
    GameEntry::Event->Fire(nullptr, RefreshDailyBonusRedDotEventArgs::Create(false, {}));
    driver->RunFrames(3);
    EXPECT_FALSE(Shown(GiftPart("RedDot")));
    Run("wait 290");
    EXPECT_FALSE(Shown(GiftPart("RedDot")));
    Run("wait 12");
    EXPECT_TRUE(Shown(GiftPart("RedDot")));

    // Every gift claimed: the button goes with its dot.
    bonus.SetClaimedRewardCount(DataManagerComponent::DailyBonus::kBoxCount);
    GameEntry::Event->Fire(nullptr, RefreshDailyBonusButtonEventArgs::Create({}));
    driver->RunFrames(3);
    EXPECT_FALSE(Shown(Gift()));
}

TEST_F(MainPageOffers, TheLibraryRebuiltWhileAnotherTabShowsIsWholeWhenItComesBack)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    auto shown = library->List()->LiveRows();
    ASSERT_GT(shown.size(), 2u);
    // A game finished from my puzzles changes the pictures while the library is hidden.
    Tap(EnumUIForm::UIMainForm, "Tab3");
    Settle(30);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
    Settle(10);
    Tap(EnumUIForm::UIMainForm, "Tab0");
    Settle(30);
    EXPECT_EQ(library->List()->LiveRows(), shown);
    EXPECT_NE(library->List()->CellAt(0), nullptr);
}

TEST_F(MainPageOffers, EveryBannersLineUnderItsNameStaysOneLineBesideTheButton)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    auto* banner = library->List()->CellAt(0)->GetComponent<UILibraryBannerCell>();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return banner->PageCount() > 1; }));
    int lines = 0;
    for (auto* page : banner->Pages()) {
        auto* desc = page->GetNode().FindDeep("Desc")->GetComponent<tess::Text>();
        if (desc->GetText().empty()) continue;
        SCOPED_TRACE(desc->GetText());
        ++lines;
        // Two lines would grow up over the name.
        EXPECT_EQ(desc->LineCount(), 1);
        EXPECT_LE(desc->GetNode().WorldRect().XMax(), page->GetNode().FindDeep("Play")->WorldRect().x);
    }
    EXPECT_GT(lines, 1);  // the collections' and the ad banner's
}

// Every banner page holds its picture in full once its icon has come, the pages beside the one in
// view too, so that none sharpens only as it comes into view; and so they stay as the banner turns.
// The start takes the page in view's alone: the others, out of view, follow before the first turn.
TEST_F(MainPageOffers, EveryBannerPageHoldsItsPictureInFull)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    auto* banner = library->List()->CellAt(0)->GetComponent<UILibraryBannerCell>();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return banner->PageCount() > 1; }));
    auto full = [&](int index) {
        tess::Node* picture = banner->Pages()[size_t(index)]->GetNode().FindDeep("Picture");
        auto* image = picture ? picture->GetComponent<tess::RawImage>() : nullptr;
        return image && image->GetTexture() && !image->GetTexture()->Name().starts_with("icon-");
    };
    auto allFull = [&] {
        for (int i = 0; i < banner->PageCount(); ++i)
            if (!full(i)) return false;
        return true;
    };
    int first = banner->CurrentIndex();
    ASSERT_TRUE(SettleUntil([&] { return full(first); }));
    Settle(30);
    for (int i = 0; i < banner->PageCount(); ++i)
        if (i != first) EXPECT_FALSE(full(i)) << "page " << i << ", out of view, at the start";
    auto* carousel = banner->GetNode().FindDeep("Carousel")->GetComponent<tess::Carousel>();
    ASSERT_NE(carousel, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return allFull() || carousel->Moving(); }));
    EXPECT_TRUE(allFull()) << "before the first turn";
    ASSERT_TRUE(SettleUntil([&] { return banner->CurrentIndex() != first; }, 900));
    ASSERT_TRUE(carousel->Moving()) << "a page is centred halfway through the turn";
    EXPECT_TRUE(allFull()) << "while the banner turns";
    ASSERT_TRUE(SettleUntil([&] { return !carousel->Moving(); }));
    EXPECT_TRUE(allFull()) << "once it rests on page " << banner->CurrentIndex();
}

// An opening closed while its picture still decodes never passes that picture to the next
// opening, which asked for another.
TEST_F(MainPageOffers, TheDeleteDialogShowsThePictureOfItsOwnOpening)
{
    ASSERT_TRUE(OpenMainPage());
    auto first = Picture(0), second = Picture(1);
    ASSERT_TRUE(first && second);
    auto icon = [] {
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIDeleteLevelForm);
        tess::Node* n = form ? form->GetNode().FindDeep("Icon") : nullptr;
        return n ? n->GetComponent<tess::RawImage>() : nullptr;
    };
    auto shows = [&](const LevelData& level) {
        auto* i = icon();
        return i && i->GetTexture() && i->GetTexture()->Name().find(level.PictureUniqueName) != std::string::npos;
    };
    auto open = [](std::shared_ptr<tess::Texture> shown, std::shared_ptr<LevelData> level) {
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIDeleteLevelForm,
                                OpenDeleteLevelFormParam::Create(std::move(shown), std::move(level)));
    };
    auto close = [] { UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDeleteLevelForm); };
    // The second picture, whole.
    open(nullptr, second);
    ASSERT_TRUE(SettleUntil([&] { return shows(*second); }));
    auto whole = icon()->GetTexture();
    close();
    driver->RunFrames(30);
    // The first picture's file is already read (another screen holds it), so its load ends at
    // once; its decode waits behind a busy pool past the closing and the next opening, which
    // asks for the second picture with that picture already on screen, as a tile hands it over.
    auto firstFile = HoldAsset(AssetUtility::GetLevelTextureAsset(first->PictureUniqueName));
    ASSERT_NE(firstFile, nullptr);
    {
        PoolHold busy;
        open(nullptr, first);
        driver->RunFrames(5);
        close();
        driver->RunFrames(30);
        open(whole, second);
        driver->RunFrames(2);
    }
    Settle(300);
    ASSERT_NE(icon()->GetTexture(), nullptr);
    EXPECT_TRUE(shows(*second)) << icon()->GetTexture()->Name();
}

TEST_F(MainPageOffers, TheChallengeCalendarOpensOnTheNewestYearWholeAndNumbersToday)
{
    ASSERT_TRUE(OpenMainPage());
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIChallengeCalendarForm);
    Settle(60);
    VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIChallengeCalendarForm);
    ASSERT_NE(form, nullptr);
    auto* list = form->GetNode().FindDeep("List")->GetComponent<tess::RecyclingList>();
    ASSERT_GE(list->Count(), 2);  // 2026 and 2027
    int last = list->Count() - 1;
    // The newest year starts at the top of the view: nothing of the year before shows.
    EXPECT_NEAR(list->ScrollPosition(), list->RowStart(last), 1);
    EXPECT_LE(list->RowStart(last - 1) + list->RowSize(last - 1), list->ScrollPosition() + 1);
    // Today stands out on its dot, with its number.
    tess::Node* year = list->CellAt(last);
    ASSERT_NE(year, nullptr);
    tess::Node* march = year->FindDeep("Month2");
    ASSERT_NE(march, nullptr);
    std::vector<tess::Text*> numbers;
    march->GetComponentsInChildren(numbers, false);
    bool today = false;
    for (tess::Text* t : numbers)
        if (t->GetNode().Parent() && t->GetNode().Parent()->Name() == "Selected") today = t->GetText() == "7";
    EXPECT_TRUE(today);
}

TEST_F(MainPageOffers, TheCollectionsPicturesStandApartRowFromRow)
{
    ASSERT_TRUE(OpenMainPage());
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UICollectionForm,
                            tess::drive::MenuSampleParams(EnumUIForm::UICollectionForm));
    Settle(60);
    VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UICollectionForm);
    ASSERT_NE(form, nullptr);
    auto* list = form->GetNode().FindDeep("List")->GetComponent<tess::RecyclingList>();
    ASSERT_GE(list->Count(), 2);
    EXPECT_EQ(list->RowSize(0), 474);
    tess::Node* upper = list->CellAt(0)->Find("Item0");
    tess::Node* lower = list->CellAt(1)->Find("Item0");
    ASSERT_TRUE(upper && lower);
    // A gap as wide as between the rows of the other lists, no overlap.
    EXPECT_GE(upper->WorldRect().y - lower->WorldRect().YMax(), 11.f);
}

}  // namespace
}  // namespace Tessary2::test
