/*
 * Plans local notifications for three tasks and takes them back again through a few shared
 * helpers. Every planning ends in Plan, which records the fire time and gives the device a delay
 * in seconds; Withdraw clears both under the same id, and Retain checks the record once the player
 * is back. The midday and evening tasks withdraw their ids before planning again, while the idle
 * task withdraws its single one on return. The evening task keeps its last used texts in the
 * settings, so the choice carries over from one planning to the next.
 */
#include "game/shell/notifications/BackgroundTasks.h"

#include "engine/core/Random.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/RoPush.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/Utils.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

#include <cmath>

namespace Tessary2 {

using tess::DateTime;
using tess::DayOfWeek;

std::vector<std::unique_ptr<BaseTask>> MakeBackgroundTasks()
{
    std::vector<std::unique_ptr<BaseTask>> tasks;
    tasks.push_back(std::make_unique<TaskIdleNewPush>());
    tasks.push_back(std::make_unique<TaskNoonNewPush>());
    tasks.push_back(std::make_unique<TaskNightNewPush>());
    tasks.push_back(std::make_unique<TaskBackup>());
    return tasks;
}

namespace {

RoPush* Push() { return RoPush::S(); }

bool SystemPushOn()
{
    auto* push = Push();
    return push && push->GetSystemPushIsOpen();
}

bool PlayerPushOn()
{
    // Both switches must be on. The idle and midday tasks ask this, while the evening task goes by
    // the system switch alone.
    auto* push = Push();
    return push && push->basePushIsOpen() && push->commonPushIsOpen();
}

double UnixNow() { return Utils::ConvertToUnixTimestamp(DateTime::Now()); }

DateTime At(DateTime day, int hour, int minute) { return day.Date().AddHours(hour).AddMinutes(minute); }

// Records the notification with its fire time, then asks the device to show it then.
void Plan(int id, const std::string& textKey, DateTime fireTime)
{
    DateTime now = DateTime::Now();
    if (auto* push = Push()) push->SetAwakenPushTime(id, Utils::ConvertToUnixTimestamp(fireTime));
    // The device takes a delay, not a clock time, and the fraction is cut: 299.7 seconds become
    // 299.
    auto delay = static_cast<int32_t>(std::trunc((fireTime - now).TotalSeconds()));
    KWJni::SetNotification(RoPush::FormatPushStr(Loc::Get(textKey)), std::string(), delay, id);
}

void Withdraw(int id)
{
    KWJni::CancelNotification(id);
    if (auto* push = Push()) push->CancelAwakenPush(id);
}

void Retain(int id, int noticeType, double now)
{
    if (auto* push = Push()) push->CheckRetain(id, noticeType, now);
}

// The framework's settings under the key as it stands.
int GetRawInt(const char* key, int def) { return GameEntry::Setting ? GameEntry::Setting->GetInt(key, def) : def; }
void SetRawInt(const char* key, int value)
{
    if (GameEntry::Setting) GameEntry::Setting->SetInt(key, value);
}

bool IsToday(DateTime day) { return day.Date() == DateTime::Today(); }

// The next such weekday after `day`: a week ahead when `day` already is one.
DateTime NextWeekday(DateTime day, DayOfWeek weekday)
{
    // Adding 7 keeps the remainder from going negative when the weekday lies earlier in the week.
    // Wednesday to Saturday gives 3; Saturday to Saturday gives 0, which becomes 7.
    int ahead = (static_cast<int>(weekday) - static_cast<int>(day.GetDayOfWeek()) + 7) % 7;
    return day.AddDays(ahead == 0 ? 7 : ahead);
}

}  // namespace

// -- the idle reminder --

TaskIdleNewPush::TaskIdleNewPush()
{
    taskId = eTaskID::TaskIdlePush;
    taskName = "IdlePush";
}

DateTime TaskIdleNewPush::ConvertToSafeDateTime(DateTime time)
{
    // In minutes of the day 480 is 08:00 and 1200 is 20:00. Leaving at 19:57 gives 20:02, or 1202,
    // and moves to 08:00 tomorrow; leaving at 23:58 gives 00:03, or 3, and moves to 08:00 of that
    // new date.
    int minutes = time.Hour() * 60 + time.Minute();
    if (minutes < 480) return At(time, 8, 0);
    if (minutes > 1200) return At(time.AddDays(1), 8, 0);
    return time;
}

void TaskIdleNewPush::UpdatePush()
{
    if (!SystemPushOn() || !PlayerPushOn()) return;
    auto* data = GameEntry::DataManager;
    if (!data || !data->CurLevelTempData().PlayingLevelData) return;
    DateTime nowTime = DateTime::Now();
    auto now = static_cast<int>(UnixNow());
    if (now < GetInt(kPauseTimeStampKey, 0) + 2) return;
    std::string today = nowTime.ToString("yyyy-MM-dd");
    if (GetString(kDateTimeKey) == today) return;
    // The day is used up here: coming back withdraws the reminder, and leaving again on the same
    // date stops at the check above. Leaving outside a level returns earlier and does not use up
    // the day.
    SetString(kDateTimeKey, today);
    SetInt(kPauseTimeStampKey, now);
    Plan(PushId, "DailyBackPush", ConvertToSafeDateTime(nowTime.AddSeconds(kPushPeriod)));
}

void TaskIdleNewPush::CancelPush() { Withdraw(PushId); }
void TaskIdleNewPush::CheckRetain() { Retain(PushId, kNoticeType, UnixNow()); }

void TaskIdleNewPush::OnStart()
{
    // The check comes first because CancelPush also cancels the push record under this id.
    CheckRetain();
    CancelPush();
}

void TaskIdleNewPush::OnEnterForeground()
{
    if (KWJni::IsPausedByApp()) return;
    CheckRetain();
    CancelPush();
}

void TaskIdleNewPush::OnRefreshPush()
{
    if (!PlayerPushOn()) CancelPush();
}

// -- the midday reminder --

TaskNoonNewPush::TaskNoonNewPush()
{
    taskId = eTaskID::TaskNoonPush;
    taskName = "NoonPush";
}

bool TaskNoonNewPush::PassTodayNotificationTime() { return DateTime::Now() >= At(DateTime::Now(), 11, 50); }

DateTime TaskNoonNewPush::GetTodayPushTime()
{
    return At(DateTime::Now(), 11, 50).AddSeconds(tess::Random::Main().Range(0, 2401));
}

void TaskNoonNewPush::UpdatePush()
{
    if (!SystemPushOn()) return;
    // Withdrawn before the conditions are asked, so an earlier reminder also goes when the player
    // has since entered the puzzle or turned reminders off.
    Withdraw(GetDailyTaskPushId);
    auto* data = GameEntry::DataManager;
    if (!PlayerPushOn() || !data || IsToday(data->LaseEnterLaseDailyPuzzleDateTime()) || PassTodayNotificationTime())
        return;
    DateTime fireTime = GetTodayPushTime();
    int text = tess::Random::Main().Range(1, 3);
    Plan(GetDailyTaskPushId, "IdlePush" + std::to_string(text), fireTime);
}

void TaskNoonNewPush::CheckRetain() { Retain(GetDailyTaskPushId, kNoticeType, UnixNow()); }

// -- the evening reminders --

TaskNightNewPush::TaskNightNewPush()
{
    taskId = eTaskID::TaskNightPush;
    taskName = "NightPush";
}

DateTime TaskNightNewPush::GetSomedayPushTime(DateTime day)
{
    return At(day, 20, 50).AddSeconds(tess::Random::Main().Range(0, 1801));
}

int TaskNightNewPush::GetRandomWorkdayPushIndex()
{
    int last = GetRawInt(kLastWorkdayPushIndexKey, 1);
    // Starting from the last index forces at least one draw. With nothing stored it counts as 1,
    // so the first text is one of 2 to 5.
    int index = last;
    while (index == last) index = tess::Random::Main().Range(1, 6);
    return index;
}

void TaskNightNewPush::UpdatePush()
{
    if (!SystemPushOn()) return;
    Withdraw(GetFirstDayNightPushId);
    for (int i = 0; i < kWorkdayPushCount; ++i) Withdraw(GetWorkdayNightPushId(i));
    for (int w = 0; w < WEEK_PUSH_COUNT; ++w) {
        Withdraw(GetSaturdayNightPushId(w));
        Withdraw(GetSundayNightPushId(w));
    }
    auto* data = GameEntry::DataManager;
    if (!data) return;
    DateTime now = DateTime::Now();
    DateTime firstLogin = data->FirstLoginDateTime();
    if (IsToday(firstLogin)) {
        // Needed on the first day only; the weekend reminders wait until a later day, while the
        // workday ones are planned in both cases.
        if (now < At(now, 20, 50) && data->TotalGameRound() <= 1)
            Plan(GetFirstDayNightPushId, "Day1NightPush", GetTodayPushTime());
    } else {
        PlanWeekends();
    }
    PlanWorkdays(now, firstLogin);
}

void TaskNightNewPush::PlanWorkdays(DateTime now, DateTime firstLogin)
{
    // A difference of days of the year holds only within one year, hence the year test below. Days
    // 0 to 9 after the first login plan, later ones do not.
    int after = now.DayOfYear() - firstLogin.DayOfYear();
    if (now.Year() != firstLogin.Year() || after < 0 || after > 9) return;
    int i = 0;
    for (int j = 1; j <= 15; ++j) {
        DateTime fireTime = GetSomedayPushTime(firstLogin.AddDays(j));
        DayOfWeek weekday = fireTime.GetDayOfWeek();
        if (weekday == DayOfWeek::Saturday || weekday == DayOfWeek::Sunday) continue;
        // An id belongs to the n-th workday after the first login, so passed workdays are counted
        // too. After a Friday login Monday is 0 and Tuesday 1; planning on that Monday skips 0 and
        // Tuesday still gets id 12441. Fifteen days can hold eleven workdays, and the eleventh is
        // dropped.
        if (i < kWorkdayPushCount && fireTime.DayOfYear() > now.DayOfYear()) {
            int text = GetRandomWorkdayPushIndex();
            SetRawInt(kLastWorkdayPushIndexKey, text);
            Plan(GetWorkdayNightPushId(i), "WorkNightPush" + std::to_string(text), fireTime);
        }
        ++i;
    }
}

void TaskNightNewPush::PlanWeekends()
{
    for (int w = 0; w < WEEK_PUSH_COUNT; ++w) {
        DateTime saturday = NextWeekday(GetTodayPushTime(), DayOfWeek::Saturday).AddDays(7 * w);
        // Saturdays count up: from 0 the four weeks get 1, 2, 3, 4, and the next planning wraps 5
        // to 1.
        int text = GetRawInt(kLastSaturdayPushIndexKey, 0) + 1;
        if (text >= 5) text = 1;
        SetRawInt(kLastSaturdayPushIndexKey, text);
        Plan(GetSaturdayNightPushId(w), "WeekendsPush" + std::to_string(text), saturday);

        DateTime sunday = NextWeekday(GetTodayPushTime(), DayOfWeek::Sunday).AddDays(7 * w);
        // Sundays count down: from 5 the weeks get 4, 3, 2, 1, and the next planning turns 0 into
        // 4.
        text = GetRawInt(kLastSundayPushIndexKey, 5) - 1;
        if (text <= 0) text = 4;
        SetRawInt(kLastSundayPushIndexKey, text);
        Plan(GetSundayNightPushId(w), "WeekendsPush" + std::to_string(text), sunday);
    }
}

void TaskNightNewPush::CheckRetain()
{
    // One time for all ids, so each is checked against the same moment.
    double now = UnixNow();
    Retain(GetFirstDayNightPushId, 3, now);
    for (int i = 0; i < kWorkdayPushCount; ++i) Retain(GetWorkdayNightPushId(i), 4, now);
    for (int w = 0; w < WEEK_PUSH_COUNT; ++w) {
        Retain(GetSaturdayNightPushId(w), 5, now);
        Retain(GetSundayNightPushId(w), 6, now);
    }
}

}  // namespace Tessary2
