/*
 * Runs the postcard event screen: a carousel of pages, each page a postcard with its level
 * buttons, over one bottom button that fits the centred page. A tap on a level travels from button
 * to page to form, which keeps the chosen level for the enter button. Opening fills the pages
 * first and picks a starting page one frame later. Entering a level writes shared temp data before
 * firing the enter event, and returning reads that data to play completion animations and open the
 * award. Closing clears the selection, which waiting tasks check when they wake.
 */
#include "game/menus/postcard/UIPostcardEventsForm.h"

#include "engine/anim/Tween.h"
#include "engine/core/DateTime.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/EnumEntranceType.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/Utils.h"
#include "game/foundation/widgets/ToggleButton.h"
#include "game/menus/MenuKit.h"
#include "game/menus/postcard/UIPostcardAwards.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr int kBannerPriority = 200, kBannerRetries = 3;
// Width over height decides the scale in FitToScreen: a 1536 by 2048 canvas gives 0.75, above
// 0.675, so the carousel shrinks to 0.7, while 1080 by 1920 gives 0.5625 and keeps full size.
constexpr float kWideScreen = 0.675f, kWideScale = 0.7f;
constexpr float kBannerAspect = 1.928571f;
constexpr float kFastSnap = 50, kSlowSnap = 5;  // panels a second
constexpr float kReturnWait = 1, kAwardWait = 0.2f, kWatchReset = 0.1f;

DataManagerComponent* Data() { return GameEntry::DataManager; }

// A null level counts as not complete, so a caller looking for an unfinished level has to test for
// null first.
bool IsComplete(const std::shared_ptr<LevelData>& level) { return level && level->Progress() >= 1; }
}  // namespace

// With no data manager the postcard counts as locked. The key built from the postcard's id is the
// same one OnVideoDismiss writes, so an unlock shows here as soon as it is stored.
bool UIPostcardEventsForm::IsUnlocked(const PostcardData& postcard)
{
    return Data() && Data()->GetSomethingIsUnlock(UnlockKey(postcard.Id));
}

std::string UIPostcardEventsForm::CountdownText(const tess::DateTime& end, const tess::DateTime& now)
{
    // With 53.5 hours left this gives 2 days and 53 % 24 + 1 = 6, so "2d 6h": the begun hour
    // counts as a whole one. With 47.5 hours left the sum is 24 and is held at 23, giving "1d
    // 23h". Three hours past the end, -3 + 1 is raised to 1, giving "0d 1h".
    tess::TimeSpan left = end - now;
    int days = static_cast<int>(left.TotalDays());  // toward zero
    int hours = std::clamp(static_cast<int>(left.TotalHours()) % 24 + 1, 1, 23);
    return fmt::format("{}d {}h", days, hours);
}

// ---- a level button ----

void UIPostcardLevelItem::OnCreate() { Bind(); }

// Called from OnCreate and again from SetData and Clear, so the item works whichever comes first.
// The m_bound flag keeps the click handler and the selection marks from being added twice.
void UIPostcardLevelItem::Bind()
{
    if (m_bound) return;
    m_bound = true;
    tess::Node& n = GetNode();
    m_buttonSelect = MenuKit::Find<ToggleButton>(n, "Select");
    m_textPieceCount = MenuKit::Find<tess::Text>(n, "PieceCount");
    m_textPieceCount1 = MenuKit::Find<tess::Text>(n, "PieceCount1");
    m_goLockedBox = n.FindDeep("LockedBox");
    m_lockedGroup = m_goLockedBox ? m_goLockedBox->GetComponent<tess::CanvasGroup>() : nullptr;
    m_progressTag = n.FindDeep("ProgressTag");
    m_progressImage = MenuKit::Find<tess::Image>(n, "ProgressTag/Fill");
    m_textProgress = MenuKit::Find<tess::Text>(n, "Progress");
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "Icon");
    if (m_buttonSelect) {
        for (const char* name : {"Selected", "Chip"})
            if (tess::Node* mark = n.FindDeep(name)) m_buttonSelect->m_selectObjs.emplace_back(mark);
        // The group is looked up among the parents, so the buttons of one page share it. A button
        // with no group above it still works on its own.
        if (auto* group = GetNode().GetComponentInParent<ToggleButtonGroup>()) m_buttonSelect->SetGroup(group);
        m_buttonSelect->ShowOrHideSelectObj(false);
        m_buttonSelect->onClick.Add(*this, [this] { OnClick(); });
    }
    SetActive(m_goLockedBox, true);
    if (m_lockedGroup) m_lockedGroup->SetAlpha(1);
}

// Fills the button for one level, and may be called again on a reused page. The old selection mark
// is cleared, because the page picks its level afterwards through SelectInProgressLevel. A null
// level hides the button, and RefreshProgress then returns at once.
void UIPostcardLevelItem::SetData(std::shared_ptr<Tessary2::LevelData> level, std::shared_ptr<PostcardData> postcard,
                                  std::function<void(std::shared_ptr<Tessary2::LevelData>)> onSelect)
{
    Bind();
    m_levelData = std::move(level);
    m_postcardData = std::move(postcard);
    m_onSelectAction = std::move(onSelect);
    GetNode().SetActive(m_levelData != nullptr);
    if (m_buttonSelect) m_buttonSelect->ShowOrHideSelectObj(false);
    if (m_levelData && m_levelIconImage)
        m_levelIconImage->SetTexture(m_levelData->PictureUniqueName, UIPostcardEventsCell::kPicturePriority);
    RefreshProgress();
}

void UIPostcardLevelItem::Clear()
{
    Bind();
    m_levelData.reset();
    m_postcardData.reset();
    m_onSelectAction = nullptr;
    // A button with no level of the postcard is not shown.
    GetNode().SetActive(false);
}

