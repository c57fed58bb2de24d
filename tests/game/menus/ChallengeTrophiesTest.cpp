// The monthly trophies as a player meets them: a new trophy claimed in its burst of light and
// confetti, held for its first moments and closed by its animation; one shown from the room in
// its softer timeline, whole again at every opening; and every trophy, in the room and in the
// form, showing its own month's picture however late the pictures come.
#include "MainPageFixture.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "game/data/DailyChallengeData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/menus/MenuKit.h"
#include "game/menus/daily/UIChallengeForms.h"

namespace Tessary2::test {
namespace {

class ChallengeTrophies : public MainPage {
protected:
    static std::shared_ptr<MonthlyRecord> Month(int year, int month)
    {
        const auto& months = GameEntry::DataManager->DailyChallenge().MonthlyRecords();
        auto it = months.find(std::to_string(year) + "/" + std::to_string(month));
        return it == months.end() ? nullptr : it->second;
    }
    static UIChallengeTrophlesForm* Trophy()
    {
        return Form<UIChallengeTrophlesForm>(EnumUIForm::UIChallengeTrophlesForm);
    }
    static tess::Node* Part(const char* name) { return Trophy() ? Trophy()->GetNode().FindDeep(name) : nullptr; }
    static void OpenTrophy(std::shared_ptr<MonthlyRecord> month, bool isNew)
    {
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm,
                                OpenChallengeTrophlesFormParam::Create(std::move(month), isNew));
    }
    static float GroupAlpha(const char* name)
    {
        tess::Node* n = Part(name);
        auto* group = n ? n->GetComponent<tess::CanvasGroup>() : nullptr;
        return group ? group->Alpha() : -1;
    }
    // The screen as the player sees it: the share of its pixels that are bright, and the pixels.
    tess::Bitmap Screen() { return driver->GlSceneRenderer()->Capture(driver->GetScene().Root(), 1, {0, 0, 0, 1}); }
    static double Bright(const tess::Bitmap& b)
    {
        size_t bright = 0, all = size_t(b.width) * size_t(b.height);
        for (size_t i = 0; i < all; ++i) {
            const uint8_t* p = b.pixels.data() + i * 4;
            bright += (p[0] + p[1] + p[2]) > 3 * 150 ? 1 : 0;
        }
        return all ? double(bright) / double(all) : 0;
    }
    static double Changed(const tess::Bitmap& a, const tess::Bitmap& b)
    {
        if (a.width != b.width || a.height != b.height) return 1;
        size_t changed = 0, all = size_t(a.width) * size_t(a.height);
        for (size_t i = 0; i < all * 4; i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 24) {
                    ++changed;
                    break;
                }
        return all ? double(changed) / double(all) : 0;
    }
    void TapClose()
    {
        tess::Node* close = Part("Close");
        ASSERT_TRUE(close && close->ActiveInScene());
        driver->Tap(close->WorldRect().Center());
    }
    // The closing animation takes 280 ms: the form is there after 200 and gone after 400.
    void ExpectClosedByItsAnimation()
    {
        driver->RunSeconds(0.2);
        EXPECT_TRUE(Has(EnumUIForm::UIChallengeTrophlesForm));
        driver->RunSeconds(0.2);
        EXPECT_FALSE(Has(EnumUIForm::UIChallengeTrophlesForm));
    }
    // Until the form's trophy has its picture, opaque; pictures decode on a pool thread.
    bool SettleUntilShown()
    {
        for (int i = 0; i < 600; ++i) {
            auto* image = Trophy() ? MenuKit::Find<tess::RawImage>(Trophy()->GetNode(), "Trophy") : nullptr;
            if (image && image->GetTexture() && image->Alpha() > 0.99f) return true;
            Settle(1);
        }
        return false;
    }
    static bool ShowsMonth(tess::RawImage* image, int month)
    {
        return image && image->GetTexture() && image->Alpha() > 0.99f &&
               image->GetTexture()->Name() == "trophy_" + std::to_string(month);
    }
};

TEST_F(ChallengeTrophies, ANewTrophyIsClaimedInABurstOfLightHeldForItsFirstMomentsAndClosedByItsAnimation)
{
    ASSERT_TRUE(OpenMainPage());
    auto february = Month(2027, 2);
    ASSERT_NE(february, nullptr);
    OpenTrophy(february, true);
    driver->RunFrames(3);
    ASSERT_NE(Trophy(), nullptr);
    ASSERT_NE(Trophy()->Timeline(), nullptr);
    EXPECT_EQ(Trophy()->Timeline()->CurrentClip(), UIChallengeTrophlesForm::kGetTimeline);
    EXPECT_EQ(MenuKit::Find<tess::Text>(Trophy()->GetNode(), "Caption")->GetText(), Loc::Get("genClaim"));
    EXPECT_NE(MenuKit::Find<tess::Text>(Trophy()->GetNode(), "Title")->GetText().find(Loc::Get("February")),
              std::string::npos);
    // The cup falls in from above while the light is still dark; the button comes last.
    EXPECT_GT(Part("Cup")->Rect().anchoredPosition.y, 200);
    EXPECT_LT(GroupAlpha("Ambient"), 0.1f);
    EXPECT_LT(GroupAlpha("Close"), 0.1f);
    EXPECT_FALSE(Part("Confetti")->ActiveSelf());
    // Once the form has zoomed in, the cup is still on its way and the light still dark.
    driver->RunSeconds(0.2);
    tess::Bitmap start = Screen();
    driver->RunSeconds(0.3);
    EXPECT_TRUE(Part("Confetti")->ActiveSelf());
    // Held: a tap on the button during the first second and a half does nothing.
    driver->RunSeconds(0.4);
    TapClose();
    driver->RunSeconds(0.4);
    ASSERT_NE(Trophy(), nullptr);
    EXPECT_TRUE(Trophy()->Locked());
    driver->RunSeconds(0.4);
    EXPECT_FALSE(Trophy()->Locked());
    ASSERT_TRUE(SettleUntilShown());
    // Landed: the cup in its place, the light up, the button there; and the light keeps turning.
    EXPECT_NEAR(Part("Cup")->Rect().anchoredPosition.y, 80, 0.5);
    EXPECT_NEAR(Part("Cup")->Rect().scale.x, 1, 1e-3);
    EXPECT_GT(GroupAlpha("Ambient"), 0.99f);
    EXPECT_GT(GroupAlpha("Close"), 0.99f);
    EXPECT_TRUE(Part("Shine")->ActiveSelf());
    tess::Bitmap landed = Screen();
    EXPECT_GT(Bright(landed), Bright(start) + 0.05);
    driver->RunSeconds(1.5);
    EXPECT_GT(Changed(landed, Screen()), 0.01);
    // The close plays "GetTrophy_1" and takes 280 ms, whoever starts it.
    TapClose();
    driver->RunFrames(2);
    ASSERT_NE(Trophy(), nullptr);
    EXPECT_EQ(Trophy()->Animator()->CurrentClip(), UIChallengeTrophlesForm::kCloseState);
    ExpectClosedByItsAnimation();
}

TEST_F(ChallengeTrophies, AWonTrophyShownAgainPlaysItsOwnTimelineWholeAndTakesTheBackKeyAfterItsLock)
{
    ASSERT_TRUE(OpenMainPage());
    OpenTrophy(Month(2027, 2), true);
    driver->RunSeconds(2);
    driver->Execute("back");
    driver->RunSeconds(1);
    ASSERT_FALSE(Has(EnumUIForm::UIChallengeTrophlesForm));

    // The same form again, from the room: the last closing's fade is gone, the calmer timeline plays.
    OpenTrophy(Month(2027, 1), false);
    driver->RunFrames(3);
    ASSERT_NE(Trophy(), nullptr);
    EXPECT_EQ(Trophy()->Timeline()->CurrentClip(), UIChallengeTrophlesForm::kShowTimeline);
    EXPECT_EQ(MenuKit::Find<tess::Text>(Trophy()->GetNode(), "Caption")->GetText(), Loc::Get("OK"));
    EXPECT_GT(GroupAlpha("Content"), 0.99f);
    EXPECT_NEAR(Part("Content")->Rect().scale.x, 1, 1e-3);
    EXPECT_NEAR(Part("Cup")->Rect().anchoredPosition.y, 80, 0.5);  // no fall
    EXPECT_FALSE(Part("Confetti")->ActiveSelf());
    driver->RunSeconds(0.5);
    driver->Execute("back");
    driver->RunSeconds(0.5);
    EXPECT_TRUE(Has(EnumUIForm::UIChallengeTrophlesForm));
    ASSERT_TRUE(SettleUntilShown());
    EXPECT_TRUE(ShowsMonth(MenuKit::Find<tess::RawImage>(Trophy()->GetNode(), "Trophy"), 1));
    EXPECT_GT(Bright(Screen()), 0.05);
    driver->Execute("back");
    ExpectClosedByItsAnimation();
}

TEST_F(ChallengeTrophies, EveryTrophyShowsItsOwnMonthHoweverLateThePicturesCome)
{
    ASSERT_TRUE(OpenMainPage());
    // The form: March shown whole, so that its picture is at hand; then January asked for and
    // closed while its picture still decodes, and March again.
    OpenTrophy(Month(2027, 3), false);
    ASSERT_TRUE(SettleUntilShown());
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm);
    driver->RunSeconds(1);
    ASSERT_NE(HoldAsset(AssetUtility::GetChallengeTrophyPath(1)), nullptr);
    {
        PoolHold busy;
        OpenTrophy(Month(2027, 1), false);
        driver->RunFrames(5);
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm);
        driver->RunFrames(30);
        OpenTrophy(Month(2027, 3), false);
        driver->RunFrames(5);
    }
    ASSERT_TRUE(SettleUntilShown());
    Settle(120);
    EXPECT_TRUE(ShowsMonth(MenuKit::Find<tess::RawImage>(Trophy()->GetNode(), "Trophy"), 3));
    EXPECT_EQ(MenuKit::Find<tess::RawImage>(Trophy()->GetNode(), "Shine")->GetTexture(),
              MenuKit::Find<tess::RawImage>(Trophy()->GetNode(), "Trophy")->GetTexture());
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm);
    driver->RunSeconds(1);

    // The room: its first rows shown whole; then, with the later months' files read but their
    // pictures still decoding, scrolled to its end and back, so that the items recycled for the
    // first rows show pictures at hand while those asked for on the way come late.
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesRoomForm);
    Settle(240);
    auto* room = Form<VexoForm>(EnumUIForm::UIChallengeTrophlesRoomForm);
    ASSERT_NE(room, nullptr);
    auto* list = MenuKit::Find<tess::RecyclingList>(room->GetNode(), "List");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->Count(), 4);
    std::vector<tess::AssetRef> held;
    for (int month = 4; month <= 9; ++month) held.push_back(HoldAsset(AssetUtility::GetChallengeTrophyPath(month)));
    {
        PoolHold busy;
        for (float position : {list->TotalSize() / 2, list->TotalSize(), 0.f}) {
            list->SetScrollPosition(position);
            driver->RunFrames(3);
        }
    }
    Settle(240);
    std::vector<UIChallengeTrophyItem*> items;
    room->GetNode().GetComponentsInChildren(items, false);
    int checked = 0;
    for (auto* item : items) {
        if (!item->Record() || !item->GetNode().ActiveInScene()) continue;
        auto* image = MenuKit::Find<tess::RawImage>(item->GetNode(), "Trophy");
        EXPECT_TRUE(ShowsMonth(image, item->Record()->MonthDay.Month()))
            << item->Record()->MonthDay.Month() << " shows "
            << (image && image->GetTexture() ? image->GetTexture()->Name() : "nothing");
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// A year of at most six months, whichever year it is, is drawn in the half-year cell with its
// months from the first item on; any other year in the full-year cell, each month in its place
// and a missing one hidden.
TEST(ChallengeCalendarYears, AYearOfSixMonthsOrFewerIsHalfAnyOtherWholeWithItsMissingMonthsHidden)
{
    struct Case {
        int year;
        int first, last;  // the months that exist
        bool half;
    };
    for (const Case& c : {Case{2023, 6, 12, false}, Case{2023, 1, 12, false}, Case{2023, 8, 12, true},
                          Case{2025, 8, 12, true}, Case{2026, 7, 12, true}, Case{2026, 4, 12, false}}) {
        SCOPED_TRACE(std::to_string(c.year) + " from " + std::to_string(c.first));
        YearlyRecord year{c.year, {}};
        for (int m = c.first; m <= c.last; ++m) {
            year.MonthlyRecords[size_t(m - 1)] = std::make_shared<MonthlyRecord>();
            year.MonthlyRecords[size_t(m - 1)]->MonthDay = tess::DateTime(c.year, m, 1);
        }
        EXPECT_EQ(UIChallengeCalendarForm::IsHalfYear(year), c.half);
        auto shown = UIChallengeCalendarForm::MonthsShown(year, c.half);
        std::vector<int> months;
        for (auto& m : shown) months.push_back(m ? m->MonthDay.Month() : 0);
        std::vector<int> expected;
        for (int m = c.half ? c.first : 1; m <= c.last; ++m) expected.push_back(m >= c.first ? m : 0);
        EXPECT_EQ(months, expected);
    }
}

}  // namespace
}  // namespace Tessary2::test
