/*
 * Tracks which daily puzzles are solved and builds the calendar records from that.
 * ReadMonthlyRecord turns the stored text, or the puzzles' progress when no text can be read, into
 * a month of day cells. RefreshAllChallengeRecord does so back to the earliest puzzle and must run
 * before FindMonth and the methods built on it, which see only the loaded months.
 * UpdateDataAfterGameWin changes the loaded cells in place and stores the month again. Pack and
 * Unpack define the stored form and have to change together.
 */
#include "game/data/DailyChallengeData.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/Utils.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

// Converts DayTimestamp on first use and keeps the result; MinValue marks a day not yet converted.
// A timestamp of 0 stands for no day, and MinValue is returned.
tess::DateTime Challenge::Day()
{
    if (m_day == tess::DateTime::MinValue() && DayTimestamp != 0)
        m_day = Utils::ConvertFromLocalTimestamp(DayTimestamp);
    return m_day;
}

void Challenge::SetDay(const tess::DateTime& day)
{
    m_day = day;
    DayTimestamp = int(Utils::ConvertToLocalTimestamp(day));
}

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;
using Self = DataManagerComponent::DailyChallengeData;

namespace {

constexpr int kBlockDays = 10;
constexpr int kBlockChars = 5;
// Win bits of a day's state: 4 is a win on the day itself, 2 any other finished puzzle. Either one
// counts as done.
constexpr int kWonLater = 2;
constexpr int kWonOnTheDay = 4;

SettingMgr* Store() { return SettingMgr::Instance(); }
LevelDataComponent* Catalogue() { return GameEntry::LevelData; }

tess::DateTime FirstOfMonth(const tess::DateTime& date) { return tess::DateTime(date.Year(), date.Month(), 1); }
bool SameMonth(const tess::DateTime& a, const tess::DateTime& b)
{
    return a.Year() == b.Year() && a.Month() == b.Month();
}
std::string RecordKey(int year, int month)
{
    return Self::GetSaveKey("MonthlyRecord_" + std::to_string(year) + "_" + std::to_string(month));
}
std::optional<tess::DateTime> Earliest() { return Catalogue() ? Catalogue()->EarliestChallengeDay() : std::nullopt; }
bool HasPuzzle(const tess::DateTime& day) { return Catalogue() && Catalogue()->DailyPuzzlesMap().contains(day.Date()); }

}  // namespace

std::string Self::MonthKey(const tess::DateTime& date)
{
    return std::to_string(date.Year()) + "/" + std::to_string(date.Month());
}

// Each block packs ten days at three bits a day, the first day in the lowest bits: states 4, 2 and
// then zeros give 4 + (2 << 3) = 20. Three blocks cover 30 days, and days past the end of a
// shorter month are written as 0.
std::string Self::Pack(const std::vector<int>& states)
{
    std::string text;
    for (int block = 0; block < 3; ++block) {
        int64_t value = 0;
        for (int j = 0; j < kBlockDays; ++j) {
            size_t day = size_t(block * kBlockDays + j);
            if (day < states.size()) value += int64_t(states[day] & 7) << (3 * j);
        }
        text += Utils::Int30Encode(value);
    }
    // Day 31 does not fit into the blocks and follows as a single digit, which makes the text 16
    // characters long instead of 15.
    if (states.size() == 31) text += char('0' + (states[30] & 7));
    return text;
}

// Reverses Pack: the block value 20 gives 20 & 7 = 4 for its first day and (20 >> 3) & 7 = 2 for
// its second. An empty result tells the caller to take the states from another source.
std::optional<std::vector<int>> Self::Unpack(const std::string& text, int days)
{
    // A text of another length than the writer's two is taken as no record.
    if (text.size() != 15 && text.size() != 16) return std::nullopt;
    std::vector<int> states(size_t(days), 0);
    try {
        for (int block = 0; block < 3; ++block) {
            int value = Utils::Int30Decode(text.substr(size_t(block * kBlockChars), kBlockChars));
            for (int j = 0; j < kBlockDays; ++j) {
                int day = block * kBlockDays + j;
                if (day < days) states[size_t(day)] = (value >> (3 * j)) & 7;
            }
        }
    } catch (const tess::Error&) {
        return std::nullopt;
    }
    if (text.size() == 16 && days == 31) {
        char c = text[15];
        states[30] = c >= '0' && c <= '9' ? (c - '0') & 7 : 0;
    }
    return states;
}

