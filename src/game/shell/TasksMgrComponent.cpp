/*
 * Keeps a lazily built list of background tasks and a second list of plain pointers to those
 * accepted and not yet finished. Acceptance, completion and countdown ends live in the settings,
 * so the second list is only a cache and has to be rebuilt when those flags change. OnStartTasks
 * handles an app update, accepts tasks and starts the ticking; OnUpdate then gathers frame time
 * into ticks of about a second. Two notification flows walk sorted copies of the accepted list,
 * showing one task at a time and resuming from the callback handed to it.
 */
#include "game/shell/TasksMgrComponent.h"

#include "engine/core/DateTime.h"
#include "engine/core/Numbers.h"
#include "engine/io/Preferences.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/Utils.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"
#include "game/shell/notifications/BackgroundTasks.h"

#include <algorithm>
#include <cmath>

namespace Tessary2 {

namespace {
// Looked up at each call, because the handle is null before the entry component sets it and again
// after the scene goes. The getters below then return their default and the setters do nothing.
tess::SettingComponent* Settings() { return GameEntry::Setting; }
int WinCount() { return GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0; }
}  // namespace

// -- a task's values --

std::string TasksMgrComponent::TaskKey(eTaskID id, const std::string& name)
{
    // The prefix test keeps a finished key from being wrapped twice. For id 15, "IsAccept" becomes
    // "Task_15_IsAccept", and passing that result in again returns it as it is. A plain name must
    // therefore not begin with "Task_".
    if (name.rfind("Task_", 0) == 0) return name;
    return "Task_" + std::to_string(static_cast<int>(id)) + "_" + name;
}

std::string BaseTask::RealKey(const std::string& name) const { return TasksMgrComponent::TaskKey(taskId, name); }
bool BaseTask::GetBool(const std::string& name, bool def) const
{
    // Only a stored 1 reads as true; another number reads as false, whatever the default.
    return Settings() ? Settings()->GetInt(RealKey(name), def ? 1 : 0) == 1 : def;
}
void BaseTask::SetBool(const std::string& name, bool value)
{
    if (Settings()) Settings()->SetInt(RealKey(name), value ? 1 : 0);
}
int BaseTask::GetInt(const std::string& name, int def) const
{
    return Settings() ? Settings()->GetInt(RealKey(name), def) : def;
}
void BaseTask::SetInt(const std::string& name, int value)
{
    if (Settings()) Settings()->SetInt(RealKey(name), value);
}
float BaseTask::GetFloat(const std::string& name, float def) const
{
    return Settings() ? Settings()->GetFloat(RealKey(name), def) : def;
}
void BaseTask::SetFloat(const std::string& name, float value)
{
    if (Settings()) Settings()->SetFloat(RealKey(name), value);
}
std::string BaseTask::GetString(const std::string& name, const std::string& def) const
{
    return Settings() ? Settings()->GetString(RealKey(name), def) : def;
}
void BaseTask::SetString(const std::string& name, const std::string& value)
{
    if (Settings()) Settings()->SetString(RealKey(name), value);
}

int TasksMgrComponent::GetPublicInt(const std::string& name, int def)
{
    return Settings() ? Settings()->GetInt(GetPublicSettingRealKey(name), def) : def;
}
void TasksMgrComponent::SetPublicInt(const std::string& name, int value)
{
    if (Settings()) Settings()->SetInt(GetPublicSettingRealKey(name), value);
}
std::string TasksMgrComponent::GetPublicString(const std::string& name, const std::string& def)
{
    return Settings() ? Settings()->GetString(GetPublicSettingRealKey(name), def) : def;
}
void TasksMgrComponent::SetPublicString(const std::string& name, const std::string& value)
{
    if (Settings()) Settings()->SetString(GetPublicSettingRealKey(name), value);
}

// -- the lists --

TasksMgrComponent::TasksMgrComponent() = default;
TasksMgrComponent::~TasksMgrComponent() = default;

// Owns the tasks; the other lists hold raw pointers into this one, so it must not be rebuilt or
// shortened while they are in use.
const std::vector<std::unique_ptr<BaseTask>>& TasksMgrComponent::GetAllBasicTasks()
{
    if (basicTasks.empty()) basicTasks = MakeBackgroundTasks();
    return basicTasks;
}

const std::vector<BaseTask*>& TasksMgrComponent::GetAllUserTasks()
{
    // A flag and not an emptiness test, because having no accepted task is a valid result that
    // should not cause a rescan of the settings at each call.
    if (userTasksIsInit) return userTasks;
    userTasksIsInit = true;
    userTasks.clear();
    for (auto& t : GetAllBasicTasks())
        if (GetTaskIsAccept(t->taskId) && !GetTaskIsFinished(t->taskId)) userTasks.push_back(t.get());
    return userTasks;
}

std::vector<BaseTask*> TasksMgrComponent::GetAllUserBasicTasks()
{
    std::vector<BaseTask*> out;
    for (auto* t : GetAllUserTasks())
        if (t->taskType() == eTaskType::BasicTask) out.push_back(t);
    return out;
}

// Clears and refills the same vector, which invalidates iterators over it. Loops that call task
// hooks therefore run over a copy: a hook may finish its task and land here. The copied pointers
// stay valid, as the tasks themselves are not destroyed.
void TasksMgrComponent::RefreshUserTasks()
{
    userTasksIsInit = false;
    GetAllUserTasks();
}

// Searches accepted and unaccepted tasks alike; null when the id has no task in the set.
BaseTask* TasksMgrComponent::GetTaskById(eTaskID id)
{
    for (auto& t : GetAllBasicTasks())
        if (t->taskId == id) return t.get();
    return nullptr;
}

bool TasksMgrComponent::GetTaskIsAccept(eTaskID id)
{
    return Settings() && Settings()->GetInt(TaskKey(id, "IsAccept"), 0) == 1;
}
bool TasksMgrComponent::GetTaskIsFinished(eTaskID id)
{
    return Settings() && Settings()->GetInt(TaskKey(id, "IsFinished"), 0) > 0;
}
int TasksMgrComponent::GetTaskFinishedTimes(eTaskID id)
{
    return Settings() ? Settings()->GetInt(TaskKey(id, "FinishedTimes"), 0) : 0;
}
int TasksMgrComponent::GetCountDownFireDate(eTaskID id)
{
    return Settings() ? Settings()->GetInt(TaskKey(id, "CountDownEndTime"), 0) : 0;
}

void TasksMgrComponent::CheckAndAcceptUserTasks(bool bForceReferesh)
{
    int wins = WinCount();
    bool accepted = false;
    for (auto& t : GetAllBasicTasks()) {
        // With 2 wins, a task of minimum level 3 passes (3 > 3 is false) and one of level 4 waits.
        // The stored flag makes acceptance happen once per task, across restarts too.
        if (t->taskMinLevel > wins + 1 || GetTaskIsAccept(t->taskId)) continue;
        // The hook runs before the flag is stored, so during OnAccept the task still reads as not
        // accepted and is not yet in the user list.
        t->OnAccept();
        if (Settings()) Settings()->SetInt(TaskKey(t->taskId, "IsAccept"), 1);
        accepted = true;
    }
    if (accepted || bForceReferesh) RefreshUserTasks();
}

void TasksMgrComponent::SetTaskIsFinished(eTaskID id, bool forceFinished)
{
    BaseTask* task = GetTaskById(id);
    // A repeatable task only counts the completion and stays in the user list. Forcing it takes
    // the path below, which marks it finished for good and drops it from the list.
    if (task && task->isRepeat && !forceFinished) {
        if (Settings()) Settings()->SetInt(TaskKey(id, "FinishedTimes"), GetTaskFinishedTimes(id) + 1);
        return;
    }
    if (Settings()) Settings()->SetInt(TaskKey(id, "IsFinished"), 1);
    RefreshUserTasks();
}

void TasksMgrComponent::SetTaskStartCountDown(eTaskID id, int duration)
{
    // The server's time as whole seconds, and the end as an int, both clamped to what an int holds.
    double end = std::trunc(KWJni::GetServerTime()) + duration;
    if (Settings()) Settings()->SetInt(TaskKey(id, "CountDownEndTime"), tess::SaturatingTrunc<int>(end));
}

float TasksMgrComponent::GetTaskRemainTimes(eTaskID id, bool minIsZero)
{
    // For a stored end of 1060 at server time 1000.7 this gives 59.3. Once the end has passed the
    // value is negative unless minIsZero is set. A task without a countdown has an end of 0 and so
    // reads as long past.
    float remain = static_cast<float>(GetCountDownFireDate(id) - KWJni::GetServerTime());
    return minIsZero && remain <= 0 ? 0 : remain;
}

// -- versions and days --

std::optional<std::string> TasksMgrComponent::GetIsUpgradeFromVersion()
{
    // The version code decides whether this is an update; the version name only tells from where.
    // The new code is stored at once, so the answer is given a single time and a second call in
    // the same version returns none.
    int code = KWJni::GetAppVersionCode();
    std::string name = KWJni::GetAppVersion().value_or("");
    int stored = GetPublicInt("LastVersionCode", -1);
    // Used when no earlier name was stored: a player with at least one win is taken to come from
    // "1.0.0", one without wins to be new on the current version.
    auto fallback = [&] { return WinCount() >= 1 ? std::string(KFunctionDefaultVersion) : name; };
    if (stored == -1) {
        SetPublicInt("LastVersionCode", code);
        std::string old = GetPublicString("LastVersion");
        if (old.empty()) {
            old = fallback();
            SetPublicString("LastVersion", old);
        }
        tess::Preferences::SetString("QuarnelLastAppVersion", old);
        // A new player has old equal to the current name, so nothing is reported. With one win and
        // current version "1.2.0", the fallback "1.0.0" is smaller and is returned.
        if (Utils::ConvertVersionStringToNumber(old) < Utils::ConvertVersionStringToNumber(name)) return old;
        return std::nullopt;
    }
    // The same or an older build: no upgrade, and the higher stored code is kept.
    if (stored >= code) return std::nullopt;
    SetPublicInt("LastVersionCode", code);
    std::string old = GetPublicString("LastVersion");
    return old.empty() ? fallback() : old;
}

void TasksMgrComponent::CheckNewDay()
{
    std::string today = tess::DateTime::Now().ToString("yyyy-MM-dd");
    std::string before = GetPublicString("PreDate");
    // Tests for a different date, not a later one, so setting the clock back also counts as a new
    // day.
    if (before == today) return;
    SetPublicString("PreDate", today);
    // The very first run only records the date; no day has passed that tasks could react to.
    if (before.empty()) return;
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnNewDay();
}

// -- the life cycle --

void TasksMgrComponent::OnStartTasks()
{
    if (auto old = GetIsUpgradeFromVersion()) {
        VLAd::OnAppUpdate();
        // The player's data is upgraded before tasks are accepted, and acceptance comes before the
        // hook, so a task accepted in this very start also gets OnVersionUpgrade.
        if (GameEntry::DataManager) GameEntry::DataManager->DoUserTaskUpgrade(*old);
        CheckAndAcceptUserTasks(true);
        for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnVersionUpgrade(*old);
        // Written after the hooks, so that LastVersion still holds the old name while they run.
        SetPublicString("LastVersion", KWJni::GetAppVersion().value_or(""));
    } else {
        CheckAndAcceptUserTasks(true);
    }
    // OnStart precedes the day check, so a task gets OnNewDay only after it has started. Ticks are
    // let through last.
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnStart();
    CheckNewDay();
    isRunning = true;
}

// Tells the loop how long it may sleep. Never while stopped; otherwise the moment the timer
// reaches one second, possibly moved later by less than a second to share a frame with the data
// manager's tick.
double TasksMgrComponent::NextUpdate() const
{
    if (!isRunning) return tess::Time::kNever;
    double due = tess::Time::RealTimeAt(tess::Time::GameTime() + std::max(0.0f, 1 - timer));
    // The first tick comes with the first frame.
    if (timer >= 1) return due;
    double shared = GameEntry::DataManager ? GameEntry::DataManager->NextTick() : tess::Time::kNever;
    if (!std::isfinite(due) || !std::isfinite(shared)) return due;
    // The daily tick comes once a second: the next one at or after this tick's second. What
    // rounding leaves of a frame counts as the same moment.
    constexpr double kSameMoment = 1e-3;
    // With due at 10.4 and the shared tick at 10.2, the shared one moves to 11.2, which is before
    // 11.4, so 11.2 is returned. A shared tick at 10.7 is used directly; one at 12 is too far off
    // and due stands.
    if (shared < due - kSameMoment) shared += 1;
    return shared < due + 1 ? std::max(shared, due) : due;
}

void TasksMgrComponent::OnUpdate(float dt)
{
    // Frames the loop slept through count too.
    double skipped = tess::Time::SkippedGameTime();
    float slept = static_cast<float>(skipped - skippedSeen);
    // Updated even while stopped, so that time slept through then is not added to the timer after
    // a start.
    skippedSeen = skipped;
    if (!isRunning) return;
    timer += dt + slept;
    if (timer < 1) return;
    deltaTime = timer;
    // Reset to zero, not reduced by one: a long sleep yields a single tick, with its full length
    // in deltaTime, and no burst of catch-up ticks.
    timer = 0;
    OnUpdateTime();
}

void TasksMgrComponent::OnUpdateTime()
{
    CheckNewDay();
    // Retries the launch flow, which may have stopped because the tasks left in it were still
    // loading.
    if (willShowAppLaunchNotification && !appLaunchIsShowing) ShowAppLaunchNotificationInner();
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks()))
        if (t->isCountDown) t->OnUpdateTime();
}

