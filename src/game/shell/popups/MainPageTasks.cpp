/*
 * Decides which forms come up by themselves around the main page: at launch, on return to the
 * page, when the app resumes and when a new day begins. In OnStart the tasks register handlers for
 * such moments, each with a priority number. A handler first asks its conditions, mostly counters
 * of the data manager, and then opens its form; those that wait for the form to close keep their
 * step unfinished until the player is done with it. TaskDailyChallenge also carries the outcome of
 * the level just left over to the next return to the main page.
 */
#include "game/shell/popups/MainPageTasks.h"

#include "engine/core/Scheduler.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/monetization/ADMgr.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {

constexpr int kLibraryView = 0;
// The comparison is strict, so a field of 6 to 59 passes: 6 minutes after the close is enough,
// while 1 hour and 3 minutes reads as 3 and is not.
constexpr int kAutoOpenMinutes = 5;  // the minutes field of the time since the last close must pass it

using Data = DataManagerComponent;

AsyncTaskHandler Async(AsyncTaskHandler::TaskDelegate action, int priority) { return {std::move(action), priority}; }

// The first-day rule and the later days' rule shared by the bonus and the single gift.
bool FirstDayOrMinutesRule(Data& data)
{
    if (data.GetIsFirstDay()) {
        // In the first launch, with nothing opened yet today, exactly 2 wins are asked for, not 2
        // or more. In every other first-day case only the second launch qualifies, so a first
        // launch that already had its opening gets no further one.
        if (data.AppLaunchCount() == 1 && data.TodayOpenDailyRewardCount() == 0) return data.TotalGameWinCount() == 2;
        return data.AppLaunchCount() == 2;
    }
    // From the second day on a video must be available; the first-day branch above does not ask
    // for one.
    if (!ADMgr::S().AskForAVideo(Data::DailyBonus::kVideoPlacement, false)) return false;
    // The minutes field of the elapsed time, 0 to 59, not its total minutes.
    return (tess::DateTime::Now() - data.LastCloseDailyRewardTime()).Minutes() > kAutoOpenMinutes;
}

}  // namespace

tess::Task<> OpenFormAndWaitClose(EnumUIForm form, tess::UserData userData)
{
    // The parameters are taken by value, so they stay valid in the coroutine while it is
    // suspended. If no form opens, it ends at once and the caller goes on; otherwise it waits for
    // this one form by its serial id.
    tess::UIForm* opened = co_await UIExtension::OpenUIFormAsync(GameEntry::UI, form, std::move(userData));
    if (!opened) co_return;
    co_await Awaitable::WaitUIFormClose(GameEntry::UI, opened->SerialId());
}

// ---- TaskMain ----

void TaskMain::OnStart()
{
    // Registers a launch step that finishes at once and shows nothing.
    AddAsyncTaskHandler(EnumTaskType::LaunchToProcedureMain,
                        Async([](tess::CancellationToken, tess::UserData) -> tess::Task<> { co_return; }, 1));
}

// ---- TaskDailyBonus ----

bool TaskDailyBonus::NeedShowDailyReward()
{
    Data* data = GameEntry::DataManager;
    if (!data) return false;
    // Up to 3 claimed rewards and up to 1 opening today still pass, so the form can come up by
    // itself for the second opening of a day but not for a third.
    if (data->DailyBonusData().ClaimedRewardCount() > 3) return false;
    if (data->TodayOpenDailyRewardCount() > 1) return false;
    return FirstDayOrMinutesRule(*data);
}

bool TaskDailyBonus::LibraryShown()
{
    return GameEntry::DataManager && GameEntry::DataManager->MainViewSelectIndex == kLibraryView;
}

bool TaskDailyBonus::MainFormVisible()
{
    VexoForm* main = GameEntry::UI ? UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm) : nullptr;
    return main && main->Visible();
}

void TaskDailyBonus::OnStart()
{
    // The lambdas are not coroutines themselves: they call a member coroutine and return its task,
    // so nothing reads their captures after a suspension. The coroutine still uses this task
    // object, which has to live until it ends.
    AddAsyncTaskHandler(
        EnumTaskType::LaunchToProcedureMain,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnLaunchToProcedureMain(token); }, 1));
    AddAsyncTaskHandler(
        EnumTaskType::ResumeMainPage,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnResumeMainPage(token); }, 1));
    AddAsyncTaskHandler(EnumTaskType::ApplicationResume,
                        Async([this](tess::CancellationToken, tess::UserData) { return OnApplicationResume(); }, 1));
}

