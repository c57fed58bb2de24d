// The main page in the running game: the back key on its screens, each of which it closes back to
// the main page with no blocker left up, every tab answering it with the exit dialog, and after
// any run of random taps the way home still open with nothing left blocking; the hint for a video
// that level selection offers, and the hint dialog's shine; and the next pictures the completion
// overlay offers once a level is done; the page's pictures kept while a level is played and there
// at once on return, level selection's picture in full gone with the form, and the tray's shadows
// drawn from the piece sheet.
#include "driver/Driver.h"
#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/TweenManager.h"
#include "engine/app/Application.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TypeName.h"
#include "engine/io/File.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCensus.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/completion/UIChooseNextLevelItem.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/main/UIMainForm.h"
#include "game/menus/mypuzzles/UIMyPuzzles.h"
#include "game/menus/select/UISelectLevelForm.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/platform/KWJni.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedureGame.h"
#include "game/support/ChildRun.h"
#include "support/Listening.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <typeinfo>

using namespace tess;
using namespace Tessary2;

namespace {

class MainPageInGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestFolder("ingame-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        driver = tess::test::StartOnTheMainPage(folder);
    }
    void TearDown() override
    {
        // Pictures still on their way arrive before the game ends.
        if (driver) driver->RunSeconds(3);
        driver.reset();
        std::filesystem::remove_all(folder);
    }

