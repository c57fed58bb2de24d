/*
 * Fills the daily tab and keeps its carousel of month pages and the puzzle rows below in step. The
 * first `Show` builds the carousel; the page it settles on reports its month through a callback,
 * and that month sets the title and the rows. A page that a drag only heads for changes what
 * draws, not the rows. Update events run the other way: the tab reloads its rows, then has the
 * calendar read the records again, and each page takes over its month's new record. One index
 * stands for a month in the records, the pages and the carousel, so their order must stay the
 * same.
 */
#include "game/menus/daily/UINewDaily.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/foundation/widgets/NestedScrollRect.h"
#include "game/foundation/widgets/ScrollSnapLoop.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
// The test is strict, so two pages draw on either side: with page 10 chosen, 8 to 12 draw, while 7
// and 13 stay hidden.
constexpr int kShownAround = 3;  // pages nearer than this to the selected one draw

bool SameMonth(const tess::DateTime& a, const tess::DateTime& b)
{
    return a.Year() == b.Year() && a.Month() == b.Month();
}

// The month has no leading zero: March 2024 gives "2024/3". The same key looks up both the monthly
// records and the monthly puzzles, so another format here would leave the rows empty and the pages
// on their old records.
std::string MonthKey(const tess::DateTime& d) { return fmt::format("{}/{}", d.Year(), d.Month()); }
}  // namespace

// ---- a day ----

void UIDailyCalendarDayItem::OnCreate() { Bind(); }

// Cells made under a hidden page are filled before they are first shown.
void UIDailyCalendarDayItem::Bind()
{
    m_look.Bind(GetNode());
    // The button doubles as the mark that the handler is hooked. `Bind` runs from `OnCreate` and
    // again from every `SetData`, and without this return each run would add one more handler.
    if (m_button) return;
    m_button = GetNode().GetComponent<tess::Button>();
    if (m_button) m_button->onClick.Add(*this, [this] { OnClick(); });
}

// A null record is stored but leaves the look as it was; from then on refreshes change nothing and
// a tap opens nothing.
void UIDailyCalendarDayItem::SetData(std::shared_ptr<DailyRecord> record)
{
    Bind();
    m_dailyRecord = std::move(record);
    if (!m_dailyRecord) return;
    m_look.ShowNumber(*m_dailyRecord);
    RefreshRecord();
}

void UIDailyCalendarDayItem::RefreshRecord()
{
    if (!m_dailyRecord) return;
    m_look.ShowState(*m_dailyRecord);
    bool done = m_dailyRecord->IsDone();
    EnumDayType type = m_dailyRecord->DayType;
    // Takes taps only for a day still to be done that is `Opened` or `Selected`. It is set on each
    // refresh, so a day finished meanwhile stops responding.
    if (m_button) m_button->SetInteractable(!done && (type == EnumDayType::Opened || type == EnumDayType::Selected));
}

void UIDailyCalendarDayItem::OnClick()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (!m_dailyRecord || !GameEntry::LevelData) return;
    const auto& map = GameEntry::LevelData->DailyPuzzlesMap();
    // The puzzles are keyed by date alone, so the time of day is dropped first. A day without a
    // puzzle ends here and opens nothing.
    auto it = map.find(m_dailyRecord->Day.Date());
    if (it == map.end()) return;
    OpenSelectLevelForm(it->second).Detach();
}

// The two events are a pair: the blocker goes up before the form is asked for and comes down one
// frame later. Any early exit added between them would leave it up. The level is taken by value
// because a coroutine may outlive its caller's arguments.
tess::Task<> UIDailyCalendarDayItem::OpenSelectLevelForm(std::shared_ptr<LevelData> level)
{
    GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(true));
    MenuKit::OpenForm(EnumUIForm::UISelectLevelForm, OpenSelectLevelFormParam::Create(nullptr, std::move(level), false,
                                                                                      EnumEntranceType::Challenge, ""));
    co_await tess::NextFrame();
    GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(false));
}

