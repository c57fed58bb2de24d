/*
 * Runs the library page: a recycling list of banner, level and collection rows, a box that offers
 * to continue an unfinished level, and the daily bonus button. The first `Show` subscribes to
 * events, builds the list and starts the delayed offer; later ones only refresh the bonus button
 * and report the visit. Two flags steer the box: one says that it has fully slid in, the other
 * holds it in place while a level loads. The bonus button's red dot is driven by events, the ad
 * fill listener and a recheck timer, which all end in one refresh method.
 */
#include "game/menus/library/UILibraryViewPart.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TimerComponent.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/tiles/UICollectionCell.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/monetization/AdFillChangeListener.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
// All in seconds except `kBarTarget`, which is a fill fraction: the bar stops at 95% and is set to
// full only when the loading form closes.
constexpr float kContinueDelay = 1, kContinueShown = 5, kContinueBlock = 1, kBarSeconds = 0.75f, kBarTarget = 0.95f;
constexpr float kLowerBlockerDelay = 1;
constexpr int kDefaultPieces = 64;
}  // namespace

// Finds the children and connects their callbacks; the rows themselves come later, from
// `UpdateLevelList`. The daily bonus part must stay last, because the method returns early when
// the bonus is not open.
void UILibraryViewPart::OnInit()
{
    tess::Node& n = GetNode();
    m_list = MenuKit::Find<tess::RecyclingList>(n, "List");
    m_clipRect = MenuKit::Find<tess::RectMask>(n, "List");
    if (m_list) {
        tess::RecyclingList::Source source;
        // The callbacks read `m_levelList` at each call, so replacing the rows needs a reload of
        // the list but no new source.
        source.count = [this] { return static_cast<int>(m_levelList.size()); };
        source.templateOf = [this](int i) -> std::string {
            // Row 0 has to be told apart by its index: its entry is an empty level vector, which
            // the check below would take for a level row.
            if (i == 0) return "BannerRow";
            return std::holds_alternative<std::shared_ptr<CollectionData>>(m_levelList[i]) ? "CollectionRow"
                                                                                           : "LevelRow";
        };
        source.sizeOf = [this](int i) {
            if (i == 0) return kBannerRowHeight;
            // A row with one level gets the single height and a row with two or more gets
            // `kRowHeight`; collections share the single height.
            if (auto* row = std::get_if<std::vector<std::shared_ptr<LevelData>>>(&m_levelList[i]))
                return row->size() == 1 ? kSingleRowHeight : kRowHeight;
            return kSingleRowHeight;
        };
        source.bind = [this](tess::Node& cell, int i) { Bind(cell, i); };
        m_list->SetSource(std::move(source));
        m_list->SetScrollPosition(0);
        // Listening starts after the position is set, so a change raised by that call cannot reach
        // `OnScrolled` before the box and the jump button below are found.
        if (auto* view = m_list->View()) view->onValueChanged.Add(*this, [this](glm::vec2) { OnScrolled(); });
    }
    m_jumpToTop.Bind(n.FindDeep("JumpToTop"), *this, [this] { OnClickJumpToTop(); });
    m_progressBox = n.FindDeep("ContinueBox");
    if (m_progressBox) {
        m_textProgress = MenuKit::Find<tess::Text>(*m_progressBox, "Progress");
        m_progressPicture = MenuKit::Find<tess::RawImage>(*m_progressBox, "Picture");
        m_progressSlider = m_progressBox->FindDeep("Bar");
        m_fillImage = MenuKit::Find<tess::Image>(*m_progressBox, "Fill");
        MenuKit::OnClick(m_progressBox->FindDeep("Button"), *this, [this] { OnClickContinueLastPlayingLevel(); });
        // From here on the group exists whenever the box does, so the show and hide methods check
        // only the box before they use both.
        m_progressBoxGroup = m_progressBox->GetComponent<tess::CanvasGroup>();
        if (!m_progressBoxGroup) m_progressBoxGroup = m_progressBox->AddComponent<tess::CanvasGroup>();
        // The resting state that `ShowProgressBox` starts from: inactive, at the outer position
        // and fully transparent.
        m_progressBox->SetActive(false);
        m_progressBox->EditRect().anchoredPosition = {kBoxOutX, kBoxY};
        m_progressBoxGroup->SetAlpha(0);
        MenuKit::SetActive(m_progressSlider, false);
    }
    m_buttonDailyBonus = n.FindDeep("DailyBonus");
    if (m_buttonDailyBonus) {
        m_goDailyBonusRedDot = m_buttonDailyBonus->FindDeep("RedDot");
        m_goDailyBonusAnimObj = m_buttonDailyBonus->FindDeep("Anim");
        m_goDailyBonusIcon = m_buttonDailyBonus->FindDeep("Icon");
        m_dailyBonusAdFillChangeListener = m_buttonDailyBonus->GetComponent<AdFillChangeListener>();
    }
    MenuKit::OnClick(m_buttonDailyBonus, *this, [this] { OnClickDailyReward(); });
    // Read once. When the bonus is closed here, the button is hidden, no fill listener is set and
    // `Show` never refreshes the button.
    m_bDailyBonusBVersion = GameEntry::DataManager && GameEntry::DataManager->DailyBonusData().IsOpen();
    if (!m_bDailyBonusBVersion) {
        MenuKit::SetActive(m_buttonDailyBonus, false);
        return;
    }
    if (m_dailyBonusAdFillChangeListener)
        m_dailyBonusAdFillChangeListener->SetFillListener([this](bool fill) { OnDailyBonusAdFillListener(fill); });
}

void UILibraryViewPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (!isShow) return;
    // `UpdateLevelList` sets `m_built`, so this block is passed over once the rows exist. The
    // offer is detached because it waits, and `Show` must not.
    if (!m_built) {
        SubscribeEvents();
        UpdateLevelList();
        CheckShowLastPlayingLevel().Detach();
    }
    if (m_bDailyBonusBVersion) RefreshDailyBonusButton();
    KTData::Event::Send(KTData::Event::enter_game_mainpage("library"));
}

void UILibraryViewPart::SubscribeEvents()
{
    // The flag prevents double subscription. It stays false when there is no event component, so
    // that `OnClose` then has nothing to undo.
    if (m_subscribed || !GameEntry::Event) return;
    GameEntry::Event->Subscribe(UpdatePuzzleLevelsEventArgs::EventId(),
                                {this, &UILibraryViewPart::OnUpdatePuzzleLevels});
    GameEntry::Event->Subscribe(RefreshLevelScrollStateEventArgs::EventId(),
                                {this, &UILibraryViewPart::OnRefreshLevelScrollStateEvent});
    GameEntry::Event->Subscribe(RefreshDailyBonusButtonEventArgs::EventId(),
                                {this, &UILibraryViewPart::OnRefreshDailyBonusButtonEvent});
    GameEntry::Event->Subscribe(RefreshDailyBonusRedDotEventArgs::EventId(),
                                {this, &UILibraryViewPart::OnRefreshDailyBonusRedDotEvent});
    m_subscribed = true;
}

// Mirrors `SubscribeEvents`: a subscription added there needs its counterpart here with the same
// id and handler, or the event component keeps a handler to this part.
void UILibraryViewPart::OnClose()
{
    if (!m_subscribed || !GameEntry::Event) return;
    GameEntry::Event->Unsubscribe(UpdatePuzzleLevelsEventArgs::EventId(),
                                  {this, &UILibraryViewPart::OnUpdatePuzzleLevels});
    GameEntry::Event->Unsubscribe(RefreshLevelScrollStateEventArgs::EventId(),
                                  {this, &UILibraryViewPart::OnRefreshLevelScrollStateEvent});
    GameEntry::Event->Unsubscribe(RefreshDailyBonusButtonEventArgs::EventId(),
                                  {this, &UILibraryViewPart::OnRefreshDailyBonusButtonEvent});
    GameEntry::Event->Unsubscribe(RefreshDailyBonusRedDotEventArgs::EventId(),
                                  {this, &UILibraryViewPart::OnRefreshDailyBonusRedDotEvent});
    m_subscribed = false;
}

