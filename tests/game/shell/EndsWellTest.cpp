// Quitting, restarting and killing the game on every screen, at once and at random moments of the
// screen's opening and closing animations: a quit ends in order with status 0, a restart reaches
// the main page again, and a kill leaves data that the next launch starts from. The same for each
// step of the main road, from the first tutorial and its reward to a level's completion and its
// rewards. Under the sanitizers, none may report anything: a report ends the child with another
// status.
//
// TESSARY_MONKEY_SEED (1) moves the random moments.
#include "driver/Driver.h"
#include "engine/core/Random.h"
#include "framework/base/FrameworkComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace tess;

namespace {

// The forms' opening and closing animations last 0.3 s (18 frames); a form that loads its layout
// first takes a few frames more.
constexpr int kLatestMoment = 26;
constexpr double kMainPageSeconds = 120;
constexpr const char* kNewPlayerDate = "2026-03-07T10:00:00";

enum class Ending { Quit, Restart, Kill };
const char* Name(Ending e) { return e == Ending::Quit ? "quit" : e == Ending::Restart ? "restart" : "kill"; }

uint64_t Seed()
{
    return std::getenv("TESSARY_MONKEY_SEED") ? std::strtoull(std::getenv("TESSARY_MONKEY_SEED"), nullptr, 10) : 1;
}

// A moment of a step: what brings the game there, then a number of frames, after which the game
// ends as the case says.
struct Moment {
    std::string what;
    std::vector<std::string> lines;
    int frames = 0;
    bool midDrag = false;  // a finger holds a piece of the tray, moved up onto the board
};

// Ends the launch as `ending` says, right where it stands; a restart comes back to the main page
// (or, with `tutorial`, to the first tutorial's play screen, as it does for a player who has not
// finished it) and the launch goes on.
void End(drive::Driver& d, Ending ending, bool tutorial)
{
    switch (ending) {
    case Ending::Quit: d.Execute("quit"); break;
    case Ending::Kill: d.Execute("kill"); break;
    case Ending::Restart:
        Framework::Shutdown(ShutdownType::Restart);
        d.RunFrames(1);
        if (tutorial) {
            using Tessary2::EnumUIForm;
            d.RunUntil(
                [] {
                    return Tessary2::UIExtension::HasUIForm(Tessary2::GameEntry::UI, EnumUIForm::UIMainForm) ||
                           Tessary2::UIExtension::HasUIForm(Tessary2::GameEntry::UI, EnumUIForm::UIGameForm);
                },
                kMainPageSeconds, "the main page or the tutorial");
        } else {
            d.Execute(fmt::format("home {}", kMainPageSeconds));
        }
        break;
    }
}

// Presses on the first piece the tray shows and moves it up over a few frames, without letting go.
void HoldAPiece(drive::Driver& d)
{
    auto* item = d.GetScene().FindComponent<Tessary2::UIPuzzlePieceSelectionItem>();
    if (!item) drive::Driver::Fail("no piece in the tray");
    glm::vec2 at = item->GetNode().WorldRect().Center();
    d.PointerDown(at);
    for (int i = 1; i <= 12; ++i) {
        d.PointerMove(at + glm::vec2(0, 40.0f * float(i)));
        d.RunFrames(1);
    }
}

struct Case {
    Moment moment;
    Ending ending;
};

class EndsWell : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '-';
        m_dir = test::TestFolder("ends-well-" + test);
        std::filesystem::remove_all(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // One launch in a child on the test's data folder: each case's lines and frames, then its
    // ending; restarts go on in the same launch, and a launch that has not ended quits at the
    // end. Returns the child's status, 0 when all went well.
    int Launch(const std::vector<Case>& cases, bool pastTutorial, bool tutorial, const std::string& date)
    {
        std::string who;
        for (const Case& c : cases)
            who += fmt::format("{}{}, {} after {} frames", who.empty() ? "" : "; ", c.moment.what, Name(c.ending),
                               c.moment.frames);
        return test::RunInChild(
            [&] {
                drive::DriverOptions o = test::GameOptions(m_dir);
                if (!date.empty()) o.date = date;
                drive::Driver d(o);
                if (pastTutorial) d.Execute("past-tutorial");
                for (const Case& c : cases) {
                    for (const auto& line : c.moment.lines) d.Execute(line);
                    if (c.moment.midDrag) HoldAPiece(d);
                    d.RunFrames(c.moment.frames);
                    End(d, c.ending, tutorial);
                }
                if (!d.Finished()) d.Execute("quit");
            },
            who);
    }

    // The cases in one launch, from a new data folder; when the launch ends in a kill, another
    // must start from what it left and come to the main page (or the tutorial) again.
    void Play(const std::vector<Case>& cases, bool pastTutorial, bool tutorial, const std::string& date = {})
    {
        std::filesystem::remove_all(m_dir);
        ASSERT_EQ(Launch(cases, pastTutorial, tutorial, date), 0) << "seed " << Seed();
        if (cases.empty() || cases.back().ending != Ending::Kill) return;
        Case after{{"the launch after a kill", {}, 0}, Ending::Quit};
        ASSERT_EQ(Launch({after}, false, tutorial, date), 0) << "seed " << Seed();
    }

    std::filesystem::path m_dir;
};

// -- every form of the gallery, on the main page --

class EveryForm : public EndsWell, public ::testing::WithParamInterface<const char*> {};

// Restarts at once, while the form opens and while it closes, in one launch; then a quit or a
// kill at a random one of those moments.
TEST_P(EveryForm, EndsWellAtOnceAndWhileItOpensAndCloses)
{
    std::string form = GetParam();
    Random r(Seed() * 7919 + std::hash<std::string>()(form));
    std::vector<std::string> open{"home", "open " + form};
    std::vector<std::string> shown = open;
    shown.push_back("until " + form + " 30");
    shown.push_back("close " + form);
    const Moment moments[] = {
        {form + " at once", open, 0},
        {form + " opening", open, r.Range(1, kLatestMoment)},
        {form + " closing", shown, r.Range(0, kLatestMoment)},
    };
    std::vector<Case> cases{{{"the main page", {"until UIMainForm 60"}, 0}, Ending::Restart}};
    for (const Moment& m : moments) cases.push_back({m, Ending::Restart});
    Moment last = moments[r.Range(0, 3)];
    last.frames = last.frames ? r.Range(0, kLatestMoment) : 0;
    cases.push_back({last, r.Range(0, 2) ? Ending::Quit : Ending::Kill});
    Play(cases, true, false);
}

const char* const kGallery[] = {
    "UISelectLevelForm",
    "UICategoriesForm",
    "UICollectionForm",
    "UIChallengeCalendarForm",
    "UIChallengeTrophlesRoomForm",
    "UIChallengeTrophlesForm",
    "UIUnlockLevelForm",
    "UIUnlockCollectionForm",
    "UIInsufficientCoinsForm",
    "UIDeleteLevelForm",
    "UIRestartTipsForm",
    "UIWatchAdsGetCoinsForm",
    "UIWatchAdsGetHintForm",
    "UIExitForm",
    "UINotificationForm",
    "UISmallDialogForm",
    "UIPauseForm",
    "UIDailyBonusForm",
    "UIDailyRewardsForm",
    "UIRateUsForm",
    "UIPostcardEventsForm",
    "UIPostcardAwardsRoomForm",
    "UIPostcardEventAwardForm",
    "UIPlayLaterGuideFrom",
    "UISettingForm",
    "UILanguageForm",
    "UISocialForm",
    "UIStatisticsForm",
    "UISurveyAgeForm",
    "UIDeleteAccountForm",
    "UIChoosePlayerDataForm",
    "UIAccountDeletingForm",
    "UILoadingLevelForm",
    "UILoadingForm",
    "UIRemoveWatermarkForm",
    "UISavedForm",
    "UIRetryLevelBForm",
    "UIRetryLevelForm",
    "UIGamePlayingRewardForm",
    "UIGetRewardsForm",
    "UIGuideTipsForm",
    "UIGuideTipsBForm",
    "UIBonusGuideStep1From",
    "UIBonusGuideStep2From",
};

INSTANTIATE_TEST_SUITE_P(Gallery, EveryForm, ::testing::ValuesIn(kGallery),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// -- the main road --

// A step of the main road: what brings the game there, from a new player (in the first tutorial)
// or from one past it, and how many frames after that its moment may lie (0: at once).
struct Step {
    const char* name;
    bool tutorial;
    std::vector<std::string> lines;
    int latest = 0;
    bool midDrag = false;
};

void PrintTo(const Step& s, std::ostream* out) { *out << s.name; }

// The lines of `first`, then `more`.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

const std::vector<std::string> kGuide{"until UIGameForm 60", "until UIFinalPhaseGuideForm 30", "wait 5"};
const std::vector<std::string> kTutorialReward = Then(kGuide, {"solve", "until UIGameFinishedForm 10"});
const std::vector<std::string> kLevel{"until UIMainForm 60", "home", "start animals-friends 36"};
const std::vector<std::string> kTakeTheReward{"wait 3", "tap UIGameFinishedForm/Normal/Buttons/Get"};

const Step kRoad[] = {
    {"TheTutorialsPlayScreenOpening", true, {"until UIGameForm 60"}, kLatestMoment},
    {"TheTutorialsGuide", true, kGuide},
    {"TheTutorialMidDrag", true, kGuide, 0, true},
    {"TheTutorialsCompletion", true, Then(kGuide, {"solve"}), 120},
    {"TheTutorialsReward", true, kTutorialReward},
    {"TheTutorialsRewardOpening", true, kTutorialReward, kLatestMoment},
    {"TheTutorialsRewardTaken", true, Then(kTutorialReward, kTakeTheReward), 90},
    {"TheMainPageArriving", false, {"until UIMainForm 60"}, 120},
    {"LevelSelectionOpening", false, {"until UIMainForm 60", "home", "open UISelectLevelForm"}, kLatestMoment},
    {"ALevelsPlayScreenOpening", false, kLevel, kLatestMoment},
    {"ALevelMidDrag", false, kLevel, 0, true},
    {"ALevelsCompletion", false, Then(kLevel, {"solve"}), 150},
    {"ALevelsRewardTakenTheCoinsFlying", false,
     Then(Then(kLevel, {"solve", "until UIGameFinishedForm 20"}), kTakeTheReward), 90},
};

class MainRoad : public EndsWell, public ::testing::WithParamInterface<Step> {};

// A restart, a kill (and the launch after it) and a quit, each in a launch of its own, at the
// step's moment.
TEST_P(MainRoad, EndsWellAtItsMoment)
{
    const Step& step = GetParam();
    Random r(Seed() * 7919 + std::hash<std::string>()(step.name));
    Moment m{step.name, step.lines, step.latest ? r.Range(0, step.latest) : 0, step.midDrag};
    for (Ending ending : {Ending::Restart, Ending::Kill, Ending::Quit}) {
        Play({{m, ending}}, !step.tutorial, step.tutorial, step.tutorial ? kNewPlayerDate : "");
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Road, MainRoad, ::testing::ValuesIn(kRoad),
                         [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

}  // namespace
