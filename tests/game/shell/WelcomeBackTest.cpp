// A player back after more than half a minute away meets the welcome-back pause; closing it asks
// for the pause's interstitial, shown after its ad break. Leaving from the exit dialog quits behind the
// still splash.
#include "WholeGame.h"
#include "engine/io/File.h"
#include "engine/render/TextureCensus.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/data/DataManagerComponent.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/shell/BuiltinDataComponent.h"

#include <algorithm>
#include <sstream>

using namespace tess;
using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

bool PauseOpen() { return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIPauseForm); }

}  // namespace

TEST_F(WholeGame, ClosingTheWelcomeBackPauseShowsThePauseInterstitialAfterItsAdBreak)
{
    Start("2027-03-08T10:00:00", true, {}, R"({"ads": {"interstitial": true}})");
    m_driver->Execute("until UIMainForm 30");
    GameEntry::DataManager->SetTotalGameWinCount(3);  // interstitials open after the first win
    m_driver->Execute("away 10");
    m_driver->Execute("wait 1");
    EXPECT_FALSE(PauseOpen()) << "ten seconds away";

    m_driver->Execute("away 40");
    m_driver->Execute("until UIPauseForm 10");
    int shown = GameEntry::DataManager->TotalFsAdTime();
    m_driver->Execute("tap UIPauseForm/Dialog/Content/Close");
    m_driver->Execute("wait 0.1");
    EXPECT_FALSE(PauseOpen());
    EXPECT_EQ(GameEntry::DataManager->TotalFsAdTime(), shown + 1) << "the pause's interstitial";
    m_driver->Execute("until UIADBreakForm 2");

    // The placement is reported as one that should show.
    std::istringstream log(File::ReadText(m_dir / "data" / "device" / "calls.jsonl"));
    int reported = 0;
    for (std::string line; std::getline(log, line);) {
        auto json = Json::TryParse(line);
        if (!json || json->GetString("method") != "track" || (*json)["args"][0].AsString() != "ad_should_show")
            continue;
        auto params = Json::TryParse((*json)["args"][1].AsString());
        if (params && params->GetInt("ad_position") == 6 && params->GetString("ad_type") == "fullscreen") ++reported;
    }
    EXPECT_EQ(reported, 1);
}

TEST_F(WholeGame, ExitingFromTheExitDialogQuitsBehindTheStillSplash)
{
    Start("2027-03-08T10:00:00", true);
    m_driver->Execute("until UIMainForm 30");
    auto* splash = GameEntry::BuiltinData->GetUISplashForm();
    ASSERT_NE(splash, nullptr);
    tess::Ref<UISplashForm> alive(splash);
    auto* content = splash->GetNode().FindDeep("Content");
    auto* group = splash->GetNode().GetComponent<CanvasGroup>();
    ASSERT_TRUE(content && group);
    // The launch splash plays out over the main page, at its own pace on a loaded machine.
    UntilInRealTime([content] { return !content->ActiveSelf(); }, 30, "the launch splash");
    // The illustration's sprite, which nothing else shows, goes once the launch splash has played.
    auto* art = splash->GetNode().FindDeep("Art")->GetComponent<Image>();
    ASSERT_NE(art, nullptr);
    UntilInRealTime([&] { return splash->PlayedAnim() && !art->GetSprite(); }, 10, "the illustration let go");
    EXPECT_TRUE(std::ranges::none_of(LiveTextures(), [](auto& t) { return t.name == "splash"; })) << "its sheet";
    m_driver->Execute("open UIExitForm");
    m_driver->Execute("until UIExitForm");
    m_driver->Execute("tap UIExitForm/Dialog/Content/Exit");
    ASSERT_TRUE(alive.Get());
    EXPECT_TRUE(content->ActiveInScene()) << "frozen on its first frame";
    EXPECT_EQ(group->Alpha(), 1);
    EXPECT_TRUE(splash->GetNode().FindDeep("SplashBox")->ActiveSelf()) << "the still splash picture";
    EXPECT_FALSE(splash->GetNode().FindDeep("Background")->ActiveSelf());
    ASSERT_TRUE(art->GetSprite() && art->GetSprite()->texture) << "the illustration again";
    EXPECT_TRUE(art->GetNode().ActiveInScene());
    EXPECT_EQ(art->GetSprite()->name, "splash-art");
    m_driver->RunFrames(3);
    EXPECT_TRUE(m_driver->Finished());
}
