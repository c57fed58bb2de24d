/*
 * Fills the player's own lists of pictures and collections, and the tab that switches between
 * them. The tab shows one child part at a time; a child builds its rows and subscribes to events
 * on its first showing, and later showings reuse them. In the built data entry 0 stands for the
 * header, so list row numbers index the data directly. The tab also measures how long it and two
 * of its lists are on screen and reports the times when it is hidden. CountShownTime must
 * therefore run before any change of the selected list or of the counting state.
 */
#include "game/menus/mypuzzles/UIMyPuzzles.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/Utilities.h"
#include "game/menus/tiles/UICollectionCell.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
// Used both to fill the collections list and to find the category its skip button opens, so the
// two stay on the same category.
constexpr int kCollectionsCategory = 2;
constexpr int kToggleMinWidth = 200, kToggleTextMargin = 5;
constexpr float kToggleLabelHeight = 60, kToggleScrollSeconds = 0.2f;
// The order is the toggle number: "Toggle1" switches to "Completed". The tab's index constants
// have to follow the same order.
constexpr const char* kChildNames[UIMyPuzzlesViewPart::kChildren] = {"Collections", "Completed", "PlayLater",
                                                                     "InProgress"};

void Sub(int id, const tess::EventHandler& h)
{
    if (GameEntry::Event) GameEntry::Event->Subscribe(id, h);
}
// Takes the same object and method pair that was given to Sub; without an event component both do
// nothing.
void Unsub(int id, const tess::EventHandler& h)
{
    if (GameEntry::Event) GameEntry::Event->Unsubscribe(id, h);
}
}  // namespace

void UICountItem::SetData(int count)
{
    m_iCount = count;
    if (auto* text = MenuKit::Find<tess::Text>(GetNode(), "Count")) text->SetText(std::to_string(count));
}

// ---- a list ----

void UIMyPuzzlesChildPart::OnInit()
{
    tess::Node& n = GetNode();
    m_list = MenuKit::Find<tess::RecyclingList>(n, "List");
    m_emptyView = n.FindDeep("Empty");
    MenuKit::OnClick(n.FindDeep("Skip"), *this, [this] { OnClickSkipOtherView(); });
    if (m_list) {
        // The callbacks read the data when the list asks, so after a change only a reload is
        // needed, not a new source.
        tess::RecyclingList::Source source;
        source.count = [this] { return RowCount(); };
        source.templateOf = [this](int i) -> std::string {
            if (i == 0) return "Header";
            return IsCollections() ? "CollectionRow" : "LevelRow";
        };
        // Makes the same choice as templateOf; the two must change together, or rows would get the
        // height of another template.
        source.sizeOf = [this](int i) {
            if (i == 0) return kHeaderHeight;
            return IsCollections() ? kCollectionRowHeight : kLevelRowHeight;
        };
        source.bind = [this](tess::Node& cell, int i) {
            if (i == 0) {
                // The header shows the number of items, not of rows: a row of pictures can hold
                // several.
                if (auto* header = cell.GetComponent<UICountItem>()) header->SetData(m_iLevelCount);
                return;
            }
            Bind(cell, i);
        };
        m_list->SetSource(std::move(source));
        m_list->SetScrollPosition(0);
        if (auto* view = m_list->View())
            view->onValueChanged.Add(*this, [this](glm::vec2) { m_jumpToTop.OnScrolled(m_list->ScrollPosition()); });
    }
    m_jumpToTop.Bind(n.FindDeep("JumpToTop"), *this, [this] {
        if (m_list) MenuKit::ScrollToTop(*m_list);
    });
}

// The header is included, and a list not built yet has no rows.
int UIMyPuzzlesChildPart::RowCount() const
{
    if (IsCollections()) return m_collectionDataList ? static_cast<int>(m_collectionDataList->size()) : 0;
    return m_levelList ? static_cast<int>(m_levelList->size()) : 0;
}

void UIMyPuzzlesChildPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    // An empty list still counts as built, because the optional keeps its value. Later showings
    // therefore neither subscribe twice nor build again; changes arrive by events instead.
    bool built = IsCollections() ? m_collectionDataList.has_value() : m_levelList.has_value();
    if (isShow && !built) {
        Subscribe();
        m_subscribed = true;
        UpdateLevelList();
    }
}

