// Tab 1 of the main page, the month calendar of the daily challenge: a carousel of month pages
// from the first challenge month to this one, each with its days in week rows, the days done and
// the month's trophy, lit once every day is done; under it the chosen month's puzzles as rows of
// two tiles. Tapping an open day opens level selection for that day's puzzle, the trophy opens
// the trophy room, and the calendar button the whole challenge calendar.
//
// Layout: "Calendar" (a `UIDailyCalendarPart` with "Carousel", a `ScrollSnapLoop` whose content
// is a grid of one row, and the page template
// "Templates/MonthPage"), "Title", "List" (template "LevelRow"), "JumpToCurrent", "CalendarButton",
// "JumpToTop". A page has "Trophy", "Effects", "Progress" (with "Text", "Fill"), "TrophyButton",
// "Month", "Days" (the day cells, made from "Templates/DayCell").
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/menus/MenuKit.h"
#include "game/menus/UIBaseViewPart.h"
#include "game/menus/daily/CalendarDays.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ScrollSnapLoop;

namespace tess {
class GridLayoutGroup;
class RecyclingList;
class RectMask;
class RawImage;
class Text;
class Image;
class Button;
class Node;
class GridLayoutGroup;
class GameEventArgs;
}  // namespace tess

class MonthlyRecord;
class DailyRecord;
class NestedOuterScrollRect;

namespace Tessary2 {

class LevelData;

class UIDailyCalendarDayItem final : public tess::Component {
public:
    void SetData(std::shared_ptr<DailyRecord> record);
    void RefreshRecord();
    void OnClick();
    const std::shared_ptr<DailyRecord>& Record() const { return m_dailyRecord; }

protected:
    void OnCreate() override;

private:
    void Bind();
    tess::Task<> OpenSelectLevelForm(std::shared_ptr<LevelData> level);

    CalendarDayLook m_look;
    tess::Button* m_button = nullptr;  // on the cell: lives as long as it
    std::shared_ptr<DailyRecord> m_dailyRecord;
};

class UIDailyCalendarItem final : public tess::Component {
public:
    static constexpr glm::vec4 kGreyTrophy{0.6f, 0.6f, 0.6f, 1};
    void SetData(std::shared_ptr<MonthlyRecord> record);
    void RefreshRecord();
    void LoadTrophyTexture();
    void ShowContent(bool show);
    void OnClickTrophy();
    // Test mode: finishes the month's open days before today, all but its last day.
    void OnClickDebug();
    const std::shared_ptr<MonthlyRecord>& Record() const { return m_monthlyRecord; }
    bool TrophyLit() const;

protected:
    void OnCreate() override;

private:
    void ShowProgress();

    tess::Node* m_content = nullptr;  // children: live as long as the page
    tess::Node* m_days = nullptr;
    tess::Node* m_dayTemplate = nullptr;
    tess::RawImage* m_trophy = nullptr;
    tess::Node* m_effects = nullptr;
    tess::Text* m_progressText = nullptr;
    tess::Image* m_progressFill = nullptr;
    tess::Text* m_monthText = nullptr;
    tess::Node* m_debugButton = nullptr;
    std::vector<UIDailyCalendarDayItem*> m_dayItems;
    std::shared_ptr<MonthlyRecord> m_monthlyRecord;
    bool m_bIsLoadedTrophyTexture = false;
};

class UIDailyCalendarPart final : public tess::Component {
public:
    void SetData(std::function<void(tess::DateTime)> onSelectedMonthly);
    void RefreshCalendar();
    void JumpToMonthly(tess::DateTime date, bool isImmediately);
    void OnSelectedEvent(int newIndex);
    // A drag carries the page at `newIndex` to the middle: it and its neighbours draw.
    void OnBeforeSelectedEvent(int newIndex);
    int SelectedIndex() const { return m_iSelectCalendarIndex; }
    const std::vector<UIDailyCalendarItem*>& Pages() const { return m_dailyCalendarItems; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void Build(int selected);
    // The pages take the canvas's width again (a resized window), the page shown staying.
    void FitPages();
    // Pages within reach of `index` draw, the rest not; `announce`: the month is the one chosen.
    void ShowAround(int index, bool announce);
    std::vector<std::shared_ptr<MonthlyRecord>> ReadRecords() const;

    ScrollSnapLoop* m_carousel = nullptr;  // children: live as long as the part
    tess::GridLayoutGroup* m_grid = nullptr;
    tess::Node* m_pageTemplate = nullptr;
    std::vector<std::shared_ptr<MonthlyRecord>> m_monthlyRecords;  // oldest first
    std::function<void(tess::DateTime)> m_onSelectedMonthly;
    std::vector<UIDailyCalendarItem*> m_dailyCalendarItems;
    int m_iSelectCalendarIndex = -1;
    bool m_building = false;
};

class UINewDailyViewPart final : public UIBaseViewPart {
public:
    static constexpr float kRowHeight = 486;

    void OnInit() override;
    void OnOpen() override;
    void OnResume() override;
    void Show(bool isShow) override;
    void OnClose() override;

    bool LoadMonthlyLevelData(tess::DateTime date);
    void OnSelectedMonthly(tess::DateTime date);
    void JumpToMonth(tess::DateTime date, bool isImmediately);
    void OnClickCalendar();
    void OnClickJumpToCurrentMonth();
    UIDailyCalendarPart* Calendar() const { return m_calendar; }
    int RowCount() const { return static_cast<int>(m_levelList.size()); }

private:
    void OnUpdatePuzzleLevels(tess::Object*, tess::GameEventArgs&);
    void OnDailyViewJumpToMonthEvent(tess::Object*, tess::GameEventArgs&);
    void ShowJumpToCurrent(tess::DateTime date);
    void SetTitle(tess::DateTime date);

    void OuterToTop(float delay, float seconds);

    static constexpr float kPageExtra = 380;  // the page is this much taller than the view

    UIDailyCalendarPart* m_calendar = nullptr;  // children: live as long as the view
    NestedOuterScrollRect* m_page = nullptr;
    tess::RecyclingList* m_list = nullptr;
    tess::RectMask* m_mask = nullptr;
    tess::Text* m_title = nullptr;
    tess::Node* m_buttonJumpToCurrent = nullptr;
    MenuKit::JumpToTop m_jumpToTop;
    std::vector<std::vector<std::shared_ptr<LevelData>>> m_levelList;
    bool m_built = false;
    bool m_lastIsShow = false;
    bool m_subscribed = false;
    tess::DateTime m_selectedDateTime;
    tess::DateTime m_lastSelectedDateTime;
};

}  // namespace Tessary2