    static bool Open(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    static UIMainForm* Main()
    {
        return dynamic_cast<UIMainForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm));
    }
    // Only the main page stands, taking input: no form over it, neither blocker up.
    static ::testing::AssertionResult Home()
    {
        if (!Main()) return ::testing::AssertionFailure() << "no main page";
        for (const char* group : {"Popup", "Top"})
            if (auto* g = GameEntry::UI->GetUIGroup(group); g && g->UIFormCount() > 0)
                return ::testing::AssertionFailure() << "a form in " << group;
        if (auto* g = GameEntry::UI->GetUIGroup("Main"); g && g->UIFormCount() > 1)
            return ::testing::AssertionFailure() << "a second form in Main";
        if (Main()->BlockerShown()) return ::testing::AssertionFailure() << "the main page's blocker is up";
        if (GameEntry::BuiltinData->IsEventsBlocking()) return ::testing::AssertionFailure() << "input is blocked";
        return ::testing::AssertionSuccess();
    }
    // The back key, a second apart, until the exit dialog asks; then it is answered no.
    bool BackHome(int tries = 12)
    {
        for (int i = 0; i < tries; ++i) {
            if (Open(EnumUIForm::UIExitForm)) break;
            driver->Execute("back");
            driver->RunSeconds(1.5);
        }
        if (!Open(EnumUIForm::UIExitForm)) return false;
        driver->Execute("back");
        driver->RunSeconds(1);
        return !Open(EnumUIForm::UIExitForm);
    }

    // The first node of that name below `root` that shows on the screen, depth first.
    static Node* FirstShown(Node& root, const std::string& name)
    {
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            Node* child = root.Child(i);
            if (!child->ActiveInScene()) continue;
            glm::vec2 c = child->WorldRect().Center();
            if (child->Name() == name && c.x > 0 && c.x < 1080 && c.y > 170 && c.y < 1920) return child;
            if (Node* found = FirstShown(*child, name)) return found;
        }
        return nullptr;
    }
    // Every tile of the library's rows in place shows its own level's icon, and every banner page
    // a picture, also while the page is covered and hidden. Answers the number of tiles seen.
    static int ExpectTheLibrarysPictures()
    {
        Node* view = Main()->GetNode().FindDeep("Library");
        auto* library = view ? view->GetComponent<UILibraryViewPart>() : nullptr;
        if (!library || !library->List()) {
            ADD_FAILURE() << "no library";
            return 0;
        }
        int tiles = 0;
        for (int row : library->List()->LiveRows()) {
            Node* cell = library->List()->CellAt(row);
            if (!cell) continue;
            if (auto* banner = cell->GetComponent<UILibraryBannerCell>()) {
                EXPECT_GT(banner->PageCount(), 0);
                for (UILibraryBannerItemBase* page : banner->Pages()) {
                    auto* picture = page->GetNode().FindDeep("Picture");
                    auto* image = picture ? picture->GetComponent<RawImage>() : nullptr;
                    EXPECT_TRUE(image && image->GetTexture()) << page->GetNode().Name();
                }
                continue;
            }
            std::vector<UILevelItem*> items;
            cell->GetComponentsInChildren(items, true);
            for (UILevelItem* tile : items) {
                if (!tile->Level() || !tile->GetNode().ActiveSelf()) continue;
                ++tiles;
                EXPECT_EQ(tile->IconTexture() ? tile->IconTexture()->Name() : "",
                          "icon-" + tile->Level()->PictureUniqueName);
            }
        }
        return tiles;
    }
    // The main page's tiles that show a level.
    static std::vector<UILevelItem*> Tiles()
    {
        std::vector<UILevelItem*> tiles;
        Main()->GetNode().GetComponentsInChildren(tiles, false);
        std::erase_if(tiles, [](UILevelItem* tile) { return !tile->Level(); });
        return tiles;
    }
    // Runs until every tile of the page shows a picture.
    void WaitForThePagesPictures()
    {
        driver->RunUntil(
            [] {
                auto tiles = Tiles();
                return !tiles.empty() &&
                       std::ranges::all_of(tiles, [](auto* t) { return t->IconTexture() != nullptr; });
            },
            20, "the page's pictures");
    }
    // A level left in progress, and back on the page the library's continue box offering it: its
    // button, or null when the library is not there.
    Node* PopTheContinueBox()
    {
        Run("start animals-friends 36");
        Run("solve 2");
        Run("home");
        driver->RunSeconds(2);
        Node* view = Main()->GetNode().FindDeep("Library");
        auto* library = view ? view->GetComponent<UILibraryViewPart>() : nullptr;
        if (!library) return nullptr;
        library->ShowProgressBoxNow();
        driver->RunUntil([&] { return library->ProgressBoxPopped(); }, 10, "the continue box");
        return view->FindDeep("ContinueBox")->FindDeep("Button");
    }
    static ::testing::AssertionResult NoFormTwice()
    {
        std::map<std::string, int> open;
        for (UIForm* form : GameEntry::UI->GetAllLoadedUIForms())
            if (++open[form->UIFormAssetName()] > 1)
                return ::testing::AssertionFailure() << form->UIFormAssetName() << " is open twice";
        return ::testing::AssertionSuccess();
    }

    // What the game did on its own frame loop, which sleeps while nothing is due, over a clock
    // that passes exactly as long as the loop waits (so that it takes no real time).
    struct Stretch {
        std::vector<double> frames;  // `Time::RealTime` of each frame run
        int64_t skipped = 0;
        std::vector<double> drawn;          // `Time::RealTime` of each drawing, by a drawer that only counts
        std::map<double, std::string> why;  // what was due for each frame run, to tell on failure
        // The frames run with neither neighbour run: what a tick runs, not a motion.
        std::vector<double> Lone() const
        {
            constexpr double kNext = 1.5 * Time::kFrameSeconds;
            std::vector<double> lone;
            for (size_t i = 0; i < frames.size(); ++i)
                if ((i == 0 || frames[i] - frames[i - 1] > kNext) &&
                    (i + 1 == frames.size() || frames[i + 1] - frames[i] > kNext))
                    lone.push_back(frames[i]);
            return lone;
        }
        std::string Told() const
        {
            std::ostringstream out;
            out << frames.size() << " frames run, " << skipped << " slept through, " << drawn.size()
                << " drawn; the lone ones:";
            for (double t : Lone())
                out << "\n  " << t << (std::ranges::count(drawn, t) ? " drawn," : "") << " for" << why.at(t);
            return out.str();
        }
    };
    // The loop until `seconds` have passed on its clock, the whole screen drawn first; `duringWait`
    // is called at each of its waits. The loop ends with the game's quit: one stretch a test.
    Stretch RunOnItsOwnLoop(double seconds, const std::function<void(double)>& duringWait = {})
    {
        Application& app = driver->App();
        Stretch stretch;
        double now = 0;
        std::string pending;    // what is due when the wait ends
        bool quitting = false;  // the frame that quits is not the game's
        auto drawn = std::make_shared<std::vector<double>>();
        app.SetDrawer([drawn](Scene&) { drawn->push_back(Time::RealTime()); });
        app.ForceDraw();
        drawn->clear();
        app.SetClock({[&] { return now; },
                      [&](double wait) {
                          now += wait;
                          if (duringWait) duringWait(now);
                          if (now >= seconds) {
                              app.RequestQuit();
                              quitting = true;
                          }
                          double due = std::max(app.NextDue(), Time::RealTime());
                          pending.clear();
                          if (TweenManager::Main().Playing()) pending += " a tween,";
                          if (Scheduler::Main().NextDue() <= due) pending += " a wait,";
                          for (const Component* c : app.GetScene()->ComponentsDue(due + 1e-6))
                              pending += " " + ReadableTypeName(typeid(*c)) + " on " + c->GetNode().Path() + ",";
                      }});
        tess::test::Listening frames(app.OnAnimate, [&](float) {
            if (quitting) return;
            stretch.frames.push_back(Time::RealTime());
            stretch.why[Time::RealTime()] = pending.empty() ? " nothing named" : pending;
        });
        int64_t skipped = app.FramesSkipped();
        app.Run();
        app.SetDrawer(nullptr);
        stretch.skipped = app.FramesSkipped() - skipped;
        stretch.drawn = *drawn;
        return stretch;
    }

    template <class T> static T* Form(EnumUIForm id)
    {
        return dynamic_cast<T*>(UIExtension::GetUIForm(GameEntry::UI, id));
    }
    void Run(const std::string& line) { driver->Execute(line); }
    // A tap on the first visible node of that name in a form, as a player's.
    void TapIn(EnumUIForm id, const char* name)
    {
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, id);
        ASSERT_NE(form, nullptr) << name;
        Node* n = form->GetNode().FindDeep(name);
        ASSERT_TRUE(n && n->ActiveInScene()) << name;
        driver->Tap(n->WorldRect().Center());
    }

    // The rewarded-video funnel of level selection's hint asked for so far.
    size_t Funnels() const
    {
        std::istringstream log(File::ReadText(folder / "data" / "device" / "calls.jsonl"));
        size_t count = 0;
        for (std::string line; std::getline(log, line);)
            count += line.find("rv_need_show") != std::string::npos && line.find("101") != std::string::npos;
        return count;
    }

    std::filesystem::path folder;
    std::unique_ptr<drive::Driver> driver;
};