// ---- a month page ----

void UIDailyCalendarItem::OnCreate()
{
    tess::Node& n = GetNode();
    m_content = n.Find("Content");
    m_days = n.FindDeep("Days");
    m_dayTemplate = n.FindDeep("DayCell");
    m_trophy = MenuKit::Find<tess::RawImage>(n, "Trophy");
    m_effects = n.FindDeep("Effects");
    m_progressText = MenuKit::Find<tess::Text>(n, "Progress/Text");
    m_progressFill = MenuKit::Find<tess::Image>(n, "Progress/Bar/Fill");
    m_monthText = MenuKit::Find<tess::Text>(n, "Month");
    MenuKit::OnClick(n.FindDeep("TrophyButton"), *this, [this] { OnClickTrophy(); });
    m_debugButton = n.FindDeep("Debug");
    bool debug = KWJni::IsTestOn("test");
    SetActive(m_debugButton, debug);
    // Outside test mode the button is hidden and gets no handler at all.
    if (debug) MenuKit::OnClick(m_debugButton, *this, [this] { OnClickDebug(); });
    if (m_trophy) m_trophy->SetAlpha(0);
}

void UIDailyCalendarItem::SetData(std::shared_ptr<MonthlyRecord> record)
{
    // Filling starts with the page hidden and does not show it again. Whoever calls this decides
    // that afterwards: `ShowAround` after a build, `RefreshRecord` after an update.
    ShowContent(false);
    m_monthlyRecord = std::move(record);
    if (!m_monthlyRecord) return;
    FillDayCells(m_days, m_dayTemplate, m_dayItems, *m_monthlyRecord);
    size_t count = m_monthlyRecord->AllDailyRecords.size();
    // Whole weeks decide the gap: 35 entries give 5 and a spacing of -6, 42 give 6 and -12, so a
    // month of six rows is packed closer.
    if (auto* grid = m_days ? m_days->GetComponent<tess::GridLayoutGroup>() : nullptr)
        grid->spacing.y = count / 7 < 6 ? -6.f : -12.f;
    if (m_monthText)
        m_monthText->SetText(Loc::Get(MenuKit::MonthName(m_monthlyRecord->MonthDay.Month())) + " " +
                             std::to_string(m_monthlyRecord->MonthDay.Year()));
    ShowProgress();
}

bool UIDailyCalendarItem::TrophyLit() const { return m_monthlyRecord && m_monthlyRecord->IsAllDone(); }

// Needs a record: `SetData`, its one caller, has already returned on null. With 12 of 30 days done
// the text is "12 / 30" and the bar is filled to 0.4; a month without days gets an empty bar
// instead of a division by zero.
void UIDailyCalendarItem::ShowProgress()
{
    int days = static_cast<int>(m_monthlyRecord->DailyRecords.size());
    int done = m_monthlyRecord->DoneCount;
    if (m_progressText) m_progressText->SetText(fmt::format("{} / {}", done, days));
    if (m_progressFill) m_progressFill->SetFillAmount(days > 0 ? static_cast<float>(done) / days : 0.f);
    bool lit = done >= days;
    if (m_trophy) {
        glm::vec4 c = lit ? glm::vec4(1) : kGreyTrophy;
        // Colour tells a finished month from an unfinished one, alpha whether there is a picture
        // yet. `SetColor` overwrites both, so a trophy without a texture has to be made
        // transparent here again.
        c.a = m_trophy->GetTexture() ? 1.f : 0.f;
        m_trophy->SetColor(c);
    }
    SetActive(m_effects, lit);
}