void UILibraryViewPart::UpdateLevelList()
{
    m_built = true;
    m_levelList = GameEntry::LevelData ? GameEntry::LevelData->GetLibraryLevelList() : LevelDataComponent::Grid{};
    // An empty placeholder for the banner keeps list rows and vector indices equal: with three
    // library rows the list has four, and the first library row sits at index 1.
    m_levelList.insert(m_levelList.begin(), std::vector<std::shared_ptr<LevelData>>{});
    if (m_list) MenuKit::ReloadKeepingPlace(*m_list);
}

void UILibraryViewPart::Bind(tess::Node& cell, int i)
{
    if (i == 0) {
        if (auto* banner = cell.GetComponent<UILibraryBannerCell>()) banner->SetData(m_list);
        return;
    }
    // The list can ask for a row that a shorter, newly loaded `m_levelList` no longer has; such a
    // cell is left as it is.
    if (i >= static_cast<int>(m_levelList.size())) return;
    if (auto* collection = std::get_if<std::shared_ptr<CollectionData>>(&m_levelList[i])) {
        if (auto* c = cell.GetComponent<UICollectionCell>()) c->SetData(*collection);
    } else if (auto* row = std::get_if<std::vector<std::shared_ptr<LevelData>>>(&m_levelList[i])) {
        // The index passed on counts the banner row, so the first library row arrives as 1, not 0.
        if (auto* c = cell.GetComponent<UILevelCell>())
            c->SetDatas(*row, i, EnumLevelCellType::Library, "", m_clipRect);
    }
}

// Redraws the cells that are live now without binding them again. Every cell is asked for all
// three components, since a row's index does not tell its kind here; a lookup that finds nothing
// is skipped.
void UILibraryViewPart::RefreshVisibleCells()
{
    if (!m_list) return;
    for (int row : m_list->LiveRows()) {
        tess::Node* cell = m_list->CellAt(row);
        if (!cell) continue;
        if (auto* c = cell->GetComponent<UILevelCell>()) c->RefreshCellView();
        if (auto* c = cell->GetComponent<UICollectionCell>()) c->RefreshCellView();
        if (auto* c = cell->GetComponent<UILibraryBannerCell>()) c->RefreshCellView();
    }
}

void UILibraryViewPart::OnResume() { RefreshVisibleCells(); }

// Turns the list off and on again within one call, but only while the part is active in the scene
// and at least one touch is down; otherwise the list is left alone.
void UILibraryViewPart::OnRefreshLevelScrollStateEvent(tess::Object*, tess::GameEventArgs&)
{
    auto* events = tess::EventSystem::Current();
    if (!GetNode().ActiveInScene() || !m_list || !events || events->TouchCount() == 0) return;
    m_list->GetNode().SetActive(false);
    m_list->GetNode().SetActive(true);
}

// Runs on every scroll change. Calling the hide each time is cheap, as it returns at once unless
// the box has fully slid in; a scroll during the slide therefore does not send the box away.
void UILibraryViewPart::OnScrolled()
{
    if (m_progressBox) HideProgressBox();
    if (m_list) m_jumpToTop.OnScrolled(m_list->ScrollPosition());
}

void UILibraryViewPart::OnClickJumpToTop()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (m_list) MenuKit::ScrollToTop(*m_list);
}

// ---- the continue box ----

tess::Task<> UILibraryViewPart::CheckShowLastPlayingLevel()
{
    // The flag is set before the delay, not after it, so that a second call during the wait cannot
    // start another offer.
    if (m_offeredContinue) co_return;
    m_offeredContinue = true;
    co_await tess::Delay(kContinueDelay);
    co_await ShowProgressBox();
}

