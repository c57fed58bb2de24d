// The list form of the daily tab, the alternative to the month calendar: today's puzzle as a
// large card, then every earlier daily puzzle by month, newest first, each month under a header
// with its name, year and puzzles done that folds and unfolds it.
//
// Layout: "List" (templates "TodayCard", "MonthHeader", "LevelRow") and "JumpToTop". The card has
// "Title", "Date", "Play", "Finished", "Progress" (with "Fill", "Text"), "Icon" and "Loading"; the
// header "Label", "Arrow" and its button.
#pragma once

#include "engine/scene/Component.h"
#include "game/menus/MenuKit.h"
#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tess {
class RecyclingList;
class Text;
class Node;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class UILevelIconImage;

class UIDailyTodayCell final : public tess::Component {
public:
    void SetDatas();
    void RefreshCellView();
    void OnClickPlay();

protected:
    void OnCreate() override;

private:
    UILevelIconImage* m_icon = nullptr;  // children: live as long as the cell
    std::shared_ptr<LevelData> m_levelData;
};

class UIDailyMonthCell final : public tess::Component {
public:
    void SetDatas(const std::string& monthKey, int cellIndex, int dataIndex, std::function<void(int, int)> onClick);
    void RefreshCellView();
    void OnClickPlay();

protected:
    void OnCreate() override;

private:
    tess::Text* m_label = nullptr;  // children: live as long as the cell
    tess::Node* m_arrow = nullptr;
    int m_iCellIndex = 0;
    int m_iDataIndex = 0;
    std::function<void(int, int)> m_onClickAction;
    std::string m_sMonthKey;
};

class UIDailyViewPart final : public UIBaseViewPart {
public:
    static constexpr float kTodayHeight = 496, kHeaderHeight = 134, kRowHeight = 486;
    // A row: the card's placeholder (empty), a month key, or one or two puzzles.
    using Row = std::variant<std::monostate, std::string, std::vector<std::shared_ptr<LevelData>>>;

    void OnInit() override;
    void OnOpen() override;
    void OnResume() override;
    void Show(bool isShow) override;
    void OnClose() override;
    bool LoadLevelDatas();
    void OnClickMonthFold(int cellIndex, int dataIndex);
    const std::vector<Row>& Rows() const { return m_levelList; }

private:
    void OnUpdatePuzzleLevels(tess::Object*, tess::GameEventArgs&) { LoadLevelDatas(); }
    void Bind(tess::Node& cell, int index);

    tess::RecyclingList* m_list = nullptr;  // a child: lives as long as the view
    MenuKit::JumpToTop m_jumpToTop;
    std::vector<Row> m_levelList;
    bool m_built = false;
    bool m_lastIsShow = false;
    bool m_subscribed = false;
};

}  // namespace Tessary2
