// The daily challenge: which challenge days the player has won, and whether on the very day, kept
// as one packed text per month ("DailyChallenge_MonthlyRecord_<year>_<month>", backed up); the
// calendar of years, months, weeks and days built from it; the next day to offer; and the new-trophy
// flag raised when a win completes a month.
//
// Packed month: each day has a 3-bit state (0 not won, 2 won later, 4 won on the day). Days
// 10k+1 .. 10k+10 form block k (day 10k+1 in the lowest three bits), written as five characters of
// the day-record codec; a 31-day month adds the decimal state of day 31 as a 16th character.
#pragma once

#include "engine/core/DateTime.h"
#include "game/data/DataManagerComponent.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

enum class EnumDayType : int { None = 0, Opened = 1, Selected = 2, Locked = 3 };

class Challenge {
public:
    int DayTimestamp = 0;  // local timestamp of the day
    int Type = 2;
    bool IsDone = false;
    bool IsNowDone = false;
    tess::DateTime Day();
    void SetDay(const tess::DateTime& day);

private:
    tess::DateTime m_day;
};

class DailyRecord {
public:
    tess::DateTime Day;
    EnumDayType DayType = EnumDayType::None;
    std::shared_ptr<Challenge> Challenges;  // none in filler cells
    bool IsDone() const { return Challenges && Challenges->IsDone; }
};
using DailyRecordPtr = std::shared_ptr<DailyRecord>;

class WeeklyRecord {
public:
    int WeekOfMonth = 1;
    std::vector<DailyRecordPtr> DailyRecords;
};

class MonthlyRecord {
public:
    int FirstWeekNoneDay = 0;
    tess::DateTime MonthDay;  // the first day
    std::vector<WeeklyRecord> WeeklyRecords;
    std::vector<DailyRecordPtr> AllDailyRecords;  // every cell, a multiple of 7
    std::vector<DailyRecordPtr> DailyRecords;     // the real days
    int DoneCount = 0;
    bool IsAllDone() const { return DoneCount == int(DailyRecords.size()); }
};
using MonthlyRecordPtr = std::shared_ptr<MonthlyRecord>;

class YearlyRecord {
public:
    int Year = 0;
    std::array<MonthlyRecordPtr, 12> MonthlyRecords;  // index month - 1
};

namespace Tessary2 {

class DataManagerComponent::DailyChallengeData {
public:
    static constexpr const char* kPrefix = "DailyChallenge_";

    static std::string GetSaveKey(const std::string& name) { return kPrefix + name; }
    static std::string MonthKey(const tess::DateTime& date);
    // The packed text of the day states 1..D (`states[d - 1]`).
    static std::string Pack(const std::vector<int>& states);
    // Day states of a month of `days` days; nothing when the text has another length.
    static std::optional<std::vector<int>> Unpack(const std::string& text, int days);

    bool IsTodayChallenge() const;
    void SetIsTodayChallenge(bool value);
    bool IsNewTrophy() const;
    void SetIsNewTrophy(bool value);
    int NewTrophyMonth() const;
    void SetNewTrophyMonth(int value);

    void RefreshAllChallengeRecord();
    MonthlyRecordPtr ReadMonthlyRecord(const tess::DateTime& date) const;
    void UpdateDataAfterGameWin(const tess::DateTime& date);
    DailyRecordPtr GetNextDailyRecord(const tess::DateTime& date) const;
    MonthlyRecordPtr GetPreIncompleteMonth(const tess::DateTime& date) const;
    int GetAllChallengeTrophiesCount() const;
    int GetChallengePassCount(const tess::DateTime& date) const;
    int GetChallengeUpdatedCount(const tess::DateTime& date) const;
    void OnNewDay() { SetIsTodayChallenge(false); }

    const std::vector<YearlyRecord>& YearlyRecords() const { return m_yearlyRecords; }
    const tsl::ordered_map<std::string, MonthlyRecordPtr>& MonthlyRecords() const { return m_monthlyRecords; }

private:
    MonthlyRecordPtr FindMonth(const tess::DateTime& date) const;

    std::vector<YearlyRecord> m_yearlyRecords;
    tsl::ordered_map<std::string, MonthlyRecordPtr> m_monthlyRecords;
};

}  // namespace Tessary2
