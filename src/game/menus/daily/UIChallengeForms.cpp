/*
 * Runs the calendar, the trophy room and the single-trophy form on the monthly and yearly records
 * of the daily challenge. The two list forms give their RecyclingList callbacks in OnInit and fill
 * the vectors behind them in OnOpen, so a reload has to follow each change of those vectors. A
 * chosen month leaves either form as a jump event, fired after the form has closed itself; a
 * completed trophy opens the single-trophy form instead. That form ties its picture load, its
 * input lock and its closing delay to one cancellation source, which is replaced at each opening.
 */
#include "game/menus/daily/UIChallengeForms.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr glm::vec4 kCurrent{0xE9 / 255.f, 0x50 / 255.f, 0x7F / 255.f, 1};
constexpr glm::vec4 kInk{0x3A / 255.f, 0x2F / 255.f, 0x49 / 255.f, 1};
constexpr glm::vec4 kDisabled{0xC5 / 255.f, 0xC2 / 255.f, 0xC9 / 255.f, 1};
constexpr glm::vec4 kGrey{0.6f, 0.6f, 0.6f, 1};

void FireJump(tess::Object* sender, tess::DateTime month)
{
    if (GameEntry::Event) GameEntry::Event->Fire(sender, DailyViewJumpToMonthEventArgs::Create(month, true));
}

}  // namespace

// ---- the calendar ----

void UIChallengeCalendarDailyItem::OnCreate() { m_look.Bind(GetNode()); }

// Binds the look again because a cell cloned under a hidden parent can be given its record before
// OnCreate has run. Once bound, the second call returns at once.
void UIChallengeCalendarDailyItem::SetData(std::shared_ptr<DailyRecord> record)
{
    m_look.Bind(GetNode());
    m_dailyRecord = std::move(record);
    if (!m_dailyRecord) return;
    m_look.ShowNumber(*m_dailyRecord);
    RefreshUI();
}

void UIChallengeCalendarDailyItem::RefreshUI()
{
    if (m_dailyRecord) m_look.ShowState(*m_dailyRecord);
}

void UIChallengeCalendarMonthlyItem::OnCreate()
{
    tess::Node& n = GetNode();
    m_textName = MenuKit::Find<tess::Text>(n, "Name");
    m_days = n.FindDeep("Days");
    m_dayTemplate = n.FindDeep("Day");
    m_button = n.GetComponent<tess::Button>();
    if (m_button) m_button->onClick.Add(*this, [this] { OnClickMain(); });
}

// Takes the month first and draws it afterwards, so a null record leaves the item with no month
// and OnClickMain then calls nothing. The day cells are cloned on first use and kept in
// m_dayItems, so a later month reuses them and only adds what is lacking.
void UIChallengeCalendarMonthlyItem::SetData(std::shared_ptr<MonthlyRecord> record,
                                             std::function<void(tess::DateTime)> onClick)
{
    m_monthlyRecord = std::move(record);
    m_onClickAction = std::move(onClick);
    if (!m_monthlyRecord) return;
    FillDayCells(m_days, m_dayTemplate, m_dayItems, *m_monthlyRecord);
    if (m_textName) m_textName->SetText(Loc::Get(MenuKit::MonthName(m_monthlyRecord->MonthDay.Month())));
    // Switched on before the test below, because this item may last have shown a fully locked
    // month that switched the button off.
    if (m_button) m_button->SetInteractable(true);
    // A month counts as locked only if each of its records exists and is Locked; one null or open
    // day keeps it tappable. An empty DailyRecords also counts as locked, since all_of is true for
    // an empty range.
    bool allLocked = std::all_of(m_monthlyRecord->DailyRecords.begin(), m_monthlyRecord->DailyRecords.end(),
                                 [](auto& d) { return d && d->DayType == EnumDayType::Locked; });
    tess::DateTime today = LevelDataComponent::Today();
    bool current =
        m_monthlyRecord->MonthDay.Year() == today.Year() && m_monthlyRecord->MonthDay.Month() == today.Month();
    // Locked wins over current: this month is drawn in the disabled colour too if all its days are
    // locked.
    if (m_textName) m_textName->SetColor(allLocked ? kDisabled : current ? kCurrent : kInk);
    if (allLocked && m_button) m_button->SetInteractable(false);
}