void UIDailyCalendarItem::RefreshRecord()
{
    if (!m_monthlyRecord || !GameEntry::DataManager) return;
    const auto& records = GameEntry::DataManager->DailyChallenge().MonthlyRecords();
    auto it = records.find(MonthKey(m_monthlyRecord->MonthDay));
    // The calendar is rebuilt with new records: the page takes its month's anew, days and all.
    std::shared_ptr<MonthlyRecord> record = it != records.end() && it->second ? it->second : m_monthlyRecord;
    // Read before `SetData`, which hides the content, and put back after it. Otherwise each update
    // would blank the page on screen until the next selection.
    bool shown = m_content && m_content->ActiveSelf();
    SetData(record);
    ShowContent(shown);
}

void UIDailyCalendarItem::LoadTrophyTexture()
{
    if (m_bIsLoadedTrophyTexture || !m_monthlyRecord) return;
    // Set before the load starts, so choosing the page again while the picture is on its way
    // starts no second load. Nothing clears it, as a page keeps its month through every refresh.
    m_bIsLoadedTrophyTexture = true;
    LoadTrophyPicture(m_trophy, m_monthlyRecord->MonthDay.Month()).Detach();
}

// Switches only the content child; the page's own node stays active.
void UIDailyCalendarItem::ShowContent(bool show)
{
    if (m_content && m_content->ActiveSelf() != show) m_content->SetActive(show);
}

void UIDailyCalendarItem::OnClickTrophy()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    KTData::Event::Send(KTData::Event::button_click("daily", "trophies_room", 0));
    if (!m_monthlyRecord) return;
    MenuKit::OpenForm(EnumUIForm::UIChallengeTrophlesRoomForm, tess::UserData::Value(m_monthlyRecord));
}

void UIDailyCalendarItem::OnClickDebug()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!m_monthlyRecord || m_monthlyRecord->IsAllDone() || !data || !GameEntry::LevelData) return;
    const auto& puzzles = GameEntry::LevelData->DailyPuzzlesMap();
    const auto& days = m_monthlyRecord->DailyRecords;
    // Written as `i + 1 < size` because the size is unsigned: `size - 1` would wrap to a huge
    // number for an empty month. With 30 days, `i` runs from 0 to 28 and the last day is left
    // open.
    for (size_t i = 0; i + 1 < days.size(); ++i) {
        // The comparison is strict, so today's puzzle is left to be played.
        if (!days[i] || !(days[i]->Day.Date() < LevelDataComponent::Today())) continue;
        auto it = puzzles.find(days[i]->Day.Date());
        if (it != puzzles.end()) data->CurLevelTempData().FinishGameByDebug(it->second, false);
    }
    // Fired once after the loop, so the rows and the pages are refreshed a single time however
    // many days were finished.
    GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create({}));
}

// ---- the carousel of months ----

void UIDailyCalendarPart::OnCreate()
{
    m_carousel = MenuKit::Find<ScrollSnapLoop>(GetNode(), "Carousel");
    m_grid = MenuKit::Find<tess::GridLayoutGroup>(GetNode(), "Carousel/Content");
    m_pageTemplate = GetNode().FindDeep("MonthPage");
    if (!m_carousel) return;
    // The page a release or a jump goes to is the month chosen; one that a drag heads for only
    // draws with its neighbours, so the rows below change once the finger lets go.
    m_carousel->m_onSelectedEvent.Add(*this, [this](int index) {
        // Selections raised while `Build` is replacing the pages are dropped, since records and
        // pages do not match yet. `Build` calls `OnSelectedEvent` itself when it is done.
        if (!m_building) OnSelectedEvent(index);
    });
    m_carousel->m_onBeforeSelectedEvent.Add(*this, [this](int index) {
        if (!m_building) OnBeforeSelectedEvent(index);
    });
    if (tess::Scene* scene = Utils::Scene()) scene->onCanvasResized.Add(*this, [this] { FitPages(); });
}

