// The manager's tasks, in list order: the idle, midday and evening notifications, then the
// cloud backup.
//
// The notification tasks plan the game's local notifications whenever the app goes to the
// background, quits or is asked to refresh them, and withdraw them when it comes back; every
// planning starts from scratch. Times are the device's local time. Each planned notification is
// also recorded in the push bookkeeping, and marked seen there once it has fired and the player
// is back. A pause that the game caused itself (its own full-screen native screen) plans and
// withdraws nothing.
#pragma once

#include "engine/core/DateTime.h"
#include "game/platform/KWJni.h"
#include "game/shell/TasksMgrComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace CloudBackup::Runtime {
enum class EnumCloudBackupErrorCode : int;
}

namespace Tessary2 {

std::vector<std::unique_ptr<BaseTask>> MakeBackgroundTasks();

// The course every notification task shares: its notifications are planned anew on going to the
// background, on quitting and on a refresh, and on coming back those that fired are marked seen.
// Each task says how it plans (`UpdatePush`) and which of its notifications it checks
// (`CheckRetain`).
template <class T> class NotificationTask : public BasicTaskCreator<T> {
public:
    void OnAccept() override {}
    void OnStart() override { CheckRetain(); }
    void OnEnterBackground() override
    {
        if (!KWJni::IsPausedByApp()) UpdatePush();
    }
    void OnEnterForeground() override
    {
        if (!KWJni::IsPausedByApp()) CheckRetain();
    }
    void OnApplicationQuit() override { UpdatePush(); }
    void OnRefreshPush() override { UpdatePush(); }

protected:
    virtual void UpdatePush() = 0;
    virtual void CheckRetain() = 0;
};

// A reminder five minutes after the player left the app in the middle of a level, at most once a
// day, moved into the day between 08:00 and 20:00.
class TaskIdleNewPush final : public NotificationTask<TaskIdleNewPush> {
public:
    static constexpr int PushId = 12200;
    static constexpr int kNoticeType = 2;
    static constexpr int kPushPeriod = 300;
    static constexpr const char* kPauseTimeStampKey = "PW_TASK_IDEL_PUSH_PAUSE_TIME_STAMP";
    static constexpr const char* kDateTimeKey = "PW_TASK_IDEL_PUSH_DATE_TIME";

    TaskIdleNewPush();

    // Before 08:00: 08:00 that day; after 20:00: 08:00 the next day; otherwise unchanged.
    static tess::DateTime ConvertToSafeDateTime(tess::DateTime time);

    // Coming back withdraws the reminder; a refresh withdraws it once the player turned reminders off.
    void OnStart() override;
    void OnEnterForeground() override;
    void OnRefreshPush() override;

private:
    void UpdatePush() override;
    void CancelPush();
    void CheckRetain() override;
};

// A reminder around midday on a day the daily puzzle has not been entered.
class TaskNoonNewPush final : public NotificationTask<TaskNoonNewPush> {
public:
    static constexpr int GetDailyTaskPushId = 12100;
    static constexpr int kNoticeType = 1;

    TaskNoonNewPush();

    // Today 11:50:00 has passed.
    static bool PassTodayNotificationTime();
    // Today 11:50:00 and a random 0 to 2400 seconds.
    static tess::DateTime GetTodayPushTime();

private:
    void UpdatePush() override;
    void CheckRetain() override;
};

// The evening reminders: one on the first day, one each weekday of the first two weeks, and four
// weeks of Saturdays and Sundays.
class TaskNightNewPush final : public NotificationTask<TaskNightNewPush> {
public:
    static constexpr int WEEK_PUSH_COUNT = 4;
    static constexpr int kWorkdayPushCount = 10;
    static constexpr int GetFirstDayNightPushId = 12330;
    static int GetWorkdayNightPushId(int index) { return 12440 + index; }
    static int GetSaturdayNightPushId(int week) { return 12550 + week; }
    static int GetSundayNightPushId(int week) { return 12660 + week; }
    static constexpr const char* kLastWorkdayPushIndexKey = "LastWorkdayPushIndex";
    static constexpr const char* kLastSaturdayPushIndexKey = "LastSaturdayPushIndex";
    static constexpr const char* kLastSundayPushIndexKey = "LastSundayPushIndex";

    TaskNightNewPush();

    // That day 20:50:00 and a random 0 to 1800 seconds.
    static tess::DateTime GetSomedayPushTime(tess::DateTime day);
    static tess::DateTime GetTodayPushTime() { return GetSomedayPushTime(tess::DateTime::Now()); }
    // 1 to 5, never the one used last.
    static int GetRandomWorkdayPushIndex();

private:
    void UpdatePush() override;
    void PlanWorkdays(tess::DateTime now, tess::DateTime firstLogin);
    void PlanWeekends();
    void CheckRetain() override;
};

// Keeps the player's cloud backup current while the game runs: an upload after the first win,
// every third win and every purchase; a download on coming back to the main page after more than
// one win since this run's last download. Whether the run may transfer at all is decided at its
// start.
class TaskBackup final : public BasicTaskCreator<TaskBackup> {
public:
    TaskBackup();
    ~TaskBackup() override;

    bool hasBackToHomeNotificationUI() const override { return true; }
    void OnAccept() override {}
    void OnPurchaseSucceed() override;
    void OnStart() override;
    void OnEnterBackground() override {}
    void OnEnterForeground() override {}
    void OnApplicationQuit() override {}
    void OnLevelUp() override;
    void ShowBackToHomeNotificationUI(TaskProcessFinishedCallback callback) override;

    void UploadPlayerBackupData();
    void DownloadPlayerBackupData();

    bool IsCloudBackupOn() const { return m_bIsCloudBackupOn; }

private:
    void OnUploadData(CloudBackup::Runtime::EnumCloudBackupErrorCode code);
    void OnDownloadData(CloudBackup::Runtime::EnumCloudBackupErrorCode code);
    void HandleResult(CloudBackup::Runtime::EnumCloudBackupErrorCode code);

    bool m_bIsCloudBackupOn = false;
    int m_iLastTotalGameWinCount = 0;
};

}  // namespace Tessary2