// Goes round both the delay and the once-only flag of `CheckShowLastPlayingLevel`.
void UILibraryViewPart::ShowProgressBoxNow() { ShowProgressBox().Detach(); }

// Chooses a level, waits for its picture and only then activates the box and slides it in. With no
// suitable level or no progress summary it ends early and the box stays as it was.
tess::Task<> UILibraryViewPart::ShowProgressBox()
{
    m_lastPlayingLevelData.reset();
    DataManagerComponent* data = GameEntry::DataManager;
    LevelDataComponent* catalogue = GameEntry::LevelData;
    if (!data || !catalogue || !m_progressBox) co_return;
    // Takes the first level in the store's order that the catalogue knows and that is not a
    // postcard level; names the catalogue cannot resolve are passed over.
    for (const std::string& name : data->LevelProgresses().GetAllInProgressLevels()) {
        auto level = catalogue->GetLevelDataFormName(name);
        if (level && !catalogue->GetIsPostcardLevel(name)) {
            m_lastPlayingLevelData = level;
            break;
        }
    }
    if (!m_lastPlayingLevelData) co_return;
    const LevelSimpleProgress* summary = data->GetLevelSimpleProgressInfo(m_lastPlayingLevelData->PictureUniqueName);
    if (!summary) co_return;
    // Copied before the wait below, so that `summary` is not used after it, when the stored
    // progress may have changed.
    m_lastPlayingProgress = summary->Progress;
    co_await SetTextureExtensions::SetTextureByResourcesAsync(
        m_progressPicture, AssetUtility::GetLevelIconAsset(m_lastPlayingLevelData->PictureUniqueName), 0, 3, {});
    // Rounded down, so an unfinished level never reads as complete: 0.999 gives 99%, not 100%.
    if (m_textProgress)
        m_textProgress->SetText(fmt::format("{}%", static_cast<int>(std::floor(m_lastPlayingProgress * 100))));
    m_progressBox->SetActive(true);
    // A hide may still be running; its tweens would pull the box out while the new ones bring it
    // in.
    tess::Tween::KillTweensOf(*m_progressBox);
    tess::Tween::KillTweensOf(*m_progressBoxGroup);
    tess::Tween::AnchorPosX(*m_progressBox, kBoxInX, kBoxSlide);
    // Only the finished fade marks the box as popped and starts its countdown. Until then neither
    // hiding nor freezing has an effect.
    tess::Tween::Alpha(*m_progressBoxGroup, 1, kBoxSlide).OnComplete([this] {
        m_progressBoxPop = true;
        DelayHideLastPlayingLevel().Detach();
    });
}

// The countdown starts once the daily rewards form is gone: if that form stays open for 8 seconds
// after the box has popped, the box remains for about 13. A box that a scroll has already hidden
// is not hidden twice, because `HideProgressBox` checks the popped flag.
tess::Task<> UILibraryViewPart::DelayHideLastPlayingLevel()
{
    while (MenuKit::HasForm(EnumUIForm::UIDailyRewardsForm)) co_await tess::NextFrame();
    co_await tess::Delay(kContinueShown);
    if (!m_freezeProgressBox) HideProgressBox();
}

// Slides the box out and fades it, unless it is frozen or not fully in. The flag is cleared before
// the tweens start, so repeated calls while scrolling do not restart them. The node stays active
// at alpha 0.
void UILibraryViewPart::HideProgressBox()
{
    if (m_freezeProgressBox || !m_progressBoxPop || !m_progressBox) return;
    m_progressBoxPop = false;
    tess::Tween::KillTweensOf(*m_progressBox);
    tess::Tween::KillTweensOf(*m_progressBoxGroup);
    tess::Tween::AnchorPosX(*m_progressBox, kBoxOutX, kBoxSlide);
    tess::Tween::Alpha(*m_progressBoxGroup, 0, kBoxSlide);
}

