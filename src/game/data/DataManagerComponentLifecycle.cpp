// The data manager's life cycle: the launch step, the one-second daily tick, focus, pause and
// quit, the pause form after a long absence, and the account id handed to analytics, customer
// service, the app monitor and the cloud backup.
#include "game/data/DataManagerComponent.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/localization/LocalizationComponent.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/NimboSta.h"
#include "game/analytics/QVService.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/RoIServer.h"
#include "game/analytics/SDKAdjust.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utils.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLCustomService.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"
#include "game/shell/popups/TaskManagerComponent.h"

namespace Tessary2 {

namespace {
// Carries the component from launch to destruction. OnAppLaunch loads the level caches and shown
// balances, runs one tick and starts the timer that repeats it; OnTick does the new-day work when
// the stored login day is not today. LaunchSucceed gates the focus and pause handling, and
// m_fPausedSecs carries the moment of a pause to the resume that measures the absence.
// LoadAccountId reaches SetKtData at once when the ad id is known, otherwise after an attribution
// change.
constexpr double kPauseFormAfter = 30;   // seconds away
constexpr double kUnreadFetchAfter = 5;  // seconds away
constexpr double kCountsAsLaunch = 120;  // seconds away
}  // namespace

// -- launch and the daily tick --

void DataManagerComponent::OnAppLaunch()
{
    SetAppLaunchCount(AppLaunchCount() + 1);
    InitLevelCacheData();
    // Start the shown numbers at the stored balances; left at 0, the first refresh would report a
    // change from 0 to the whole balance.
    DisplayingCoin = CoinCount();
    DisplayingHintCount = HintCount();
    KtData().Commons().play_days = GetDayOfLogin(tess::DateTime::Now());
    // The first tick does not wait for the timer, so the day's counters are already reset for the
    // rest of the launch.
    OnTick();
    // A second launch call keeps the running timer, so ticks are not doubled.
    if (GameEntry::Timer && !m_tickTimer)
        m_tickTimer = GameEntry::Timer->Register(1, [this] { OnTick(); }, nullptr, true, true, this);
    IsZoomInGuidanceOn = RoGameConfig::IsZoomInGuidanceOn();
    KtData().Users().Set().ZoomInGuidanceOn = IsZoomInGuidanceOn;
    QVService::SetLevel(TotalGameWinCount());
}

double DataManagerComponent::NextTick() const { return m_tickTimer ? m_tickTimer->NextUpdate() : tess::Time::kNever; }

void DataManagerComponent::OnTick()
{
    KtData().OnUpdateTime();
    tess::DateTime today = tess::DateTime::Today();
    // Any difference counts, not only a later day: with the 10th stored and the device clock set
    // back to the 9th, the resets run again. An absent date reads as yesterday, so the very first
    // tick also starts a day.
    if (LastLoginDateTime().Date() == today) return;
    SetTodayOpenDailyRewardCount(0);
    // Nothing else starts the day's video count afresh.
    SetTodayWatchVideoCount(0);
    // Both OnNewDay calls run while the stored login date is still the previous one.
    Player().OnNewDay();
    KtData().OnNewDay();
    SetConsecutiveWinCountSameDifficulty(0);
    SetConsecutiveWinCount(0);
    SetConsecutiveStandardWinCount(0);
    SetConsecutiveChallengeWinCount(0);
    // Stored after the resets, so a run cut short before this point repeats them at the next tick,
    // and before the event, so a handler that causes another tick finds today stored and does not
    // start the day twice.
    SetLastLoginDateTime(today);
    OnNewDayEvent();
}

// -- focus, pause and quit --

void DataManagerComponent::OnFocus(bool focused)
{
    if (!LaunchSucceed || focused) return;
    LevelProgresses().OnFocusLost(tess::Time::GameTime(), LaunchSucceed);
}

void DataManagerComponent::OnPause(bool paused) { OnApplicationPause(paused); }

void DataManagerComponent::OnApplicationPause(bool paused)
{
    if (!LaunchSucceed) return;
    // Comes before the check for wins, so progress is also saved for a player who has not won yet.
    if (paused) LevelProgresses().OnPaused(tess::Time::GameTime(), LaunchSucceed);
    if (GameEntry::TaskMgr) GameEntry::TaskMgr->OnApplicationPauseManagerByGame(paused);
    // Before the first win no pause time is taken, so there is no pause form and no resume task.
    // The app's own pause mark must still be cleared, or it would last into a later resume and
    // suppress the form there.
    if (TotalGameWinCount() == 0) {
        if (!paused) KWJni::SetIsPausedByApp(false);
        return;
    }
    if (paused) {
        m_fPausedSecs = Utils::ConvertToUnixTimestamp(tess::DateTime::Now());
        SendAdQuery();
        return;
    }
    if (m_fPausedSecs <= 0) return;
    // The limits are strict and independent: 10 seconds away only fetches unread messages, 45 also
    // allows the pause form, 130 also sends the launch event.
    double elapsed = Utils::ConvertToUnixTimestamp(tess::DateTime::Now()) - m_fPausedSecs;
    m_bNeedRunAppResumeTask = true;
    // A pause the app caused itself uses up its mark and skips both the form and the unread fetch;
    // the resume tasks and the launch event still apply.
    if (KWJni::IsPausedByApp()) {
        KWJni::SetIsPausedByApp(false);
    } else {
        if (elapsed > kPauseFormAfter && !UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIPauseForm) &&
            !AdIsPresenting() && !KWJni::IsIAPNoAD())
            TryOpenPauseForm().Detach();
        if (elapsed > kUnreadFetchAfter) VLCustomService::FetchUnreadInfo();
    }
    if (elapsed > kCountsAsLaunch) KTData::Event::Send(KTData::Event::app_launch(false));
}

