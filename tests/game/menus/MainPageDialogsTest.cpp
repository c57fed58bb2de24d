// The main page's screens around its lists: the page opening in place at launch and sliding in
// after a return, the popups after a return, the offline banners of a first launch without the
// server, the unlock dialog that offers coins when they are short, the loading bar, the daily page
// that scrolls its calendar away before its list, the way from my puzzles to the settings and the
// my-puzzles toggles that fit their names.
#include "MainPageFixture.h"

#include "driver/MenuSamples.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Slider.h"
#include "framework/resource/ResourceComponent.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/widgets/NestedScrollRect.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/mypuzzles/UIMyPuzzles.h"

namespace Tessary2::test {
namespace {

TEST_F(MainPage, AReturnAfterAPauseRunsThePopupsBehindTheBlockerAndLowersIt)
{
    ASSERT_TRUE(OpenMainPage());
    int raised = 0;
    Listen(ShowMainFormBlockerEventArgs::EventId(), [&raised] { ++raised; });
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm,
                            tess::drive::MenuSampleParams(EnumUIForm::UISelectLevelForm));
    Settle(60);
    ASSERT_TRUE(Has(EnumUIForm::UISelectLevelForm));
    EXPECT_EQ(raised, 0);
    driver->Execute("back");
    Settle(60);
    EXPECT_FALSE(Has(EnumUIForm::UISelectLevelForm));
    EXPECT_EQ(raised, 2);  // raised, then lowered once the popups ran
    EXPECT_FALSE(MainForm()->BlockerShown());
}

TEST_F(MainPage, OpenedAtLaunchItStandsInPlaceAndBackFromWhatCoveredItItSlidesIn)
{
    // Opened as at launch, frame by frame from the frame its form is made in.
    OpenMainPage(0);
    for (int frame = 0; frame < 60 && !MainForm(); ++frame) driver->RunFrames(1);
    ASSERT_NE(MainForm(), nullptr);
    auto left = [] { return MainForm()->GetNode().Find("Page")->WorldRect().x; };
    // At launch the page is built under the standing splash: it stands where it belongs from its
    // first frame, so that it is still, and drawn once, before the splash fades.
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_EQ(left(), 0) << "frame " << frame;
        driver->RunFrames(1);
    }
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm,
                            tess::drive::MenuSampleParams(EnumUIForm::UISelectLevelForm));
    Settle(60);
    driver->Execute("back");
    float leftmost = 0;
    for (int frame = 0; frame < 60; ++frame) {
        driver->RunFrames(1);
        leftmost = std::min(leftmost, left());
    }
    EXPECT_LT(leftmost, -100);  // it came in from the left
    EXPECT_EQ(left(), 0);
}

TEST_F(MainPage, AFirstLaunchWithoutTheServerShowsTheTwoOfflineBanners)
{
    ASSERT_TRUE(OpenMainPage());
    auto* library = View<UILibraryViewPart>("Views/Library");
    auto banner = [&] { return library->List()->CellAt(0)->GetComponent<UILibraryBannerCell>(); };
    ASSERT_NE(banner(), nullptr);
    EXPECT_GT(banner()->PageCount(), 0);
    for (auto* page : banner()->Pages()) EXPECT_EQ(dynamic_cast<UILibraryBannerOfflineItem*>(page), nullptr);

    ASSERT_EQ(GameEntry::DataManager->AppLaunchCount(), 1);
    GameEntry::Resource->SetRemoteVersionRequestFailed(true);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
    Settle(60);
    ASSERT_EQ(banner()->PageCount(), 2);
    for (auto* page : banner()->Pages()) EXPECT_NE(dynamic_cast<UILibraryBannerOfflineItem*>(page), nullptr);

    // From the second launch on the library's banners come back, server or not.
    GameEntry::DataManager->SetAppLaunchCount(2);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
    Settle(60);
    for (auto* page : banner()->Pages()) EXPECT_EQ(dynamic_cast<UILibraryBannerOfflineItem*>(page), nullptr);
}