void UIChallengeCalendarMonthlyItem::OnClickMain()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    if (m_monthlyRecord && m_onClickAction) m_onClickAction(m_monthlyRecord->MonthDay);
}

void UIChallengeCalendarYearlyCell::OnCreate()
{
    m_year = MenuKit::Find<tess::Text>(GetNode(), "Year");
    // Stops at the first missing number, so m_months[i] is the item named "Month" plus i, and a
    // template with fewer than twelve items simply yields a shorter vector.
    for (int i = 0; i < UIChallengeCalendarForm::kMonthsInYear; ++i) {
        auto* item = MenuKit::Find<UIChallengeCalendarMonthlyItem>(GetNode(), "Month" + std::to_string(i));
        if (!item) break;
        m_months.push_back(item);
    }
}

void UIChallengeCalendarYearlyCell::SetData(const YearlyRecord& record, bool onlyExisting,
                                            std::function<void(tess::DateTime)> onClick)
{
    if (m_year) {
        m_year->SetText(std::to_string(record.Year));
        m_year->SetColor(record.Year == LevelDataComponent::Today().Year() ? kCurrent : kInk);
    }
    // Slot i of this vector belongs to month item i. In a half-year cell with only October to
    // December, items 0, 1 and 2 take those months and the other items are hidden.
    auto months = UIChallengeCalendarForm::MonthsShown(record, onlyExisting);
    for (size_t i = 0; i < m_months.size(); ++i) {
        bool shown = i < months.size() && months[i];
        m_months[i]->GetNode().SetActive(shown);
        if (shown) m_months[i]->SetData(months[i], onClick);
    }
}

void UIChallengeCalendarForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    MenuKit::OnClick(GetNode().FindDeep("Close"), *this, [this] {
        MenuKit::BlockInput(MenuKit::kTapBlock);
        Close();
    });
    m_list = MenuKit::Find<tess::RecyclingList>(GetNode(), "List");
    if (!m_list) return;
    tess::RecyclingList::Source source;
    // These callbacks read m_yearlyRecordList when the list calls them, so they can be set here
    // while it is still empty.
    source.count = [this] { return RowCount(); };
    source.templateOf = [this](int i) -> std::string { return IsHalfYear(i) ? "HalfYear" : "FullYear"; };
    source.sizeOf = [this](int i) { return IsHalfYear(i) ? kHalfYearHeight : kFullYearHeight; };
    source.bind = [this](tess::Node& cell, int i) {
        if (auto* c = cell.GetComponent<UIChallengeCalendarYearlyCell>(); c && i < RowCount())
            c->SetData(m_yearlyRecordList[i], IsHalfYear(i), [this](tess::DateTime d) { OnClickJumpToMonth(d); });
    };
    m_list->SetSource(std::move(source));
}

bool UIChallengeCalendarForm::IsHalfYear(int row) const
{
    return row >= 0 && row < RowCount() && IsHalfYear(m_yearlyRecordList[row]);
}

// Counts the months that exist, not the slots, as a missing month is a null entry. Six existing
// months still give the half-year cell, seven give the full-year one.
bool UIChallengeCalendarForm::IsHalfYear(const YearlyRecord& year)
{
    const auto& months = year.MonthlyRecords;
    return std::count_if(months.begin(), months.end(), [](auto& m) { return m != nullptr; }) <= kHalfYearMonths;
}

// Nulls are dropped for the half-year cell and kept for the full-year one, where the position in
// the vector is what ties a month to its item.
std::vector<std::shared_ptr<MonthlyRecord>> UIChallengeCalendarForm::MonthsShown(const YearlyRecord& year,
                                                                                 bool halfYear)
{
    std::vector<std::shared_ptr<MonthlyRecord>> months;
    for (auto& m : year.MonthlyRecords)
        if (m || !halfYear) months.push_back(m);
    return months;
}

void UIChallengeCalendarForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    m_yearlyRecordList.clear();
    if (GameEntry::DataManager) m_yearlyRecordList = GameEntry::DataManager->DailyChallenge().YearlyRecords();
    // Oldest year first, so the newest is the last row. The padding and the final scroll below
    // both count on that.
    std::sort(m_yearlyRecordList.begin(), m_yearlyRecordList.end(), [](auto& a, auto& b) { return a.Year < b.Year; });
    if (!m_list) return;
    // Room below the newest year, so that at the list's end it starts at the top of the view
    // instead of under a cut-off slice of the year before.
    m_list->paddingEnd = 0;
    // The first reload makes the list take up the new rows before the last one is measured; the
    // second applies the padding. With a view 2000 high and a half-year cell of 846 in the last
    // row, paddingEnd becomes 1154. A row taller than the view gets 0.
    m_list->Reload();
    if (auto* view = m_list->View(); view && RowCount() > 0) {
        m_list->paddingEnd = std::max(0.f, view->ViewBounds().Size().y - m_list->RowSize(RowCount() - 1));
        m_list->Reload();
    }
    m_list->SetScrollPosition(m_list->TotalSize());
}

// The form closes before the event goes out; the date is the first argument of the jump event,
// unchanged.
void UIChallengeCalendarForm::OnClickJumpToMonth(tess::DateTime date)
{
    Close();
    FireJump(this, date);
}

bool UIChallengeCalendarForm::GetCanAndroidBackCloseForm() { return MenuKit::PopupAndTopEmpty(); }

// ---- the trophy room ----

void UIChallengeTrophyItem::OnCreate()
{
    tess::Node& n = GetNode();
    m_trophy = MenuKit::Find<tess::RawImage>(n, "Trophy");
    m_effects = n.FindDeep("Effects");
    m_progress = MenuKit::Find<tess::Text>(n, "Progress");
    m_month = MenuKit::Find<tess::Text>(n, "Month");
    MenuKit::OnClick(n.FindDeep("Button"), *this, [this] { OnClickMain(); });
}

// Serves new and recycled items alike: a null record hides the item, any other shows it again, as
// ResetUI may have hidden it before.
void UIChallengeTrophyItem::SetData(std::shared_ptr<MonthlyRecord> record,
                                    std::function<void(std::shared_ptr<MonthlyRecord>)> onClick)
{
    m_monthlyRecord = std::move(record);
    m_onClickAction = std::move(onClick);
    if (!m_monthlyRecord) return ResetUI();
    GetNode().SetActive(true);
    // The old load is cancelled before its source is replaced, and the new source has to exist
    // before LoadTrophyTexture asks it for a token.
    if (m_trophyLoad) m_trophyLoad->Cancel();
    m_trophyLoad.emplace();
    LoadTrophyTexture(m_monthlyRecord->MonthDay.Month()).Detach();
    if (m_progress)
        m_progress->SetText(fmt::format("{}/{}", m_monthlyRecord->DoneCount, m_monthlyRecord->DailyRecords.size()));
    if (m_month) m_month->SetText(Utils::DateTimeFormatNoDay(m_monthlyRecord->MonthDay));
    bool lit = m_monthlyRecord->IsAllDone();
    if (m_trophy) {
        glm::vec4 c = lit ? glm::vec4(1) : kGrey;
        // The tint keeps the alpha the image has now. LoadTrophyPicture holds it at 0 during the
        // load, and a plain white or grey would make the image visible too early.
        c.a = m_trophy->Alpha();
        m_trophy->SetColor(c);
    }
    SetActive(m_effects, lit);
}

tess::Task<> UIChallengeTrophyItem::LoadTrophyTexture(int month)
{
    if (m_trophy && m_trophyLoad) co_await LoadTrophyPicture(m_trophy, month, m_trophyLoad->Token());
}

void UIChallengeTrophyItem::OnClickMain()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (m_monthlyRecord && m_onClickAction) m_onClickAction(m_monthlyRecord);
}