tess::Task<> TaskDailyBonus::OnLaunchToProcedureMain(tess::CancellationToken)
{
    if (!NeedShowDailyReward()) co_return;
    co_await OpenFormAndWaitClose(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(true));
}

tess::Task<> TaskDailyBonus::OnResumeMainPage(tess::CancellationToken)
{
    // Unlike at launch, the library view must be the selected one, so a player returning to
    // another view is not interrupted.
    if (!LibraryShown() || !NeedShowDailyReward()) co_return;
    co_await OpenFormAndWaitClose(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(true));
}

tess::Task<> TaskDailyBonus::OnApplicationResume()
{
    // The form is opened without waiting for it, so this step ends at once. The main form must be
    // visible as well, since the app can resume while something else is on screen.
    if (LibraryShown() && NeedShowDailyReward() && MainFormVisible())
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(true));
    co_return;
}

void TaskDailyBonus::OnNewDay()
{
    if (GameEntry::Event) GameEntry::Event->Fire(this, RefreshDailyBonusButtonEventArgs::Create({}));
    // Judged before the day's reset, which `TaskDailyChallenge` makes after this task: a player who
    // took every box of the day that ended is not shown the bonus at midnight.
    if (!LibraryShown() || !NeedShowDailyReward() || !MainFormVisible()) return;
    // The form, opened before, opens at once and writes its opening for the day; the reset would
    // take that back. It opens in the next frame, once the new day's pass is over.
    if (!GameEntry::Timer) return;
    GameEntry::Timer->Register(
        0,
        [] {
            // The view is checked again because the player may have moved on in the meantime.
            // Whether the bonus is due is not asked again: that was judged on the old day's
            // counters, which the reset has changed by now.
            if (GameEntry::UI && LibraryShown() && MainFormVisible())
                UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm,
                                        OpenDailyBonusFormParam::Create(true));
        },
        nullptr, false, true, this);
}

// ---- TaskRateUs ----

bool TaskRateUs::ShouldShowRateUs()
{
    auto* store = CloudBackup::Runtime::SettingMgr::Instance();
    // Without a store this check is passed over, whereas a missing configuration leads to false in
    // the last line.
    if (store && store->GetBool(kRateUsCacheKey, false)) return false;
    RoGameConfig* config = RoGameConfig::Current();
    if (config && config->GetISAuditedVersion()) return false;
    if (!GameEntry::DataManager || GameEntry::DataManager->TotalGameWinCount() < kMinWins) return false;
    return config && config->GetAutoShowRate();
}

void TaskRateUs::OnStart()
{
    AddAsyncTaskHandler(
        EnumTaskType::ResumeMainPage,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnResumeMainPage(token); }, 2));
}

tess::Task<> TaskRateUs::OnResumeMainPage(tess::CancellationToken)
{
    if (!ShouldShowRateUs()) co_return;
    co_await OpenFormAndWaitClose(EnumUIForm::UIRateUsForm, {});
}

// ---- TaskDailyChallenge ----

void TaskDailyChallenge::OnStart()
{
    AddTaskHandler(EnumTaskType::ProcessExitGameData,
                   TaskHandler([this](const tess::UserData& userData) { OnProcessExitGameData(userData); }, 4));
    AddAsyncTaskHandler(
        EnumTaskType::ResumeMainPage,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnResumeMainPage(token); }, 4));
}

void TaskDailyChallenge::OnProcessExitGameData(const tess::UserData& userData)
{
    auto* info = userData.As<ExitGameInfo>();
    // Without level data the values of the previous exit stay as they are.
    if (!info || !info->LevelData) return;
    // These three values are kept for OnResumeMainPage, which acts on them once and then clears
    // the flag.
    m_bIsExitChallengeLevel = info->LevelData->IsDailyPuzzlesLevel;
    m_levelDisplayDate = info->LevelData->DisplayDate;
    m_bIsWin = info->IsWin;
}

