// A form that hands out coins waits for their flight to land before it ends. Where no flight
// shows them, because the flight's layout cannot be read or the flight is closed before it lands,
// the form ends all the same, as it would have at the landing: the coins are paid once, the
// counter shows them and nothing of the form stays on screen holding input. A flight whose layout
// takes a while to read still shows them, and pays nothing a second time.
#include "engine/core/Error.h"
#include "engine/core/Task.h"
#include "engine/scene/Node.h"
#include "game/data/DataManagerComponent.h"
#include "game/gamescreen/WholeGameFixture.h"
#include "game/monetization/rewards/UIGamePlayingRewardForm.h"
#include "game/support/OpenForms.h"

#include <fmt/format.h>
#include <functional>
#include <memory>
#include <vector>

namespace Tessary2::test {
namespace {

// A layout loader that cannot read the coin flight's layout, and reads the others as `loader` does.
tess::Task<std::unique_ptr<tess::Node>> WithoutFlights(tess::UIComponent::FormLoader loader, std::string asset)
{
    if (asset.find("UIFlyCoinForm") != std::string::npos)
        tess::Throw(tess::ErrorKind::IO, "test", "the layout '" + asset + "' cannot be read");
    co_return co_await loader(asset);
}

// A layout loader that reads the coin flight's layout half a second late.
tess::Task<std::unique_ptr<tess::Node>> LateFlights(tess::UIComponent::FormLoader loader, std::string asset)
{
    if (asset.find("UIFlyCoinForm") != std::string::npos)
        for (int frame = 0; frame < 30; ++frame) co_await tess::NextFrame();
    co_return co_await loader(asset);
}

enum class Flight { Unreadable, ClosedAtOnce, Late };

const char* Name(Flight flight)
{
    switch (flight) {
    case Flight::Unreadable: return "unreadable";
    case Flight::ClosedAtOnce: return "closed at once";
    case Flight::Late: return "read late";
    }
    return "?";
}

struct Case {
    const char* what;
    EnumUIForm form;
    std::vector<const char*> buttons;  // the tap that pays: the first of them shown
    int coins;                         // what it pays; the chest's is its own
    bool closes;                       // the form ends by closing; else it stays, taking the back key again
};

class CoinFlightFails : public WholeGameTest {
protected:
    static DataManagerComponent& Data() { return *GameEntry::DataManager; }
    // A tap at the middle of the first of `names` the form shows, as a finger would.
    void Tap(EnumUIForm id, const std::vector<const char*>& names)
    {
        for (const char* name : names) {
            if (tess::Node* n = Visible(id, name)) {
                tess::Rect r = n->WorldRect();
                return Run(fmt::format("tap {} {}", r.x + r.width / 2, r.y + r.height / 2));
            }
        }
        FAIL() << names.front() << " is not shown";
    }
    void Play(const Case& c, Flight flight)
    {
        SCOPED_TRACE(fmt::format("{}, {}", c.what, Name(flight)));
        tess::UIComponent::FormLoader loader = GameEntry::UI->GetFormLoader();
        if (flight != Flight::ClosedAtOnce) {
            // The flights shown so far are let go, so the next one is read anew.
            GameEntry::UI->InstancePool().ReleaseAllUnused();
            if (flight == Flight::Unreadable)
                GameEntry::UI->SetFormLoader(
                    [loader](const std::string& asset) { return WithoutFlights(loader, asset); });
            else
                GameEntry::UI->SetFormLoader([loader](const std::string& asset) { return LateFlights(loader, asset); });
        }
        std::string name = EnumUIFormName(static_cast<int>(c.form)).value_or("?");
        int paid = c.coins;
        for (int tries = 0;; ++tries) {
            if (!Open(c.form)) Run("open " + name);
            Run(fmt::format("until {} 10", name));
            Run("wait 2");
            // The chest gives a hint or coins by chance: it is opened again until it gives coins.
            auto* chest = Form<UIGamePlayingRewardForm>(EnumUIForm::UIGamePlayingRewardForm);
            if (c.form != EnumUIForm::UIGamePlayingRewardForm || !chest) break;
            paid = chest->RewardCount();
            if (chest->RewardType() == UIGamePlayingRewardForm::kCoinKind) break;
            ASSERT_LT(tries, 30) << "the chest gave no coins";
            Run("close " + name);
            Run("wait 0.5");
        }
        int coins = Data().CoinCount();
        Tap(c.form, c.buttons);
        bool flew = false;
        d->RunUntil(
            [&] {
                if (flight != Flight::Unreadable && Open(EnumUIForm::UIFlyCoinForm)) {
                    flew = true;
                    if (flight == Flight::ClosedAtOnce)
                        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIFlyCoinForm);
                }
                return flight == Flight::Unreadable ? Data().CoinCount() != coins : flew;
            },
            20, flight == Flight::Unreadable ? "the pay" : "the flight");
        // A flight read late lands as it would have: its form waits for it, then ends.
        if (flight == Flight::Late) EXPECT_EQ(Open(c.form), true) << "the form waits for the flight";
        Run("wait 4");
        EXPECT_EQ(flew, flight != Flight::Unreadable);
        EXPECT_FALSE(Open(EnumUIForm::UIFlyCoinForm));
        EXPECT_EQ(Data().CoinCount(), coins + paid) << "paid once";
        EXPECT_EQ(Data().DisplayingCoin, Data().CoinCount()) << "the counter shows what was paid";
        EXPECT_EQ(Open(c.form), !c.closes);
        EXPECT_FALSE(GameEntry::BuiltinData->IsEventsBlocking()) << "input is free";
        if (!c.closes) {
            Run("back");
            Run("wait 1");
            EXPECT_FALSE(Open(c.form)) << "the back key closes it again";
        }
        if (c.form == EnumUIForm::UIDailyRewardsForm) EXPECT_TRUE(Data().GetDailyRewardIsClaimed());
        GameEntry::UI->SetFormLoader(loader);
        UIExtension::CloseUIForm(GameEntry::UI, c.form);
        Run("wait 1");
    }
};

TEST_F(CoinFlightFails, AFormWhoseCoinsNoFlightShowsEndsAsAtTheirLanding)
{
    const Case cases[] = {
        {"the watch-for-coins dialog", EnumUIForm::UIWatchAdsGetCoinsForm, {"Watch"}, 10, true},
        {"the coin shop's video", EnumUIForm::UICoinShopForm, {"Watch"}, 10, false},
        {"the daily reward", EnumUIForm::UIDailyRewardsForm, {"Get1", "Get2"}, 5, true},
        {"the in-game chest", EnumUIForm::UIGamePlayingRewardForm, {"Get"}, 0, true},
    };
    Launch();
    for (const Case& c : cases)
        for (Flight flight : {Flight::Unreadable, Flight::ClosedAtOnce, Flight::Late}) Play(c, flight);
}

}  // namespace
}  // namespace Tessary2::test