// Sets up the close button and the two-column list. The row callbacks look into m_trophyList at
// the time of the call, so OnOpen can replace it freely as long as it reloads the list.
void UIChallengeTrophlesRoomForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    MenuKit::OnClick(GetNode().FindDeep("Close"), *this, [this] {
        MenuKit::BlockInput(MenuKit::kTapBlock);
        Close();
    });
    m_list = MenuKit::Find<tess::RecyclingList>(GetNode(), "List");
    if (!m_list) return;
    tess::RecyclingList::Source source;
    source.count = [this] { return static_cast<int>(m_trophyList.size()); };
    source.sizeOf = [](int) { return kRowHeight; };
    source.bind = [this](tess::Node& cell, int i) {
        if (i >= static_cast<int>(m_trophyList.size())) return;
        for (int j = 0; j < 2; ++j) {
            auto* item = MenuKit::Find<UIChallengeTrophyItem>(cell, "Item" + std::to_string(j));
            if (!item) continue;
            // The last row of an odd number of months has one record, so its second item is
            // hidden. A recycled row may still show a trophy there.
            if (j < static_cast<int>(m_trophyList[i].size()))
                item->SetData(m_trophyList[i][j], [this](auto r) { OnClickTrophyCell(std::move(r)); });
            else
                item->ResetUI();
        }
    };
    m_list->SetSource(std::move(source));
}

// Rebuilds the rows at each opening and scrolls to the month passed in as user data, if there is
// one. With no month, or one that is not in the list, the room opens at the top.
void UIChallengeTrophlesRoomForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    std::vector<std::shared_ptr<MonthlyRecord>> months;
    if (GameEntry::DataManager)
        for (auto& [key, record] : GameEntry::DataManager->DailyChallenge().MonthlyRecords())
            if (record) months.push_back(record);
    // Newest first, then cut into pairs: five months become rows of 2, 2 and 1.
    std::sort(months.begin(), months.end(), [](auto& a, auto& b) { return a->MonthDay > b->MonthDay; });
    m_trophyList = Utilities::GetGroupLists(months, 2);
    int target = 0;
    if (auto* wanted = userData.ValueAs<std::shared_ptr<MonthlyRecord>>(); wanted && *wanted)
        for (size_t i = 0; i < m_trophyList.size(); ++i)
            for (auto& r : m_trophyList[i])
                if (r->MonthDay == (*wanted)->MonthDay && target == 0) target = static_cast<int>(i);
    if (!m_list) return;
    m_list->Reload();
    m_list->JumpTo(target);
}

// A completed month opens its large trophy over the room, which stays open; the false marks it as
// not newly won. An unfinished month closes the room and asks the daily view to jump there.
void UIChallengeTrophlesRoomForm::OnClickTrophyCell(std::shared_ptr<MonthlyRecord> record)
{
    if (!record) return;
    if (record->IsAllDone()) {
        MenuKit::OpenForm(EnumUIForm::UIChallengeTrophlesForm, OpenChallengeTrophlesFormParam::Create(record, false));
        return;
    }
    Close();
    FireJump(this, record->MonthDay);
}

bool UIChallengeTrophlesRoomForm::GetCanAndroidBackCloseForm() { return MenuKit::PopupAndTopEmpty(); }

// ---- one trophy ----

void UIChallengeTrophlesForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_title = MenuKit::Find<tess::Text>(n, "Title");
    m_caption = MenuKit::Find<tess::Text>(n, "Caption");
    m_trophy = MenuKit::Find<tess::RawImage>(n, "Trophy");
    m_mask = MenuKit::Find<tess::RawImage>(n, "Shine");
    m_animator = MenuKit::Find<tess::KeyframePlayer>(n, "Content");
    m_timeline = MenuKit::Find<tess::KeyframePlayer>(n, "Stage");
    // Kept off until PlayTimeline has chosen a clip for the opening.
    if (m_timeline) m_timeline->SetEnabled(false);
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { OnClickClose(); });
}

