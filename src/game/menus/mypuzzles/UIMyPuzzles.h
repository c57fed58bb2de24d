// Tab 3 of the main page, the player's own pictures: a strip of toggles over four lists, the
// unlocked collections, the completed pictures, those marked to play later and those in progress.
// While shown it counts how long the player looks at the in-progress and completed lists and
// reports the visit when the tab is left.
//
// Layout: "Toggles" (a horizontal scroll area) with "Strip/Toggle0" .. "Toggle3" (each with
// "Selected" and "Label"), "Children/Collections",
// "Children/Completed", "Children/PlayLater", "Children/InProgress" (each a list with "List",
// "Empty" with its "Skip" button and "JumpToTop"; templates "Header" and "LevelRow" or
// "CollectionRow").
#pragma once

#include "engine/scene/Component.h"
#include "game/menus/MenuKit.h"
#include "game/menus/UIBaseViewPart.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class RecyclingList;
class ScrollView;
class Text;
class Node;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class CollectionData;
enum class EnumLevelCellType : int;

// A one-number row: the count over a list.
class UICountItem final : public tess::Component {
public:
    void SetData(int count);

private:
    int m_iCount = 0;
};

// What the four lists share: the list, its empty view, its header and the jump-to-top button.
class UIMyPuzzlesChildPart : public UIBaseViewPart {
public:
    static constexpr float kHeaderHeight = 80, kLevelRowHeight = 486, kCollectionRowHeight = 474;

    void OnInit() override;
    void OnOpen() override {}
    void Show(bool isShow) override;
    void OnClose() override;
    virtual void UpdateLevelList() = 0;
    int LevelCount() const { return m_iLevelCount; }
    int RowCount() const;

protected:
    virtual void Subscribe() = 0;
    virtual void Unsubscribe() = 0;
    virtual void Bind(tess::Node& cell, int index) = 0;
    virtual bool IsCollections() const { return false; }
    void OnClickSkipOtherView();
    void ShowList(bool shown);
    void RefreshVisible();
    void OnRefreshLevelScrollState(tess::Object*, tess::GameEventArgs&);

    tess::RecyclingList* m_list = nullptr;  // children: live as long as the part
    tess::Node* m_emptyView = nullptr;
    MenuKit::JumpToTop m_jumpToTop;
    std::optional<std::vector<std::vector<std::shared_ptr<LevelData>>>> m_levelList;
    std::optional<std::vector<std::shared_ptr<CollectionData>>> m_collectionDataList;
    int m_iLevelCount = 0;
    bool m_subscribed = false;
};

// The three picture lists: their source of names, their tile kind and their events.
class UIMyPuzzlesPictureChild : public UIMyPuzzlesChildPart {
public:
    void UpdateLevelList() override;

protected:
    virtual std::vector<std::string> SourceNames() const = 0;
    virtual bool Keep(const LevelData&) const { return true; }
    virtual EnumLevelCellType CellType() const = 0;
    virtual const char* CategoryName() const = 0;
    void Bind(tess::Node& cell, int index) override;
    void Subscribe() override;
    void Unsubscribe() override;
    void OnLevelsChanged(tess::Object*, tess::GameEventArgs&) { UpdateLevelList(); }
};

class UIMyPuzzlesChildPartCollections final : public UIMyPuzzlesChildPart {
public:
    void UpdateLevelList() override;
    void OnResume() override { RefreshVisible(); }

protected:
    bool IsCollections() const override { return true; }
    void Bind(tess::Node& cell, int index) override;
    void Subscribe() override;
    void Unsubscribe() override;
    void OnLevelsChanged(tess::Object*, tess::GameEventArgs&) { UpdateLevelList(); }
};

class UIMyPuzzlesChildPartCompletedPart final : public UIMyPuzzlesPictureChild {
protected:
    std::vector<std::string> SourceNames() const override;
    EnumLevelCellType CellType() const override;
    const char* CategoryName() const override { return "complete"; }
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnFrameChanged(tess::Object*, tess::GameEventArgs&) { RefreshVisible(); }
};

class UIMyPuzzlesChildPartPlayLater final : public UIMyPuzzlesPictureChild {
public:
    // Shown with its list ready, it offers the play-later guide once to a player past two wins.
    void Show(bool isShow) override;

protected:
    std::vector<std::string> SourceNames() const override;
    bool Keep(const LevelData& level) const override;
    EnumLevelCellType CellType() const override;
    const char* CategoryName() const override { return "play_later"; }
    void Subscribe() override;
    void Unsubscribe() override;
};

class UIMyPuzzlesChildPartInProgress final : public UIMyPuzzlesPictureChild {
protected:
    std::vector<std::string> SourceNames() const override;
    EnumLevelCellType CellType() const override;
    const char* CategoryName() const override { return "in_progress"; }
};

class UIMyPuzzlesViewPart final : public UIBaseViewPart {
public:
    static constexpr int kChildren = 4;
    static constexpr int kCompleted = 1, kPlayLater = 2, kInProgress = 3;

    void OnInit() override;
    void OnOpen() override;
    void OnResume() override;
    void OnPause() override;
    void Show(bool isShow) override;
    void OnClose() override;
    void OnClickToggleButton(int index);
    // Each toggle's label as wide as its text in its own font, and never narrower than 200.
    void UpdateTopButtonSize();
    void OnClickSetting();
    void OnClickAwardRoom();
    // The settings button's dot: unread messages from customer service.
    void RefreshRedDot();
    int SelectedIndex() const { return m_iSelectedIndex; }
    UIMyPuzzlesChildPart* Child(int index) const
    {
        return index < int(m_viewParts.size()) ? m_viewParts[index] : nullptr;
    }

protected:
    // The time shown counts while the tab is active in the scene, by the game's clock.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Adds the game time since the last count to the durations of the tab and its selected
    // toggle, while it is counting.
    void CountShownTime();
    void OnCustomerServiceUnread(tess::Object*, tess::GameEventArgs&) { RefreshRedDot(); }

    tess::Node* m_goSettingRedDot = nullptr;  // children: live as long as the tab
    tess::ScrollView* m_toggleStrip = nullptr;
    std::vector<tess::Node*> m_toggleButtons;
    std::vector<tess::Node*> m_toggleButtonSelectedBoxs;
    std::vector<UIMyPuzzlesChildPart*> m_viewParts;
    std::vector<tess::Text*> m_toggleButtonTexts;
    bool m_lastIsShow = false;
    int m_iSelectedIndex = 0;
    float m_fTotalDuration = 0, m_fContinueDuration = 0, m_fCompletedDuration = 0;
    double m_countedAt = 0;   // game time of the last count
    bool m_counting = false;  // shown and active in the scene
    bool m_subscribed = false;
};

}  // namespace Tessary2