// Shows one of three looks from the level's progress: finished (no cover, no tag), started (cover,
// tag and percentage) or untouched (cover only). It also sets the cover back to full alpha, which
// an earlier completion fade may have left at zero.
void UIPostcardLevelItem::RefreshProgress()
{
    if (!m_levelData) return;
    float p = m_levelData->Progress();
    if (p >= 1) {
        SetActive(m_progressTag, false);
        SetActive(m_goLockedBox, false);
        return;
    }
    SetActive(m_goLockedBox, true);
    if (m_lockedGroup) m_lockedGroup->SetAlpha(1);
    if (p > 0) {
        SetActive(m_progressTag, true);
        if (m_progressImage) m_progressImage->SetFillAmount(p);
        // Rounded down, so an unfinished level does not read as done: 0.996 shows 99%.
        if (m_textProgress) m_textProgress->SetText(fmt::format(" {}%", static_cast<int>(std::floor(p * 100))));
    } else {
        SetActive(m_progressTag, false);
    }
    // The piece count depends on the postcard the level belongs to; 36 stands in when the item has
    // no postcard.
    std::string count =
        std::to_string(m_postcardData ? m_postcardData->GetPieceCountFromName(m_levelData->PictureUniqueName) : 36);
    if (m_textPieceCount) m_textPieceCount->SetText(count);
    if (m_textPieceCount1) m_textPieceCount1->SetText(count);
}

void UIPostcardLevelItem::OnClick()
{
    if (m_onSelectAction && m_levelData) m_onSelectAction(m_levelData);
}

// Does what a tap does: marks the button, then runs OnClick so the page and the form learn of the
// choice. Passing false changes nothing.
void UIPostcardLevelItem::SetSelected(bool selected)
{
    if (!selected) return;
    if (m_buttonSelect) m_buttonSelect->OnSelect();
    OnClick();
}

void UIPostcardLevelItem::PlayCompletedAnimation()
{
    // The refresh comes first and hides the cover of a finished level; the cover is then shown
    // again at full alpha so that there is something to fade. In the other order the refresh would
    // hide it before the fade.
    RefreshProgress();
    if (!m_goLockedBox || !m_lockedGroup) return;
    SetActive(m_goLockedBox, true);
    // While it fades, the cover lets taps through to what lies under it. The completion handler
    // turns blocking back on for the next time the cover is shown.
    m_lockedGroup->SetBlocksRaycasts(false);
    m_lockedGroup->SetAlpha(1);
    tess::Ref<tess::Node> cover(m_goLockedBox);
    tess::CanvasGroup* group = m_lockedGroup;
    tess::Tween::Alpha(*group, 0, kCoverFade).SetDelay(kCoverDelay).SetTarget(*group).OnComplete([cover, group] {
        // The weak reference tells whether the cover still exists. The raw group pointer sits on
        // that same node, so it may be touched only after this check.
        if (!cover) return;
        cover->SetActive(false);
        group->SetBlocksRaycasts(true);
    });
}

// ---- a page ----

void UIPostcardEventsCell::OnCreate() { Bind(); }

void UIPostcardEventsCell::Bind()
{
    if (m_bound) return;
    m_bound = true;
    tess::Node& n = GetNode();
    m_goPostcardIconBox = n.FindDeep("PostcardIconBox");
    m_postcardIconGroup = m_goPostcardIconBox ? m_goPostcardIconBox->GetComponent<tess::CanvasGroup>() : nullptr;
    m_levelIconImage = m_goPostcardIconBox ? MenuKit::Find<UILevelIconImage>(*m_goPostcardIconBox, "Icon") : nullptr;
    m_goUnlockedBox = n.FindDeep("UnlockedBox");
    m_goLockedBox = MenuKit::Node(n, "Card/LockedBox");
    // Level buttons are named Level0, Level1 and so on, and the search stops at the first missing
    // number. A gap in the layout would leave the later buttons unused.
    for (int i = 0;; ++i) {
        auto* item = MenuKit::Find<UIPostcardLevelItem>(n, "Level" + std::to_string(i));
        if (!item) break;
        m_postcardLevelItemList.push_back(item);
    }
}

// Gives a page its postcard and passes the form's callback on through OnLevelSelected. Forgetting
// the selected level matters for reused pages, which would otherwise hold a level of their former
// postcard.
void UIPostcardEventsCell::SetData(std::shared_ptr<Tessary2::PostcardData> postcard,
                                   std::function<void(std::shared_ptr<LevelData>)> onSelect)
{
    Bind();
    m_postcardData = std::move(postcard);
    m_levelItemSelectAction = std::move(onSelect);
    m_selectedLevelData.reset();
    GetNode().SetActive(true);
    if (!m_postcardData) return;
    // Levels and buttons are paired by position. With four levels and six buttons, the last two
    // buttons are cleared; levels beyond the last button are not shown.
    for (size_t i = 0; i < m_postcardLevelItemList.size(); ++i) {
        if (i < m_postcardData->LevelDataList.size())
            m_postcardLevelItemList[i]->SetData(m_postcardData->LevelDataList[i], m_postcardData,
                                                [this](std::shared_ptr<LevelData> level) { OnLevelSelected(level); });
        else
            m_postcardLevelItemList[i]->Clear();
    }
    RefreshProgress();
    if (m_levelIconImage) m_levelIconImage->SetTexture(m_postcardData->DisplayPicture, kPicturePriority);
}

void UIPostcardEventsCell::OnLevelSelected(std::shared_ptr<LevelData> level)
{
    m_selectedLevelData = level;
    if (m_levelItemSelectAction) m_levelItemSelectAction(std::move(level));
}