TEST_F(MainPageInGame, EveryScreenOfTheMainPageClosesOnTheBackKeyAndLeavesNothingBlocking)
{
    ASSERT_TRUE(BackHome());
    ASSERT_TRUE(Home());
    for (const char* name :
         {"UISelectLevelForm", "UICategoriesForm", "UICollectionForm", "UIChallengeCalendarForm",
          "UIChallengeTrophlesRoomForm", "UIChallengeTrophlesForm", "UIUnlockLevelForm", "UIUnlockCollectionForm",
          "UIInsufficientCoinsForm", "UIDeleteLevelForm", "UIRestartTipsForm", "UIWatchAdsGetCoinsForm",
          "UIWatchAdsGetHintForm", "UISettingForm", "UIPostcardAwardsRoomForm"}) {
        SCOPED_TRACE(name);
        driver->Execute(std::string("open ") + name);
        driver->Execute(std::string("until ") + name);
        driver->RunSeconds(1);
        driver->Execute("back");
        driver->RunSeconds(1.5);
        // Closing level selection returns to the main page, whose return may bring a popup up.
        EXPECT_TRUE(BackHome()) << "the back key did not lead home";
        EXPECT_TRUE(Home());
    }
    // On each tab the back key asks whether to leave, and the page stays.
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        driver->Execute("tap UIMainForm/TabBar/Tabs/Tab" + std::to_string(tab));
        driver->RunSeconds(1);
        driver->Execute("back");
        driver->RunSeconds(1);
        EXPECT_TRUE(Open(EnumUIForm::UIExitForm));
        EXPECT_TRUE(BackHome());
        EXPECT_TRUE(Home());
    }
}

TEST_F(MainPageInGame, NoRunOfRandomTapsLeavesABlockerUp)
{
    ASSERT_TRUE(BackHome());
    std::mt19937 random(7);
    auto anywhere = [&] {
        return glm::vec2(std::uniform_real_distribution<float>(0, 1080)(random),
                         std::uniform_real_distribution<float>(0, 1920)(random));
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Taps and drags anywhere, quick ones, into dialogs, games and out again. The ways out of
        // the game or to the account (the exit dialog, the settings) are closed as they come.
        for (int i = 0; i < 150 && !driver->Finished(); ++i) {
            if (Open(EnumUIForm::UIExitForm) || Open(EnumUIForm::UISettingForm)) {
                driver->Execute("back");
                driver->RunSeconds(1);
                continue;
            }
            if (std::uniform_int_distribution<int>(0, 4)(random) == 0)
                driver->Drag(anywhere(), anywhere(), 0.2);
            else
                driver->Tap(anywhere());
            driver->RunFrames(std::uniform_int_distribution<int>(0, 20)(random));
        }
        ASSERT_FALSE(driver->Finished());
        // A game entered on the way is left, a dialog closed: the way home is open.
        driver->RunSeconds(5);
        EXPECT_TRUE(BackHome(20)) << "the back key did not lead home";
        driver->RunSeconds(1);
        EXPECT_TRUE(Home());
    }
}

// Each button of the main page, tapped twice in quick succession, tapped and followed at once by
// the back key, or both: no dialog opens twice, the way home stays open and nothing is left
// blocking.
TEST_F(MainPageInGame, FastDoubleTapsAndBackKeysOnEveryButtonOfTheMainPageLeaveNothingBlocking)
{
    ASSERT_TRUE(BackHome());
    struct Button {
        int tab;
        const char* name;
    };
    const Button buttons[] = {
        {0, "Plus"},         {0, "DailyBonus"}, {0, "Play"},   {0, "Button"}, {1, "CalendarButton"},
        {1, "TrophyButton"}, {1, "DayCell"},    {1, "Button"}, {2, "Button"}, {2, "Plus"},
        {3, "AwardRoom"},    {3, "Setting"},    {3, "Tab0"},
    };
    enum class Then { SecondTap, Back, SecondTapThenBack };
    std::set<std::string> missing;
    for (const Button& button : buttons)
        for (Then then : {Then::SecondTap, Then::Back, Then::SecondTapThenBack}) {
            SCOPED_TRACE(std::string(button.name) + " on tab " + std::to_string(button.tab) + ", then " +
                         std::to_string(static_cast<int>(then)));
            Run("tap UIMainForm/TabBar/Tabs/Tab" + std::to_string(button.tab));
            driver->RunSeconds(1);
            Node* view = Main()->GetNode().Find("Views")->Child(static_cast<size_t>(button.tab));
            Node* target = std::string(button.name).starts_with("Tab") ? Main()->GetNode().FindDeep(button.name)
                                                                       : FirstShown(*view, button.name);
            // A button that the page does not show today (a gift already taken) is passed over.
            if (!target) {
                missing.insert(button.name);
                continue;
            }
            glm::vec2 at = target->WorldRect().Center();
            driver->Tap(at);
            driver->RunFrames(2);
            if (then != Then::Back) driver->Tap(at);
            driver->RunFrames(2);
            if (then != Then::SecondTap) Run("back");
            driver->RunSeconds(1.5);
            EXPECT_TRUE(NoFormTwice());
            EXPECT_TRUE(BackHome()) << "the back key did not lead home";
            EXPECT_TRUE(Home());
        }
    EXPECT_LE(missing.size(), 1u) << "not on the page: " << ::testing::PrintToString(missing);
}

