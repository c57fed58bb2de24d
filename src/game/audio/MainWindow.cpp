/*
 * Lists the sound groups as buttons and the sounds of the chosen group as rows that a search can
 * narrow. Buttons and rows don't know the window: they publish messages, and the window itself
 * subscribes to the group switch. Initialize builds the buttons and opens the first group, which
 * loads that group's sounds and redraws the rows. Both kinds of cell are cloned from templates
 * that sit inside the containers they fill, so each clearing and counting of children has to leave
 * the template out.
 */
#include "game/audio/MainWindow.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginMessageCenter.h"

#include "engine/core/Unicode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

// Empties a container but spares its template. A destroyed child can stay in the list for a while,
// marked as queued, so such children are passed over. Counting down keeps the indexes valid if one
// leaves at once.
void DestroyChildrenExcept(tess::Node* node, const tess::Node* keep)
{
    if (!node) return;
    for (size_t i = node->ChildCount(); i-- > 0;) {
        tess::Node* child = node->Child(i);
        if (child != keep && !child->IsDestroyQueued()) child->Destroy();
    }
}

// -- group buttons --

void GroupButtonCell::OnCreate() { Bind(); }

// Looks up only the parts that aren't set yet and adds the click listener once. SetData calls it
// too, so a fresh clone can be filled before its OnCreate has run.
void GroupButtonCell::Bind()
{
    if (m_bound) return;
    m_bound = true;
    if (!m_button) m_button = GetNode().GetComponent<tess::Button>();
    if (!m_image) m_image = GetNode().GetComponent<tess::Image>();
    if (!m_text) m_text = GetNode().GetComponentInChildren<tess::Text>(true);
    if (m_button) m_button->onClick.Add(this, &GroupButtonCell::Clicked);
}

// The button doesn't mark itself as selected; the window does that for all buttons when the
// message arrives.
void GroupButtonCell::Clicked() { AudioPluginMessageCenter::Publish(GroupSwitchMessage(m_groupName)); }

void GroupButtonCell::SetData(const std::string& groupName)
{
    Bind();
    m_groupName = groupName;
    if (m_text) m_text->SetText(groupName);
    SetSelected(false);
}

void GroupButtonCell::SetSelected(bool isSelected)
{
    if (m_image) m_image->SetColor(isSelected ? SelectedImageColor : UnselectedImageColor);
    if (m_text) m_text->SetColor(isSelected ? SelectedTextColor : UnselectedTextColor);
}

// -- sound rows --

void SoundItemCell::OnCreate() { Bind(); }

void SoundItemCell::Bind()
{
    if (m_bound) return;
    m_bound = true;
    if (!m_txtName) m_txtName = FindIn<tess::Text>(GetNode(), "Name");
    if (!m_btnEdit) m_btnEdit = FindIn<tess::Button>(GetNode(), "Edit");
    if (!m_btnPlay) m_btnPlay = FindIn<tess::Button>(GetNode(), "Play");
    if (!m_btnStop) m_btnStop = FindIn<tess::Button>(GetNode(), "Stop");
    if (m_btnEdit) m_btnEdit->onClick.Add(this, &SoundItemCell::Edit);
    if (m_btnPlay) m_btnPlay->onClick.Add(this, &SoundItemCell::Play);
    if (m_btnStop) m_btnStop->onClick.Add(this, &SoundItemCell::Stop);
}

void SoundItemCell::Edit()
{
    AudioPluginMessageCenter::Publish(SoundMessage(AudioPluginMessageType::EditSound, m_config));
}
void SoundItemCell::Play()
{
    AudioPluginMessageCenter::Publish(SoundMessage(AudioPluginMessageType::PlaySound, m_config));
}
void SoundItemCell::Stop() { AudioPluginMessageCenter::Publish(AudioPluginMessage(AudioPluginMessageType::StopSound)); }

// Keeps the config for the Edit and Play messages and shows its name in lower case. A null config
// or a missing name gives an empty label.
void SoundItemCell::SetData(SoundConfigPtr config)
{
    Bind();
    m_config = std::move(config);
    if (m_txtName) m_txtName->SetText(m_config ? tess::ToLower(m_config->Name.value_or("")) : "");
}

// -- the window --

void MainWindow::OnCreate()
{
    const tess::Node& node = GetNode();
    m_btnClose = FindIn<tess::Button>(node, "Close");
    m_btnOpenPFolder = FindIn<tess::Button>(node, "OpenPFolder");
    m_btnOpenRecently = FindIn<tess::Button>(node, "OpenRecently");
    m_groupButtonContainer = node.Find("Groups");
    m_groupButtonTemplate = node.Find("Groups/GroupButton");
    m_scrollView = FindIn<tess::ScrollView>(node, "List");
    m_scrollContent = node.Find("List/Content");
    m_itemTemplate = node.Find("List/Content/SoundRow");
    m_searchInput = FindIn<tess::InputField>(node, "Search");
    m_empty = node.Find("Empty");

    if (m_itemTemplate) m_itemTemplate->SetActive(false);
    if (m_groupButtonTemplate) m_groupButtonTemplate->SetActive(false);
    if (m_btnClose) m_btnClose->onClick.Add(this, &MainWindow::PublishClose);
    if (m_btnOpenPFolder) m_btnOpenPFolder->GetNode().SetActive(false);
    if (m_btnOpenRecently) m_btnOpenRecently->onClick.Add(this, &MainWindow::PublishOpenRecently);
    if (m_searchInput) m_searchInput->onValueChanged.Add(this, &MainWindow::OnSearchValueChanged);
    // Must be matched by the call in OnDestroy with the same object and method, or the message
    // center would go on calling a destroyed window.
    AudioPluginMessageCenter::Subscribe(AudioPluginMessageType::GroupSwitch, this, &MainWindow::OnGroupSwitch);
}