// Keeps a scroll or the running countdown from removing the box while its level loads.
// `OnCloseLoadingPop` lifts the freeze.
void UILibraryViewPart::FreezeProgressBoxOnPop()
{
    if (m_progressBoxPop) m_freezeProgressBox = true;
}

void UILibraryViewPart::OnClickContinueLastPlayingLevel()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!m_lastPlayingLevelData || !data) return;
    const std::string& name = m_lastPlayingLevelData->PictureUniqueName;
    // The level's progress may have gone since the box was shown; then the press does nothing, and
    // no blocker is raised.
    if (!data->GetLevelSimpleProgressInfo(name)) return;
    MenuKit::BlockInput(kContinueBlock);
    // Raises the main form's blocker; `LowerBlockerLater` takes it down after the loading form has
    // closed.
    GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(true));
    FreezeProgressBoxOnPop();
    if (m_progressSlider && m_fillImage) {
        m_progressSlider->SetActive(true);
        tess::Image* fill = m_fillImage;
        // Tied to the bar, so that it ends with it and the loading form's close stops it.
        tess::Tween::Value(0, kBarTarget, kBarSeconds, [fill](float v) { fill->SetFillAmount(v); }).SetTarget(*fill);
    }
    // The loading form may outlive this part; the reference then tests as empty and the callback
    // does nothing.
    tess::Ref<UILibraryViewPart> self(this);
    MenuKit::OpenForm(EnumUIForm::UILoadingLevelForm, OpenLoadingLevelFormParam::Create([self] {
                          if (self) self->OnCloseLoadingPop();
                      }));
    // The level's temporary data is filled in before `EnterGameEventArgs` is fired, so that its
    // handlers find the name, the entrance and the piece count in place.
    auto& temp = data->CurLevelTempData();
    temp.LevelLoadingTime = 0;
    temp.EntranceType = EnumEntranceType::ContinueLastPlaying;
    temp.EntranceCategoryName = "ContinueLastPlayingLevel";
    // The earlier check covered only the summary. The detailed record can still be absent, and the
    // piece count then falls back to `kDefaultPieces`.
    temp.PlayingLevelProgress = data->GetLevelProgressInfo(name);
    if (temp.PlayingLevelProgress) {
        temp.IsContinueLevel = true;
        temp.PuzzlePieceCount = temp.PlayingLevelProgress->PuzzlePieceCount;
    } else {
        temp.PuzzlePieceCount = kDefaultPieces;
    }
    temp.IsEnteringGame = true;
    temp.EnteringLevelName = name;
    temp.PuzzleGenerationProgress = 0;
    // The box never offers a postcard level, so state left from a postcard event must not follow
    // the player into this one.
    data->CurPostcardEventTempData().Reset();
    GameEntry::Event->Fire(this, EnterGameEventArgs::Create(m_lastPlayingLevelData, {}, true));
    if (auto* monitor = VL::AppMonitor::S())
        monitor->EnterGame(name, std::to_string(m_lastPlayingLevelData->Id), std::to_string(temp.PuzzlePieceCount));
}

void UILibraryViewPart::OnCloseLoadingPop()
{
    if (m_fillImage) {
        // The fill tween has to end first, or its next step would overwrite the full bar with a
        // value of 0.95 or less.
        tess::Tween::KillTweensOf(*m_fillImage);
        m_fillImage->SetFillAmount(1);
    }
    // Must come before the hide, which returns at once while the box is frozen.
    m_freezeProgressBox = false;
    HideProgressBox();
    LowerBlockerLater().Detach();
}

tess::Task<> UILibraryViewPart::LowerBlockerLater()
{
    co_await tess::Delay(kLowerBlockerDelay);
    GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(false));
}

// ---- the daily bonus ----