void UIDailyCalendarPart::FitPages()
{
    if (!m_carousel || !m_grid || !m_pageTemplate || m_dailyCalendarItems.empty()) return;
    float width = Utils::GetCanvasSize().x;
    // Without a usable canvas width the pages keep the size they have.
    if (width <= 0) return;
    glm::vec2 cell{width, m_pageTemplate->Size().y};
    // The grid and the carousel must get the same size, or the carousel would stop at places where
    // no page is centred.
    m_grid->cellSize = cell;
    m_carousel->SetContentSize(cell);
}

// The result shares ownership of the records, so they stay alive here even after the calendar data
// has been rebuilt. Empty entries are left out, which lets the code below use each record without
// a null test.
std::vector<std::shared_ptr<MonthlyRecord>> UIDailyCalendarPart::ReadRecords() const
{
    std::vector<std::shared_ptr<MonthlyRecord>> out;
    if (!GameEntry::DataManager) return out;
    for (auto& [key, record] : GameEntry::DataManager->DailyChallenge().MonthlyRecords())
        if (record) out.push_back(record);
    // The records run from this month back; the carousel runs oldest first, in date order.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->MonthDay < b->MonthDay; });
    return out;
}

void UIDailyCalendarPart::SetData(std::function<void(tess::DateTime)> onSelectedMonthly)
{
    // Stored before `Build`, which already announces the first month through it.
    m_onSelectedMonthly = std::move(onSelectedMonthly);
    m_monthlyRecords = ReadRecords();
    // The records are sorted oldest first, so the last index is the newest month. With no records
    // this passes -1, meaning none chosen.
    Build(static_cast<int>(m_monthlyRecords.size()) - 1);
}

void UIDailyCalendarPart::Build(int selected)
{
    tess::Node* content = m_grid ? &m_grid->GetNode() : nullptr;
    if (!m_carousel || !m_pageTemplate || !content) return;
    m_building = true;
    // A page as wide as the screen, as high as its layout.
    float width = Utils::GetCanvasSize().x;
    // Falls back to the carousel's own width while the canvas has none.
    if (width <= 0) width = m_carousel->GetNode().Size().x;
    glm::vec2 cell{width, m_pageTemplate->Size().y};
    m_grid->cellSize = cell;
    for (UIDailyCalendarItem* page : m_dailyCalendarItems) {
        // Taken out of the grid before being destroyed, so that the content holds just the new
        // pages whenever the destruction takes effect.
        page->GetNode().SetParent(nullptr);
        page->GetNode().Destroy();
    }
    m_dailyCalendarItems.clear();
    for (auto& record : m_monthlyRecords) {
        tess::Node* page = m_pageTemplate->CloneInto(*content);
        page->SetActive(true);
        if (auto* item = page->GetComponent<UIDailyCalendarItem>()) {
            item->SetData(record);
            m_dailyCalendarItems.push_back(item);
        }
    }
    // The carousel gets 0 where `selected` is -1, while the call below keeps the -1 and so
    // announces no month.
    m_carousel->UpdateContent(cell, static_cast<int>(m_monthlyRecords.size()), std::max(selected, 0));
    m_building = false;
    // Every page was left hidden by `SetData`; this call shows the chosen one with its neighbours,
    // and its announcement fills the rows.
    OnSelectedEvent(selected);
}

void UIDailyCalendarPart::OnSelectedEvent(int newIndex)
{
    m_iSelectCalendarIndex = newIndex;
    ShowAround(newIndex, true);
}

void UIDailyCalendarPart::OnBeforeSelectedEvent(int newIndex) { ShowAround(newIndex, false); }

void UIDailyCalendarPart::ShowAround(int index, bool announce)
{
    int count = static_cast<int>(m_monthlyRecords.size());
    if (index >= 0 && index < count) {
        // The month is announced before anything is drawn, and only for a valid index. Trophy
        // pictures load for the page chosen or headed for, so months never visited load none.
        if (announce && m_onSelectedMonthly) m_onSelectedMonthly(m_monthlyRecords[index]->MonthDay);
        if (index < static_cast<int>(m_dailyCalendarItems.size())) m_dailyCalendarItems[index]->LoadTrophyTexture();
    }
    // The cast to a signed number matters: for page 2 and index 5 the difference is -3, which an
    // unsigned subtraction would turn into a huge value.
    for (size_t i = 0; i < m_dailyCalendarItems.size(); ++i)
        m_dailyCalendarItems[i]->ShowContent(std::abs(static_cast<int>(i) - index) < kShownAround);
}