void UIMyPuzzlesChildPart::OnClose()
{
    if (m_subscribed) Unsubscribe();
    m_subscribed = false;
}

// The list and the empty view swap, so exactly one of the two is active when both exist.
void UIMyPuzzlesChildPart::ShowList(bool shown)
{
    SetActive(m_emptyView, !shown);
    if (m_list) SetActive(&m_list->GetNode(), shown);
}

void UIMyPuzzlesChildPart::RefreshVisible()
{
    if (!m_list) return;
    // Only rows that have a cell now are refreshed; the others get current data when they are
    // bound. The header has neither component and is passed over.
    for (int row : m_list->LiveRows())
        if (tess::Node* cell = m_list->CellAt(row)) {
            if (auto* c = cell->GetComponent<UILevelCell>()) c->RefreshCellView();
            if (auto* c = cell->GetComponent<UICollectionCell>()) c->RefreshCellView();
        }
}

// Acts only while the list is on screen and a touch is down. Switching the node off and on within
// one call restarts the list under the finger, and it ends active as it began.
void UIMyPuzzlesChildPart::OnRefreshLevelScrollState(tess::Object*, tess::GameEventArgs&)
{
    auto* events = tess::EventSystem::Current();
    if (!GetNode().ActiveInScene() || !m_list || !events || events->TouchCount() == 0) return;
    m_list->GetNode().SetActive(false);
    m_list->GetNode().SetActive(true);
}

// From the collections this opens the category's own form, and does nothing when the category is
// not in the catalogue. From the other lists it fires a jump to tab 0, which the main form answers
// by switching to the library.
void UIMyPuzzlesChildPart::OnClickSkipOtherView()
{
    if (IsCollections()) {
        auto* catalogue = GameEntry::LevelData;
        std::shared_ptr<const DRLevelCategories> row;
        if (catalogue)
            for (auto& pair : catalogue->LevelCategories())
                for (auto& c : pair)
                    if (c && c->Id() == kCollectionsCategory) row = c;
        if (row)
            MenuKit::OpenForm(
                EnumUIForm::UICategoriesForm,
                OpenCategoriesFormParam::Create(std::const_pointer_cast<DRLevelCategories>(row), nullptr));
        return;
    }
    if (GameEntry::Event) GameEntry::Event->Fire(this, MainViewJumpChildEventArgs::Create(0));
}

// ---- the picture lists ----

void UIMyPuzzlesPictureChild::UpdateLevelList()
{
    // Cleared rather than reset, so that Show goes on seeing the list as built.
    if (!m_levelList) m_levelList.emplace();
    m_levelList->clear();
    std::vector<std::shared_ptr<LevelData>> kept;
    if (auto* catalogue = GameEntry::LevelData)
        for (const std::string& name : SourceNames()) {
            auto level = catalogue->GetLevelDataFormName(name);
            // Names the catalogue does not know are dropped, as are postcard levels and whatever
            // the subclass turns down in Keep.
            if (!level || catalogue->GetIsPostcardLevel(name) || !Keep(*level)) continue;
            kept.push_back(level);
        }
    // Counted before grouping and before the header entry. Five pictures in rows of two make three
    // rows and a RowCount of 4, while the header shows 5.
    m_iLevelCount = static_cast<int>(kept.size());
    if (kept.empty()) {
        ShowList(false);
        // The cleared data gives zero rows, so this reload also takes the old rows and the header
        // out of the hidden list.
        if (m_list) m_list->Reload();
        return;
    }
    int perRow = GameEntry::LevelData ? GameEntry::LevelData->NumberOfCellsPreRow() : 2;
    *m_levelList = Utilities::GetGroupLists(kept, perRow);
    // An empty group for the header. It moves the pictures to start at 1, so Bind can use the row
    // number as it is.
    m_levelList->insert(m_levelList->begin(), std::vector<std::shared_ptr<LevelData>>{});
    ShowList(true);
    if (m_list) MenuKit::ReloadKeepingPlace(*m_list);
}

