// The forms around the daily challenge's monthly trophies: the whole calendar, every year as a
// block of small months (1105; a tap shows that month in the daily tab), the trophy room with
// every month's trophy two to a row, newest first (1106), and one trophy shown large (3022),
// opened with a new trophy by the popup tasks or from the room.
//
// Layouts: the calendar's "List" (templates "HalfYear", "FullYear", each with "Year" and the
// month items "Month0" .. "Month11", each with "Name", "Days" and its day template); the room's
// "List" (template "TrophyRow" with "Item0", "Item1": "Trophy", "Effects", "Progress", "Month");
// the trophy form's "Title", "Trophy", "Mask", "Caption", "Close".
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/data/DailyChallengeData.h"
#include "game/foundation/VexoFormEx.h"
#include "game/menus/daily/CalendarDays.h"

#include <functional>
#include <memory>
#include <vector>

namespace tess {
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
    // The year is drawn with only its existing months.
    bool IsHalfYear(int row) const;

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

class UIChallengeTrophlesForm final : public VexoFormEx {
public:
    static constexpr int kNewLockMs = 1500, kOpenLockMs = 800, kCloseMs = 280;
    static constexpr int kTrophyGetSound = 10034;
    void OnClickClose();
    bool Locked() const { return m_bIsAnimPlaying; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return !m_bIsAnimPlaying; }
    void CloseByAndroidBack() override { PlayCloseAnimation().Detach(); }

private:
    tess::Task<> OpenLock(int ms);
    tess::Task<> LoadTrophyTexture(int month);
    tess::Task<> PlayCloseAnimation();

    tess::Text* m_title = nullptr;  // children: live as long as the form
    tess::Text* m_caption = nullptr;
    tess::RawImage* m_trophy = nullptr;
    tess::RawImage* m_mask = nullptr;
    bool m_bIsAnimPlaying = false;
    bool m_bIsNewGet = false;
};

}  // namespace Tessary2