void UIDailyCalendarPart::RefreshCalendar()
{
    auto records = ReadRecords();
    // An equal count is taken to mean the same months: the pages stay, with their trophy pictures
    // and the carousel's position, and each looks up its own new record. Another count, as when a
    // new month begins, rebuilds the carousel.
    if (records.size() == m_dailyCalendarItems.size()) {
        m_monthlyRecords = std::move(records);
        for (UIDailyCalendarItem* page : m_dailyCalendarItems) page->RefreshRecord();
        return;
    }
    m_monthlyRecords = std::move(records);
    int selected = m_iSelectCalendarIndex < 0 ? static_cast<int>(m_monthlyRecords.size()) - 1 : m_iSelectCalendarIndex;
    // The chosen index is kept but capped to the last page: index 13 with 12 records left becomes
    // 11.
    Build(std::min(selected, static_cast<int>(m_monthlyRecords.size()) - 1));
}

// Only moves the carousel; title and rows follow from the selection it raises. A month that has no
// page is ignored.
void UIDailyCalendarPart::JumpToMonthly(tess::DateTime date, bool isImmediately)
{
    for (size_t i = 0; i < m_monthlyRecords.size(); ++i) {
        if (!SameMonth(m_monthlyRecords[i]->MonthDay, date) || !m_carousel) continue;
        if (isImmediately)
            m_carousel->MoveToIndex(static_cast<int>(i));
        else
            m_carousel->SnapToIndex(static_cast<int>(i));
        return;
    }
}

// Puts the carousel back on the chosen page when the part is switched on again. Before the first
// build the index is -1 and nothing moves.
void UIDailyCalendarPart::OnEnable()
{
    if (m_carousel && m_iSelectCalendarIndex >= 0 && m_iSelectCalendarIndex < static_cast<int>(m_monthlyRecords.size()))
        m_carousel->MoveToIndex(m_iSelectCalendarIndex);
}

// ---- the tab ----

void UINewDailyViewPart::OnInit()
{
    tess::Node& n = GetNode();
    m_calendar = MenuKit::Find<UIDailyCalendarPart>(n, "Calendar");
    m_page = MenuKit::Find<NestedOuterScrollRect>(n, "Page");
    m_list = MenuKit::Find<tess::RecyclingList>(n, "List");
    if (auto* inner = MenuKit::Find<NestedInnerScrollRect>(n, "List"); inner && m_page) {
        // The two scroll views are linked both ways, as each needs the other to hand a drag over.
        inner->SetTransmitOuterScrolls(m_page);
        m_page->SetTransmitInnerScroll(inner);
    }
    m_mask = MenuKit::Find<tess::RectMask>(n, "List");
    m_title = MenuKit::Find<tess::Text>(n, "Title");
    m_buttonJumpToCurrent = n.FindDeep("JumpToCurrent");
    MenuKit::OnClick(m_buttonJumpToCurrent, *this, [this] { OnClickJumpToCurrentMonth(); });
    MenuKit::OnClick(n.FindDeep("CalendarButton"), *this, [this] { OnClickCalendar(); });
    if (m_list) {
        m_list->lookAhead = 1000;
        tess::RecyclingList::Source source;
        // These callbacks read `m_levelList` when the list asks, so new rows need only a changed
        // vector and a reload, not a new source.
        source.count = [this] { return static_cast<int>(m_levelList.size()); };
        source.sizeOf = [](int) { return kRowHeight; };
        source.bind = [this](tess::Node& cell, int i) {
            if (auto* c = cell.GetComponent<UILevelCell>(); c && i < static_cast<int>(m_levelList.size()))
                c->SetDatas(m_levelList[i], i, EnumLevelCellType::Challenge, "", m_mask);
        };
        m_list->SetSource(std::move(source));
        if (auto* view = m_list->View())
            view->onValueChanged.Add(*this, [this](glm::vec2) { m_jumpToTop.OnScrolled(m_list->ScrollPosition()); });
    }
    m_jumpToTop.Bind(n.FindDeep("JumpToTop"), *this, [this] {
        if (!m_list) return;
        // List and page scroll separately, so both have to be sent up.
        MenuKit::ScrollToTop(*m_list);
        OuterToTop(0.3f, 0.1f);
    });
}