TEST_F(MainPage, TooFewCoinsForAPictureOfferCoinsForAVideoAndTheirArrivalOffersThePrice)
{
    ASSERT_TRUE(OpenMainPage());
    GameEntry::DataManager->SetCoinCount(0);
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIUnlockLevelForm,
                            tess::drive::MenuSampleParams(EnumUIForm::UIUnlockLevelForm));
    Settle(60);
    auto* dialog = Form<VexoForm>(EnumUIForm::UIUnlockLevelForm);
    ASSERT_NE(dialog, nullptr);
    tess::Node* pay = dialog->GetNode().FindDeep("Unlock");
    tess::Node* shortage = dialog->GetNode().FindDeep("Short");
    EXPECT_FALSE(pay->ActiveSelf());
    ASSERT_TRUE(shortage->ActiveSelf());
    Tap(EnumUIForm::UIUnlockLevelForm, "Short");
    Settle(60);
    EXPECT_TRUE(Has(EnumUIForm::UIWatchAdsGetCoinsForm));
    EXPECT_TRUE(Has(EnumUIForm::UIUnlockLevelForm));

    GameEntry::DataManager->SetCoinCount(500);
    GameEntry::DataManager->RefreshDisplayingCoinCount();
    Settle(10);
    EXPECT_TRUE(pay->ActiveSelf());
    EXPECT_FALSE(shortage->ActiveSelf());
}

TEST_F(MainPage, TheLoadingBarFollowsTheLevelsLoadingProgress)
{
    ASSERT_TRUE(OpenMainPage());
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UILoadingForm);
    Settle(30);
    auto* form = Form<VexoForm>(EnumUIForm::UILoadingForm);
    ASSERT_NE(form, nullptr);
    auto* bar = form->GetNode().FindDeep("Bar")->GetComponent<tess::Slider>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    GameEntry::Event->Fire(nullptr, UpdateLoadingProgressEventArgs::Create(0.4f, {}));
    Settle(2);
    EXPECT_FLOAT_EQ(bar->Value(), 0.4f);
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UILoadingForm);
    Settle(30);
    GameEntry::Event->Fire(nullptr, UpdateLoadingProgressEventArgs::Create(0.9f, {}));
    Settle(2);
    EXPECT_FLOAT_EQ(bar->Value(), 0.4f);  // a closed bar hears nothing more
}

TEST_F(MainPage, TheDailyPageScrollsItsCalendarAwayBeforeItsList)
{
    ASSERT_TRUE(OpenMainPage());
    MainForm()->OnClickToggleButton(1, false);
    Settle(60);
    tess::Node* view = MainForm()->GetNode().Find("Views/Daily");
    auto* page = view->FindDeep("Page")->GetComponent<NestedOuterScrollRect>();
    auto* list = view->FindDeep("List")->GetComponent<tess::RecyclingList>();
    ASSERT_TRUE(page && list);
    EXPECT_FLOAT_EQ(page->Content()->LocalRect().height, view->LocalRect().height + 380);
    EXPECT_FLOAT_EQ(page->VerticalNormalizedPosition(), 1);
    // A drag up over the list's first row carries the page with it.
    tess::Rect area = list->GetNode().WorldRect();
    glm::vec2 start{area.x + area.width / 2, area.y + area.height - 200};
    driver->Drag(start, start + glm::vec2(0, 500), 0.4);
    Settle(90);
    EXPECT_LT(page->VerticalNormalizedPosition(), 0.5f);
    // Back on the current month, the page stands at its top again.
    driver->Execute("tap UIMainForm/Views/Daily/TopBar/CalendarButton");
    Settle(60);
    ASSERT_TRUE(Has(EnumUIForm::UIChallengeCalendarForm));
    driver->Execute("back");
    Settle(60);
    GameEntry::Event->Fire(nullptr, DailyViewJumpToMonthEventArgs::Create(LevelDataComponent::Today(), true));
    Settle(10);
    EXPECT_FLOAT_EQ(page->VerticalNormalizedPosition(), 1);
}