bool Self::IsTodayChallenge() const { return Store() && Store()->GetBool(GetSaveKey("IsTodayChallenge1"), false); }
void Self::SetIsTodayChallenge(bool value)
{
    if (auto* store = Store()) store->SetBool(GetSaveKey("IsTodayChallenge1"), value, true);
}
bool Self::IsNewTrophy() const { return Store() && Store()->GetBool(GetSaveKey("isNewTrophy"), false); }
void Self::SetIsNewTrophy(bool value)
{
    if (auto* store = Store()) store->SetBool(GetSaveKey("isNewTrophy"), value, true);
}
int Self::NewTrophyMonth() const { return Store() ? Store()->GetInt(GetSaveKey("NewTrophyMonth"), 0) : 0; }
void Self::SetNewTrophyMonth(int value)
{
    if (auto* store = Store()) store->SetInt(GetSaveKey("NewTrophyMonth"), value, true);
}

MonthlyRecordPtr Self::ReadMonthlyRecord(const tess::DateTime& date) const
{
    tess::DateTime today = tess::DateTime::Today();
    int year = date.Year(), month = date.Month();
    int days = tess::DateTime::DaysInMonth(year, month);
    tess::DateTime reference = SameMonth(date, today) ? today : tess::DateTime(year, month, days);
    year = reference.Year();
    month = reference.Month();

    std::optional<std::vector<int>> states;
    if (auto* store = Store()) {
        std::string text = store->GetString(RecordKey(year, month), "");
        if (!text.empty()) {
            states = Unpack(text, days);
            if (!states)
                tess::Log::Warn("DailyChallengeData: the record of {}/{} is unreadable; finished puzzles count", year,
                                month);
        }
    }
    // Reached with no store, no stored text or unreadable text. A puzzle with a progress of at
    // least 1 then gets state 2, not 4, so IsNowDone stays false for it.
    if (!states) {
        states.emplace(size_t(days), 0);
        for (int d = 1; d <= days; ++d) {
            tess::DateTime day(year, month, d);
            auto* catalogue = Catalogue();
            if (!catalogue) continue;
            auto it = catalogue->DailyPuzzlesMap().find(day);
            if (it != catalogue->DailyPuzzlesMap().end() && it->second->Progress() >= 1)
                (*states)[size_t(d - 1)] = kWonLater;
        }
    }

    auto record = std::make_shared<MonthlyRecord>();
    auto earliest = Earliest();
    for (int d = 1; d <= days; ++d) {
        tess::DateTime day(year, month, d);
        int s = (*states)[size_t(d - 1)];
        auto cell = std::make_shared<DailyRecord>();
        cell->Day = day;
        cell->Challenges = std::make_shared<Challenge>();
        cell->Challenges->Type = 2;
        cell->Challenges->SetDay(day);
        // The mask 6 takes both win bits: state 2 gives done only, 4 gives done and done on the
        // day, and 0 gives neither.
        cell->Challenges->IsDone = (s & 6) != 0;
        cell->Challenges->IsNowDone = (s & kWonOnTheDay) != 0;
        if (cell->Challenges->IsDone) ++record->DoneCount;
        if (day > today || (earliest && day < *earliest))
            cell->DayType = EnumDayType::Locked;
        else if (day == today)
            cell->DayType = EnumDayType::Selected;
        else
            cell->DayType = EnumDayType::Opened;
        record->DailyRecords.push_back(cell);
    }
    // Weeks start on Sunday; the empty test opens the first week of a month that begins on another
    // day. The weeks share their cells with DailyRecords, so a change to a cell shows in both.
    for (auto& cell : record->DailyRecords) {
        if (record->WeeklyRecords.empty() || cell->Day.GetDayOfWeek() == tess::DayOfWeek::Sunday) {
            WeeklyRecord week;
            week.WeekOfMonth = int(record->WeeklyRecords.size()) + 1;
            record->WeeklyRecords.push_back(std::move(week));
        }
        record->WeeklyRecords.back().DailyRecords.push_back(cell);
    }
    auto filler = [](const tess::DateTime& day) {
        auto cell = std::make_shared<DailyRecord>();
        cell->Day = day;
        return cell;
    };
    auto& first = record->WeeklyRecords.front().DailyRecords;
    // A month that starts on a Wednesday has 4 days in its first week, so 3 fillers go in front.
    // Each is inserted at the beginning, first Tuesday, then Monday, then Sunday, which leaves the
    // dates ascending.
    int missing = 7 - int(first.size());
    record->FirstWeekNoneDay = std::max(missing, 0);
    for (int i = 1; i <= missing; ++i)
        first.insert(first.begin(), filler(record->DailyRecords.front()->Day.AddDays(-i)));
    auto& last = record->WeeklyRecords.back().DailyRecords;
    // Completes the last week with the first days of the next month, so AllDailyRecords consists
    // of whole weeks. Fillers go into the weeks only, and DailyRecords[d - 1] is still day d.
    for (int i = 1; last.size() < 7; ++i) last.push_back(filler(record->DailyRecords.back()->Day.AddDays(i)));
    for (auto& week : record->WeeklyRecords)
        record->AllDailyRecords.insert(record->AllDailyRecords.end(), week.DailyRecords.begin(),
                                       week.DailyRecords.end());
    record->MonthDay = record->DailyRecords.front()->Day;
    return record;
}