// A normalized position of 1 is the top. With `seconds` at 0 or less the page jumps at once and
// `delay` is ignored. Otherwise the start value is read now, not after the delay.
void UINewDailyViewPart::OuterToTop(float delay, float seconds)
{
    if (!m_page) return;
    NestedOuterScrollRect* page = m_page;
    // The tween can outlive the page; the reference lets each step check that the node still
    // exists before using the raw pointer.
    tess::Ref<tess::Node> node(&page->GetNode());
    page->StopMovement();
    if (seconds <= 0) {
        page->SetVerticalNormalizedPosition(1);
        return;
    }
    tess::Tween::Value(page->VerticalNormalizedPosition(), 1, seconds, [page, node](float v) {
        if (node) page->SetVerticalNormalizedPosition(v);
    }).SetDelay(delay);
}

void UINewDailyViewPart::OnOpen()
{
    // The flag keeps a second `OnOpen` from subscribing the handlers twice; `OnClose` clears it,
    // so the tab can be opened again.
    if (m_subscribed || !GameEntry::Event) return;
    GameEntry::Event->Subscribe(UpdatePuzzleLevelsEventArgs::EventId(),
                                {this, &UINewDailyViewPart::OnUpdatePuzzleLevels});
    GameEntry::Event->Subscribe(DailyViewJumpToMonthEventArgs::EventId(),
                                {this, &UINewDailyViewPart::OnDailyViewJumpToMonthEvent});
    m_subscribed = true;
}

void UINewDailyViewPart::OnClose()
{
    if (!m_subscribed || !GameEntry::Event) return;
    GameEntry::Event->Unsubscribe(UpdatePuzzleLevelsEventArgs::EventId(),
                                  {this, &UINewDailyViewPart::OnUpdatePuzzleLevels});
    GameEntry::Event->Unsubscribe(DailyViewJumpToMonthEventArgs::EventId(),
                                  {this, &UINewDailyViewPart::OnDailyViewJumpToMonthEvent});
    m_subscribed = false;
}

void UINewDailyViewPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    // The page's scroll view knows its content once its node has been active.
    if (isShow && m_page)
        if (tess::Node* content = m_page->Content())
            content->EditRect().sizeDelta.y = GetNode().LocalRect().height + kPageExtra;
    // Stands before the build on purpose: the other way round, the first `Show` would build the
    // calendar and refresh it straight away.
    if (isShow && m_built && m_calendar) m_calendar->RefreshCalendar();
    if (isShow && !m_built) {
        // Must be set before `SetData`, which calls back into `OnSelectedMonthly` while it runs.
        // `LoadMonthlyLevelData` refuses to work until this is true, so the first month would come
        // up without rows.
        m_built = true;
        if (m_calendar) m_calendar->SetData([this](tess::DateTime d) { OnSelectedMonthly(d); });
    }
    // Sent only on the change from hidden to shown, not when `Show(true)` is repeated.
    if (isShow && !m_lastIsShow) KTData::Event::Send(KTData::Event::enter_game_mainpage("daily"));
    m_lastIsShow = isShow;
}