void TasksMgrComponent::OnApplicationPauseManagerByGame(bool pauseStatus)
{
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) {
        if (pauseStatus)
            t->OnEnterBackground();
        else
            t->OnEnterForeground();
    }
}

void TasksMgrComponent::OnQuit()
{
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnApplicationQuit();
}

void TasksMgrComponent::OnPurchaseSucceed()
{
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnPurchaseSucceed();
}

void TasksMgrComponent::OnLevelUp()
{
    // Accepting first lets a task unlocked by this win receive OnLevelUp as well.
    CheckAndAcceptUserTasks(false);
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnLevelUp();
}

void TasksMgrComponent::OnRefreshPush()
{
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->OnRefreshPush();
}

void TasksMgrComponent::DoBackToHomeInit()
{
    for (auto* t : std::vector<BaseTask*>(GetAllUserTasks())) t->DoBackToHomeInit();
}

// -- the notification flows --

std::vector<BaseTask*> TasksMgrComponent::SortUserTasksByType(BaseTask::ProcessType type)
{
    std::vector<BaseTask*> tasks = GetAllUserTasks();
    auto before = [type](BaseTask* a, BaseTask* b) {
        if (type == BaseTask::ProcessType::AppLaunch) return a->taskAppLaunchPriority > b->taskAppLaunchPriority;
        if (a->taskBackToMapProgressPriority != b->taskBackToMapProgressPriority)
            return a->taskBackToMapProgressPriority > b->taskBackToMapProgressPriority;
        // Puts the smaller id first: id 8 gives 9991 and precedes id 15 with 9984.
        return 9999 - static_cast<int>(a->taskId) > 9999 - static_cast<int>(b->taskId);
    };
    // Stable: equal tasks keep their list order.
    for (size_t i = 1; i < tasks.size(); ++i)
        for (size_t j = i; j > 0 && before(tasks[j], tasks[j - 1]); --j) std::swap(tasks[j], tasks[j - 1]);
    return tasks;
}