// Hides the three boxes and then shows one: the lock, the finished picture or the level buttons.
// It also updates m_bIsUnlocked, which the selection and animation methods rely on, so it has to
// run after an unlock and before them.
void UIPostcardEventsCell::RefreshProgress()
{
    SetActive(m_goPostcardIconBox, false);
    SetActive(m_goUnlockedBox, false);
    SetActive(m_goLockedBox, false);
    if (m_postcardIconGroup) m_postcardIconGroup->SetAlpha(1);
    if (!m_postcardData) return;
    m_bIsUnlocked = UIPostcardEventsForm::IsUnlocked(*m_postcardData);
    if (!m_bIsUnlocked) {
        SetActive(m_goLockedBox, true);
    } else if (m_postcardData->IsAllLevelCompleted) {
        SetActive(m_goPostcardIconBox, true);
    } else {
        SetActive(m_goUnlockedBox, true);
        for (auto* item : m_postcardLevelItemList) item->RefreshProgress();
    }
}

// Keeps the player's own choice while that level is unfinished; otherwise takes the first
// unfinished level in button order. With progress 1, 0.4 and 0 and no earlier choice, the second
// button is picked. A locked or finished postcard selects nothing.
void UIPostcardEventsCell::SelectInProgressLevel()
{
    if (!m_bIsUnlocked || !m_postcardData) return;
    if (m_selectedLevelData && !IsComplete(m_selectedLevelData)) {
        for (auto* item : m_postcardLevelItemList)
            if (item->LevelData() == m_selectedLevelData) item->SetSelected(true);
        return;
    }
    for (auto* item : m_postcardLevelItemList) {
        if (item->LevelData() && !IsComplete(item->LevelData())) {
            item->SetSelected(true);
            return;
        }
    }
}

// Uncovers the newly finished levels, then either moves the selection on or fades in the whole
// picture. The result is true when the postcard is complete. The names are taken by value because
// the task outlives the call and must own them.
tess::Task<bool> UIPostcardEventsCell::PlaySelectLevelCompletedAnim(std::vector<std::string> newCompleted)
{
    if (!m_bIsUnlocked || !m_postcardData) co_return false;
    // Dropping the old choice makes the later SelectInProgressLevel start again from the first
    // unfinished level.
    m_selectedLevelData.reset();
    for (auto* item : m_postcardLevelItemList) {
        if (!item->LevelData()) continue;
        const std::string& name = item->LevelData()->PictureUniqueName;
        if (std::find(newCompleted.begin(), newCompleted.end(), name) != newCompleted.end())
            item->PlayCompletedAnimation();
        else
            item->RefreshProgress();
    }
    if (!m_postcardData->IsAllLevelCompleted) {
        // The next level is selected after a pause, giving the covers time to start fading before
        // the mark moves.
        co_await tess::Delay(0.5f);
        SelectInProgressLevel();
        co_return false;
    }
    SetActive(m_goPostcardIconBox, true);
    if (m_postcardIconGroup) {
        // Alpha goes to zero before the tween is started, so the picture stays unseen through the
        // tween's delay instead of flashing at full strength.
        m_postcardIconGroup->SetAlpha(0);
        co_await tess::Tween::Alpha(*m_postcardIconGroup, 1, 0.5f)
            .SetDelay(0.5f)
            .SetTarget(*m_postcardIconGroup)
            .Await();
    }
    co_return true;
}

// ---- the form ----

bool UIPostcardEventsForm::SetAttribute(const std::string& name, const std::string& value)
{
    // The point sizes, colours and duration come from the layout. OnInit paints the points with
    // the default values, so these have to be set before it. Unknown names go to the base class.
    if (name == "pointDefaultSize")
        m_pointDefaultSize = tess::ParseVec2(value);
    else if (name == "pointDefaultColor")
        m_pointDefaultColor = tess::ParseColor(value);
    else if (name == "pointSelectedSize")
        m_pointSelectedSize = tess::ParseVec2(value);
    else if (name == "pointSelectedColor")
        m_pointSelectedColor = tess::ParseColor(value);
    else if (name == "pointTweenDuration")
        m_pointTweenDuration = tess::ParseFloat(value);
    else
        return VexoFormEx::SetAttribute(name, value);
    return true;
}

void UIPostcardEventsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_textName = MenuKit::Find<tess::Text>(n, "Banner/Name");
    m_bannerPicture = MenuKit::Find<tess::RawImage>(n, "BannerPicture");
    m_textCountdownTime = MenuKit::Find<tess::Text>(n, "Countdown/Time");
    m_contentArea = n.FindDeep("ContentArea");
    m_buttonEnterGame = n.FindDeep("EnterGame");
    m_buttonUnlockPostcard = n.FindDeep("UnlockPostcard");
    m_buttonToActivated = n.FindDeep("ToActivated");
    m_buttonNextPostcard = n.FindDeep("NextPostcard");
    m_buttonOpenReward = n.FindDeep("OpenReward");
    m_boxLoading = n.FindDeep("Loading");
    m_loadingProgressImage = MenuKit::Find<tess::Image>(n, "Loading/Bar/Fill");
    m_goBlocker = n.FindDeep("Blocker");
    m_buttonAddCoin = MenuKit::Node(n, "Coins/Plus");
    m_postcardSnapScroller = MenuKit::Find<tess::Carousel>(n, "Carousel");
    m_scrollView = MenuKit::Find<tess::ScrollView>(n, "Carousel");
    m_pageTemplate = n.FindDeep("PostcardPage");
    m_awardRoomButton = MenuKit::Find<UIAwardRoomButton>(n, "AwardRoom");
    if (m_awardRoomButton) m_awardRoomButton->OnClickAction = [this] { OnClickOpenReward(); };
    MenuKit::OnClick(MenuKit::Node(n, "Banner/Close"), *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonEnterGame, *this, [this] { OnClickEnterLevel(); });
    MenuKit::OnClick(m_buttonUnlockPostcard, *this, [this] { OnClickUnlockPostcard(); });
    MenuKit::OnClick(m_buttonToActivated, *this, [this] { OnClickToActivated(); });
    MenuKit::OnClick(m_buttonNextPostcard, *this, [this] { OnClickNextPostcard(); });
    MenuKit::OnClick(m_buttonOpenReward, *this, [this] { OnClickOpenReward(); });
    if (m_postcardSnapScroller)
        m_postcardSnapScroller->onCentred.Add(
            *this, [this](int index) { OnBannerCellSelected(index, m_iSelectedPostcardIndex); });
    // The points are named Point0, Point1 and so on, up to the first gap. How many are found also
    // caps the number of postcards shown, through VisibleCount.
    for (int i = 0;; ++i) {
        auto* point = MenuKit::Find<tess::Image>(n, "Point" + std::to_string(i));
        if (!point) break;
        point->SetColor(m_pointDefaultColor);
        point->GetNode().EditRect().sizeDelta = m_pointDefaultSize;
        point->GetNode().SetActive(false);
        m_pointImages.push_back(point);
    }
    // The layout's own size is saved before the first fit. FitToScreen multiplies this saved
    // value, so repeated resizing does not compound: on a wide canvas the factor stays 0.7 instead
    // of becoming 0.49 the second time.
    if (m_postcardSnapScroller) m_carouselSize = m_postcardSnapScroller->GetNode().Rect().sizeDelta;
    FitToScreen();
    // A resized window: the form fits the new canvas at once.
    if (tess::Scene* scene = Utils::Scene()) scene->onCanvasResized.Add(*this, [this] { FitToScreen(); });
}