void UIMyPuzzlesPictureChild::Bind(tess::Node& cell, int i)
{
    // A row number past the end of the current data is ignored.
    if (!m_levelList || i >= static_cast<int>(m_levelList->size())) return;
    if (auto* c = cell.GetComponent<UILevelCell>())
        c->SetDatas((*m_levelList)[i], i, CellType(), CategoryName(), nullptr);
}

void UIMyPuzzlesPictureChild::Subscribe()
{
    Sub(UpdatePuzzleLevelsEventArgs::EventId(), {this, &UIMyPuzzlesPictureChild::OnLevelsChanged});
    // OnRefreshLevelScrollState is a member of the base part, so its pointer has the base class's
    // type; the cast gives the object pointer the same type.
    Sub(RefreshLevelScrollStateEventArgs::EventId(),
        {static_cast<UIMyPuzzlesChildPart*>(this), &UIMyPuzzlesPictureChild::OnRefreshLevelScrollState});
}

// Has to list the same pairs as Subscribe; a pair left out would keep its handler registered after
// the part closes.
void UIMyPuzzlesPictureChild::Unsubscribe()
{
    Unsub(UpdatePuzzleLevelsEventArgs::EventId(), {this, &UIMyPuzzlesPictureChild::OnLevelsChanged});
    Unsub(RefreshLevelScrollStateEventArgs::EventId(),
          {static_cast<UIMyPuzzlesChildPart*>(this), &UIMyPuzzlesPictureChild::OnRefreshLevelScrollState});
}

std::vector<std::string> UIMyPuzzlesChildPartCompletedPart::SourceNames() const
{
    return GameEntry::DataManager ? GameEntry::DataManager->GetAllCompletedLevels() : std::vector<std::string>{};
}
EnumLevelCellType UIMyPuzzlesChildPartCompletedPart::CellType() const { return EnumLevelCellType::MyPuzzleCompleted; }
// Adds the frame event to the shared ones; the base call keeps the level and scroll events
// working.
void UIMyPuzzlesChildPartCompletedPart::Subscribe()
{
    UIMyPuzzlesPictureChild::Subscribe();
    Sub(UpdateLevelCompletedFrameEventArgs::EventId(), {this, &UIMyPuzzlesChildPartCompletedPart::OnFrameChanged});
}
void UIMyPuzzlesChildPartCompletedPart::Unsubscribe()
{
    UIMyPuzzlesPictureChild::Unsubscribe();
    Unsub(UpdateLevelCompletedFrameEventArgs::EventId(), {this, &UIMyPuzzlesChildPartCompletedPart::OnFrameChanged});
}

std::vector<std::string> UIMyPuzzlesChildPartPlayLater::SourceNames() const
{
    return GameEntry::DataManager ? GameEntry::DataManager->GetAllPlayLaterLevels() : std::vector<std::string>{};
}
void UIMyPuzzlesChildPartPlayLater::Show(bool isShow)
{
    UIMyPuzzlesPictureChild::Show(isShow);
    DataManagerComponent* data = GameEntry::DataManager;
    // The guide needs at least two wins and a player who has used play-later, and it stops opening
    // once the data says it was shown.
    if (isShow && data && data->TotalGameWinCount() > 1 && data->GetIsChoosePlayLater() && !data->IsPlayLaterGuided())
        MenuKit::OpenForm(EnumUIForm::UIPlayLaterGuideFrom);
}

// A picture that has been started leaves this list, even while its name is still among the
// play-later levels.
bool UIMyPuzzlesChildPartPlayLater::Keep(const LevelData& level) const { return level.Progress() <= 0; }
EnumLevelCellType UIMyPuzzlesChildPartPlayLater::CellType() const { return EnumLevelCellType::MyPuzzlePlayLater; }
void UIMyPuzzlesChildPartPlayLater::Subscribe()
{
    UIMyPuzzlesPictureChild::Subscribe();
    Sub(UpdatePlayLaterLevelsEventArgs::EventId(),
        {static_cast<UIMyPuzzlesPictureChild*>(this), &UIMyPuzzlesChildPartPlayLater::OnLevelsChanged});
}
void UIMyPuzzlesChildPartPlayLater::Unsubscribe()
{
    UIMyPuzzlesPictureChild::Unsubscribe();
    Unsub(UpdatePlayLaterLevelsEventArgs::EventId(),
          {static_cast<UIMyPuzzlesPictureChild*>(this), &UIMyPuzzlesChildPartPlayLater::OnLevelsChanged});
}