// Starts the launch flow afresh: a new sorted copy of the accepted tasks, and no group counted as
// shown.
void TasksMgrComponent::ShowAppLaunchNotification()
{
    sortedAppLaunchTasks = SortUserTasksByType(BaseTask::ProcessType::AppLaunch);
    appLaunchGroupShowedStatus.clear();
    if (sortedAppLaunchTasks.empty()) return;
    willShowAppLaunchNotification = true;
    ShowAppLaunchNotificationInner();
}

void TasksMgrComponent::ShowAppLaunchNotificationInner()
{
    if (sortedAppLaunchTasks.empty() || !willShowAppLaunchNotification) return;
    appLaunchIsShowing = false;
    // The index moves only past tasks that are still loading; the others are erased, which brings
    // the next one to the same index. A task with no UI, or whose group has already shown one, is
    // dropped from the flow. UnSet counts as a group like the rest.
    for (size_t i = 0; i < sortedAppLaunchTasks.size();) {
        BaseTask* task = sortedAppLaunchTasks[i];
        if (task->isAppLaunchNotificationWaitingForLoad) {
            ++i;
            continue;
        }
        if (task->hasAppLaunchNotificationUI() && !appLaunchGroupShowedStatus.count(task->taskAppLaunchGroup)) {
            appLaunchGroupShowedStatus[task->taskAppLaunchGroup] = true;
            appLaunchIsShowing = true;
            // State is settled before the UI is asked for, because the callback re-enters this
            // method and may do so before the call returns. The flow goes on only when the task
            // runs that callback.
            sortedAppLaunchTasks.erase(sortedAppLaunchTasks.begin() + static_cast<long>(i));
            task->ShowAppLaunchNotificationUI([this] {
                appLaunchIsShowing = false;
                ShowAppLaunchNotificationInner();
            });
            return;
        }
        sortedAppLaunchTasks.erase(sortedAppLaunchTasks.begin() + static_cast<long>(i));
    }
    if (sortedAppLaunchTasks.empty()) willShowAppLaunchNotification = false;
}

