/*
 * Builds the daily tab as one flat list: today's card at index 0, then for each month a header
 * and, unless it is folded, its rows of puzzles. LoadLevelDatas turns the catalogue's month map
 * into that list, and the RecyclingList callbacks choose template, height and binding by index and
 * variant type. A tap on a header flips the month's fold state in the shared level data and has
 * the whole list rebuilt from it. Nothing is built until the tab is first shown.
 */
#include "game/menus/daily/UIDailyList.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr int kTodayPriority = 300;
constexpr float kFoldedArrow = 90;

// Looks the key up with find, so asking does not add an entry. A month without one counts as
// unfolded.
bool Folded(const std::string& key)
{
    if (!GameEntry::LevelData) return false;
    auto& folds = GameEntry::LevelData->MonthFoldState();
    auto it = folds.find(key);
    return it != folds.end() && it->second;
}
}  // namespace

// ---- today's card ----

void UIDailyTodayCell::OnCreate()
{
    m_icon = MenuKit::Find<UILevelIconImage>(GetNode(), "Icon");
    MenuKit::OnClick(GetNode().FindDeep("Play"), *this, [this] { OnClickPlay(); });
}

// Clears the old puzzle first, so a day without an entry in the map does not keep the one from
// before. In that case the loading box is shown and OnClickPlay does nothing.
void UIDailyTodayCell::SetDatas()
{
    m_levelData.reset();
    if (GameEntry::LevelData) {
        const auto& map = GameEntry::LevelData->DailyPuzzlesMap();
        if (auto it = map.find(LevelDataComponent::Today()); it != map.end()) m_levelData = it->second;
    }
    if (m_levelData && m_icon)
        m_icon->SetTexture(m_levelData->PictureUniqueName, kTodayPriority);
    else
        SetActive(GetNode().FindDeep("Loading"), true);
    RefreshCellView();
}

void UIDailyTodayCell::RefreshCellView()
{
    tess::Node& n = GetNode();
    if (auto* title = MenuKit::Find<tess::Text>(n, "Title")) title->SetText(Loc::Get("DailyChallenge"));
    tess::DateTime today = LevelDataComponent::Today();
    if (auto* date = MenuKit::Find<tess::Text>(n, "Date"))
        date->SetText(MenuKit::MonthDayText(today.Month(), today.Day()));
    tess::Node* finished = n.FindDeep("Finished");
    tess::Node* progress = n.FindDeep("Progress");
    // Both boxes are hidden first, then at most one returns: none at progress 0, "Finished" from 1
    // on, "Progress" in between.
    SetActive(finished, false);
    SetActive(progress, false);
    float p = m_levelData ? m_levelData->Progress() : 0;
    if (p <= 0) return;
    if (p >= 1) {
        SetActive(finished, true);
        return;
    }
    SetActive(progress, true);
    if (auto* fill = MenuKit::Find<tess::Image>(n, "Progress/Bar/Fill")) fill->SetFillAmount(p);
    // The cast cuts off the fraction, so a progress of 0.456 reads 45%.
    if (auto* text = MenuKit::Find<tess::Text>(n, "Progress/Text"))
        text->SetText(fmt::format("{}%", static_cast<int>(p * 100)));
}

void UIDailyTodayCell::OnClickPlay()
{
    // The next form is handed the picture itself, so a tap before the texture is there is ignored.
    if (!m_levelData || !m_icon || !m_icon->IconTexture()) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(
        EnumUIForm::UISelectLevelForm,
        OpenSelectLevelFormParam::Create(m_icon->IconTexture(), m_levelData, false, EnumEntranceType::Challenge, ""));
}

// ---- a month's header ----

void UIDailyMonthCell::OnCreate()
{
    m_label = MenuKit::Find<tess::Text>(GetNode(), "Label");
    m_arrow = GetNode().FindDeep("Arrow");
    MenuKit::OnClick(GetNode().FindDeep("Button"), *this, [this] { OnClickPlay(); });
}