void Self::RefreshAllChallengeRecord()
{
    m_yearlyRecords.clear();
    m_monthlyRecords.clear();
    auto earliest = Earliest();
    if (!earliest) return;
    tess::DateTime stop = FirstOfMonth(*earliest);
    // Walks from the current month back to the month of the earliest puzzle. Both containers get
    // the same record, so a later win shows in each.
    for (tess::DateTime month = FirstOfMonth(tess::DateTime::Today()); month >= stop; month = month.AddMonths(-1)) {
        auto record = ReadMonthlyRecord(month);
        m_monthlyRecords[MonthKey(month)] = record;
        auto year = std::find_if(m_yearlyRecords.begin(), m_yearlyRecords.end(),
                                 [&](auto& y) { return y.Year == month.Year(); });
        if (year == m_yearlyRecords.end()) {
            m_yearlyRecords.push_back(YearlyRecord{month.Year(), {}});
            year = m_yearlyRecords.end() - 1;
        }
        year->MonthlyRecords[size_t(month.Month() - 1)] = record;
    }
    std::reverse(m_yearlyRecords.begin(), m_yearlyRecords.end());
    // Fills months the walk did not reach: with today in May 2024 and the earliest puzzle on 10
    // March 2024, it adds June to December and leaves January and February null. These records are
    // not in m_monthlyRecords, so FindMonth does not return them.
    for (auto& year : m_yearlyRecords)
        for (int m = 1; m <= 12; ++m) {
            tess::DateTime first(year.Year, m, 1);
            if (!year.MonthlyRecords[size_t(m - 1)] && first >= *earliest)
                year.MonthlyRecords[size_t(m - 1)] = ReadMonthlyRecord(first);
        }
}

MonthlyRecordPtr Self::FindMonth(const tess::DateTime& date) const
{
    auto it = m_monthlyRecords.find(MonthKey(date));
    return it == m_monthlyRecords.end() ? nullptr : it->second;
}