// The hint button plays as it goes: it pops up ("click") when offered, shakes when tapped, and
// squeezes ("click2") when the video answers; a hint taken then waits and slides off the edge.
TEST_F(MainPageInGame, LevelSelectionOffersAHintForAVideoThatAddsOneHint)
{
    ASSERT_TRUE(BackHome());
    Run("open UISelectLevelForm");
    Run("until UISelectLevelForm");
    auto select = [] { return Form<UISelectLevelForm>(EnumUIForm::UISelectLevelForm); };
    Node* hint = select()->GetNode().FindDeep("GetHint");
    Node* face = hint->FindDeep("Face");
    auto* anim = hint->GetComponent<KeyframePlayer>();
    ASSERT_NE(anim, nullptr);
    // Offered once the whole picture is up, while a video can show, with its clip.
    for (int i = 0; i < 600 && !select()->HintOffered(); ++i) driver->RunFrames(1);
    ASSERT_TRUE(select()->HintOffered());
    EXPECT_EQ(anim->CurrentClip(), "click");
    driver->RunFrames(3);
    EXPECT_LT(face->Rect().scale.x, 0.95f) << "it pops up";
    Run("wait 1");
    EXPECT_FLOAT_EQ(face->Rect().scale.x, 1.f) << "and comes to rest";
    glm::vec2 place = hint->Rect().anchoredPosition;
    int hints = GameEntry::DataManager->HintCount();
    TapIn(EnumUIForm::UISelectLevelForm, "GetHint");
    EXPECT_EQ(anim->CurrentClip(), "shake");
    driver->RunFrames(3);
    EXPECT_GT(std::abs(face->Rect().rotation), 3.f) << "a tap shakes it";
    Run("until UIWatchAdsGetHintForm");
    Run("wait 1");
    TapIn(EnumUIForm::UIWatchAdsGetHintForm, "Watch");
    // The video plays to its end, the dialog shines and closes, and the answer comes.
    for (int i = 0; i < 600 && anim->CurrentClip() != "click2"; ++i) driver->RunFrames(1);
    ASSERT_EQ(anim->CurrentClip(), "click2");
    EXPECT_FALSE(Open(EnumUIForm::UIWatchAdsGetHintForm));
    ASSERT_TRUE(Open(EnumUIForm::UISelectLevelForm));
    EXPECT_EQ(GameEntry::DataManager->HintCount(), hints + 1);
    // The hint, taken, waits out its clip and 0.8 s where it is, then slides off the right edge;
    // 6 s after the video, with another video to show, it comes back to its place with its clip,
    // and the video's funnel is asked for once more.
    size_t funnels = Funnels();
    Run("wait 1.2");
    EXPECT_FALSE(select()->HintOffered());
    EXPECT_EQ(hint->Rect().anchoredPosition, place) << "it waits before it leaves";
    Run("wait 0.8");
    EXPECT_FLOAT_EQ(hint->Rect().anchoredPosition.x, 220);
    EXPECT_GE(hint->WorldRect().x, 1080) << "off the screen";
    Run("wait 4.1");
    EXPECT_TRUE(select()->HintOffered());
    EXPECT_EQ(anim->CurrentClip(), "click");
    EXPECT_EQ(hint->Rect().anchoredPosition, place);
    EXPECT_EQ(Funnels(), funnels + 1);

    // A hint dialog left without a video: the answer squeezes the button and it stays; the
    // re-check asks for no funnel and leaves it where it is.
    Run("wait 1");
    TapIn(EnumUIForm::UISelectLevelForm, "GetHint");
    Run("until UIWatchAdsGetHintForm");
    Run("wait 1");
    Run("back");
    for (int i = 0; i < 120 && anim->CurrentClip() != "click2"; ++i) driver->RunFrames(1);
    EXPECT_EQ(anim->CurrentClip(), "click2");
    Run("wait 1");
    ASSERT_FALSE(Open(EnumUIForm::UIWatchAdsGetHintForm));
    funnels = Funnels();
    Run("wait 6");
    EXPECT_EQ(Funnels(), funnels);
    EXPECT_TRUE(select()->HintOffered());
    EXPECT_EQ(hint->Rect().anchoredPosition, place);

    // Entering the game takes the offer away, whatever the videos say.
    select()->OnClickEnterGame();
    driver->RunFrames(2);
    EXPECT_FALSE(select()->HintOffered());
}

// Covered by the game, level selection comes apart: the top bar up by its height, what lies below
// the picture down off the screen, the picture to the board's height; it closes with the pause
// fade, and opens whole the next time.
TEST_F(MainPageInGame, LevelSelectionSlidesApartUnderTheGameAndOpensWholeAgain)
{
    ASSERT_TRUE(BackHome());
    auto select = [] { return Form<UISelectLevelForm>(EnumUIForm::UISelectLevelForm); };
    Run("open UISelectLevelForm");
    Run("until UISelectLevelForm");
    Run("wait 1");
    Node& root = select()->GetNode();
    std::vector<std::string> names = {"Top", "Picture", "Reward", "Wheel", "Bottom"};
    std::map<std::string, Rect> before;
    for (const auto& name : names) before[name] = root.Find(name)->WorldRect();
    // The pause fade outlasts the slides, so that where they end shows.
    select()->m_fAnimDuration = 0.6f;
    TapIn(EnumUIForm::UISelectLevelForm, "Enter");
    driver->RunUntil([] { return Open(EnumUIForm::UIGameForm); }, 60, "the game");
    driver->RunSeconds(0.52);
    ASSERT_TRUE(Open(EnumUIForm::UISelectLevelForm)) << "still fading";
    EXPECT_NEAR(root.Find("Top")->WorldRect().y, before["Top"].y + before["Top"].height, 0.5f);
    float down = before["Bottom"].y - root.Find("Bottom")->WorldRect().y;
    EXPECT_NEAR(down, before["Reward"].YMax() - root.WorldRect().y, 0.5f) << "by the height of all below the picture";
    for (const char* name : {"Reward", "Wheel"})
        EXPECT_NEAR(before[name].y - root.Find(name)->WorldRect().y, down, 0.5f) << name;
    EXPECT_LE(root.Find("Reward")->WorldRect().YMax(), root.WorldRect().y + 0.5f);
    float rise = (KWJni::GetAdHeight() + 252 - 170) / 2;
    EXPECT_NEAR(root.Find("Picture")->WorldRect().Center().y, root.WorldRect().Center().y + rise, 0.5f);
    EXPECT_NEAR(root.Find("Picture")->WorldRect().Center().x, before["Picture"].Center().x, 0.5f);
    driver->RunSeconds(0.15);
    EXPECT_FALSE(Open(EnumUIForm::UISelectLevelForm)) << "closed with the pause fade, without a close animation";

    driver->RunSeconds(1);
    ASSERT_TRUE(BackHome());
    Run("open UISelectLevelForm");
    Run("until UISelectLevelForm");
    Run("wait 1");
    ASSERT_NE(select(), nullptr);
    select()->m_fAnimDuration = 0.3f;
    for (const auto& name : names) {
        Rect r = select()->GetNode().Find(name)->WorldRect();
        EXPECT_NEAR(r.x, before[name].x, 0.5f) << name;
        EXPECT_NEAR(r.y, before[name].y, 0.5f) << name;
    }
}

