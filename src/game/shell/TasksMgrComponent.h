// The notification and backup task manager: a fixed set of background tasks (the local
// notification tasks and the cloud backup task), accepted once the player's wins reach their
// minimum level, with per-task and manager-wide values in the framework's settings (never backed
// up; a bool is stored as the int 1 or 0). It detects app updates and new days, ticks once a
// second, and fans the application's life-cycle events out to the accepted tasks in list order.
#pragma once

#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessary2 {

enum class eTaskID : int {
    Start = 0,
    DailySign = 1,
    RetainBonus = 2,
    Rate = 3,
    FBInvite = 4,
    MagicWand = 5,
    UpdateBonus = 6,
    UpdateChecker = 7,
    TaskIdlePush = 8,
    TaskDailyChallenge = 9,
    TaskNightPush = 10,
    TaskNoonPush = 11,
    CrossPromotion = 12,
    LevelUpReward = 13,
    LanguageSetting = 14,
    TaskBackup = 15,
    UIGuide = 16,
    CityMgr = 17,
    ResLoader = 18,
    StarChest = 19,
    SpeedTest = 20,
    SevenDayCheckIn = 21,
    DailyTask = 22,
};
enum class eTaskType : int { Base = 0, BasicTask = 1 };
enum class eTaskAppLaunchGroup : int {
    UnSet = 0,
    LanguageSetting = 1100,
    UpdateBonus = 1000,
    RetainBonus = 900,
    DailyBonus = 800,
    LevelUpReward = 700,
    UIGuide = 600,
    CityMgr = 500,
};

class TasksMgrComponent;

class BaseTask : public tess::Object {
public:
    enum class ProcessType : int { AppLaunch = 0, BackToHomeNotification = 1 };
    using TaskProcessFinishedCallback = std::function<void()>;

    virtual ~BaseTask() = default;

    eTaskID taskId = eTaskID::Start;
    std::string taskName;
    int taskMinLevel = 1;  // accepted once the win count plus one reaches it
    eTaskAppLaunchGroup taskAppLaunchGroup = eTaskAppLaunchGroup::UnSet;
    int taskAppLaunchPriority = 0;
    int taskBackToMapProgressPriority = 0;
    bool isAppLaunchNotificationWaitingForLoad = false;
    bool isAppLaunchForceToShow = false;
    bool isRepeat = false;
    bool isCountDown = false;
    TaskProcessFinishedCallback showAppLaunchNotificationUICallback;
    TaskProcessFinishedCallback showBackToHomeNotificationUICallback;

    virtual void OnVersionUpgrade(const std::string&) {}
    virtual eTaskType taskType() const { return eTaskType::Base; }
    virtual int countDownTimes() const { return 0; }
    virtual bool hasAppLaunchNotificationUI() const { return false; }
    virtual bool hasBackToHomeNotificationUI() const { return false; }
    virtual void OnAccept() {}
    virtual void OnPurchaseSucceed() {}
    virtual void OnStart() {}
    virtual void OnEnterBackground() {}
    virtual void OnEnterForeground() {}
    virtual void OnApplicationQuit() {}
    virtual void OnUpdateTime() {}
    virtual void OnNewDay() {}
    virtual void OnLevelUp() {}
    virtual void OnRefreshPush() {}
    virtual void DoBackToHomeInit() {}
    virtual void ShowAppLaunchNotificationUI(TaskProcessFinishedCallback callback)
    {
        showAppLaunchNotificationUICallback = std::move(callback);
    }
    virtual void ShowBackToHomeNotificationUI(TaskProcessFinishedCallback callback)
    {
        showBackToHomeNotificationUICallback = std::move(callback);
    }

    // "Task_<id>_<name>"; a key that already is one is used unchanged.
    std::string RealKey(const std::string& name) const;
    bool GetBool(const std::string& name, bool def = false) const;
    void SetBool(const std::string& name, bool value);
    int GetInt(const std::string& name, int def = 0) const;
    void SetInt(const std::string& name, int value);
    float GetFloat(const std::string& name, float def = 0) const;
    void SetFloat(const std::string& name, float value);
    std::string GetString(const std::string& name, const std::string& def = {}) const;
    void SetString(const std::string& name, const std::string& value);
};

class BasicTask : public BaseTask {
public:
    eTaskType taskType() const override { return eTaskType::BasicTask; }
};

template <class T> class BasicTaskCreator : public BasicTask {
public:
    // The manager's instance of T.
    static T* S();
};