std::vector<std::string> UIMyPuzzlesChildPartInProgress::SourceNames() const
{
    return GameEntry::DataManager ? GameEntry::DataManager->LevelProgresses().GetAllInProgressLevels()
                                  : std::vector<std::string>{};
}
EnumLevelCellType UIMyPuzzlesChildPartInProgress::CellType() const { return EnumLevelCellType::MyPuzzleInProgress; }

// ---- the collections ----

void UIMyPuzzlesChildPartCollections::UpdateLevelList()
{
    if (!m_collectionDataList) m_collectionDataList.emplace();
    // Rows of this category can be levels or collections; only collections that are present and
    // unlocked are kept.
    m_collectionDataList->clear();
    if (auto* catalogue = GameEntry::LevelData)
        for (auto& row : catalogue->GetLevelsByCategoriesId(kCollectionsCategory, true))
            if (auto* c = std::get_if<std::shared_ptr<CollectionData>>(&row); c && *c && (*c)->IsUnlock())
                m_collectionDataList->push_back(*c);
    m_iLevelCount = static_cast<int>(m_collectionDataList->size());
    if (m_collectionDataList->empty()) {
        ShowList(false);
        return;
    }
    // A null entry holds the header's place. Three unlocked collections give four rows and a count
    // of 3, taken before this insert.
    m_collectionDataList->insert(m_collectionDataList->begin(), nullptr);
    ShowList(true);
    if (m_list) MenuKit::ReloadKeepingPlace(*m_list);
}

// Row 0 never gets here, since the source handles the header itself, so the null entry is not
// handed to a cell.
void UIMyPuzzlesChildPartCollections::Bind(tess::Node& cell, int i)
{
    if (!m_collectionDataList || i >= static_cast<int>(m_collectionDataList->size())) return;
    if (auto* c = cell.GetComponent<UICollectionCell>()) c->SetData((*m_collectionDataList)[i]);
}

void UIMyPuzzlesChildPartCollections::Subscribe()
{
    Sub(UpdatePuzzleLevelsEventArgs::EventId(), {this, &UIMyPuzzlesChildPartCollections::OnLevelsChanged});
}

void UIMyPuzzlesChildPartCollections::Unsubscribe()
{
    Unsub(UpdatePuzzleLevelsEventArgs::EventId(), {this, &UIMyPuzzlesChildPartCollections::OnLevelsChanged});
}

// ---- the tab ----

void UIMyPuzzlesViewPart::OnInit()
{
    tess::Node& n = GetNode();
    m_toggleStrip = MenuKit::Find<tess::ScrollView>(n, "Toggles");
    for (int i = 0; i < kChildren; ++i) {
        tess::Node* toggle = n.FindDeep("Toggle" + std::to_string(i));
        // The three toggle vectors get an entry even when a node is absent, so that one index fits
        // all of them.
        m_toggleButtons.push_back(toggle);
        m_toggleButtonSelectedBoxs.push_back(toggle ? toggle->FindDeep("Selected") : nullptr);
        m_toggleButtonTexts.push_back(toggle ? MenuKit::Find<tess::Text>(*toggle, "Label") : nullptr);
        MenuKit::OnClick(toggle, *this, [this, i] {
            MenuKit::BlockInput(MenuKit::kTapBlock);
            MenuKit::PlayButtonSound();
            OnClickToggleButton(i);
        });
        tess::Node* child = n.FindDeep(kChildNames[i]);
        m_viewParts.push_back(child ? child->GetComponent<UIMyPuzzlesChildPart>() : nullptr);
    }
    // Removing the gaps means a place in m_viewParts need not be the toggle number. These pointers
    // serve only for forwarding calls to every child.
    std::erase(m_viewParts, nullptr);
    for (auto* part : m_viewParts) part->OnInit();
    MenuKit::OnClick(n.FindDeep("Setting"), *this, [this] { OnClickSetting(); });
    MenuKit::OnClick(n.FindDeep("AwardRoom"), *this, [this] { OnClickAwardRoom(); });
    m_goSettingRedDot = n.FindDeep("RedDot");
    // Subscribed from the start until OnDestroy, unlike the children, so the unread event also
    // reaches a tab that is not showing.
    if (GameEntry::Event && !m_subscribed) {
        GameEntry::Event->Subscribe(CustomerServiceUnreadEventArgs::EventId(),
                                    {this, &UIMyPuzzlesViewPart::OnCustomerServiceUnread});
        m_subscribed = true;
    }
}

