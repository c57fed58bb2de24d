// The recently-played window lists the previews played so far, one row per record with its
// description, its name and how often it was played, filtered by a search field; a button
// empties the records.
//
// Children by name: "List" (a scroll view) with its content "List/Content" and the row template
// "List/Content/RecentRow", "Close" and "ClearAll" (buttons), "Search" (an input field). A row's
// labels: "Desc", "Name" and "Count". "Empty" is shown while no row is.
#pragma once

#include "game/audio/ToolNodes.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

class RecentlyPlayCell : public tess::Component {
public:
    void SetData(const std::string& desc, const std::string& name, int32_t count);

protected:
    void OnCreate() override { Bind(); }

private:
    void Bind();
    tess::Text* m_txt_desc = nullptr;
    tess::Text* m_txt_name = nullptr;
    tess::Text* m_txt_count = nullptr;
    bool m_bound = false;
};

class RecentlyPlayWindow : public tess::Component {
public:
    void Open();
    void RefreshList();
    void Close();
    // Case-insensitive containment; false when either text is empty.
    static bool FuzzyMatch(const std::string& text, const std::string& keyword);
    size_t RowCount() const;

protected:
    void OnCreate() override { Bind(); }

private:
    void Bind();
    void ClearAll();
    void OnSearchChanged(const std::string& text);

    tess::ScrollView* m_scrollView = nullptr;
    tess::Node* m_scrollContent = nullptr;
    tess::Node* m_cellTemplate = nullptr;
    tess::Button* m_btnClose = nullptr;
    tess::Button* m_btnClearAll = nullptr;
    tess::InputField* m_searchInput = nullptr;
    tess::Node* m_empty = nullptr;  // says so when nothing is listed
    std::string m_searchKeyword;
    bool m_bound = false;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