// Shows what the launch flow left over, without the one-per-group limit. Tasks still loading are
// passed over and stay in the list, so the callback can come while some remain.
void TasksMgrComponent::ShowRemainingAppLaunchNotifications(TaskFlowFinished callback)
{
    taskProcessStep = 0;
    if (sortedAppLaunchTasks.empty()) {
        if (callback) callback();
        return;
    }
    showRemainingAppLaunchFinishedCallback = std::move(callback);
    while (taskProcessStep < static_cast<int>(sortedAppLaunchTasks.size())) {
        BaseTask* task = sortedAppLaunchTasks[static_cast<size_t>(taskProcessStep)];
        if (task->hasAppLaunchNotificationUI() && !task->isAppLaunchNotificationWaitingForLoad) {
            sortedAppLaunchTasks.erase(sortedAppLaunchTasks.begin() + taskProcessStep);
            task->ShowAppLaunchNotificationUI([this] {
                // Moved to a local and handed on, as the next round stores it in the member again.
                // It may be empty if the flow was stopped meanwhile; the remaining tasks are then
                // shown without a final call.
                auto kept = std::move(showRemainingAppLaunchFinishedCallback);
                ShowRemainingAppLaunchNotifications(std::move(kept));
            });
            return;
        }
        ++taskProcessStep;
    }
    if (auto kept = std::move(showRemainingAppLaunchFinishedCallback)) kept();
    showRemainingAppLaunchFinishedCallback = nullptr;
}