void UILibraryViewPart::RefreshDailyBonusButton()
{
    bool show = GameEntry::DataManager && GameEntry::DataManager->DailyBonusData().ShouldShowEntry();
    MenuKit::SetActive(m_buttonDailyBonus, show);
    if (!show) return;
    // The listener answers at once; its answer leads to the red dot.
    if (m_dailyBonusAdFillChangeListener)
        m_dailyBonusAdFillChangeListener->CheckAdFill();
    else
        OnDailyBonusAdFillListener(false);
}

// The fill answer itself is not used: the look depends on whether a bonus is there, with either
// the animation or the still icon shown. While a recheck timer is registered, the red dot is left
// to it.
void UILibraryViewPart::OnDailyBonusAdFillListener(bool)
{
    bool have = GameEntry::DataManager && GameEntry::DataManager->DailyBonusData().HaveBonus();
    MenuKit::SetActive(m_goDailyBonusAnimObj, have);
    MenuKit::SetActive(m_goDailyBonusIcon, !have);
    if (!m_bDailyBonusRedDotTimerRegistered) OnDelayRefreshDailyBonusRedDot();
}

// An opening form clears the dot and stops the timer. Otherwise, a dot already shown today comes
// back only through the timer, while one not yet shown is decided at once.
void UILibraryViewPart::OnRefreshDailyBonusRedDotEvent(tess::Object*, tess::GameEventArgs& e)
{
    if (static_cast<RefreshDailyBonusRedDotEventArgs&>(e).IsOpenForm) {
        MenuKit::SetActive(m_goDailyBonusRedDot, false);
        CancelCheckDailyBonusAdFill();
    } else if (GameEntry::DataManager && GameEntry::DataManager->DailyBonusData().TodayRedDotShown()) {
        RegisterCheckDailyBonusRedDotTimer();
    } else {
        OnDelayRefreshDailyBonusRedDot();
    }
}

// Shows the dot when there is a bonus and its form is not open. If not, it registers the timer
// that calls it again, so the check repeats every `kRedDotRecheckSeconds` until the dot can show;
// then no new timer is set.
void UILibraryViewPart::OnDelayRefreshDailyBonusRedDot()
{
    CancelCheckDailyBonusAdFill();
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data) return;
    bool show = data->DailyBonusData().HaveBonus() && !MenuKit::HasForm(EnumUIForm::UIDailyBonusForm);
    MenuKit::SetActive(m_goDailyBonusRedDot, show);
    if (!show)
        RegisterCheckDailyBonusRedDotTimer();
    else if (!data->DailyBonusData().TodayRedDotShown())
        data->DailyBonusData().SetTodayRedDotShown(true);
}

void UILibraryViewPart::RegisterCheckDailyBonusRedDotTimer()
{
    // Drops any earlier timer first, so that at most one recheck is pending.
    CancelCheckDailyBonusAdFill();
    m_bDailyBonusRedDotTimerRegistered = true;
    if (GameEntry::Timer)
        m_checkDailyBonusTimer = GameEntry::Timer->Register(
            kRedDotRecheckSeconds, [this] { OnDelayRefreshDailyBonusRedDot(); }, nullptr, false, false, this);
}

void UILibraryViewPart::CancelCheckDailyBonusAdFill()
{
    // Cleared along with the timer; left set, it would keep `OnDailyBonusAdFillListener` from
    // refreshing the dot.
    m_bDailyBonusRedDotTimerRegistered = false;
    if (m_checkDailyBonusTimer) m_checkDailyBonusTimer->Cancel();
    m_checkDailyBonusTimer.reset();
}

void UILibraryViewPart::OnClickDailyReward()
{
    MenuKit::BlockInput(0.5f);
    // The dot goes with the press itself, without waiting for the event that tells of the open
    // form.
    MenuKit::SetActive(m_goDailyBonusRedDot, false);
    MenuKit::OpenForm(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(false));
}

}  // namespace Tessary2