void UIPostcardEventsForm::FitToScreen()
{
    // The banner keeps the picture's proportions across the screen's width.
    glm::vec2 screen = Utils::GetCanvasSize();
    // A canvas with no width yet falls back to 1080, which gives a banner height of 1080 /
    // 1.928571, or about 560. The content area's top edge is lowered by the same amount, so the
    // two meet.
    float width = screen.x > 0 ? screen.x : 1080;
    if (tess::Node* banner = GetNode().FindDeep("Banner")) banner->EditRect().sizeDelta.y = width / kBannerAspect;
    if (m_contentArea) m_contentArea->EditRect().SetOffsetMax({0, -width / kBannerAspect});
    if (!m_postcardSnapScroller) return;
    tess::Node& carousel = m_postcardSnapScroller->GetNode();
    bool wide = screen.y > 0 && screen.x / screen.y > kWideScreen;
    float scale = wide ? kWideScale : 1.f;
    carousel.EditRect().scale = {scale, scale};
    // Its size too: the stretched carousel gives up less of the area, and shrunk it still fits.
    carousel.EditRect().sizeDelta = m_carouselSize * scale;
}

// Turns a speed in panels a second into the time for one panel: 50 gives 0.02 and 5 gives 0.2.
// Zero and negative speeds are ignored, which also avoids dividing by zero.
void UIPostcardEventsForm::SetSnapSpeed(float speed)
{
    if (m_postcardSnapScroller && speed > 0) m_postcardSnapScroller->snapDuration = 1 / speed;
}

// Without its parameter or event data the form stays unfilled and nothing is subscribed or
// started. Otherwise the order matters: RefreshProgress builds the list of pages that
// SelectUncompletedPostcard then searches.
void UIPostcardEventsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenPostcardEventsFormParam>();
    if (!param || !param->PostcardEventsData) return;
    m_postcardEventsData = param->PostcardEventsData;
    if (m_textName) m_textName->SetText(Loc::Get(m_postcardEventsData->Name));
    if (m_bannerPicture) {
        // A texture handed over by the opener is shown at once, while the banner loads in the
        // background. An earlier load is cancelled first, so that it cannot put its picture over
        // the new one.
        if (param->MainTexture) m_bannerPicture->SetTexture(param->MainTexture);
        if (m_bannerLoad) m_bannerLoad->Cancel();
        m_bannerLoad.emplace();
        SetTextureExtensions::SetTextureByResourcesAsync(
            m_bannerPicture, AssetUtility::GetLevelPostcardBannerIconAsset(m_postcardEventsData->IconPictureName),
            kBannerPriority, kBannerRetries, m_bannerLoad->Token())
            .Detach();
    }
    RefreshCountdown();
    RefreshProgress();
    Subscribe(UpdateLoadingProgressEventArgs::EventId(), {this, &UIPostcardEventsForm::OnUpdateLoadingProgress});
    Subscribe(CancelEnterGameEventArgs::EventId(), {this, &UIPostcardEventsForm::OnCancelEnterGame});
    if (GameEntry::Timer)
        m_countdownTimer =
            GameEntry::Timer->Register(kCountdownPeriod, [this] { RefreshCountdown(); }, nullptr, true, true, this);
    SelectUncompletedPostcard().Detach();
}

void UIPostcardEventsForm::OnInAnimCompleted()
{
    VexoFormEx::OnInAnimCompleted();
    // From here on the carousel glides at the slower speed. The fast speed set in
    // SelectUncompletedPostcard serves the first placing of the page while the form opens.
    SetSnapSpeed(kSlowSnap);
}

void UIPostcardEventsForm::RefreshCountdown()
{
    if (!m_postcardEventsData || !m_textCountdownTime) return;
    m_textCountdownTime->SetText(CountdownText(m_postcardEventsData->EndDisplayDate, tess::DateTime::Now()));
}

void UIPostcardEventsForm::SetBlocker(bool on)
{
    SetActive(m_goBlocker, on);
    if (auto* button = m_buttonAddCoin ? m_buttonAddCoin->GetComponent<tess::Button>() : nullptr)
        button->SetInteractable(!on);
}

// A postcard needs a point to be shown, so the smaller count wins: seven postcards with five
// points give five pages.
int UIPostcardEventsForm::VisibleCount() const
{
    if (!m_postcardEventsData) return 0;
    return static_cast<int>(std::min(m_postcardEventsData->PostcardDataList.size(), m_pointImages.size()));
}

