// The forms around the daily challenge's monthly trophies: the whole calendar, every year as a
// block of small months (1105; a tap shows that month in the daily tab), the trophy room with
// every month's trophy two to a row, newest first (1106), and one trophy shown large (3022),
// opened with a new trophy by the popup tasks or from the room.
//
// Layouts: the calendar's "List" (templates "HalfYear", "FullYear", each with "Year" and the
// month items "Month0" .. "Month11", each with "Name", "Days" and its day template); the room's
// "List" (template "TrophyRow" with "Item0", "Item1": "Trophy", "Effects", "Progress", "Month");
// the trophy form's "Title", "Trophy", "Shine", "Caption", "Close" (and see the form's own note).
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/data/DailyChallengeData.h"
#include "game/foundation/VexoFormEx.h"
#include "game/menus/daily/CalendarDays.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tess {
class KeyframePlayer;
class RecyclingList;
class RawImage;
class Text;
class Node;
class Button;
}  // namespace tess

class MonthlyRecord;
class DailyRecord;
class YearlyRecord;

namespace Tessary2 {

class UIChallengeCalendarDailyItem final : public tess::Component {
public:
    void SetData(std::shared_ptr<DailyRecord> record);
    void RefreshUI();

protected:
    void OnCreate() override;

private:
    CalendarDayLook m_look;
    std::shared_ptr<DailyRecord> m_dailyRecord;
};

class UIChallengeCalendarMonthlyItem final : public tess::Component {
public:
    void SetData(std::shared_ptr<MonthlyRecord> record, std::function<void(tess::DateTime)> onClick);
    void OnClickMain();

protected:
    void OnCreate() override;

private:
    tess::Text* m_textName = nullptr;  // children: live as long as the item
    tess::Node* m_days = nullptr;
    tess::Node* m_dayTemplate = nullptr;
    tess::Button* m_button = nullptr;
    std::vector<UIChallengeCalendarDailyItem*> m_dayItems;
    std::shared_ptr<MonthlyRecord> m_monthlyRecord;
    std::function<void(tess::DateTime)> m_onClickAction;
};

// The half-year cell shows only the months that exist; the full-year cell shows all twelve.
class UIChallengeCalendarYearlyCell final : public tess::Component {
public:
    void SetData(const YearlyRecord& record, bool onlyExisting, std::function<void(tess::DateTime)> onClick);

protected:
    void OnCreate() override;

private:
    tess::Text* m_year = nullptr;  // children: live as long as the cell
    std::vector<UIChallengeCalendarMonthlyItem*> m_months;
};

class UIChallengeCalendarForm final : public VexoFormEx {
public:
    static constexpr float kHalfYearHeight = 846, kFullYearHeight = 1567;
    static constexpr int kMonthsInYear = 12, kHalfYearMonths = 6;
    void OnClickJumpToMonth(tess::DateTime date);
    int RowCount() const { return static_cast<int>(m_yearlyRecordList.size()); }
    // The year of that row is drawn with only its existing months.
    bool IsHalfYear(int row) const;
    // A year of at most six months, whichever year it is, takes the half-year cell.
    static bool IsHalfYear(const YearlyRecord& year);
    // What the year's month items show, item by item: the half-year cell's items take the existing
    // months in order; the full-year cell's item i takes month i + 1, empty (and so hidden) where
    // that month is missing.
    static std::vector<std::shared_ptr<MonthlyRecord>> MonthsShown(const YearlyRecord& year, bool halfYear);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;

private:
    tess::RecyclingList* m_list = nullptr;  // a child: lives as long as the form
    std::vector<YearlyRecord> m_yearlyRecordList;
};

class UIChallengeTrophyItem final : public tess::Component {
public:
    void SetData(std::shared_ptr<MonthlyRecord> record, std::function<void(std::shared_ptr<MonthlyRecord>)> onClick);
    void ResetUI() { GetNode().SetActive(false); }
    void OnClickMain();
    const std::shared_ptr<MonthlyRecord>& Record() const { return m_monthlyRecord; }

protected:
    void OnCreate() override;

private:
    tess::Task<> LoadTrophyTexture(int month);

    tess::RawImage* m_trophy = nullptr;  // children: live as long as the item
    tess::Node* m_effects = nullptr;
    tess::Text* m_progress = nullptr;
    tess::Text* m_month = nullptr;
    std::shared_ptr<MonthlyRecord> m_monthlyRecord;
    std::function<void(std::shared_ptr<MonthlyRecord>)> m_onClickAction;
    // The picture load of the month shown; a recycled item drops the earlier month's.
    std::optional<tess::CancellationSource> m_trophyLoad;
};

class UIChallengeTrophlesRoomForm final : public VexoFormEx {
public:
    static constexpr float kRowHeight = 610;
    void OnClickTrophyCell(std::shared_ptr<MonthlyRecord> record);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;

private:
    tess::RecyclingList* m_list = nullptr;  // a child: lives as long as the form
    std::vector<std::vector<std::shared_ptr<MonthlyRecord>>> m_trophyList;
};

// The trophy's stage plays one of two timelines from its start at each opening: the claim of a
// new trophy (light bursting, the cup dropping in, confetti) or the calmer showing of one won
// before. Closing plays the animator's state "GetTrophy_1" and closes when it ends.
//
// Layout: "Content" carries the animator; "Stage" below it the timeline player; the mask "Shine"
// takes the trophy's picture so that the light sweeping across it keeps to the cup's shape.
class UIChallengeTrophlesForm final : public VexoFormEx {
public:
    static constexpr int kNewLockMs = 1500, kOpenLockMs = 800, kCloseMs = 280;
    static constexpr int kTrophyGetSound = 10034;
    static constexpr const char* kGetTimeline = "GetTrophy";
    static constexpr const char* kShowTimeline = "ShowTrophy";
    static constexpr const char* kCloseState = "GetTrophy_1";
    void OnClickClose();
    bool Locked() const { return m_bIsAnimPlaying; }
    tess::KeyframePlayer* Animator() const { return m_animator; }
    tess::KeyframePlayer* Timeline() const { return m_timeline; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return !m_bIsAnimPlaying; }
    void CloseByAndroidBack() override { PlayCloseAnimation().Detach(); }

private:
    tess::Task<> OpenLock(int ms, tess::CancellationToken opening);
    tess::Task<> LoadTrophyTexture(int month, tess::CancellationToken opening);
    tess::Task<> PlayCloseAnimation();
    void PlayTimeline(const char* timeline);

    tess::Text* m_title = nullptr;  // children: live as long as the form
    tess::Text* m_caption = nullptr;
    tess::RawImage* m_trophy = nullptr;
    tess::RawImage* m_mask = nullptr;
    tess::KeyframePlayer* m_animator = nullptr;
    tess::KeyframePlayer* m_timeline = nullptr;
    bool m_bIsAnimPlaying = false;
    bool m_bIsNewGet = false;
    // Ends with the opening: an earlier opening's picture, lock or close never reach a later one.
    std::optional<tess::CancellationSource> m_opening;
};

}  // namespace Tessary2