TEST_F(MainPageInGame, AHintDialogClosedDuringItsShineStillPaysOnceAndLeavesTheNextOpeningUp)
{
    ASSERT_TRUE(BackHome());
    int hints = GameEntry::DataManager->HintCount();
    Run("open UIWatchAdsGetHintForm");
    Run("until UIWatchAdsGetHintForm");
    Run("wait 1");
    TapIn(EnumUIForm::UIWatchAdsGetHintForm, "Watch");
    // The video to its end; the shine turns, and the input blocked while the video played is free.
    Run("wait 5.6");
    ASSERT_TRUE(Open(EnumUIForm::UIWatchAdsGetHintForm));
    Run("back");
    Run("wait 0.5");
    EXPECT_FALSE(Open(EnumUIForm::UIWatchAdsGetHintForm));
    EXPECT_EQ(GameEntry::DataManager->HintCount(), hints + 1);
    Run("open UIWatchAdsGetHintForm");
    Run("until UIWatchAdsGetHintForm");
    Run("wait 3");
    EXPECT_TRUE(Open(EnumUIForm::UIWatchAdsGetHintForm));
    EXPECT_EQ(GameEntry::DataManager->HintCount(), hints + 1);
}

TEST_F(MainPageInGame, TheCompletionOverlaysNextPicturesShowAndTakeTheirTaps)
{
    ASSERT_TRUE(BackHome());
    Run("start animals-friends 36");
    Run("solve");
    Run("until UIGameFinishedForm 30");
    auto visible = [](EnumUIForm id, const char* name) -> Node* {
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, id);
        Node* n = form ? form->GetNode().FindDeep(name) : nullptr;
        return n && n->ActiveInScene() ? n : nullptr;
    };
    // The reward claimed, the frame picker passed: the overlay of the next pictures.
    for (int i = 0; i < 30 && !visible(EnumUIForm::UIGameForm, "MorePuzzles"); ++i) {
        driver->RunSeconds(1);
        if (Node* get = visible(EnumUIForm::UIGameFinishedForm, "Get"))
            driver->Tap(get->WorldRect().Center());
        else if (Node* next = visible(EnumUIForm::UIGameForm, "Continue");
                 next && !Open(EnumUIForm::UIGameFinishedForm))
            driver->Tap(next->WorldRect().Center());
    }
    ASSERT_NE(visible(EnumUIForm::UIGameForm, "MorePuzzles"), nullptr);
    driver->RunSeconds(4);
    Node* first = visible(EnumUIForm::UIGameForm, "Next0");
    ASSERT_NE(first, nullptr);
    auto* item = first->GetComponent<UIChooseNextLevelItem>();
    ASSERT_TRUE(item && item->Level());
    auto* icon = first->GetComponentInChildren<UILevelIconImage>(false);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->IconTexture(), nullptr) << "the next picture still loading";
    EXPECT_EQ(visible(EnumUIForm::UIGameForm, "Next0Loading"), nullptr);
    // Its tap leads on to it: level selection, or first its unlock dialog.
    driver->Tap(first->WorldRect().Center());
    for (int i = 0; i < 20 && !Open(EnumUIForm::UISelectLevelForm) && !Open(EnumUIForm::UIUnlockLevelForm); ++i)
        driver->RunSeconds(0.5);
    EXPECT_TRUE(Open(EnumUIForm::UISelectLevelForm) || Open(EnumUIForm::UIUnlockLevelForm));
}

// The level that the library's continue box offers cannot be built (here its saved game has no
// pieces): the loading screen over the main page closes, the player is told to try later, and the
// main page takes input again with no blocker left up.
TEST_F(MainPageInGame, AContinuedLevelThatCannotBeBuiltClosesTheLoadingScreenAndLeavesNothingBlocking)
{
    ASSERT_TRUE(BackHome());
    Node* button = PopTheContinueBox();
    ASSERT_NE(button, nullptr);
    auto saved = GameEntry::DataManager->GetLevelProgressInfo("animals-friends");
    ASSERT_NE(saved, nullptr);
    saved->PuzzlePieceCount = 0;
    auto& progresses = GameEntry::DataManager->LevelProgresses();
    progresses.ContinueLevelProgress(saved);
    progresses.UpdatePlayingLevelProgress(saved->Progress);
    ASSERT_EQ(GameEntry::DataManager->GetLevelProgressInfo("animals-friends")->PuzzlePieceCount, 0);

    driver->Tap(button->WorldRect().Center());
    bool told = false;
    driver->RunUntil(
        [&] {
            told = told || Open(EnumUIForm::UISmallDialogForm);
            return told && !Open(EnumUIForm::UILoadingLevelForm);
        },
        20, "the loading screen closed and the player told");
    // The toast goes after 3 s, the blocker a second after the loading screen.
    driver->RunSeconds(4);
    EXPECT_FALSE(Open(EnumUIForm::UIGameForm));
    EXPECT_TRUE(Home());
    ASSERT_TRUE(BackHome());
}