// Rebuilds the page list from the event data, reusing existing children of the content node and
// cloning the template for the rest. The list holds borrowed pointers to the pages' components, so
// it is cleared and filled again each time.
void UIPostcardEventsForm::RefreshProgress()
{
    SetBlocker(false);
    m_postcardEventsCellList.clear();
    // Starts as true and turns false at the first unfinished postcard. With no pages it stays
    // true, but then no postcard is selected and RefreshSelectedPostcardState shows no button.
    bool allCompleted = true;
    tess::Node* content = MenuKit::Node(GetNode(), "Carousel/Content");
    const int count = VisibleCount();
    for (int i = 0; i < count && content && m_pageTemplate; ++i) {
        m_pointImages[i]->GetNode().SetActive(true);
        tess::Node* page = content->Child(size_t(i));
        if (!page) page = m_pageTemplate->CloneInto(*content, i);
        // A reused page may have been set aside by an earlier event, so it is switched on again
        // here.
        page->SetActive(true);
        auto* cell = page->GetComponent<UIPostcardEventsCell>();
        if (!cell) continue;
        cell->SetData(m_postcardEventsData->PostcardDataList[i],
                      [this](std::shared_ptr<LevelData> level) { OnSelectLevel(std::move(level)); });
        m_postcardEventsCellList.push_back(cell);
        allCompleted = allCompleted && m_postcardEventsData->PostcardDataList[i]->IsAllLevelCompleted;
    }
    // Pages left from an event with more postcards are set aside, and so are their points.
    for (size_t i = count; content && i < content->ChildCount(); ++i) content->Child(i)->SetActive(false);
    for (size_t i = count; i < m_pointImages.size(); ++i) m_pointImages[i]->GetNode().SetActive(false);
    if (m_postcardSnapScroller) m_postcardSnapScroller->Rebuild();
    m_bIsAllPostcardCompleted = allCompleted;
}

// Opens on the first postcard that is unlocked and unfinished, or on the first page when there is
// none.
tess::Task<> UIPostcardEventsForm::SelectUncompletedPostcard()
{
    int index = 0;
    for (int i = 0; i < int(m_postcardEventsCellList.size()); ++i) {
        auto& postcard = m_postcardEventsCellList[i]->PostcardData();
        if (postcard && IsUnlocked(*postcard) && !postcard->IsAllLevelCompleted) {
            index = i;
            break;
        }
    }
    co_await tess::NextFrame();
    // The form may be closed during the awaited frame. ResetUI clears the event data, so this
    // check ends the task.
    if (!m_postcardEventsData) co_return;
    SetSnapSpeed(kFastSnap);
    if (m_postcardSnapScroller) m_postcardSnapScroller->JumpTo(index);
    // There is no page to leave yet, and -1 makes the shrinking of the old point be skipped.
    OnBannerCellSelected(index, -1);
}

// Makes a page the current one: moves the highlight between the points, picks a level on the page,
// stores the selection and chooses the bottom button. It runs when the carousel centres a page and
// once on opening.
void UIPostcardEventsForm::OnBannerCellSelected(int newIndex, int lastIndex)
{
    // While a level is being entered the selection must not change, so the carousel is sent back
    // to the page the level belongs to.
    if (m_bIsEnteringLevel) {
        if (m_postcardSnapScroller) m_postcardSnapScroller->SnapTo(m_iSelectedPostcardIndex);
        return;
    }
    if (newIndex < 0 || newIndex >= int(m_postcardEventsCellList.size())) return;
    if (lastIndex >= 0 && lastIndex < int(m_pointImages.size()) && lastIndex != newIndex) {
        tess::Image& point = *m_pointImages[lastIndex];
        // The size tween is bound to the node and the colour tween to the image, so both targets
        // are cleared. Otherwise a quick swipe back would leave two tweens pulling one point in
        // different directions.
        tess::Tween::KillTweensOf(point);
        tess::Tween::KillTweensOf(point.GetNode());
        tess::Tween::SizeDelta(point.GetNode(), m_pointDefaultSize, m_pointTweenDuration)
            .SetId(kTweenId)
            .SetTarget(point.GetNode());
        tess::Tween::Color(point, m_pointDefaultColor, m_pointTweenDuration).SetId(kTweenId).SetTarget(point);
    }
    if (newIndex < int(m_pointImages.size())) {
        tess::Image& point = *m_pointImages[newIndex];
        tess::Tween::KillTweensOf(point);
        tess::Tween::KillTweensOf(point.GetNode());
        tess::Tween::SizeDelta(point.GetNode(), m_pointSelectedSize, m_pointTweenDuration)
            .SetId(kTweenId)
            .SetTarget(point.GetNode());
        tess::Tween::Color(point, m_pointSelectedColor, m_pointTweenDuration).SetId(kTweenId).SetTarget(point);
    }
    m_selectedPostcardCell = m_postcardEventsCellList[newIndex];
    // On an unlocked, unfinished page this calls back into OnSelectLevel, so m_selectedLevelData
    // is set before the bottom button is chosen.
    m_selectedPostcardCell->SelectInProgressLevel();
    m_iSelectedPostcardIndex = newIndex;
    m_selectPostcardData = m_selectedPostcardCell->PostcardData();
    RefreshSelectedPostcardState();
}

void UIPostcardEventsForm::OnSelectLevel(std::shared_ptr<LevelData> level) { m_selectedLevelData = std::move(level); }

std::string UIPostcardEventsForm::BottomButton() const
{
    for (auto* b :
         {m_buttonEnterGame, m_buttonUnlockPostcard, m_buttonToActivated, m_buttonNextPostcard, m_buttonOpenReward})
        if (b && b->ActiveSelf()) return b->Name();
    return {};
}