void TasksMgrComponent::StopShowAppLaunchNotification()
{
    willShowAppLaunchNotification = false;
    showRemainingAppLaunchFinishedCallback = nullptr;
    // Tasks marked as forced stay queued and can still be shown by
    // ShowRemainingAppLaunchNotifications.
    std::erase_if(sortedAppLaunchTasks, [](BaseTask* t) { return !t->isAppLaunchForceToShow; });
}

void TasksMgrComponent::ShowBackToHomeNotification(TaskFlowFinished callback)
{
    showBackToHomeNotificationFinishedCallback = std::move(callback);
    taskProcessStep = 0;
    sortedUserTasks = SortUserTasksByType(BaseTask::ProcessType::BackToHomeNotification);
    ContinueBackToHome();
}

void TasksMgrComponent::ContinueBackToHome()
{
    while (taskProcessStep < static_cast<int>(sortedUserTasks.size())) {
        BaseTask* task = sortedUserTasks[static_cast<size_t>(taskProcessStep)];
        // Advanced before showing, since the callback re-enters here. With three tasks of which
        // the first and third have a UI, the first is shown at step 1; its callback skips the
        // second and shows the third at step 3; the next callback ends the flow.
        ++taskProcessStep;
        if (task->hasBackToHomeNotificationUI()) {
            task->ShowBackToHomeNotificationUI([this] { ContinueBackToHome(); });
            return;
        }
    }
    if (auto kept = std::move(showBackToHomeNotificationFinishedCallback)) kept();
    showBackToHomeNotificationFinishedCallback = nullptr;
}

}  // namespace Tessary2