void UINewDailyViewPart::OnResume()
{
    // Only rows that have a cell now need refreshing.
    if (m_list)
        for (int row : m_list->LiveRows())
            if (tess::Node* cell = m_list->CellAt(row))
                if (auto* c = cell->GetComponent<UILevelCell>()) c->RefreshCellView();
    if (m_built) SetTitle(m_selectedDateTime);
}

void UINewDailyViewPart::SetTitle(tess::DateTime date)
{
    if (m_title) m_title->SetText(Loc::Get(MenuKit::MonthName(date.Month())));
}

// Returns false only before the calendar is built. A month without puzzles still returns true,
// with an emptied list.
bool UINewDailyViewPart::LoadMonthlyLevelData(tess::DateTime date)
{
    if (!m_built) return false;
    m_selectedDateTime = date;
    m_levelList.clear();
    if (GameEntry::LevelData) {
        const auto& map = GameEntry::LevelData->MonthDailyPuzzlesMap();
        // Puzzles are cut into rows of the configured width: two to a row, 31 puzzles make 16
        // rows, the last with one tile.
        if (auto it = map.find(MonthKey(date)); it != map.end() && !it->second.empty())
            m_levelList = Utilities::GetGroupLists(it->second, GameEntry::LevelData->NumberOfCellsPreRow());
    }
    if (m_list) MenuKit::ReloadKeepingPlace(*m_list);
    return true;
}

void UINewDailyViewPart::OnSelectedMonthly(tess::DateTime date)
{
    // A rebuild announces its month again even if it has not changed; this return keeps the list
    // where the player scrolled it.
    if (date == m_lastSelectedDateTime) return;
    m_lastSelectedDateTime = date;
    SetTitle(date);
    // Goes first because the reload below keeps the place it finds: a new month would otherwise
    // open partway down.
    if (m_list) m_list->SetScrollPosition(0);
    LoadMonthlyLevelData(date);
    ShowJumpToCurrent(date);
}

void UINewDailyViewPart::ShowJumpToCurrent(tess::DateTime date)
{
    SetActive(m_buttonJumpToCurrent, !SameMonth(date, LevelDataComponent::Today()));
}

void UINewDailyViewPart::JumpToMonth(tess::DateTime date, bool isImmediately)
{
    if (m_calendar) m_calendar->JumpToMonthly(date, isImmediately);
    OuterToTop(0, 0);
    if (m_list) {
        m_list->GetNode().SetActive(false);
        m_list->SetScrollPosition(0);
        m_list->GetNode().SetActive(true);
    }
    // Set here as well as on selection, so the button changes at once instead of waiting for an
    // animated jump to arrive.
    ShowJumpToCurrent(date);
    m_jumpToTop.HideNow();
}

void UINewDailyViewPart::OnDailyViewJumpToMonthEvent(tess::Object*, tess::GameEventArgs& e)
{
    // The cast holds because this handler is subscribed under that event's id alone.
    auto& args = static_cast<DailyViewJumpToMonthEventArgs&>(e);
    JumpToMonth(args.JumpToDateTime, args.IsImmediately);
}

void UINewDailyViewPart::OnUpdatePuzzleLevels(tess::Object*, tess::GameEventArgs&)
{
    // Before the first `Show` the load returns false, and the calendar, which has no pages yet, is
    // left alone.
    if (LoadMonthlyLevelData(m_selectedDateTime) && m_calendar) m_calendar->RefreshCalendar();
}

void UINewDailyViewPart::OnClickCalendar()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    KTData::Event::Send(KTData::Event::button_click("daily", "calendar_entrance", 0));
    MenuKit::OpenForm(EnumUIForm::UIChallengeCalendarForm);
}

void UINewDailyViewPart::OnClickJumpToCurrentMonth()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    // Months are compared without the day, so passing today finds this month's page.
    JumpToMonth(LevelDataComponent::Today(), false);
}

}  // namespace Tessary2