// Shows at most one bottom button, by priority: rewards when every shown postcard is done, next
// when this one is done, enter when it is unlocked. A locked one offers the unlock video if an ad
// is ready and otherwise a way to an open postcard. For a locked postcard each call also sends ad
// events, so it should not be called needlessly.
void UIPostcardEventsForm::RefreshSelectedPostcardState()
{
    SetActive(m_boxLoading, false);
    for (auto* b :
         {m_buttonEnterGame, m_buttonUnlockPostcard, m_buttonToActivated, m_buttonNextPostcard, m_buttonOpenReward})
        SetActive(b, false);
    if (!m_selectPostcardData || !m_postcardEventsData) return;
    if (m_bIsAllPostcardCompleted) {
        SetActive(m_buttonOpenReward, true);
    } else if (m_selectPostcardData->IsAllLevelCompleted) {
        SetActive(m_buttonNextPostcard, true);
    } else if (IsUnlocked(*m_selectPostcardData)) {
        SetActive(m_buttonEnterGame, true);
    } else {
        KTData::Event::ad_should_show shouldShow;
        shouldShow.ad_position = kVideoPlacement;
        shouldShow.ad_type = "rewardedvideo";
        KTData::Event::Send(shouldShow);
        ADMgr& ads = ADMgr::S();
        ads.QueryForAVideo(kVideoPlacement);
        if (ads.AskForAVideo(kVideoPlacement, true)) {
            SetActive(m_buttonUnlockPostcard, true);
            KTData::Event::reward_button_show show;
            show.ad_position = kVideoPlacement;
            show.button_state = "highlight";
            KTData::Event::Send(show);
            ADMgr::DebugKTLog("reward_button_show:highlight");
        } else {
            SetActive(m_buttonToActivated, true);
        }
    }
}

// The click handlers below ignore taps while the carousel is still moving, because the page in
// view may not yet be the selected one.
bool UIPostcardEventsForm::CarouselMoving() const
{
    return m_scrollView && glm::length(m_scrollView->Velocity()) > kMovingSpeed;
}

void UIPostcardEventsForm::MoveTo(int index)
{
    if (m_postcardSnapScroller && index >= 0 && index < int(m_postcardEventsCellList.size()))
        m_postcardSnapScroller->SnapTo(index);
}

// ---- buttons ----

void UIPostcardEventsForm::OnClickClose()
{
    DataManagerComponent* data = Data();
    float progress = data ? data->CurLevelTempData().PuzzleGenerationProgress : 0;
    // Once puzzle generation has passed the limit, the tap is ignored and the form stays. Before
    // that, an entry already under way is called off by the event before the form closes.
    if (progress > kBlockedGeneration) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (m_bIsEnteringLevel && progress < kBlockedGeneration && GameEntry::Event)
        GameEntry::Event->Fire(this, CancelEnterGameEventArgs::Create(1, {}));
    Close();
}

void UIPostcardEventsForm::OnClickUnlockPostcard()
{
    if (m_bIsWatchingAd || CarouselMoving()) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    KTData::Event::reward_ad_click click;
    click.ad_position = kVideoPlacement;
    click.button_state = "highlight";
    KTData::Event::Send(click);
    ADMgr::DebugKTLog("reward_ad_click:highlight");
    ADMgr& ads = ADMgr::S();
    // A listener left from an earlier attempt is removed first, so that one video does not report
    // twice.
    ads.RemoveRewardVideoListener(kVideoPlacement);
    // Set before the ad is shown so that a second tap is turned away; if no ad could be shown it
    // is taken back, and the player can try again.
    m_bIsWatchingAd = true;
    if (!ads.ShowVideoAD(kVideoPlacement, true)) {
        m_bIsWatchingAd = false;
        return;
    }
    // The video may end after the form is gone, so the listener holds a weak reference and checks
    // it.
    tess::Ref<UIPostcardEventsForm> self(this);
    ads.AddRewardVideoListener(kVideoPlacement, [self](bool result, EnumAdType type) {
        if (self) self->OnVideoDismiss(result, type);
    });
    ClearWatchingLater().Detach();
}

// Lifts the guard shortly after the ad is started, without waiting for its result. It therefore
// stops double taps, but the player is not locked out if no result arrives.
tess::Task<> UIPostcardEventsForm::ClearWatchingLater()
{
    co_await tess::Delay(kWatchReset);
    m_bIsWatchingAd = false;
}

void UIPostcardEventsForm::OnVideoDismiss(bool result, EnumAdType)
{
    m_bIsWatchingAd = false;
    if (m_bQuitApplication || !result || !m_selectedPostcardCell || !m_selectPostcardData || !Data()) return;
    Data()->UnlockSomething(UnlockKey(m_selectPostcardData->Id), true, false);
    // The page has to read its lock state again before it can pick a level, since
    // SelectInProgressLevel does nothing on a page still marked as locked. The bottom button comes
    // last, when both are up to date.
    m_selectedPostcardCell->RefreshProgress();
    m_selectedPostcardCell->SelectInProgressLevel();
    RefreshSelectedPostcardState();
}

void UIPostcardEventsForm::OnClickToActivated()
{
    if (CarouselMoving()) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    int target = 0;
    for (int i = 0; i < int(m_postcardEventsCellList.size()); ++i) {
        auto& postcard = m_postcardEventsCellList[i]->PostcardData();
        if (postcard && !postcard->IsAllLevelCompleted && IsUnlocked(*postcard)) {
            target = i;
            break;
        }
    }
    MoveTo(target);
}

void UIPostcardEventsForm::OnClickNextPostcard()
{
    if (CarouselMoving()) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    int next = m_iSelectedPostcardIndex + 1;
    // Wraps around at the end: on the last of five pages, index 4, the next would be 5, so the
    // carousel goes back to page 0.
    MoveTo(next < int(m_postcardEventsCellList.size()) ? next : 0);
}

