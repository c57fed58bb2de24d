/*
 * Shows a scrolling list of languages under group titles and switches the game to the one the
 * player confirms. Each open rebuilds m_dataList, a flat list in which a string is a title row and
 * a LanguageInfo a language row, and the list view then pulls count, template, size and content
 * from it by index. A tap only moves the selection mark within m_dataList. The confirm button
 * passes the marked entry to the localization manager, fires the update event and closes the form.
 */
#include "game/menus/settings/UILanguageForm.h"

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using LanguageInfo = LocalizationMgr::LanguageInfo;

// ---- rows ----

void UILanguageTitleCell::OnCreate() { m_textTitle = MenuKit::Find<tess::Text>(GetNode(), "Text"); }

void UILanguageTitleCell::SetData(const std::string& titleName)
{
    if (m_textTitle) m_textTitle->SetText(titleName);
}

void UILanguageCell::OnCreate()
{
    tess::Node& n = GetNode();
    m_textLanguage = MenuKit::Find<tess::Text>(n, "Name");
    m_textLanguageSelected = MenuKit::Find<tess::Text>(n, "NameSelected");
    m_goSelected = n.FindDeep("Selected");
    m_button = &n;
    // Registered once per cell. The handler reads m_action and m_iDataIndex at the time of the
    // tap, so rebinding a cell needs no new registration.
    MenuKit::OnClick(m_button, *this, [this] { OnClickSelected(); });
}

// A recycled cell may have shown another language before, so index, labels, mark and callback are
// all overwritten on each bind.
void UILanguageCell::SetData(int index, const LanguageInfo& language, std::function<void(int)> onClick)
{
    m_iDataIndex = index;
    for (tess::Text* text : {m_textLanguage, m_textLanguageSelected})
        if (text) text->SetText(language.languageRealName);
    MenuKit::SetActive(m_goSelected, language.IsSelcted);
    m_action = std::move(onClick);
}

void UILanguageCell::OnClickSelected()
{
    if (m_action) m_action(m_iDataIndex);
}

// ---- the form ----

void UILanguageForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_buttonClose = MenuKit::Node(n, "TopBar/Close");
    m_buttonSet = n.FindDeep("Set");
    m_listView = MenuKit::Find<tess::RecyclingList>(n, "List");
    if (m_listView) {
        // Rows that far outside the view stay built: the short list is built whole.
        m_listView->lookAhead = kLookAhead;
        // The callbacks read m_dataList when they are called, so new data needs only a Reload, not
        // a new source. They index without a bounds check and rely on the list staying within
        // count.
        tess::RecyclingList::Source source;
        source.count = [this] { return GetNumberOfCells(); };
        source.templateOf = [this](int i) {
            return std::holds_alternative<std::string>(m_dataList[i]) ? std::string("Title") : std::string("Language");
        };
        source.sizeOf = [this](int i) { return GetCellViewSize(i); };
        source.bind = [this](tess::Node& cell, int i) { GetCellView(cell, i); };
        m_listView->SetSource(std::move(source));
    }
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonSet, *this, [this] { OnClickSet(); });
}

void UILanguageForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // The rows must be rebuilt before Reload, which asks for them through the source.
    LoadDatas();
    if (m_listView) {
        m_listView->Reload();
        m_listView->SetScrollPosition(0);
    }
}

void UILanguageForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    m_iSelectedDataIndex = -1;
    VexoFormEx::OnClose(isShutdown, userData);
}

// With one current, one system and three other languages this gives 8 rows: titles at 0, 2 and 4,
// languages at 1, 3 and 5 to 7.
void UILanguageForm::LoadDatas()
{
    m_dataList.clear();
    // Stays -1 although the current language is drawn as selected, so confirming without a tap
    // changes nothing.
    m_iSelectedDataIndex = -1;
    const auto& groups = LocalizationMgr::S().GetLanguagesInfo();
    // An empty group counts as absent: no title stands without a row, and front() below has an
    // element to return.
    auto group = [&](LanguagesGroup g) -> const std::vector<LanguageInfo>* {
        auto it = groups.find(g);
        return it == groups.end() || it->second.empty() ? nullptr : &it->second;
    };
    if (auto* current = group(LanguagesGroup::Current)) {
        m_dataList.emplace_back(Loc::Get("CurrentLanguge"));
        LanguageInfo entry = current->front();
        entry.IsSelcted = true;
        m_dataList.emplace_back(entry);
    }
    if (auto* system = group(LanguagesGroup::System)) {
        m_dataList.emplace_back(Loc::Get("RecommendedLanguage"));
        LanguageInfo entry = system->front();
        entry.IsSelcted = false;
        m_dataList.emplace_back(entry);
    }
    if (auto* other = group(LanguagesGroup::Other)) {
        m_dataList.emplace_back(Loc::Get("OtherLanguge"));
        for (LanguageInfo entry : *other) {
            entry.IsSelcted = false;
            m_dataList.emplace_back(entry);
        }
    }
}

// For three titles and five languages the rows add up to 3 * 124 + 5 * 114 = 942, which is less
// than kLookAhead.
float UILanguageForm::GetCellViewSize(int dataIndex) const
{
    return std::holds_alternative<std::string>(m_dataList[dataIndex]) ? kTitleRowSize : kLanguageRowSize;
}

void UILanguageForm::GetCellView(tess::Node& cell, int dataIndex)
{
    const Row& row = m_dataList[dataIndex];
    if (auto* title = std::get_if<std::string>(&row)) {
        cell.SetName(fmt::format("UILanguageTitleCell{0}", dataIndex));
        if (auto* c = cell.GetComponent<UILanguageTitleCell>()) c->SetData(*title);
        return;
    }
    cell.SetName(fmt::format("UILanguageCell{0}", dataIndex));
    if (auto* c = cell.GetComponent<UILanguageCell>())
        c->SetData(dataIndex, std::get<LanguageInfo>(row), [this](int i) { OnClickSelectLanguageCell(i); });
}

void UILanguageForm::OnClickSelectLanguageCell(int dataIndex)
{
    m_iSelectedDataIndex = dataIndex;
    // Compares row indexes, not languages, so a language listed in two groups is marked only where
    // it was tapped.
    for (size_t i = 0; i < m_dataList.size(); ++i)
        if (auto* entry = std::get_if<LanguageInfo>(&m_dataList[i])) entry->IsSelcted = int(i) == dataIndex;
    // Cells hold what their last bind gave them, so the new marks show only after a reload.
    if (m_listView) MenuKit::ReloadKeepingPlace(*m_listView);
}

void UILanguageForm::OnClickSet()
{
    if (m_iSelectedDataIndex >= 0 && m_iSelectedDataIndex < int(m_dataList.size()))
        if (auto* entry = std::get_if<LanguageInfo>(&m_dataList[m_iSelectedDataIndex])) {
            LocalizationMgr::S().SetLanguage(*entry);
            // Fired after SetLanguage, so listeners find the new language already set.
            GameEntry::Event->Fire(this, UpdateLanguageEventArgs::Create({}));
        }
    Close();
}

void UILanguageForm::OnClickClose() { Close(); }

}  // namespace Tessary2