void MainWindow::OnDestroy()
{
    AudioPluginMessageCenter::Unsubscribe(AudioPluginMessageType::GroupSwitch, this, &MainWindow::OnGroupSwitch);
}

void MainWindow::PublishClose()
{
    AudioPluginMessageCenter::Publish(AudioPluginMessage(AudioPluginMessageType::CloseWindow));
}

void MainWindow::PublishOpenRecently()
{
    AudioPluginMessageCenter::Publish(AudioPluginMessage(AudioPluginMessageType::OpenRecentlyPlay));
}

void MainWindow::OnGroupSwitch(const AudioPluginMessage* message)
{
    // The cast gives null for a null message or one of another type, and both are ignored.
    if (const auto* m = dynamic_cast<const GroupSwitchMessage*>(message)) OnGroupButtonClick(m->GroupName);
}

// Can be called again: the old buttons are forgotten and destroyed before new ones are made. The
// first group is opened at the end, unless there are no groups or its name is empty.
void MainWindow::Initialize()
{
    m_groupButtons.clear();
    DestroyChildrenExcept(m_groupButtonContainer, m_groupButtonTemplate);
    const auto& groups = AudioCustomPlugin::GetAllSoundGroupConfigs();
    for (const auto& [name, table] : groups) {
        auto* cell = CloneRow<GroupButtonCell>(m_groupButtonTemplate, m_groupButtonContainer);
        if (!cell) continue;
        cell->SetData(name);
        m_groupButtons[name] = cell;
    }
    if (!groups.empty() && !groups.begin()->first.empty()) OnGroupButtonClick(groups.begin()->first);
}

// Switches the group and starts it without a search, at the top of the list. The configs must be
// replaced before RefreshList, which draws from them.
void MainWindow::OnGroupButtonClick(const std::string& groupName)
{
    m_currentGroup = groupName;
    m_searchKeyword.clear();
    // With a notification, OnSearchValueChanged would redraw the list from the previous group's
    // configs first.
    if (m_searchInput) m_searchInput->SetTextWithoutNotify("");
    for (auto& [name, cell] : m_groupButtons) cell->SetSelected(name == groupName);
    m_currentConfigs = AudioCustomPlugin::GetSoundConfigsByGroup(groupName);
    RefreshList();
    ScrollToTop();
}

// Redraws the rows from m_currentConfigs and m_searchKeyword. During a search a sound stays if its
// name or its description matches; null entries are skipped. The empty notice appears when no
// sound passes.
void MainWindow::RefreshList()
{
    DestroyChildrenExcept(m_scrollContent, m_itemTemplate);
    bool listed = false;
    for (const auto& [id, sound] : *m_currentConfigs) {
        if (!sound) continue;
        if (!m_searchKeyword.empty() && !FuzzyMatch(sound->Name.value_or(""), m_searchKeyword) &&
            !FuzzyMatch(sound->Desc.value_or(""), m_searchKeyword))
            continue;
        if (auto* cell = CloneRow<SoundItemCell>(m_itemTemplate, m_scrollContent)) cell->SetData(sound);
        listed = true;
    }
    if (m_empty) m_empty->SetActive(!listed);
}

void MainWindow::OnSearchValueChanged(const std::string& text)
{
    m_searchKeyword = text;
    RefreshList();
    ScrollToTop();
}

// Finds the keyword as one unbroken piece, ignoring case: "OOR" matches "door", "dr" does not.
// Empty text never matches, so a sound with neither name nor description disappears during a
// search.
bool MainWindow::FuzzyMatch(const std::string& text, const std::string& keyword)
{
    if (text.empty() || keyword.empty()) return false;
    return tess::ContainsIgnoringCase(text, keyword);
}

// Fetches the group's sounds again but keeps the keyword and doesn't scroll, unlike a switch of
// group.
void MainWindow::RefreshCurrentGroup()
{
    m_currentConfigs = AudioCustomPlugin::GetSoundConfigsByGroup(m_currentGroup);
    RefreshList();
}

void MainWindow::ClearAllItems()
{
    DestroyChildrenExcept(m_scrollContent, m_itemTemplate);
    // The notice is hidden as well, so a cleared list doesn't read as a search without results.
    if (m_empty) m_empty->SetActive(false);
}

void MainWindow::ScrollToTop()
{
    if (m_scrollView) m_scrollView->SetVerticalNormalizedPosition(1);
}

// Reads the rows from the node tree. Right after a redraw, old rows waiting for destruction may
// still be children there, so they are left out along with the template.
std::vector<SoundItemCell*> MainWindow::Rows() const
{
    std::vector<SoundItemCell*> rows;
    if (!m_scrollContent) return rows;
    for (auto& child : m_scrollContent->Children())
        if (child.get() != m_itemTemplate && !child->IsDestroyQueued())
            if (auto* cell = child->GetComponent<SoundItemCell>()) rows.push_back(cell);
    return rows;
}

std::vector<GroupButtonCell*> MainWindow::GroupButtons() const
{
    std::vector<GroupButtonCell*> cells;
    for (auto& [name, cell] : m_groupButtons) cells.push_back(cell);
    return cells;
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