void UIPostcardEventsForm::OnClickOpenReward()
{
    if (CarouselMoving()) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(EnumUIForm::UIPostcardAwardsRoomForm);
}

void UIPostcardEventsForm::OnClickEnterLevel()
{
    if (!m_selectedLevelData || !m_selectPostcardData || m_selectPostcardData->IsAllLevelCompleted || CarouselMoving())
        return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    DataManagerComponent* data = Data();
    if (!data) return;
    // Free levels and those already unlocked are entered directly; false says no video was used.
    // The others go through the unlock form.
    if (m_selectedLevelData->Price <= 0 || data->GetSomethingIsUnlock(m_selectedLevelData->PictureUniqueName)) {
        EnterSelectLevelForm(false);
        return;
    }
    // The blocker stays on while the unlock form is open, and OnUnlockCallback lifts it whether or
    // not the level was unlocked.
    SetBlocker(true);
    tess::Ref<UIPostcardEventsForm> self(this);
    MenuKit::OpenForm(
        EnumUIForm::UIUnlockLevelForm,
        OpenUnlockLevelFormParam::Create(
            nullptr, m_selectedLevelData,
            [self](const std::string& name, bool unlocked, bool byVideo, std::shared_ptr<tess::Texture> t) {
                if (self) self->OnUnlockCallback(name, unlocked, byVideo, std::move(t));
            },
            m_selectPostcardData, m_selectPostcardData->GetPieceCountFromName(m_selectedLevelData->PictureUniqueName)));
}

void UIPostcardEventsForm::OnUnlockCallback(const std::string& levelName, bool unlocked, bool byVideo,
                                            std::shared_ptr<tess::Texture>)
{
    SetBlocker(false);
    // The answer arrives later, so it is matched against the present selection and dropped if it
    // concerns another level.
    if (!unlocked || !m_selectedLevelData || !m_selectPostcardData ||
        m_selectedLevelData->PictureUniqueName != levelName)
        return;
    // A locked or finished page picks no level, so the chosen one may remain from another page. It
    // is entered only if it belongs to the selected postcard.
    auto& levels = m_selectPostcardData->LevelDataList;
    if (std::find(levels.begin(), levels.end(), m_selectedLevelData) == levels.end()) return;
    EnterSelectLevelForm(byVideo);
    KTData::Event::level_unlock e;
    e.level_unlock_page = "postcard_page";
    e.level_unlock_way = byVideo ? "rv_unlock" : "coin_unlock";
    KTData::Event::Send(e);
}

// Prepares the shared temp data, fires the enter event and switches the bottom area to the loading
// bar. The blocker stays on until the entry is cancelled or the form returns.
void UIPostcardEventsForm::EnterSelectLevelForm(bool isVideoUnlockLevel)
{
    DataManagerComponent* data = Data();
    if (!data || !m_selectedLevelData || !m_selectPostcardData || !m_postcardEventsData || !GameEntry::Event) return;
    SetBlocker(true);
    m_bIsEnteringLevel = true;
    auto& temp = data->CurLevelTempData();
    // The reset comes before the fields are filled, since it would wipe them; they in turn are
    // filled before the event is fired, so its handlers find them ready.
    temp.Reset();
    temp.LevelLoadingTime = 0;
    temp.EntranceType = EnumEntranceType::Postcard;
    temp.EntranceCategoryName = "Postcard";
    const std::string& name = m_selectedLevelData->PictureUniqueName;
    int pieces = m_selectPostcardData->GetPieceCountFromName(name);
    float progress = m_selectedLevelData->Progress();
    if (progress > 0 && progress < 1) {
        temp.PlayingLevelProgress = data->GetLevelProgressInfo(name);
        temp.IsContinueLevel = temp.PlayingLevelProgress != nullptr;
        // A level in progress goes on with the pieces it was started with.
        if (temp.PlayingLevelProgress && temp.PlayingLevelProgress->PuzzlePieceCount > 0)
            pieces = temp.PlayingLevelProgress->PuzzlePieceCount;
    }
    temp.EnteringLevelName = name;
    temp.IsEnteringGame = true;
    temp.PuzzleGenerationProgress = 0;
    temp.IsVideoUnlockLevel = isVideoUnlockLevel;
    temp.EventsLevelName = name;
    temp.BannerName = m_postcardEventsData->Name;
    auto& postcardTemp = data->CurPostcardEventTempData();
    // Remembers which postcard was played. RefreshSelectPostcardCell reads it on return to find
    // the right page.
    postcardTemp.PostcardData = m_selectPostcardData;
    postcardTemp.PostcardEventsData = m_postcardEventsData;
    temp.PuzzlePieceCount = pieces;
    GameEntry::Event->Fire(this, EnterGameEventArgs::Create(m_selectedLevelData, {}, false));
    SetActive(m_buttonEnterGame, false);
    SetActive(m_boxLoading, true);
    if (m_loadingProgressImage) m_loadingProgressImage->SetFillAmount(0);
    if (auto* monitor = VL::AppMonitor::S())
        monitor->EnterGame(name, std::to_string(m_selectedLevelData->Id), std::to_string(pieces));
}

void UIPostcardEventsForm::OnUpdateLoadingProgress(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<UpdateLoadingProgressEventArgs&>(e);
    // The bar does not run backwards: after 0.5, a late report of 0.3 is ignored.
    // EnterSelectLevelForm sets it to zero for each new entry.
    if (m_loadingProgressImage && args.Progress >= m_loadingProgressImage->FillAmount())
        m_loadingProgressImage->SetFillAmount(args.Progress);
}