void UIMyPuzzlesViewPart::OnDestroy()
{
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(CustomerServiceUnreadEventArgs::EventId(),
                                      {this, &UIMyPuzzlesViewPart::OnCustomerServiceUnread});
    m_subscribed = false;
    UIBaseViewPart::OnDestroy();
}

void UIMyPuzzlesViewPart::OnClickSetting()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(EnumUIForm::UISettingForm);
}

void UIMyPuzzlesViewPart::OnClickAwardRoom()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(EnumUIForm::UIPostcardAwardsRoomForm);
}

void UIMyPuzzlesViewPart::RefreshRedDot()
{
    MenuKit::SetActive(m_goSettingRedDot, CustomerServiceMgr::S().UnreadCnt() > 0);
}

void UIMyPuzzlesViewPart::OnOpen()
{
    for (auto* part : m_viewParts) part->OnOpen();
}
void UIMyPuzzlesViewPart::OnPause()
{
    for (auto* part : m_viewParts) part->OnPause();
}
void UIMyPuzzlesViewPart::OnClose()
{
    for (auto* part : m_viewParts) part->OnClose();
}
void UIMyPuzzlesViewPart::OnResume()
{
    // Children of a hidden tab get no resume, though pause and close reach them in any case. The
    // label sizes are refreshed either way.
    if (GetNode().ActiveInScene())
        for (auto* part : m_viewParts) part->OnResume();
    UpdateTopButtonSize();
}

void UIMyPuzzlesViewPart::UpdateTopButtonSize()
{
    for (tess::Text* label : m_toggleButtonTexts) {
        if (!label) continue;
        // The text plus its margin, but never below the minimum: a text of 230 gives 235, while
        // one of 150 gives 155 and is raised to 200.
        int width =
            std::max(Utilities::CalculateLengthOfText(label->GetText(), *label) + kToggleTextMargin, kToggleMinWidth);
        label->GetNode().EditRect().sizeDelta = {static_cast<float>(width), kToggleLabelHeight};
    }
    // The toggles fit their labels and the strip its toggles now, before anything reads them.
    if (m_toggleStrip && m_toggleStrip->Content()) tess::AutoLayout::Rebuild(*m_toggleStrip->Content());
}

void UIMyPuzzlesViewPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (isShow) {
        bool playLater = GameEntry::DataManager && GameEntry::DataManager->GetIsChoosePlayLater();
        // The play-later toggle is shown or hidden before the layout is rebuilt below, and the
        // rebuild comes before OnClickToggleButton reads the toggle's position for its scroll.
        if (kPlayLater < static_cast<int>(m_toggleButtons.size())) SetActive(m_toggleButtons[kPlayLater], playLater);
        UpdateTopButtonSize();
        RefreshRedDot();
        OnClickToggleButton(m_iSelectedIndex);
        // Only a change from hidden to shown starts a new visit; a repeated Show(true) keeps the
        // times gathered so far.
        if (!m_lastIsShow) {
            KTData::Event::Send(KTData::Event::enter_game_mainpage("mypuzzles"));
            // Cleared after the toggle call above, which runs CountShownTime itself, so nothing
            // from before this visit stays in the sums.
            m_fTotalDuration = m_fContinueDuration = m_fCompletedDuration = 0;
            m_countedAt = tess::Time::GameTime();
            m_counting = GetNode().ActiveInScene();
        }
    } else if (m_lastIsShow) {
        // Adds the last stretch before the report. If the node was already disabled, OnDisable has
        // counted it and stopped the clock, so nothing is added twice.
        CountShownTime();
        m_counting = false;
        int continuePic = 0, completedPic = 0;
        if (auto* data = GameEntry::DataManager; data && GameEntry::LevelData) {
            // Only names the catalogue still knows are counted. Unlike the lists, this does not
            // leave out postcard levels.
            for (auto& name : data->LevelProgresses().GetAllInProgressLevels())
                if (GameEntry::LevelData->GetLevelDataFormName(name)) ++continuePic;
            for (auto& name : data->GetAllCompletedLevels())
                if (GameEntry::LevelData->GetLevelDataFormName(name)) ++completedPic;
        }
        KTData::Event::mypuzzles_close e;
        // The cast drops the fraction: 12.9 seconds are reported as 12.
        e.total_duration = static_cast<int>(m_fTotalDuration);
        e.continue_duration = static_cast<int>(m_fContinueDuration);
        e.completed_duration = static_cast<int>(m_fCompletedDuration);
        e.continue_pic = continuePic;
        e.completed_pic = completedPic;
        KTData::Event::Send(e);
    }
    // Updated last, because both branches above, and OnEnable if it runs during this call, need
    // the previous state.
    m_lastIsShow = isShow;
}