// The main page keeps its pictures around a level: under the level every tile and banner page
// still shows its own, and back on the page they are there at once, a tile answering a tap.
TEST_F(MainPageInGame, ThePagesPicturesStayWhileALevelIsPlayedAndShowAtOnceOnItsReturn)
{
    ASSERT_TRUE(BackHome());
    ASSERT_FALSE(Tiles().empty());
    WaitForThePagesPictures();
    driver->RunSeconds(3);
    // The page as the level opens over it, scrolled to the level's tile, and a while later.
    Run("start animals-friends 36");
    EXPECT_GT(ExpectTheLibrarysPictures(), 0);
    driver->RunSeconds(2);
    EXPECT_GT(ExpectTheLibrarysPictures(), 0);
    // The closed level selection, which showed the picture in full, lets it go, and the one copy
    // left is the board's reference picture.
    driver->RunUntil(
        [] { return std::ranges::count_if(LiveTextures(), [](auto& t) { return t.name == "animals-friends"; }) == 1; },
        10, "one copy of the picture in full");
    driver->RunSeconds(1);
    EXPECT_EQ(std::ranges::count_if(LiveTextures(), [](auto& t) { return t.name == "animals-friends"; }), 1);
    // The tray's cells draw their shadows from the board's sheet, textured.
    auto* game = dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    ASSERT_TRUE(game && game->Tray());
    int shadows = 0;
    std::vector<Image*> images;
    game->Tray()->GetNode().GetComponentsInChildren(images, false);
    for (Image* image : images) {
        if (image->GetNode().Name() != "Shadow") continue;
        ++shadows;
        ASSERT_TRUE(image->GetSprite() && image->GetSprite()->texture);
        EXPECT_EQ(image->GetSprite()->texture->Name(), "PieceShadowSheet");
    }
    EXPECT_GT(shadows, 0);

    Run("tap UIGameForm/TopBar/Exit");
    Run("until UIMainForm 10");
    EXPECT_GT(ExpectTheLibrarysPictures(), 0);
    // Once the page's popups are answered, a tile takes its tap.
    ASSERT_TRUE(BackHome());
    UILevelItem* tile = Tiles().front();
    driver->Tap(tile->GetNode().WorldRect().Center());
    driver->RunUntil([] { return Open(EnumUIForm::UISelectLevelForm) || Open(EnumUIForm::UIUnlockLevelForm); }, 5,
                     "the tile's dialog");
}

// The piece sheets gather the shapes of every layout played: a layout's new shapes fill the
// cells after those of the layouts before, and every cell, old and new, holds its shape's alpha as
// it was decoded. Here the tutorial's shapes, then a 100-piece picture's from the start of a row,
// then a 144-piece picture's, from part of the way along a row into the next.
TEST_F(MainPageInGame, ThePieceSheetsHoldEveryShapeOfEachLayoutPlayedInItsCell)
{
    ASSERT_TRUE(BackHome());
    Run("start animals-friends 100");
    Run("until UIGameForm 60");
    Run("home");
    ASSERT_TRUE(BackHome());
    Run("start land-peaks 144");
    Run("until UIGameForm 60");
    auto* game = dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    ASSERT_TRUE(game && game->Board());
    std::map<const Texture*, AlphaBitmap> sheets;
    auto sheetOf = [&](const Sprite& cell) -> const AlphaBitmap& {
        auto& read = sheets[cell.texture.get()];
        if (read.Empty()) read = cell.texture->ReadAlpha();
        return read;
    };
    std::set<std::string> cells;
    // The tutorial's cells fill the sheet's first four rows of eight, the 100-piece picture's the
    // next two and two cells on; the 144-piece picture's follow.
    constexpr int kRow = 256;
    int tutorials = 0, partRow = 0, nextRow = 0;
    for (const auto& piece : BoardServices::Puzzle().pieces)
        for (auto [shape, cell] :
             {std::pair{piece.MaskShadowSprite, game->Board()->SheetShadowSprite(piece.MaskShadowSprite)},
              std::pair{piece.MaskSprite, game->Board()->SheetMaskSprite(piece.MaskSprite)}}) {
            ASSERT_TRUE(shape && cell && cell->texture);
            if (!cells.insert(cell->texture->Name() + "/" + shape->name).second) continue;
            ASSERT_NE(cell, shape) << shape->name << " has no cell";
            auto pixels = BoardServices::ShapePixelsOf(*shape);
            ASSERT_TRUE(pixels) << shape->name;
            const AlphaBitmap& sheet = sheetOf(*cell);
            int x0 = int(cell->region.x), y0 = int(cell->region.y);
            if (y0 < 4 * kRow) ++tutorials;
            if (y0 == 6 * kRow && x0 >= 2 * kRow) ++partRow;
            if (y0 == 7 * kRow) ++nextRow;
            int wrong = 0;
            for (int y = 0; y < int(cell->region.height); ++y)
                for (int x = 0; x < int(cell->region.width); ++x)
                    wrong += sheet.At(x0 + x, y0 + y) != pixels->alpha[size_t(y) * size_t(pixels->width) + size_t(x)];
            EXPECT_EQ(wrong, 0) << shape->name << " in " << cell->texture->Name() << " at " << x0 << "," << y0;
        }
    // Old cells and new ones on both rows were checked, in both sheets.
    EXPECT_GT(tutorials, 0);
    EXPECT_GT(partRow, 0);
    EXPECT_GT(nextRow, 0);
    EXPECT_EQ(sheets.size(), 2u);
}