void UIPostcardEventsForm::OnCancelEnterGame(tess::Object*, tess::GameEventArgs&)
{
    // A level that could not be entered gives the form back to the player.
    if (!m_bIsEnteringLevel) return;
    m_bIsEnteringLevel = false;
    SetBlocker(false);
    RefreshSelectedPostcardState();
}

// ---- pause, return and close ----

void UIPostcardEventsForm::OnPause()
{
    VexoFormEx::OnPause();
    SetActive(m_boxLoading, false);
    SetActive(m_buttonEnterGame, true);
    m_bIsEnteringLevel = false;
}

void UIPostcardEventsForm::OnResume()
{
    VexoFormEx::OnResume();
    RefreshCountdown();
    RefreshSelectPostcardCell().Detach();
}

// Brings the page up to date after a return: moves to the played postcard if another is selected,
// plays its completions, and opens the award form if the postcard is now finished. Input is
// blocked until the animations are over.
tess::Task<> UIPostcardEventsForm::RefreshSelectPostcardCell()
{
    bool completed = false;
    if (!m_selectedPostcardCell || !m_selectPostcardData) co_return;
    SetBlocker(true);
    DataManagerComponent* data = Data();
    if (!data || !m_postcardEventsData) {
        SetBlocker(false);
        co_return;
    }
    auto& temp = data->CurPostcardEventTempData();
    std::shared_ptr<PostcardData> played = temp.PostcardData;
    if (played) {
        auto& list = m_postcardEventsData->PostcardDataList;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p->Id == played->Id; });
        if (played->Id != m_selectPostcardData->Id && it != list.end()) {
            MoveTo(static_cast<int>(it - list.begin()));
            // The wait gives the carousel time to centre the page, which changes the selection
            // through OnBannerCellSelected. Closing the form meanwhile clears both pointers, hence
            // the check afterwards.
            co_await tess::Delay(kReturnWait);
            if (!m_selectedPostcardCell || !m_selectPostcardData) co_return;
        }
        std::vector<std::string> newCompleted = temp.NewCompletedLevels;
        if (newCompleted.empty()) {
            m_selectedPostcardCell->RefreshProgress();
        } else {
            // Counts only when levels were newly finished, so coming back to a postcard completed
            // earlier does not open the award again.
            completed = m_selectPostcardData->IsAllLevelCompleted;
            co_await m_selectedPostcardCell->PlaySelectLevelCompletedAnim(std::move(newCompleted));
        }
        // Clears the record of the played postcard and its new levels, so the next return does not
        // repeat the animation.
        temp.Reset();
    }
    SetBlocker(false);
    if (!completed || !m_postcardEventsData) {
        RefreshSelectedPostcardState();
        co_return;
    }
    co_await tess::Delay(kAwardWait);
    if (!m_postcardEventsData) co_return;
    int next = m_iSelectedPostcardIndex + 1;
    // The following page reads its lock state again, in case finishing this postcard has opened
    // it.
    if (next < int(m_postcardEventsCellList.size())) m_postcardEventsCellList[next]->RefreshProgress();
    MenuKit::OpenForm(EnumUIForm::UIPostcardEventAwardForm,
                      OpenPostcardEventsAwardFormParam::Create(m_selectPostcardData, true));
    if (m_awardRoomButton) m_awardRoomButton->PlayAwardEntranceAnim();
    // The flag from RefreshProgress is out of date once a postcard has been finished, so it is
    // worked out again before the bottom button is chosen. Finishing the last open postcard thus
    // leads to the reward button instead of the next button.
    bool all = true;
    for (int i = 0; i < VisibleCount(); ++i)
        all = all && m_postcardEventsData->PostcardDataList[i]->IsAllLevelCompleted;
    m_bIsAllPostcardCompleted = all;
    RefreshSelectedPostcardState();
}

// Back is refused while a popup or top form is open, and once puzzle generation reaches the limit.
// With no data manager there is no generation to wait for.
bool UIPostcardEventsForm::GetCanAndroidBackCloseForm()
{
    if (!MenuKit::PopupAndTopEmpty()) return false;
    DataManagerComponent* data = Data();
    return !data || data->CurLevelTempData().PuzzleGenerationProgress < kBlockedGeneration;
}

void UIPostcardEventsForm::CloseByAndroidBack()
{
    DataManagerComponent* data = Data();
    float progress = data ? data->CurLevelTempData().PuzzleGenerationProgress : 0;
    if (m_bIsEnteringLevel && progress < kBlockedGeneration && GameEntry::Event)
        GameEntry::Event->Fire(this, CancelEnterGameEventArgs::Create(1, {}));
    Close();
}

// Returns the form to its unopened state so that it can be opened again. The cleared pointers also
// serve as the stop signal for tasks still waiting in SelectUncompletedPostcard and
// RefreshSelectPostcardCell.
void UIPostcardEventsForm::ResetUI()
{
    SetBlocker(false);
    m_bIsEnteringLevel = false;
    m_bIsWatchingAd = false;
    m_bQuitApplication = false;
    m_iSelectedPostcardIndex = 0;
    m_postcardEventsData.reset();
    m_selectPostcardData.reset();
    m_selectedLevelData.reset();
    m_selectedPostcardCell = nullptr;
    tess::Tween::KillById(kTweenId);
    // The timer is cancelled before its handle is dropped; without the handle it could no longer
    // be stopped from here.
    if (m_countdownTimer && GameEntry::Timer) GameEntry::Timer->Cancel(m_countdownTimer);
    m_countdownTimer.reset();
    if (m_bannerLoad) m_bannerLoad->Cancel();
    m_bannerLoad.reset();
}

void UIPostcardEventsForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // Own state goes first, then the video listener, so a result arriving after the close no
    // longer reaches this form. The base class closes last.
    ResetUI();
    ADMgr::S().RemoveRewardVideoListener(kVideoPlacement);
    VexoFormEx::OnClose(isShutdown, userData);
}

}  // namespace Tessary2