void UIDailyMonthCell::SetDatas(const std::string& monthKey, int cellIndex, int dataIndex,
                                std::function<void(int, int)> onClick)
{
    m_iCellIndex = cellIndex;
    m_iDataIndex = dataIndex;
    m_onClickAction = std::move(onClick);
    m_sMonthKey = monthKey;
    RefreshCellView();
    // Set at each binding, as a recycled header may still have its arrow turned for another month.
    if (m_arrow) m_arrow->EditRect().rotation = Folded(m_sMonthKey) ? kFoldedArrow : 0;
}

// Takes the key apart at the slash: "2024/3" gives year 2024 and month 3. Both parts must start
// with a number, because std::stoi throws otherwise. A key without a slash leaves the label as it
// was.
void UIDailyMonthCell::RefreshCellView()
{
    auto slash = m_sMonthKey.find('/');
    if (slash == std::string::npos || !m_label) return;
    int year = std::stoi(m_sMonthKey.substr(0, slash));
    int month = std::stoi(m_sMonthKey.substr(slash + 1));
    std::string count;
    if (GameEntry::LevelData) {
        const auto& map = GameEntry::LevelData->MonthDailyPuzzlesMap();
        if (auto it = map.find(m_sMonthKey); it != map.end()) {
            // Counts over the whole month, including today's puzzle, which the rows below leave
            // out. With 4 of 31 finished the header shows (4/31).
            int done = static_cast<int>(
                std::count_if(it->second.begin(), it->second.end(), [](auto& l) { return l->Progress() >= 1; }));
            count = fmt::format("({}/{})", done, it->second.size());
        }
    }
    std::string monthText = Loc::Get(MenuKit::MonthName(month)) + " " + std::to_string(year);
    m_label->SetText(
        fmt::format("<color=#7C747B>{}</color>  <size=48><color=#7C747B>{}</color></size>", monthText, count));
}

void UIDailyMonthCell::OnClickPlay()
{
    MenuKit::PlayButtonSound();
    if (GameEntry::LevelData) {
        // The first tap on a month creates its entry as false and flips it to true, which folds
        // it. This has to come before the callback, since the rebuild it starts reads the fold
        // state.
        bool& folded = GameEntry::LevelData->MonthFoldState()[m_sMonthKey];
        folded = !folded;
    }
    if (m_onClickAction) m_onClickAction(m_iCellIndex, m_iDataIndex);
}

// ---- the list ----

void UIDailyViewPart::OnInit()
{
    m_list = MenuKit::Find<tess::RecyclingList>(GetNode(), "List");
    if (m_list) {
        m_list->lookAhead = 1000;
        tess::RecyclingList::Source source;
        source.count = [this] { return static_cast<int>(m_levelList.size()); };
        // Index 0 is tested before the variant, as it holds the monostate of today's card. The
        // template, the height and Bind must agree on this split, or a cell would lack the
        // component Bind looks for.
        source.templateOf = [this](int i) -> std::string {
            if (i == 0) return "TodayCard";
            return std::holds_alternative<std::string>(m_levelList[i]) ? "MonthHeader" : "LevelRow";
        };
        source.sizeOf = [this](int i) {
            if (i == 0) return kTodayHeight;
            return std::holds_alternative<std::string>(m_levelList[i]) ? kHeaderHeight : kRowHeight;
        };
        source.bind = [this](tess::Node& cell, int i) { Bind(cell, i); };
        m_list->SetSource(std::move(source));
        m_list->SetScrollPosition(0);
        if (auto* view = m_list->View())
            view->onValueChanged.Add(*this, [this](glm::vec2) { m_jumpToTop.OnScrolled(m_list->ScrollPosition()); });
    }
    m_jumpToTop.Bind(GetNode().FindDeep("JumpToTop"), *this, [this] {
        if (m_list) MenuKit::ScrollToTop(*m_list);
    });
}

