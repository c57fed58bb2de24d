// The authoring tool's first window: one button per sound group and, below them, one row per
// sound of the selected group, filtered by a search over names and descriptions. Buttons and
// rows publish messages; they never call the window or the tool.
//
// Children by name: "Close", "OpenPFolder", "OpenRecently" (buttons), "Groups" (the group
// buttons' parent) with the template "Groups/GroupButton", "List" (a scroll view) with its content
// "List/Content" and the row template "List/Content/SoundRow", "Search" (an input field) and
// "Empty", shown while no row is.
#pragma once

#include "game/audio/SoundConfig.h"
#include "game/audio/ToolNodes.h"

#include <tsl/ordered_map.h>

namespace Rizuvuvidi::AudioPlugin::Runtime {

struct AudioPluginMessage;

class GroupButtonCell : public tess::Component {
public:
    static constexpr glm::vec4 SelectedImageColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    static constexpr glm::vec4 SelectedTextColor{1, 1, 1, 1};
    static constexpr glm::vec4 UnselectedImageColor{1, 1, 1, 1};
    static constexpr glm::vec4 UnselectedTextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};

    void SetData(const std::string& groupName);
    void SetSelected(bool isSelected);
    const std::string& GetGroupName() const { return m_groupName; }

protected:
    void OnCreate() override;

private:
    void Bind();
    void Clicked();

    tess::Button* m_button = nullptr;
    tess::Text* m_text = nullptr;
    tess::Image* m_image = nullptr;
    std::string m_groupName;
    bool m_bound = false;
};

class SoundItemCell : public tess::Component {
public:
    void SetData(SoundConfigPtr config);
    const SoundConfigPtr& Config() const { return m_config; }

protected:
    void OnCreate() override;

private:
    void Bind();
    void Edit();
    void Play();
    void Stop();

    tess::Text* m_txtName = nullptr;
    tess::Button* m_btnEdit = nullptr;
    tess::Button* m_btnPlay = nullptr;
    tess::Button* m_btnStop = nullptr;
    SoundConfigPtr m_config;
    bool m_bound = false;
};

class MainWindow : public tess::Component {
public:
    void Initialize();
    void OnGroupButtonClick(const std::string& groupName);
    // Rereads the current group's table; the search and the scroll position stay.
    void RefreshCurrentGroup();
    void RefreshList();
    void ClearAllItems();
    void Cleanup() { ClearAllItems(); }
    const std::string& GetCurrentGroup() const { return m_currentGroup; }
    const std::string& SearchKeyword() const { return m_searchKeyword; }
    // Case-insensitive containment; false when either text is empty.
    static bool FuzzyMatch(const std::string& text, const std::string& keyword);

    // The rows now shown, in order.
    std::vector<SoundItemCell*> Rows() const;
    std::vector<GroupButtonCell*> GroupButtons() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnSearchValueChanged(const std::string& text);
    void OnGroupSwitch(const AudioPluginMessage* message);
    void PublishClose();
    void PublishOpenRecently();
    void ScrollToTop();

    tess::Button* m_btnClose = nullptr;
    tess::Button* m_btnOpenPFolder = nullptr;
    tess::Button* m_btnOpenRecently = nullptr;
    tess::Node* m_groupButtonContainer = nullptr;
    tess::Node* m_groupButtonTemplate = nullptr;
    tess::ScrollView* m_scrollView = nullptr;
    tess::Node* m_scrollContent = nullptr;
    tess::Node* m_itemTemplate = nullptr;
    tess::InputField* m_searchInput = nullptr;
    tess::Node* m_empty = nullptr;  // says so when no sound is listed

    std::string m_currentGroup = "GameSound";
    std::shared_ptr<SoundConfigMap> m_currentConfigs = std::make_shared<SoundConfigMap>();
    std::string m_searchKeyword;
    tsl::ordered_map<std::string, GroupButtonCell*> m_groupButtons;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