TEST_F(MainPage, MyPuzzlesLeadsToTheSettingsWhoseButtonShowsUnreadSupportMessages)
{
    ASSERT_TRUE(OpenMainPage());
    MainForm()->OnClickToggleButton(3, false);
    Settle(30);
    tess::Node* dot = MainForm()->GetNode().Find("Views/MyPuzzles")->FindDeep("RedDot");
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->ActiveSelf());
    CustomerServiceMgr::S().SetUnreadCnt(2);
    GameEntry::Event->Fire(nullptr, CustomerServiceUnreadEventArgs::Create());
    Settle(2);
    EXPECT_TRUE(dot->ActiveSelf());
    CustomerServiceMgr::S().SetUnreadCnt(0);
    driver->Execute("tap UIMainForm/Views/MyPuzzles/TopBar/Setting");
    Settle(60);
    EXPECT_TRUE(Has(EnumUIForm::UISettingForm));
}

// Each toggle of my puzzles is as wide as its name in its own font, never under 200, the pills
// side by side in their order; a longer name widens its toggle the next time the page comes back,
// and a row wider than the screen slides to the toggle chosen.
TEST_F(MainPage, MyPuzzlesTogglesAreAsWideAsTheirNamesAndTheStripSlidesToTheChosenOne)
{
    ASSERT_TRUE(OpenMainPage());
    MainForm()->OnClickToggleButton(3, false);
    Settle(30);
    tess::Node* view = MainForm()->GetNode().Find("Views/MyPuzzles");
    ASSERT_NE(view, nullptr);
    auto* strip = view->Find("Toggles")->GetComponent<tess::ScrollView>();
    ASSERT_TRUE(strip && strip->Content());
    tess::Node& content = *strip->Content();
    auto toggle = [&](int i) { return content.Find("Toggle" + std::to_string(i)); };
    auto label = [&](int i) { return toggle(i)->Find("Label")->GetComponent<tess::Text>(); };
    auto expectFitted = [&](const std::string& when) {
        float right = -1e9f;
        for (int i = 0; i < 4; ++i) {
            if (!toggle(i)->ActiveSelf()) continue;
            int text = Utilities::CalculateLengthOfText(label(i)->GetText(), *label(i));
            glm::vec2 size = label(i)->GetNode().Size();
            EXPECT_EQ(size.x, static_cast<float>(std::max(text + 5, 200))) << when << " toggle " << i;
            EXPECT_EQ(size.y, 60.f) << when << " toggle " << i;
            tess::Rect pill = toggle(i)->WorldRect(), name = label(i)->GetNode().WorldRect();
            EXPECT_LE(pill.Min().x, name.Min().x) << when << " toggle " << i << " holds its name";
            EXPECT_GE(pill.Max().x, name.Max().x) << when << " toggle " << i << " holds its name";
            EXPECT_GT(pill.Min().x, right) << when << " toggle " << i << " after the one before";
            right = pill.Max().x;
        }
    };
    expectFitted("English");
    EXPECT_FALSE(toggle(2)->ActiveSelf()) << "play later is off";

    // A long name, as a translation may have, widens its toggle once the page resumes.
    label(0)->SetText("Every collection you have unlocked so far");
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISettingForm);
    Settle(60);
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISettingForm);
    Settle(60);
    expectFitted("a long name");
    EXPECT_GT(label(0)->GetNode().Size().x, 400.f);
    ASSERT_GT(content.Size().x, strip->GetNode().Size().x) << "the row is wider than the screen";
    EXPECT_FLOAT_EQ(strip->NormalizedPosition().x, 0) << "at its left end, on the list shown";

    // Choosing a toggle slides the strip towards it, and back.
    for (int chosen : {1, 0}) {
        driver->Tap(toggle(chosen)->WorldRect().Center());
        Settle(30);
        EXPECT_EQ(view->GetComponent<UIMyPuzzlesViewPart>()->SelectedIndex(), chosen);
        float x = content.WorldToLocal(toggle(chosen)->WorldPosition()).x / content.Size().x;
        EXPECT_NEAR(strip->NormalizedPosition().x, x, 0.01f) << "toggle " << chosen;
    }
    EXPECT_GT(strip->NormalizedPosition().x, 0.1f);
}

}  // namespace
}  // namespace Tessary2::test