class TasksMgrComponent : public tess::Component {
public:
    using TaskFlowFinished = std::function<void()>;
    static constexpr const char* KFunctionDefaultVersion = "1.0.0";

    TasksMgrComponent();
    ~TasksMgrComponent() override;

    // -- life cycle, from the game --
    // The manager's start, called by the entry component once the handles are set (not the
    // engine's start hook, which comes in scene order).
    void OnStartTasks();
    void OnStop() { isRunning = false; }
    void OnApplicationPauseManagerByGame(bool pauseStatus);
    void OnPurchaseSucceed();
    void OnLevelUp();
    // Every task plans or withdraws its notifications again, in list order.
    void OnRefreshPush();
    void ShowAppLaunchNotification();
    void ShowRemainingAppLaunchNotifications(TaskFlowFinished callback);
    void StopShowAppLaunchNotification();
    void ShowBackToHomeNotification(TaskFlowFinished callback);
    void DoBackToHomeInit();

    // -- queries --
    const std::vector<std::unique_ptr<BaseTask>>& GetAllBasicTasks();
    const std::vector<BaseTask*>& GetAllUserTasks();
    std::vector<BaseTask*> GetAllUserBasicTasks();
    const std::vector<BaseTask*>& GetSortedUserTasks() const { return sortedUserTasks; }
    BaseTask* GetTaskById(eTaskID id);
    template <class T> T* GetTaskByType()
    {
        for (auto& t : GetAllBasicTasks()) {
            BaseTask& task = *t;
            if (typeid(task) == typeid(T)) return static_cast<T*>(t.get());
        }
        return nullptr;
    }
    bool GetTaskIsAccept(eTaskID id);
    bool GetTaskIsFinished(eTaskID id);
    int GetTaskFinishedTimes(eTaskID id);
    int GetCountDownFireDate(eTaskID id);
    void RefreshUserTasks();
    void CheckAndAcceptUserTasks(bool bForceReferesh);
    void SetTaskIsFinished(eTaskID id, bool forceFinished);
    void SetTaskStartCountDown(eTaskID id, int duration);
    float GetTaskRemainTimes(eTaskID id, bool minIsZero);
    float GetDeltaTime() const { return deltaTime; }
    // The version this start upgrades from, or none.
    std::optional<std::string> GetIsUpgradeFromVersion();

    // -- manager-wide values, "Public_Task_<name>" --
    static std::string GetPublicSettingRealKey(const std::string& name) { return "Public_Task_" + name; }
    static int GetPublicInt(const std::string& name, int def);
    static void SetPublicInt(const std::string& name, int value);
    static std::string GetPublicString(const std::string& name, const std::string& def = {});
    static void SetPublicString(const std::string& name, const std::string& value);

    // A task's own value key.
    static std::string TaskKey(eTaskID id, const std::string& name);

protected:
    void OnUpdate(float dt) override;
    void OnQuit() override;
    bool WantsUpdate() const override { return true; }
    // Its tick, once a second of game time while it runs. Once that second has passed, the tick
    // waits for the frame of the data manager's next daily tick, due within a second: from then
    // on both come in one frame a second.
    double NextUpdate() const override;

private:
    void OnUpdateTime();
    void CheckNewDay();
    void ShowAppLaunchNotificationInner();
    void ContinueBackToHome();
    std::vector<BaseTask*> SortUserTasksByType(BaseTask::ProcessType type);

    float timer = 1;                                     // the first tick comes with the first frame
    double skippedSeen = tess::Time::SkippedGameTime();  // at the last update
    float deltaTime = 0;
    std::vector<std::unique_ptr<BaseTask>> basicTasks;
    std::vector<BaseTask*> userTasks;
    bool userTasksIsInit = false;
    std::vector<BaseTask*> sortedUserTasks;
    std::vector<BaseTask*> sortedAppLaunchTasks;
    bool isRunning = false;
    int taskProcessStep = 0;
    bool willShowAppLaunchNotification = false;
    bool appLaunchIsShowing = false;
    std::map<eTaskAppLaunchGroup, bool> appLaunchGroupShowedStatus;
    TaskFlowFinished appLaunchNotificationFinishedCallback;
    TaskFlowFinished showRemainingAppLaunchFinishedCallback;
    TaskFlowFinished showBackToHomeNotificationFinishedCallback;
};

}  // namespace Tessary2

#include "game/shell/GameEntry.h"

namespace Tessary2 {
template <class T> T* BasicTaskCreator<T>::S()
{
    return GameEntry::TaskMgr ? GameEntry::TaskMgr->GetTaskByType<T>() : nullptr;
}
}  // namespace Tessary2
