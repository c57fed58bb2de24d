/*
 * Shows the play records as rows cloned from a template, rebuilt from scratch on each refresh
 * instead of being updated in place. Opening the window clears the search and then refreshes;
 * typing in the search field stores the keyword and refreshes again. Both the window and its rows
 * look up their widgets once, in a guarded Bind, and a widget that isn't found is skipped wherever
 * it would be used.
 */
#include "game/audio/RecentlyPlayWindow.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/MainWindow.h"

#include "engine/ui/Text.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

void RecentlyPlayCell::Bind()
{
    if (m_bound) return;
    m_bound = true;
    m_txt_desc = FindIn<tess::Text>(GetNode(), "Desc");
    m_txt_name = FindIn<tess::Text>(GetNode(), "Name");
    m_txt_count = FindIn<tess::Text>(GetNode(), "Count");
}

// Binds first, so the labels are found even if OnCreate has not run yet; when it has, the call
// returns at once.
void RecentlyPlayCell::SetData(const std::string& desc, const std::string& name, int32_t count)
{
    Bind();
    if (m_txt_desc) m_txt_desc->SetText(desc);
    if (m_txt_name) m_txt_name->SetText(name);
    if (m_txt_count) m_txt_count->SetText("X" + std::to_string(count));
}

void RecentlyPlayWindow::Bind()
{
    // OnCreate and Open both come here. Without this guard the second call would add the handlers
    // again, and one click or keystroke would then be handled twice.
    if (m_bound) return;
    m_bound = true;
    const tess::Node& node = GetNode();
    m_scrollView = FindIn<tess::ScrollView>(node, "List");
    m_scrollContent = node.Find("List/Content");
    m_cellTemplate = node.Find("List/Content/RecentRow");
    m_btnClose = FindIn<tess::Button>(node, "Close");
    m_btnClearAll = FindIn<tess::Button>(node, "ClearAll");
    m_searchInput = FindIn<tess::InputField>(node, "Search");
    m_empty = node.Find("Empty");
    if (m_cellTemplate) m_cellTemplate->SetActive(false);
    if (m_btnClose) m_btnClose->onClick.Add(this, &RecentlyPlayWindow::Close);
    if (m_btnClearAll) m_btnClearAll->onClick.Add(this, &RecentlyPlayWindow::ClearAll);
    if (m_searchInput) m_searchInput->onValueChanged.Add(this, &RecentlyPlayWindow::OnSearchChanged);
}

void RecentlyPlayWindow::Open()
{
    if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
    Bind();
    m_searchKeyword.clear();
    // Clearing the field silently keeps OnSearchChanged from running, which would build the list
    // once more just before the refresh below.
    if (m_searchInput) m_searchInput->SetTextWithoutNotify("");
    RefreshList();
}

void RecentlyPlayWindow::Close()
{
    if (GetNode().ActiveSelf()) GetNode().SetActive(false);
}

// Leaves the old rows in the hidden window; the refresh in Open replaces them the next time it is
// shown.
void RecentlyPlayWindow::ClearAll()
{
    AudioCustomPlugin::ClearPlayRecords();
    Close();
}

void RecentlyPlayWindow::OnSearchChanged(const std::string& text)
{
    m_searchKeyword = text;
    RefreshList();
}

bool RecentlyPlayWindow::FuzzyMatch(const std::string& text, const std::string& keyword)
{
    return MainWindow::FuzzyMatch(text, keyword);
}

void RecentlyPlayWindow::RefreshList()
{
    DestroyChildrenExcept(m_scrollContent, m_cellTemplate);
    for (const auto& [key, record] : AudioCustomPlugin::GetPlayRecords()) {
        // The empty keyword needs its own test: FuzzyMatch is false for empty text, so without it
        // a blank search would hide all rows.
        if (!m_searchKeyword.empty() && !FuzzyMatch(record.Desc, m_searchKeyword) &&
            !FuzzyMatch(record.Name, m_searchKeyword))
            continue;
        if (auto* cell = CloneRow<RecentlyPlayCell>(m_cellTemplate, m_scrollContent))
            cell->SetData(record.Desc, record.Name, record.Count);
    }
    // Has to follow the loop, because RowCount counts the rows just cloned.
    if (m_empty) m_empty->SetActive(RowCount() == 0);
    if (m_scrollView) m_scrollView->SetVerticalNormalizedPosition(1);
}

size_t RecentlyPlayWindow::RowCount() const
{
    size_t n = 0;
    if (!m_scrollContent) return n;
    // A row removed by a refresh can still be among the children while its destruction is queued.
    // Counting it would keep "Empty" hidden after a search that matches nothing.
    for (auto& child : m_scrollContent->Children())
        if (child.get() != m_cellTemplate && !child->IsDestroyQueued()) ++n;
    return n;
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
