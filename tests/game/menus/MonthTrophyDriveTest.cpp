// December's trophy won as a player wins it. The month's first 29 days are won as a finished
// daily level records its win; the last two are opened from their cells on December's page,
// solved piece by piece and their rewards taken. The trophy stays grey until the last day is
// done, then the new trophy is shown to be claimed, shines on December's page and in the trophy
// room, and January's does not; the month pages run in date order across the year's end.
#include "driver/Driver.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utils.h"
#include "game/foundation/VexoForm.h"
#include "game/foundation/widgets/ScrollSnapLoop.h"
#include "game/menus/daily/UIChallengeForms.h"
#include "game/menus/daily/UINewDaily.h"
#include "game/shell/GameEntry.h"
#include "game/support/OpenForms.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace tess;
using namespace Tessary2;
using namespace Tessary2::test;

namespace {

constexpr int kDecemberDays = 31;

// From a solved level: the reward taken as it comes, the frame picker passed, and the completion
// overlay left by its one way on.
void TakeTheRewardAndLeave(drive::Driver& d)
{
    d.Execute("until UIGameFinishedForm 30");
    for (int i = 0; i < 20 && Open(EnumUIForm::UIGameFinishedForm); ++i) {
        d.RunSeconds(1);
        for (const char* name : {"Get1", "Get", "FreeX5", "HighGet", "GetFromX"})
            if (Node* get = Visible(EnumUIForm::UIGameFinishedForm, name)) {
                d.Tap(get->WorldRect().Center());
                break;
            }
    }
    // A challenge day offers the next one; a month just completed, its trophy's presentation.
    auto overlay = []() -> Node* {
        for (const char* name : {"NextChallenge", "AwardPresentation", "MorePuzzles"})
            if (Node* node = Visible(EnumUIForm::UIGameForm, name)) return node;
        return nullptr;
    };
    for (int i = 0; i < 30 && !overlay(); ++i) {
        d.RunSeconds(1);
        if (Node* next = Visible(EnumUIForm::UIGameForm, "Continue"); next && !Open(EnumUIForm::UIGameFinishedForm))
            d.Tap(next->WorldRect().Center());
    }
    Node* onwards = overlay();
    ASSERT_NE(onwards, nullptr) << "the completion overlay";
    d.RunSeconds(1);
    d.Tap(onwards->WorldRect().Center());
    d.RunUntil([] { return !Open(EnumUIForm::UIGameForm); }, 20, "the way out of the level");
}

UIDailyCalendarPart* Calendar()
{
    VexoForm* main = Form(EnumUIForm::UIMainForm);
    Node* view = main ? main->GetNode().Find("Views/Daily") : nullptr;
    auto* daily = view ? view->GetComponent<UINewDailyViewPart>() : nullptr;
    return daily ? daily->Calendar() : nullptr;
}

UIDailyCalendarItem* PageOf(int year, int month)
{
    if (UIDailyCalendarPart* calendar = Calendar())
        for (auto* page : calendar->Pages())
            if (page->Record() && page->Record()->MonthDay.Year() == year && page->Record()->MonthDay.Month() == month)
                return page;
    return nullptr;
}

// The text of a node found by name below `under`, then by the rest of the path below it.
std::string TextAt(Node& under, const std::string& path)
{
    size_t slash = path.find('/');
    Node* node = under.FindDeep(path.substr(0, slash));
    if (node && slash != std::string::npos) node = node->Find(path.substr(slash + 1));
    auto* text = node ? node->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "";
}

// What a trophy shows: full colour with its glow, or grey without.
struct TrophyLook {
    bool lit = false;
    bool glowing = false;
};

TrophyLook LookOf(Node& under)
{
    TrophyLook look;
    Node* trophy = under.FindDeep("Trophy");
    auto* image = trophy ? trophy->GetComponent<RawImage>() : nullptr;
    look.lit = image && image->Color().r == 1.f;
    Node* effects = under.FindDeep("Effects");
    look.glowing = effects && effects->ActiveInScene();
    return look;
}

// The month whose page the carousel centres, as its title names it.
std::string CentredMonth()
{
    UIDailyCalendarPart* calendar = Calendar();
    if (!calendar || calendar->SelectedIndex() < 0) return "";
    return TextAt(calendar->Pages()[static_cast<size_t>(calendar->SelectedIndex())]->GetNode(), "Month");
}

// One swipe across the month pages: to the left for the next month, to the right for the one
// before.
void Swipe(drive::Driver& d, bool toNext)
{
    Node* strip = Calendar()->GetNode().Find("Carousel");
    auto* carousel = strip->GetComponent<ScrollSnapLoop>();
    Rect box = strip->WorldRect();
    glm::vec2 step((toNext ? -1.f : 1.f) * box.width * 0.3f, 0);
    d.Drag(box.Center() - step, box.Center() + step, 0.3);
    d.RunUntil([&] { return !carousel->IsLerping(); }, 10, "the month pages");
    d.RunSeconds(0.5);
}

}  // namespace