// Starts a new opening: ends the work of the last one, puts the content back to its setup pose,
// then locks input and starts the picture and the timeline. The new source must be in place before
// the lock and the load take their tokens.
void UIChallengeTrophlesForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (m_opening) m_opening->Cancel();
    m_opening.emplace();
    // The last closing left the content faded and shrunk.
    if (m_animator) {
        m_animator->ClearTracks();
        m_animator->SetToSetupPose();
    }
    auto* param = userData.As<OpenChallengeTrophlesFormParam>();
    if (param) m_bIsNewGet = param->IsNewGet;
    // The lock is set before the check for a missing record, so it applies to an opening without
    // one as well. A new trophy holds for 1500 ms, any other opening for 800 ms.
    OpenLock(param && param->IsNewGet ? kNewLockMs : kOpenLockMs, m_opening->Token()).Detach();
    if (!param || !param->MonthlyRecord) return;
    int month = param->MonthlyRecord->MonthDay.Month();
    LoadTrophyTexture(month, m_opening->Token()).Detach();
    if (m_title) {
        std::string format = Loc::Get("WinTrophy");
        std::string name = Loc::Get(MenuKit::MonthName(month));
        // The month's name replaces the three characters of "{0}". A text without that mark is
        // shown as it is.
        auto at = format.find("{0}");
        m_title->SetText(at == std::string::npos ? format : format.replace(at, 3, name));
    }
    if (m_caption) m_caption->SetText(Loc::Get(param->IsNewGet ? "genClaim" : "OK"));
    PlayTimeline(param->IsNewGet ? kGetTimeline : kShowTimeline);
    if (param->IsNewGet) MenuKit::PlaySound(kTrophyGetSound);
}

// The clip is changed while the player is off, and switching it on starts it. Without the off
// step, a player still enabled from before would not be switched on anew.
void UIChallengeTrophlesForm::PlayTimeline(const char* timeline)
{
    if (!m_timeline) return;
    m_timeline->SetEnabled(false);
    m_timeline->SetDefaultClip(timeline);
    m_timeline->SetEnabled(true);
}

// While the flag is up, OnClickClose ignores taps and the Android back key cannot close the form.
// The lock is given in milliseconds and Delay takes seconds, so 1500 becomes 1.5.
tess::Task<> UIChallengeTrophlesForm::OpenLock(int ms, tess::CancellationToken opening)
{
    m_bIsAnimPlaying = true;
    co_await tess::Delay(ms / 1000.f, tess::TimeKind::Game, opening);
    m_bIsAnimPlaying = false;
}

tess::Task<> UIChallengeTrophlesForm::LoadTrophyTexture(int month, tess::CancellationToken opening)
{
    if (!m_trophy) co_return;
    // Hidden during the load, so the shine is not cut to the shape of an earlier month's cup.
    SetActive(m_mask ? &m_mask->GetNode() : nullptr, false);
    co_await LoadTrophyPicture(m_trophy, month, opening);
    if (m_mask && !opening.IsCancelled()) {
        // The mask takes the texture the trophy has just received, so it can only be set after the
        // load. A cancelled opening leaves it hidden.
        m_mask->SetTexture(m_trophy->GetTexture());
        m_mask->GetNode().SetActive(true);
    }
}

// The flag also covers the closing animation, so a second tap does not start another close.
void UIChallengeTrophlesForm::OnClickClose()
{
    if (m_bIsAnimPlaying) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    PlayCloseAnimation().Detach();
}

// Shared by the close button and the Android back key. It raises the lock, stops the stage
// timeline, plays the closing clip if the animator has it, and closes after the delay. The 280 ms
// pass even when the clip is missing.
tess::Task<> UIChallengeTrophlesForm::PlayCloseAnimation()
{
    if (!m_opening) co_return;
    tess::CancellationToken opening = m_opening->Token();
    m_bIsAnimPlaying = true;
    if (m_timeline) m_timeline->SetEnabled(false);
    if (m_animator && m_animator->HasClip(kCloseState)) m_animator->Play(kCloseState);
    co_await tess::Delay(kCloseMs / 1000.f, tess::TimeKind::Game, opening);
    Close();
}

// Also runs when the form is closed by other means than its own animation, so the pending load and
// delays are cancelled here and the lock is taken down.
void UIChallengeTrophlesForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    if (m_opening) m_opening->Cancel();
    m_bIsAnimPlaying = false;
    if (m_timeline) m_timeline->SetEnabled(false);
}

}  // namespace Tessary2