// A level left for the main page lets go of what only it showed. The tutorial's level, played as
// the player starts, came with a ready-made atlas: it is gone once the page shows. After another
// level, the play screen kept for the next one holds neither that level's atlas nor its picture,
// nor the frame the tutorial's picture was finished in.
TEST_F(MainPageInGame, ALevelLeftForTheMainPageLetsGoOfItsAtlasAndItsPicture)
{
    auto live = [](std::string_view prefix) {
        return std::ranges::count_if(LiveTextures(), [&](auto& t) { return t.name.starts_with(prefix); });
    };
    EXPECT_EQ(live("template-"), 0) << "the tutorial's atlas";
    EXPECT_EQ(live("frame-"), 0) << "the frame the tutorial's picture was finished in";
    ASSERT_TRUE(BackHome());
    Run("start animals-friends 36");
    driver->RunUntil([&] { return live("animals-friends") > 0; }, 10, "the level's picture in full");
    Run("tap UIGameForm/TopBar/Exit");
    Run("until UIMainForm 10");
    driver->RunSeconds(2);
    EXPECT_FALSE(Open(EnumUIForm::UIGameForm));
    EXPECT_EQ(live("animals-friends"), 0);
    Node* screen = driver->GetScene().Root().FindDeep("UIGameForm");
    ASSERT_NE(screen, nullptr) << "the play screen kept for the next level";
    std::vector<RawImage*> images;
    screen->GetComponentsInChildren(images, true);
    int held = 0;
    for (RawImage* image : images) {
        const std::string& name = image->GetTexture() ? image->GetTexture()->Name() : std::string();
        held += name == "JigsawRenderTextureCopy" || name.starts_with("template-") || name == "animals-friends";
    }
    EXPECT_EQ(held, 0) << "pieces, tray cells or reference picture still holding the level";
    // The next level shows its own.
    ASSERT_TRUE(BackHome());
    Run("start land-stream 36");
    driver->RunUntil([&] { return live("land-stream") > 0; }, 10, "the next level's picture in full");
    auto* game = dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    ASSERT_TRUE(game && game->Tray());
    images.clear();
    game->Tray()->GetNode().GetComponentsInChildren(images, false);
    int pictures = 0;
    for (RawImage* image : images) {
        if (image->GetNode().Name() != "Picture") continue;
        ++pictures;
        ASSERT_TRUE(image->GetTexture());
        EXPECT_EQ(image->GetTexture(), GameEntry::JigsawPuzzleGenerator->RenderTextureCopy());
    }
    EXPECT_GT(pictures, 0);
}

// A level continued from the library's continue box, which opens its loading screen over the page
// as the level is entered: the page keeps its pictures there too.
TEST_F(MainPageInGame, ALevelContinuedFromTheContinueBoxAlsoKeepsThePagesPictures)
{
    ASSERT_TRUE(BackHome());
    Node* button = PopTheContinueBox();
    ASSERT_NE(button, nullptr);
    WaitForThePagesPictures();
    driver->Tap(button->WorldRect().Center());
    Run("until UIGameForm 60");
    driver->RunSeconds(1);
    EXPECT_GT(ExpectTheLibrarysPictures(), 0);

    Run("tap UIGameForm/TopBar/Exit");
    Run("until UIMainForm 10");
    EXPECT_GT(ExpectTheLibrarysPictures(), 0);
}

// A level continued from the continue box and given up on while it is cut (as when the picture
// cannot be made into pieces) leaves the page as it was: the next page that covers it, here the
// settings, does not take the page's pictures, which would be blank as it slides in and load
// again on the way back.
TEST_F(MainPageInGame, AContinueGivenUpOnLeavesThePagesPicturesToTheNextPageOver)
{
    ASSERT_TRUE(BackHome());
    Node* button = PopTheContinueBox();
    ASSERT_NE(button, nullptr);
    driver->Tap(button->WorldRect().Center());
    driver->RunUntil(
        [] {
            return dynamic_cast<ProcedureGenerateJigsawPuzzle*>(GameEntry::Procedure->CurrentProcedure()) != nullptr;
        },
        20, "the puzzle being cut");
    GameEntry::Event->FireNow(nullptr, CancelEnterGameEventArgs::Create(0, {}));
    driver->RunUntil([] { return !Open(EnumUIForm::UILoadingLevelForm); }, 20, "the page again");
    driver->RunSeconds(2);
    ASSERT_FALSE(Open(EnumUIForm::UIGameForm));

    WaitForThePagesPictures();
    auto tiles = Tiles();
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISettingForm);
    driver->RunUntil([] { return Open(EnumUIForm::UISettingForm); }, 10, "the settings");
    driver->RunSeconds(1);
    for (UILevelItem* tile : tiles) EXPECT_NE(tile->IconTexture(), nullptr) << tile->Level()->PictureUniqueName;
}

// The game on its own frame loop left alone on the main page of a player who has taken the day's
// gifts: the banner still turns every five seconds, the clocks count every frame of the twelve
// seconds, run or slept through, and between the turns the loop sleeps: what a turn moves (the
// pages' slide, the dots) runs about a second of frames each, and the data manager's and the task
// manager's ticks share one frame a second.
TEST_F(MainPageInGame, OnItsOwnLoopTheStillMainPageTurnsItsBannerEveryFiveSecondsAndSleepsBetween)
{
    auto& gifts = GameEntry::DataManager->DailyBonusData();
    gifts.SetTodayAutoShown(true);
    gifts.SetClaimedRewardCount(4);
    // The settings reach the disk within a second; a restart drops what has not.
    driver->RunSeconds(2);
    driver->App().RequestRestart();
    driver->RunFrames(2);
    Run("until UIMainForm 40");
    driver->RunSeconds(6);
    // What the launch brought up over the page closes, as a player closes it.
    ASSERT_TRUE(BackHome());
    driver->RunSeconds(2);
    ASSERT_TRUE(Home());
    ASSERT_FALSE(GameEntry::DataManager->DailyBonusData().ShouldShowEntry()) << "the gifts were taken";
    auto* banner = Main()->GetNode().GetComponentInChildren<UILibraryBannerCell>();
    ASSERT_TRUE(banner && banner->PageCount() > 1);

    std::vector<int> pages{banner->CurrentIndex()};
    int exceptions = Log::ExceptionCount();
    Stretch still = RunOnItsOwnLoop(12, [&](double) {
        if (banner->CurrentIndex() != pages.back()) pages.push_back(banner->CurrentIndex());
    });

    EXPECT_EQ(Log::ExceptionCount(), exceptions);
    // Two turns in twelve seconds, each to the next page.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1], (pages[0] + 1) % banner->PageCount());
    EXPECT_EQ(pages[2], (pages[1] + 1) % banner->PageCount());
    auto ran = int64_t(still.frames.size());
    EXPECT_NEAR(double(ran + still.skipped), 12 * 60, 20) << still.Told();
    EXPECT_LT(ran, 3 * 60) << still.Told();
    // Once a second for the ticks, less what falls in a turn, and once for the pictures' release
    // check (every thirty seconds); they draw nothing.
    EXPECT_LE(still.Lone().size(), 14u) << still.Told();
    for (double t : still.Lone()) EXPECT_EQ(std::ranges::count(still.drawn, t), 0) << t << ": " << still.Told();
}