// The flag keeps a repeated OnOpen from subscribing twice. OnClose names the same object and
// method to take the handler off again.
void UIDailyViewPart::OnOpen()
{
    if (m_subscribed || !GameEntry::Event) return;
    GameEntry::Event->Subscribe(UpdatePuzzleLevelsEventArgs::EventId(), {this, &UIDailyViewPart::OnUpdatePuzzleLevels});
    m_subscribed = true;
}

void UIDailyViewPart::OnClose()
{
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(UpdatePuzzleLevelsEventArgs::EventId(),
                                      {this, &UIDailyViewPart::OnUpdatePuzzleLevels});
    m_subscribed = false;
}

void UIDailyViewPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (isShow && !m_built) {
        // Set before the call, because LoadLevelDatas returns false while it is still unset.
        m_built = true;
        LoadLevelDatas();
    }
    // Sent only on the change from hidden to shown, so repeated Show(true) calls count as one
    // visit.
    if (isShow && !m_lastIsShow) KTData::Event::Send(KTData::Event::enter_game_mainpage("daily"));
    m_lastIsShow = isShow;
}

void UIDailyViewPart::OnResume()
{
    if (m_list) m_list->Refresh();
}

// Rebuilds the flat list from the catalogue and reloads the view. Returns false, with nothing
// changed, before the tab has been shown for the first time.
bool UIDailyViewPart::LoadLevelDatas()
{
    if (!m_built) return false;
    m_levelList.clear();
    m_levelList.emplace_back(std::monostate{});
    if (LevelDataComponent* catalogue = GameEntry::LevelData) {
        tess::DateTime today = LevelDataComponent::Today();
        for (auto& [key, puzzles] : catalogue->MonthDailyPuzzlesMap()) {
            // A copy, since today's puzzle is erased from it below and the catalogue must keep its
            // own list whole.
            std::vector<std::shared_ptr<LevelData>> month = puzzles;
            if (month.empty()) continue;
            auto todays =
                std::find_if(month.begin(), month.end(), [&](auto& l) { return l->DisplayDate.Date() == today; });
            // Today's puzzle already has the card at the top. A month with no other puzzle is then
            // empty and gets no header.
            if (todays != month.end()) month.erase(todays);
            if (month.empty()) continue;
            m_levelList.emplace_back(key);
            // The header is already in the list here, so a folded month keeps it and can be opened
            // again.
            if (Folded(key)) continue;
            int perRow = catalogue->NumberOfCellsPreRow();
            // Cuts the month into rows: seven puzzles at three per row give 3, 3 and 1. The min
            // stops the last row at the end of the month, and perRow must be above zero for i to
            // advance.
            for (size_t i = 0; i < month.size(); i += perRow)
                m_levelList.emplace_back(std::vector<std::shared_ptr<LevelData>>(
                    month.begin() + i, month.begin() + std::min(month.size(), i + perRow)));
        }
    }
    if (m_list) MenuKit::ReloadKeepingPlace(*m_list);
    return true;
}

// Folding shifts the index of each entry after the header, so the list is rebuilt as a whole
// rather than patched at the given indices.
void UIDailyViewPart::OnClickMonthFold(int, int) { LoadLevelDatas(); }

// Hands the entry to the component its template carries. The index check covers a call for a row
// that a shorter list no longer has.
void UIDailyViewPart::Bind(tess::Node& cell, int i)
{
    if (i >= static_cast<int>(m_levelList.size())) return;
    if (i == 0) {
        if (auto* c = cell.GetComponent<UIDailyTodayCell>()) c->SetDatas();
    } else if (auto* key = std::get_if<std::string>(&m_levelList[i])) {
        if (auto* c = cell.GetComponent<UIDailyMonthCell>())
            c->SetDatas(*key, i, i, [this](int a, int b) { OnClickMonthFold(a, b); });
    } else if (auto* row = std::get_if<std::vector<std::shared_ptr<LevelData>>>(&m_levelList[i])) {
        if (auto* c = cell.GetComponent<UILevelCell>()) c->SetDatas(*row, i, EnumLevelCellType::Challenge, "", nullptr);
    }
}

}  // namespace Tessary2