tess::Task<> DataManagerComponent::TryOpenPauseForm()
{
    co_await tess::Until([this] { return m_isCanOpenPauseForm; }, m_destroyed.Token());
    // OnDestroy cancels this token; the check keeps the form from opening once the component is
    // going away.
    if (m_destroyed.IsCancelled()) co_return;
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIPauseForm, OpenPauseFormParam::Create([] {}));
}

tess::Task<> DataManagerComponent::StartTasksStream()
{
    // About 2.8 hours, meant as an upper bound: UnblockEvents ends the block once the tasks are
    // done.
    constexpr float kBlockSeconds = 10000;
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kBlockSeconds);
    tess::CancellationSource source;
    if (GameEntry::TaskManager)
        co_await GameEntry::TaskManager->RunAsyncTasks(EnumTaskType::ApplicationResume, source.Token(), {});
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->UnblockEvents();
    // Cleared last, so NeedRunAppResumeTask() stays true while the tasks are running.
    m_bNeedRunAppResumeTask = false;
}

void DataManagerComponent::OnQuit()
{
    LevelProgresses().OnQuit();
    SendAdQuery();
}

void DataManagerComponent::OnDestroy()
{
    // The pending pause form, the attribution handler and the timer callback all use `this`, so
    // each is stopped here.
    m_destroyed.Cancel();
    m_attribution.Disconnect();
    if (m_tickTimer) m_tickTimer->Cancel();
    // Clears the global only while it still points here; a component that has already taken its
    // place is left alone.
    if (GameEntry::DataManager == this) GameEntry::DataManager = nullptr;
}

// -- the account id --

void DataManagerComponent::LoadAccountId()
{
    std::string account = AccountId();
    if (!account.empty()) {
        KTData::Login(account);
        InitCustomerService();
        if (auto* monitor = VL::AppMonitor::S()) monitor->FirebaseSetKTAccountId(account);
    }
    NullableText adid = SDKAdjust::AdjustGetAdid();
    if (adid && !adid->empty()) {
        // With a stored account this only saves the ad id and starts the cloud backup, since login
        // was done above.
        SetKtData(*adid, !account.empty());
        return;
    }
    m_attribution = SDKAdjust::eventAttributionChanged.Connect(
        *this, [this](const SDKAdjust::AttributionPtr&) { OnAttributionChanged(); });
}

void DataManagerComponent::OnAttributionChanged()
{
    // Disconnect first, so that the account is set up by one attribution change only.
    m_attribution.Disconnect();
    NullableText adid = SDKAdjust::AdjustGetAdid();
    // A missing ad id does not stop the setup: it becomes empty text, and a newly made account id
    // is then the tick count alone.
    SetKtData(adid.value_or(std::string()), !AccountId().empty());
}

void DataManagerComponent::SetKtData(const std::string& adjustAdId, bool accountExists)
{
    if (!accountExists) {
        auto* store = CloudBackup::Runtime::SettingMgr::Instance();
        std::string older = store ? store->GetString("AccountIdCacheKey", "") : std::string();
        // An older id is kept unless it is empty or just the bare ad id. With ad id "abc" and tick
        // count 500, an older "u7" stays "u7", while an older "abc" or none gives "abc500".
        std::string account =
            older.empty() || older == adjustAdId ? adjustAdId + std::to_string(Utils::GetSystemTimeTicks()) : older;
        // Must come before InitCustomerService(), which reads the id back through AccountId().
        SetAccountId(account);
        KTData::Login(account);
        InitCustomerService();
        if (auto* monitor = VL::AppMonitor::S()) monitor->FirebaseSetKTAccountId(account);
    }
    SetAdjustAdId(adjustAdId);
    if (auto* cloud = CloudBackup::Runtime::CloudBackupMgr::Instance())
        cloud->Init(adjustAdId, std::to_string(KWJni::GetAppVersionCode()), KWJni::IsTestOn("test"));
}

void DataManagerComponent::InitCustomerService()
{
    std::string language;
    if (GameEntry::Localization)
        language = tess::LocalizationComponent::LanguageCode(GameEntry::Localization->Language());
    tess::Json config{{"userId", AccountId()},
                      {"emailRecipient", RoConst::kMailFeedback()},
                      {"userActiveDay", NimboSta::GetAppTotalDays()},
                      {"userCohortDay", NimboSta::GetAppOpenDays()},
                      {"language", language}};
    bool test = KWJni::IsTestOn("");
    // The config contains the account id, so it is logged only in test mode.
    if (test) tess::Log::Info("CustomerService init data: {}", config.Dump());
    // Registered before Init, so an event raised during the start already finds its listener.
    CustomerServiceMgr::S().RegisterEventListener();
    VLCustomService::SetDebugMode(test, test);
    VLCustomService::Init(config.Dump());
}

}  // namespace Tessary2