// Adds the time since the last mark to the total and to the selected list, then moves the mark.
// Completed chosen at 100 s, in-progress at 130 s and the tab hidden at 145 s give 45 in total, 30
// completed and 15 in progress.
void UIMyPuzzlesViewPart::CountShownTime()
{
    double now = tess::Time::GameTime();
    if (m_counting) {
        auto spent = static_cast<float>(now - m_countedAt);
        m_fTotalDuration += spent;
        if (m_iSelectedIndex == kCompleted) m_fCompletedDuration += spent;
        if (m_iSelectedIndex == kInProgress) m_fContinueDuration += spent;
    }
    m_countedAt = now;
}

void UIMyPuzzlesViewPart::OnEnable()
{
    UIBaseViewPart::OnEnable();
    // With counting off since OnDisable, this only moves the mark, so the time spent disabled is
    // left out. Counting goes on only if the tab was showing.
    CountShownTime();
    m_counting = m_lastIsShow;
}

void UIMyPuzzlesViewPart::OnDisable()
{
    // Has to come before counting is switched off, or the stretch up to now would be lost.
    CountShownTime();
    m_counting = false;
    UIBaseViewPart::OnDisable();
}

void UIMyPuzzlesViewPart::OnClickToggleButton(int index)
{
    // The time so far belongs to the list being left, so it is added before the index changes.
    CountShownTime();
    m_iSelectedIndex = index;
    for (int i = 0; i < static_cast<int>(m_toggleButtons.size()); ++i) {
        SetActive(m_toggleButtonSelectedBoxs[i], i == index);
        if (m_toggleButtonTexts[i])
            m_toggleButtonTexts[i]->SetColor(i == index ? glm::vec4(1) : glm::vec4(0.23f, 0.18f, 0.29f, 1));
    }
    // The strip slides the chosen toggle towards its left end, as far as the strip goes.
    tess::Node* content = m_toggleStrip ? m_toggleStrip->Content() : nullptr;
    tess::Node* toggle =
        index >= 0 && index < static_cast<int>(m_toggleButtons.size()) ? m_toggleButtons[index] : nullptr;
    // The width test keeps the division below from dividing by zero before the strip has been laid
    // out.
    if (content && toggle && content->Size().x > 0) {
        // The toggle's place as a share of the content width: 200 along a content of 800 gives
        // 0.25.
        float target = content->WorldToLocal(toggle->WorldPosition()).x / content->Size().x;
        tess::ScrollView* strip = m_toggleStrip;
        // A slide still running would pull against the new one after a quick second tap.
        tess::Tween::KillTweensOf(*strip);
        tess::Tween::To<float>(
            *strip, [strip] { return strip->NormalizedPosition().x; },
            [strip](const float& x) { strip->SetNormalizedPosition({x, strip->NormalizedPosition().y}); }, target,
            kToggleScrollSeconds);
    }
    // Looked up by name rather than through m_viewParts, whose places can differ from the toggle
    // numbers. Every child found gets a Show, so the list being left is told to hide.
    for (int i = 0; i < kChildren; ++i) {
        tess::Node* child = GetNode().FindDeep(kChildNames[i]);
        auto* part = child ? child->GetComponent<UIMyPuzzlesChildPart>() : nullptr;
        if (part) part->Show(i == index);
    }
}

}  // namespace Tessary2