void Self::UpdateDataAfterGameWin(const tess::DateTime& date)
{
    auto month = FindMonth(date);
    if (!month || date.Day() < 1 || date.Day() > int(month->DailyRecords.size())) return;
    auto& challenge = *month->DailyRecords[size_t(date.Day() - 1)]->Challenges;
    // Winning a solved day again changes no record; it only clears the new-trophy flag.
    if (challenge.IsDone) {
        SetIsNewTrophy(false);
        return;
    }
    challenge.IsDone = true;
    if (challenge.Day().Date() == tess::DateTime::Today()) {
        challenge.IsNowDone = true;
        SetIsTodayChallenge(true);
    }
    std::vector<int> states;
    month->DoneCount = 0;
    // The month is stored as one text, so all its days are packed again. The on-the-day state is
    // tested first, because such a challenge is marked done as well.
    for (auto& cell : month->DailyRecords) {
        auto& c = *cell->Challenges;
        states.push_back(c.IsNowDone ? kWonOnTheDay : c.IsDone ? kWonLater : 0);
        if (c.IsDone) ++month->DoneCount;
    }
    tess::DateTime day = challenge.Day();
    if (auto* store = Store()) store->SetString(RecordKey(day.Year(), day.Month()), Pack(states), true);
    if (month->IsAllDone()) {
        SetIsNewTrophy(true);
        SetNewTrophyMonth(month->MonthDay.Month());
    }
}

DailyRecordPtr Self::GetNextDailyRecord(const tess::DateTime& date) const
{
    tess::DateTime today = tess::DateTime::Today();
    auto candidate = [](const DailyRecordPtr& cell) { return !cell->IsDone() && HasPuzzle(cell->Day); };
    auto latestOnOrBefore = [&](const MonthlyRecordPtr& month, const tess::DateTime& limit) -> DailyRecordPtr {
        for (auto it = month->DailyRecords.rbegin(); it != month->DailyRecords.rend(); ++it)
            if ((*it)->Day <= limit && candidate(*it)) return *it;
        return nullptr;
    };
    if (SameMonth(date, today)) {
        if (auto month = FindMonth(date))
            if (auto found = latestOnOrBefore(month, today)) return found;
    } else if (auto month = FindMonth(date)) {
        // For the 15th of another month the search runs from the 14th down to the 1st, then from
        // the 16th to the end, so the given day itself is passed over.
        if (auto found = latestOnOrBefore(month, date.Date().AddDays(-1))) return found;
        for (auto& cell : month->DailyRecords)
            if (cell->Day > date.Date() && candidate(cell)) return cell;
    }
    auto earliest = Earliest();
    for (tess::DateTime day = date.AddMonths(-1); earliest && day.Date() >= *earliest; day = day.AddMonths(-1)) {
        auto month = FindMonth(day);
        if (!month) break;
        if (auto found = latestOnOrBefore(month, tess::DateTime::MaxValue())) return found;
    }
    return nullptr;
}

MonthlyRecordPtr Self::GetPreIncompleteMonth(const tess::DateTime& date) const
{
    std::vector<MonthlyRecordPtr> months;
    for (auto& [key, month] : m_monthlyRecords) months.push_back(month);
    // Sorted by date, newest first, because the keys have no zero padding: as text, 2024/10 comes
    // before 2024/9.
    std::sort(months.begin(), months.end(), [](auto& a, auto& b) { return a->MonthDay > b->MonthDay; });
    // MonthDay is the first of its month, so a date of 15 May still admits May itself, while 1 May
    // starts the search at April.
    for (auto& month : months)
        if (month->MonthDay < date && !month->IsAllDone()) return month;
    return nullptr;
}

int Self::GetAllChallengeTrophiesCount() const
{
    return int(std::count_if(m_monthlyRecords.begin(), m_monthlyRecords.end(),
                             [](auto& entry) { return entry.second->IsAllDone(); }));
}

int Self::GetChallengePassCount(const tess::DateTime& date) const
{
    auto month = FindMonth(date);
    return month ? month->DoneCount : 0;
}

// Asks the catalogue and not the loaded records, so it needs no refresh. Days after today are left
// out, and a future month gives 0.
int Self::GetChallengeUpdatedCount(const tess::DateTime& date) const
{
    tess::DateTime today = tess::DateTime::Today();
    int count = 0;
    int days = tess::DateTime::DaysInMonth(date.Year(), date.Month());
    for (int d = 1; d <= days; ++d) {
        tess::DateTime day(date.Year(), date.Month(), d);
        if (day <= today && HasPuzzle(day)) ++count;
    }
    return count;
}

}  // namespace Tessary2