TEST(MonthTrophyDrive, TheLastDaysOfDecemberPlayedFromTheirCellsLightItsTrophyOnItsPageAndInTheRoom)
{
    std::filesystem::path folder = TestFolder("month-trophy");
    std::filesystem::remove_all(folder);
    drive::DriverOptions o;
    o.app.dataDir = (folder / "data").string();
    o.app.packageDir = BuiltPackage();
    o.date = "2027-01-02T09:00:00";
    {
        drive::Driver d(o);
        d.Execute("past-tutorial");
        d.Execute("until UIMainForm 40");
        d.Execute("home");
        auto& challenge = GameEntry::DataManager->DailyChallenge();
        for (int day = 1; day <= kDecemberDays - 2; ++day) challenge.UpdateDataAfterGameWin(DateTime(2026, 12, day));

        d.Execute("daily 2026-12-30 36");
        d.Execute("solve");
        TakeTheRewardAndLeave(d);
        if (HasFatalFailure()) return;
        d.Execute("home");  // past the next day's level form
        UIDailyCalendarItem* december = PageOf(2026, 12);
        ASSERT_NE(december, nullptr);
        EXPECT_EQ(CentredMonth(), "December 2026") << "back from December's puzzle";
        EXPECT_EQ(TextAt(december->GetNode(), "Progress/Text"), "30 / 31");
        TrophyLook grey = LookOf(december->GetNode());
        EXPECT_FALSE(grey.lit || grey.glowing) << "lit with a day still open";
        EXPECT_FALSE(challenge.IsNewTrophy());

        d.Execute("daily 2026-12-31 36");
        d.Execute("solve");
        TakeTheRewardAndLeave(d);
        if (HasFatalFailure()) return;
        // Back on the main page the new trophy is shown to be claimed, once.
        d.Execute("until UIChallengeTrophlesForm 20");
        d.Execute("home");
        EXPECT_FALSE(challenge.IsNewTrophy()) << "the trophy is claimed once";
        EXPECT_FALSE(Open(EnumUIForm::UIChallengeTrophlesForm));

        december = PageOf(2026, 12);
        ASSERT_NE(december, nullptr);
        EXPECT_EQ(TextAt(december->GetNode(), "Progress/Text"), "31 / 31");
        // The tab goes on to the latest month before it still to finish.
        EXPECT_EQ(CentredMonth(), "November 2026");

        // The pages run in date order, one month apart, December then January.
        const auto& pages = Calendar()->Pages();
        ASSERT_GE(pages.size(), 3u);
        for (size_t i = 1; i < pages.size(); ++i) {
            DateTime a = pages[i - 1]->Record()->MonthDay, b = pages[i]->Record()->MonthDay;
            EXPECT_EQ(b.Year() * 12 + b.Month(), a.Year() * 12 + a.Month() + 1) << i;
        }
        Swipe(d, true);
        EXPECT_EQ(CentredMonth(), "December 2026");
        Swipe(d, true);
        EXPECT_EQ(CentredMonth(), "January 2027");
        EXPECT_EQ(Calendar()->SelectedIndex(), static_cast<int>(pages.size()) - 1) << "this month comes last";
        Swipe(d, false);
        ASSERT_EQ(CentredMonth(), "December 2026");
        TrophyLook lit = LookOf(december->GetNode());
        EXPECT_TRUE(lit.lit) << "December's trophy in full colour";
        EXPECT_TRUE(lit.glowing) << "December's trophy glows";

        // The trophy room, from December's trophy: newest first, December lit and January not.
        Node* trophy = december->GetNode().FindDeep("TrophyButton");
        ASSERT_TRUE(trophy && trophy->ActiveInScene());
        d.Tap(trophy->WorldRect().Center());
        d.Execute("until UIChallengeTrophlesRoomForm 10");
        d.RunSeconds(1);
        std::vector<UIChallengeTrophyItem*> items;
        Form(EnumUIForm::UIChallengeTrophlesRoomForm)->GetNode().GetComponentsInChildren(items, false);
        // As the room shows them: row by row from the top, left to right.
        std::erase_if(items, [](auto* item) { return !item->GetNode().ActiveInScene() || !item->Record(); });
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) {
            glm::vec2 pa = a->GetNode().WorldRect().Center(), pb = b->GetNode().WorldRect().Center();
            return std::abs(pa.y - pb.y) > 1 ? pa.y > pb.y : pa.x < pb.x;
        });
        std::vector<std::string> order;
        for (auto* item : items) {
            std::string month = TextAt(item->GetNode(), "Month");
            order.push_back(month);
            int number = item->Record()->MonthDay.Month();
            if (number != 12 && number != 1) continue;
            TrophyLook look = LookOf(item->GetNode());
            EXPECT_EQ(look.lit, number == 12) << month;
            EXPECT_EQ(look.glowing, number == 12) << month;
            EXPECT_EQ(TextAt(item->GetNode(), "Progress"), number == 12 ? "31/31" : "0/31") << month;
        }
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[0], "JAN 2027");
        EXPECT_EQ(order[1], "DEC 2026");
        // The months' short names are the player's language's.
        d.Execute("language German");
        EXPECT_EQ(Utils::DateTimeFormatNoDay(DateTime(2026, 12, 1)), "DEZ 2026");
        d.Execute("language English");
        d.Execute("quit");
        d.RunFrames(2);
    }
    std::filesystem::remove_all(folder);
}