tess::Task<> TaskDailyChallenge::OnResumeMainPage(tess::CancellationToken token)
{
    if (!m_bIsExitChallengeLevel || !GameEntry::DataManager) co_return;
    auto& challenge = GameEntry::DataManager->DailyChallenge();
    // The key comes from the date of the puzzle played, not from today, so finishing a puzzle of
    // an earlier month is judged by that month's record. Without such a record `month` is null and
    // the test below ends the step.
    std::string key = Data::DailyChallengeData::MonthKey(m_levelDisplayDate);
    auto it = challenge.MonthlyRecords().find(key);
    MonthlyRecordPtr month = it == challenge.MonthlyRecords().end() ? nullptr : it->second;
    if (!m_bIsWin || !challenge.IsNewTrophy() || !month || !month->IsAllDone()) {
        m_bIsExitChallengeLevel = false;
        co_return;
    }
    // Cleared before the first wait, so that a second return to the page during the delay does not
    // show the same trophy again.
    challenge.SetIsNewTrophy(false);
    co_await tess::Delay(kTrophyDelay, token);
    if (UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm,
                                OpenChallengeTrophlesFormParam::Create(month, true))) {
        // Opening only starts the load here, so the loop lets frames pass until it is done before
        // the wait for the close begins.
        while (UIExtension::IsLoadingUIForm(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm))
            co_await tess::NextFrame();
        co_await UIExtension::WaitUIFormClose(GameEntry::UI, EnumUIForm::UIChallengeTrophlesForm);
    }
    // Comes after the form has closed, and also when it could not be opened. Without an earlier
    // incomplete month the view stays where it is.
    if (MonthlyRecordPtr earlier = challenge.GetPreIncompleteMonth(month->MonthDay); earlier && GameEntry::Event)
        GameEntry::Event->Fire(this, DailyViewJumpToMonthEventArgs::Create(earlier->MonthDay, false));
    m_bIsExitChallengeLevel = false;
}

void TaskDailyChallenge::OnNewDay()
{
    if (!GameEntry::DataManager) return;
    GameEntry::DataManager->DailyChallenge().OnNewDay();
    // Whether or not the bonus task exists; it has judged its auto-open on the day that ended.
    GameEntry::DataManager->DailyBonusData().OnNewDay();
}

// ---- TaskPlayLaterGuide ----

void TaskPlayLaterGuide::OnStart()
{
    AddAsyncTaskHandler(
        EnumTaskType::LaunchToProcedureMain,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnLaunchToProcedureMain(token); }, 4));
}

tess::Task<> TaskPlayLaterGuide::OnLaunchToProcedureMain(tess::CancellationToken)
{
    Data* data = GameEntry::DataManager;
    // The guide waits for the second launch at the earliest, and then needs the player to have
    // chosen to play later and not to have been guided yet.
    if (!data || data->AppLaunchCount() < 2 || !data->GetIsChoosePlayLater() || data->IsPlayLaterGuided()) co_return;
    co_await OpenFormAndWaitClose(EnumUIForm::UIPlayLaterGuideFrom, {});
}

// ---- TaskDailyReward ----

bool TaskDailyReward::NeedShowDailyReward()
{
    Data* data = GameEntry::DataManager;
    if (!data || data->GetDailyRewardIsClaimed() || data->TodayOpenDailyRewardCount() > 1) return false;
    // The video is requested before the rule below asks whether one is available. The first day
    // needs none, so no request is made then.
    if (!data->GetIsFirstDay()) ADMgr::S().QueryForAVideo(Data::DailyBonus::kVideoPlacement);
    return FirstDayOrMinutesRule(*data);
}

void TaskDailyReward::OnStart()
{
    // Both moments share OnShow; only the return to the main page insists on the library view.
    AddAsyncTaskHandler(
        EnumTaskType::LaunchToProcedureMain,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnShow(token, false); }, 1));
    AddAsyncTaskHandler(
        EnumTaskType::ResumeMainPage,
        Async([this](tess::CancellationToken token, tess::UserData) { return OnShow(token, true); }, 1));
}

tess::Task<> TaskDailyReward::OnShow(tess::CancellationToken, bool libraryOnly)
{
    bool library = GameEntry::DataManager && GameEntry::DataManager->MainViewSelectIndex == kLibraryView;
    // The order matters: NeedShowDailyReward may request a video, so on a return to another view
    // the first test ends the step before any request is made.
    if ((libraryOnly && !library) || !NeedShowDailyReward()) co_return;
    co_await OpenFormAndWaitClose(EnumUIForm::UIDailyRewardsForm, OpenDailyRewardFormParam::Create(nullptr));
}

}  // namespace Tessary2