// My puzzles left alone on the game's own loop sleeps between the ticks, and the time it shows
// counts by the game's clock: what the loop slept through goes to the tab and to the toggle
// chosen, in the event of the tab's close.
TEST_F(MainPageInGame, AStillMyPuzzlesTabSleepsAndCountsTheTimeItSleptThrough)
{
    ASSERT_TRUE(BackHome());
    Main()->OnClickToggleButton(3, false);
    driver->RunSeconds(2);
    Node* view = Main()->GetNode().Find("Views/MyPuzzles");
    auto* part = view ? view->GetComponent<UIMyPuzzlesViewPart>() : nullptr;
    ASSERT_TRUE(part && view->ActiveInScene());
    part->OnClickToggleButton(UIMyPuzzlesViewPart::kCompleted);
    driver->RunSeconds(1);
    // Ten seconds on the completed pictures, five on those in progress, then the library again.
    bool left = false;
    Stretch still = RunOnItsOwnLoop(16, [&](double now) {
        if (now >= 10 && part->SelectedIndex() == UIMyPuzzlesViewPart::kCompleted)
            part->OnClickToggleButton(UIMyPuzzlesViewPart::kInProgress);
        if (now >= 15 && !left) {
            Main()->OnClickToggleButton(0, false);
            left = true;
        }
    });
    EXPECT_LT(still.frames.size(), 80u) << still.Told();

    std::istringstream log(File::ReadText(folder / "data" / "device" / "calls.jsonl"));
    Json shown;
    for (std::string line; std::getline(log, line);)
        if (line.find("mypuzzles_close") != std::string::npos)
            shown = Json::Parse(Json::Parse(line)["args"][1].AsString());
    ASSERT_TRUE(shown.IsObject()) << "no close event";
    // Whole seconds, cut: two seconds on the first toggle and one on the second came before.
    EXPECT_NEAR(shown.GetInt("total_duration"), 18, 1);
    EXPECT_NEAR(shown.GetInt("completed_duration"), 11, 1);
    EXPECT_NEAR(shown.GetInt("continue_duration"), 5, 1);
}

// A level on the game's own loop, left alone once its opening has played out: it sleeps between
// the ticks, which share one frame a second, and draws nothing. The app monitor samples the frame
// rate in the frames that run, and the music playing asks for none.
TEST_F(MainPageInGame, OnItsOwnLoopAStillLevelRunsAFrameASecondAndDrawsNone)
{
    ASSERT_TRUE(BackHome());
    Run("start animals-friends 36");
    Run("until UIGameForm 60");
    Run("tap 540 1100");  // the drag tutorial's finger goes at the player's first touch
    driver->RunSeconds(6);
    Stretch still = RunOnItsOwnLoop(10);
    // Ten ticks, maybe the pictures' release check and a wait of the level's own.
    EXPECT_LE(still.frames.size(), 12u) << still.Told();
    EXPECT_GE(still.frames.size(), 9u) << still.Told();
    EXPECT_TRUE(still.drawn.empty()) << still.Told();
}

// A level's end leaves its reward form (and the coins' and the frame's forms after it) closed in
// the pool, holding the reward sheet, which the next level's end makes anew in any case. They go
// as the level is left, so that only a form of the page itself still holds the sheet there; the
// next level's start lets that go too, and its end brings the reward form whole again.
TEST_F(MainPageInGame, AFinishedLevelsRewardFormGoesAsTheLevelIsLeftAndComesBackAtTheNextEnd)
{
    auto rewardSheets = [] {
        return std::ranges::count_if(LiveTextures(), [](auto& t) { return t.name == "reward"; });
    };
    auto pooled = [](const char* form) {
        return GameEntry::UI->InstancePool().CanSpawn(UIExtension::GetUIFormAsset(form));
    };
    auto pooledRewardForm = [&] { return pooled("UIGameFinishedForm"); };
    ASSERT_TRUE(BackHome());
    Run("start land-stream 36");
    Run("solve");
    Run("until UIGameFinishedForm 30");
    EXPECT_EQ(rewardSheets(), 1);
    Run("home");
    ASSERT_TRUE(Home());
    EXPECT_FALSE(pooledRewardForm());
    EXPECT_FALSE(pooled("UIFlyCoinForm"));
    EXPECT_FALSE(pooled("UIFrameDisplayForm"));
    // The page's own daily bonus form, closed at the launch, may still wait with it in the pool.
    EXPECT_EQ(rewardSheets(), pooled("UIDailyBonusForm") ? 1 : 0);

    Run("start land-sunset 36");
    driver->RunSeconds(1);
    ASSERT_TRUE(Open(EnumUIForm::UIGameForm));
    EXPECT_FALSE(pooledRewardForm());
    EXPECT_EQ(rewardSheets(), 0);

    Run("solve");
    Run("until UIGameFinishedForm 30");
    EXPECT_EQ(rewardSheets(), 1);
    Run("home");
    EXPECT_TRUE(Home());
}

}  // namespace
