/*
 * Lets the player choose a piece count for one level on a wheel, then start or continue it, and
 * waits behind a loading bar until the game covers the form. OnInit finds the nodes once, while
 * OnOpen resets what an earlier opening left, because the same form is opened again for other
 * levels. The wheel's events keep the count, reward, outline and buttons in step. WriteEntry
 * passes the choice on through CurLevelTempData, whose IsEnteringGame flag then holds off further
 * choices. Picture loads are stopped by cancellation tokens, and delayed hint steps by comparing
 * m_openings.
 */
#include "game/menus/select/UISelectLevelForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/menus/MenuKit.h"
#include "game/monetization/ADMgr.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr int kWheelSound = 10013;
constexpr int kPicturePriority = 600;
constexpr float kContinueFill = 0.05f;
constexpr int kOutlinePriority = 0;
constexpr int kLoadRetries = 3;
constexpr float kLightReach = 300;  // how far past the picture's width a light travels

// The daily puzzle test comes first, so a level with both flags set is reported as a challenge.
std::string LevelType(const LevelData& level)
{
    return level.IsDailyPuzzlesLevel ? "challenge" : level.IsBonusLevel ? "dailybouns" : "standrad";
}
}  // namespace

void UISelectLevelForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_buttonClose = n.FindDeep("Close");
    m_iconImage = MenuKit::Find<tess::RawImage>(n, "Icon");
    m_goLoadingBox = n.FindDeep("PictureLoading");
    m_objProgressOfCache = n.FindDeep("SavedProgress");
    m_textProgress = MenuKit::Find<tess::Text>(n, "SavedProgress/Text");
    m_imgFillProgress = MenuKit::Find<tess::Image>(n, "SavedProgress/Bar/Fill");
    m_scrollView = MenuKit::Find<tess::Carousel>(n, "Wheel");
    m_cellTemplate = n.FindDeep("CountCell");
    m_scrollBlocker = n.FindDeep("ScrollBlocker");
    m_textReward = MenuKit::Find<tess::Text>(n, "Reward/Text");
    m_buttonEnterGame = n.FindDeep("Enter");
    m_buttonContinue = n.FindDeep("Continue");
    m_boxLoading = n.FindDeep("Entering");
    m_LoadingImage = MenuKit::Find<tess::Image>(n, "Entering/Fill");
    m_goChallengeBox = n.FindDeep("ChallengeBox");
    m_textChallengeDateTime = MenuKit::Find<tess::Text>(n, "ChallengeBox/Text");
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonEnterGame, *this, [this] { OnClickEnterGame(); });
    MenuKit::OnClick(m_buttonContinue, *this, [this] { OnClickContinue(); });
    m_buttonGetHint = n.FindDeep("GetHint");
    MenuKit::OnClick(m_buttonGetHint, *this, [this] { OnClickGetHint(); });
    m_getHintSkeletonAnim = m_buttonGetHint ? m_buttonGetHint->GetComponent<tess::KeyframePlayer>() : nullptr;
    if (m_getHintSkeletonAnim)
        m_getHintSkeletonAnim->Completed.Add(*this,
                                             [this](int, const std::string& clip) { OnHintClipCompleted(clip); });
    SetActive(m_buttonGetHint, false);
    // The place to which OnOpen and ShowHint return the button after HintLeaves has slid it away.
    // FitToScreen later replaces its y.
    if (m_buttonGetHint) m_hintPlace = m_buttonGetHint->Rect().anchoredPosition;
    m_pictureFrame = n.FindDeep("Picture");
    m_topRectTransform = n.Find("Top");
    for (const char* name : {"Reward", "GetHint", "Wheel", "ScrollBlocker", "Bottom"})
        if (tess::Node* part = n.Find(name)) m_bottomParts.push_back(part);
    // A resized window: the form open fits the new canvas at once.
    if (tess::Scene* scene = Utils::Scene())
        scene->onCanvasResized.Add(*this, [this] {
            // While parts are slid out, their places belong to running tweens and to m_slidPlaces,
            // so a fit is left out then; the next opening fits anyway.
            if (Available() && m_slidPlaces.empty()) FitToScreen();
        });
    m_reward = n.Find("Reward");
    m_wheel = n.Find("Wheel");
    m_bottomRectTransform = n.Find("Bottom");
    if (m_pictureFrame) {
        // Top and side are read once from the untouched layout. FitToScreen writes to this same
        // rect, so reading them there would shrink the picture further with each fit.
        m_pictureTop = -m_pictureFrame->Rect().anchoredPosition.y;
        m_pictureSide = m_pictureFrame->Rect().sizeDelta.y;
    }
    // The height from the lower edge of "Bottom" to the top of the enter button: a part 300 high
    // with the button at y -40 gives 260. FitToScreen counts this as the space the part needs.
    if (m_bottomRectTransform && m_buttonEnterGame)
        m_bottomUnderButtonTop =
            m_bottomRectTransform->Rect().sizeDelta.y + m_buttonEnterGame->Rect().anchoredPosition.y;
    if (tess::Node* outlines = n.FindDeep("Outlines"))
        for (size_t i = 0; i < outlines->ChildCount(); ++i)
            if (auto* image = outlines->Child(i)->GetComponent<tess::RawImage>()) m_outlineList.push_back(image);
    // Each count of the reward map, in order, has the outline of the same place.
    size_t place = 0;
    // A count with no outline left gets no entry, so loops over m_dictOutline never meet a null
    // image. The order of the children under "Outlines" must follow kPieceCounts.
    for (int count : kPieceCounts)
        if (place < m_outlineList.size()) m_dictOutline[count] = m_outlineList[place++];
    if (m_buttonEnterGame) {
        m_enterGameLightsMask = m_buttonEnterGame->FindDeep("Lights");
        m_enterGameLightsRectTransform = m_buttonEnterGame->FindDeep("Light");
    }
    if (m_buttonContinue) {
        m_continueGameLightsMask = m_buttonContinue->FindDeep("Lights");
        m_continueGameLightsRectTransform = m_buttonContinue->FindDeep("Light");
    }
    m_buttonDebug = n.FindDeep("Debug");
    SetActive(m_buttonDebug, KWJni::IsTestOn("test"));
    MenuKit::OnClick(m_buttonDebug, *this, [this] { OnClickDebug(); });
    if (m_scrollView) {
        // A snap commits the count; a cell passing the centre during a drag only previews it.
        m_scrollView->onSnapped.Add(*this, [this](int index) { OnSelectionChanged(index); });
        m_scrollView->onCentred.Add(*this, [this](int index) { OnCentredWhileDragging(index); });
    }
}

// Loads the outlines under a new token, after cancelling the loads of an earlier call. With
// m_outlinesChosen cleared, all of them may keep their texture, because the wheel can still turn
// to any count.
void UISelectLevelForm::LoadOutlines()
{
    if (m_outlineLoads) m_outlineLoads->Cancel();
    m_outlineLoads.emplace();
    m_outlinesChosen = false;
    for (auto& [count, image] : m_dictOutline) {
        // Hidden until LoadOutline has its texture, so that an empty image is not drawn over the
        // picture.
        Utilities::ChangeAlpha(*image, 0);
        LoadOutline(image, count, m_outlineLoads->Token()).Detach();
    }
}

tess::Task<> UISelectLevelForm::LoadOutline(tess::RawImage* image, int pieceCount, tess::CancellationToken token)
{
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        image, AssetUtility::GetPuzzleOutlinesPath(pieceCount), kOutlinePriority, kLoadRetries, token);
    if (texture && !token.IsCancelled()) Utilities::ChangeAlpha(*image, 1);
    // LetOtherOutlinesGo passes over images that have no texture yet. A load that ends after the
    // choice is therefore dropped here, unless it belongs to the chosen count.
    if (m_outlinesChosen && pieceCount != m_iSelectedPuzzlePieceCount) image->SetTexture(nullptr);
}

// Frees the outlines of the counts that are not being entered. The flag is set first so that loads
// still under way are dropped on arrival; OnCancelEnterGame clears it and loads the missing
// outlines again.
void UISelectLevelForm::LetOtherOutlinesGo()
{
    m_outlinesChosen = true;
    bool let = false;
    for (auto& [count, image] : m_dictOutline) {
        if (count == m_iSelectedPuzzlePieceCount || !image->GetTexture()) continue;
        image->SetTexture(nullptr);
        let = true;
    }
    // The texture pool is asked to release only when an image has really given one up.
    if (let && GameEntry::TextureSet) GameEntry::TextureSet->ReleaseIdle();
}

float UISelectLevelForm::SavedProgress() const { return m_levelProgress ? m_levelProgress->Progress : 0.f; }

void UISelectLevelForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Puts back the parts that the last entry slid away. This must come before FitToScreen, or the
    // old saved places would later overwrite the newly fitted ones.
    EndSlideOut();
    FitToScreen();
    m_leaving = false;
    SetScrolling(true);
    LoadOutlines();
    m_fOpenFormTime = tess::Time::GameTime();
    auto* param = userData.As<OpenSelectLevelFormParam>();
    DataManagerComponent* data = GameEntry::DataManager;
    if (!param || !param->LevelData || !data) return;
    m_levelData = param->LevelData;
    CancelHintTimer();
    // Makes hint tasks from an earlier opening stale: ShowHintNextFrame and HintLeaves compare the
    // number they were given with this one after their wait.
    ++m_openings;
    if (m_buttonGetHint) {
        // The last opening may have ended with the hint slid off and its button disabled by
        // HintLeaves; both are undone before the hint can be offered again.
        tess::Tween::KillTweensOf(*m_buttonGetHint);
        m_buttonGetHint->EditRect().anchoredPosition = m_hintPlace;
        if (auto* button = m_buttonGetHint->GetComponent<tess::Button>()) button->SetInteractable(true);
    }
    if (m_getHintSkeletonAnim) {
        m_getHintSkeletonAnim->ClearTracks();
        m_getHintSkeletonAnim->SetToSetupPose();
    }
    SetActive(m_buttonGetHint, false);
    m_lFormOpenTime = tess::DateTime::Now().ToUnixMilliseconds();
    if (m_waitLoadIconCancellationTokenSource) m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.emplace();
    // A texture handed over by the opener shows at once. Otherwise the level's icon is loaded
    // behind the loading box, and OnInAnimCompleted replaces either one with the level texture.
    if (param->MainTexture && m_iconImage) {
        m_iconImage->SetTexture(param->MainTexture);
        SetActive(m_goLoadingBox, false);
    } else {
        if (m_iconImage) m_iconImage->SetTexture(nullptr);
        SetActive(m_goLoadingBox, true);
        LoadPicture(AssetUtility::GetLevelIconAsset(m_levelData->PictureUniqueName), kPicturePriority,
                    m_waitLoadIconCancellationTokenSource->Token())
            .Detach();
    }
    m_entranceType = param->EntranceType;
    m_sCategoriesName = param->CategoryName;
    m_bIsVideoUnlockLevel = param->IsVideoUnlockLevel;
    m_levelProgress = data->GetLevelSimpleProgressInfo(m_levelData->PictureUniqueName);
    float p = SavedProgress();
    m_puzzlePieceCountList.clear();
    bool dropSmallest = ABTestMgr::S().AnyABTestVersionIsOn({"DailyBonus_1.3.0_B"});
    for (int count : kPieceCounts) {
        // The test group loses the count 36, except when an unfinished save was made with it:
        // without that cell the save could not be reached on the wheel and continued.
        bool keepSmallest = m_levelProgress && p > 0 && p < 1 && m_levelProgress->PuzzlePieceCount == 36;
        if (count == 36 && dropSmallest && !keepSmallest) continue;
        m_puzzlePieceCountList.push_back(count);
    }
    BuildWheel();
    SetActive(m_boxLoading, false);
    if (m_LoadingImage) m_LoadingImage->SetFillAmount(0);
    m_bIsShowLightAnim = false;
    KTData::Event::enter_difficulty_selection e;
    e.level_name = m_levelData->PictureUniqueName;
    e.level_type = LevelType(*m_levelData);
    KTData::Event::Send(e);
    auto indexOf = [this](int count) {
        // A count missing from the wheel gives -1, which the callers raise to 0, the first cell.
        auto it = std::find(m_puzzlePieceCountList.begin(), m_puzzlePieceCountList.end(), count);
        return it == m_puzzlePieceCountList.end() ? -1 : static_cast<int>(it - m_puzzlePieceCountList.begin());
    };
    int index = 0;
    if (!m_levelProgress || p <= 0) {
        int rounds = data->TotalGameRound();
        int last = data->LastSelectPuzzlePieceCount();
        // With one round on record the default count is proposed, and with two rounds also if the
        // last choice was 36. In other cases the last choice stands.
        int wanted = rounds == 1 || (rounds == 2 && last == 36) ? kDefaultPieces : last;
        index = std::max(indexOf(wanted), 0);
    } else {
        if (p < 1) {
            if (m_imgFillProgress) m_imgFillProgress->SetFillAmount(p);
            // Rounded down so that an unfinished level never reads as complete: 0.999 shows 99%.
            if (m_textProgress) m_textProgress->SetText(fmt::format("{}%", static_cast<int>(std::floor(p * 100))));
        }
        // A finished level also opens on its saved count, but ShowButtons then offers a new start,
        // as continuing needs a progress below 1.
        index = std::max(indexOf(m_levelProgress->PuzzlePieceCount), 0);
    }
    Subscribe(UpdateLoadingProgressEventArgs::EventId(), {this, &UISelectLevelForm::OnUpdateLoadingProgress});
    Subscribe(CancelEnterGameEventArgs::EventId(), {this, &UISelectLevelForm::OnCancelEnterGame});
    Subscribe(tess::ResourceUpdateFailureEventArgs::EventId(), {this, &UISelectLevelForm::OnResourceUpdateFailure});
    // Set before the selection is reported, so that OnSelectionChanged sees a step of 0 and
    // opening the form makes no wheel sound.
    m_iLastSelectIndex = index;
    if (m_scrollView) m_scrollView->JumpTo(index);
    OnSelectionChanged(index);
    m_iSelectedColumns = m_iComingColumns = m_puzzlePieceCountList[index];
    data->SetGuideSwitch(1);
    // A light timer left from an earlier opening must go before the new one takes its handle.
    CancelTimers();
    if (GameEntry::Timer)
        m_showLightTimer = GameEntry::Timer->Register(
            kLightDelaySeconds,
            [this] {
                // The timer has fired, so its handle is dropped and CancelTimers has nothing spent
                // to cancel.
                m_showLightTimer.reset();
                ShowLightAnim();
            },
            nullptr, false, false, this);
    bool daily = m_levelData->IsDailyPuzzlesLevel;
    SetActive(m_goChallengeBox, daily);
    if (daily && m_textChallengeDateTime)
        m_textChallengeDateTime->SetText(Utils::DateTimeFormat(m_levelData->DisplayDate));
}

// Brings the number of cells in line with the list and relabels them. Cells are kept between
// openings, so the list may have grown or shrunk by the count 36 since the last time.
void UISelectLevelForm::BuildWheel()
{
    if (!m_scrollView || !m_cellTemplate) return;
    tess::Node* content = m_scrollView->GetNode().Find("Content");
    if (!content) return;
    while (content->ChildCount() > m_puzzlePieceCountList.size()) {
        tess::Node* last = content->Child(content->ChildCount() - 1);
        // Detached first, so that ChildCount falls at once and the loop ends whether or not
        // Destroy removes the node immediately.
        last->SetParent(nullptr);
        last->Destroy();
    }
    while (content->ChildCount() < m_puzzlePieceCountList.size()) m_cellTemplate->CloneInto(*content)->SetActive(true);
    for (size_t i = 0; i < m_puzzlePieceCountList.size(); ++i) {
        tess::Node* cell = content->Child(i);
        int count = m_puzzlePieceCountList[i];
        // All texts named "Count" are set, inactive ones included, because a cell switches between
        // its "Selected" and "Normal" looks.
        std::vector<tess::Text*> texts;
        cell->GetComponentsInChildren(texts, true);
        for (tess::Text* text : texts)
            if (text->GetNode().Name() == "Count") text->SetText(std::to_string(count));
        if (auto* button = cell->GetComponent<tess::Button>()) {
            // The cell may carry the handler of an earlier opening; without the clear, one tap
            // would select several times.
            button->onClick.Clear();
            int index = static_cast<int>(i);
            button->onClick.Add(*this, [this, index] { SelectIndex(index); });
        }
    }
    // Comes after the cells are in place and before OnOpen jumps to an index among them.
    m_scrollView->Rebuild();
}

// Only turns the wheel. The count itself changes in OnSelectionChanged, the handler of onSnapped.
void UISelectLevelForm::SelectIndex(int index)
{
    if (!m_scrollView || index < 0 || index >= static_cast<int>(m_puzzlePieceCountList.size())) return;
    m_scrollView->SnapTo(index);
}

void UISelectLevelForm::OnSelectionChanged(int index)
{
    if (index < 0 || index >= static_cast<int>(m_puzzlePieceCountList.size())) return;
    // A drag has already sounded its steps and moved m_iLastSelectIndex along, so the snap that
    // ends it finds a difference of 0 and stays silent. Only a move to a neighbouring cell that
    // was not reported before sounds here.
    if (std::abs(index - m_iLastSelectIndex) == 1) MenuKit::PlaySound(kWheelSound);
    m_iLastSelectIndex = index;
    ShowSelectedChip(index);
    DataManagerComponent* data = GameEntry::DataManager;
    // Once a level is being entered its count is fixed: the chip may still follow the wheel, but
    // the selection, reward and buttons stay.
    if (!data || data->CurLevelTempData().IsEnteringGame) return;
    m_iSelectedPuzzlePieceCount = m_iSelectedColumns = m_puzzlePieceCountList[index];
    if (m_textReward)
        m_textReward->SetText("+" + std::to_string(data->GetRewardFormPieceCount(m_iSelectedPuzzlePieceCount)));
    if (m_iSelectedPuzzlePieceCount != 36 && data->GuideSwitch() == 0) data->SetGuideSwitch(1);
    ShowButtons();
    for (auto& [count, image] : m_dictOutline) SetActive(&image->GetNode(), count == m_iSelectedPuzzlePieceCount);
}

// Previews the cell under the centre: reward text, chip and sound follow, while
// m_iSelectedPuzzlePieceCount waits for the snap. The buttons compare the two, so a tap between
// the events does not start the wrong count.
void UISelectLevelForm::OnCentredWhileDragging(int index)
{
    if (index < 0 || index >= static_cast<int>(m_puzzlePieceCountList.size())) return;
    m_iComingColumns = m_puzzlePieceCountList[index];
    if (DataManagerComponent* data = GameEntry::DataManager; data && m_textReward)
        m_textReward->SetText("+" + std::to_string(data->GetRewardFormPieceCount(m_iComingColumns)));
    // A fast drag can skip cells, so the sound is played once for each step: from index 1 to 4
    // gives three. With no earlier index it is played once.
    int steps = m_iLastSelectIndex < 0 ? 1 : std::abs(index - m_iLastSelectIndex);
    for (int i = 0; i < steps; ++i) MenuKit::PlaySound(kWheelSound);
    m_iLastSelectIndex = index;
    ShowSelectedChip(index);
}

void UISelectLevelForm::ShowSelectedChip(int index)
{
    tess::Node* content = m_scrollView ? m_scrollView->GetNode().Find("Content") : nullptr;
    for (size_t i = 0; content && i < content->ChildCount(); ++i) {
        tess::Node* cell = content->Child(i);
        SetActive(cell->FindDeep("Selected"), static_cast<int>(i) == index);
        SetActive(cell->FindDeep("Normal"), static_cast<int>(i) != index);
    }
}

void UISelectLevelForm::ShowButtons()
{
    float p = SavedProgress();
    // Continuing is offered only on the count of the save. With progress 0.4 at 36 pieces, the
    // cell 36 shows "Continue" and another cell shows "Enter"; at progress 0 or 1 it is "Enter"
    // throughout.
    bool canContinue =
        p > 0 && p < 1 && m_levelProgress && m_iSelectedPuzzlePieceCount == m_levelProgress->PuzzlePieceCount;
    SetActive(m_buttonContinue, canContinue);
    SetActive(m_objProgressOfCache, canContinue);
    SetActive(m_buttonEnterGame, !canContinue);
}

tess::Task<> UISelectLevelForm::LoadPicture(std::string path, int priority, tess::CancellationToken token,
                                            bool offerHint)
{
    auto texture =
        co_await SetTextureExtensions::SetTextureByResourcesAsync(m_iconImage, path, priority, kLoadRetries, token);
    // After the wait the load may have failed or been cancelled, or an entry may have begun; in
    // the last case neither the lights nor the hint should appear beside the loading bar.
    if (!texture || (m_boxLoading && m_boxLoading->ActiveSelf())) co_return;
    SetActive(m_goLoadingBox, false);
    if (!offerHint) co_return;
    // The light timer gives up if it fires before there is a picture, so a picture that arrives
    // later than the delay starts the lights itself. An earlier one leaves that to the timer.
    if (tess::Time::GameTime() - m_fOpenFormTime > kLightDelaySeconds && !m_bIsShowLightAnim) ShowLightAnim();
    OfferHint();
}

void UISelectLevelForm::ShowLightAnim()
{
    // The flag is set only at the end of the method, so a call that leaves early, for example
    // without a texture, can be repeated later.
    if (m_bIsShowLightAnim || !m_iconImage || !m_iconImage->GetTexture()) return;
    if (!m_enterGameLightsRectTransform || !m_continueGameLightsRectTransform) return;
    SetActive(m_enterGameLightsMask, true);
    SetActive(m_continueGameLightsMask, true);
    // Half of the light's way, measured from the middle: a picture 900 wide gives (900 + 300) / 2
    // = 600, and the light runs from -600 to 600.
    float w = ((m_pictureFrame ? m_pictureFrame->Rect().sizeDelta.x : 0) + kLightReach) / 2;
    if (m_seqStarButtonLight) m_seqStarButtonLight->Pause();
    tess::Node& enter = *m_enterGameLightsRectTransform;
    tess::Node& resume = *m_continueGameLightsRectTransform;
    tess::Tween::KillTweensOf(enter);
    tess::Tween::KillTweensOf(resume);
    tess::Tween::AnchorPosX(resume, w, kLightMoveSeconds).From(-w).SetEase(tess::Ease::Linear);
    // Both lights cross once together. When the enter light is done, it alone goes on in a
    // repeating sequence.
    tess::Tween::AnchorPosX(enter, w, kLightMoveSeconds).From(-w).SetEase(tess::Ease::Linear).OnComplete([this, w] {
        // A level already finished gets the single crossing and no repeats.
        if (m_levelProgress && SavedProgress() >= 1) return;
        if (m_seqStarButtonLight) {
            m_seqStarButtonLight->Play();
            return;
        }
        tess::Node& light = *m_enterGameLightsRectTransform;
        // One round puts the light back at the left, waits, and crosses again. It loops without
        // end, so it is linked to the light's node and ends with it; StopLights kills it earlier.
        m_seqStarButtonLight = tess::Sequence::Create();
        m_seqStarButtonLight->AppendCallback([&light, w] { light.EditRect().anchoredPosition.x = -w; })
            .AppendInterval(kLightRepeatSeconds)
            .Append(tess::Tween::AnchorPosX(light, w, kLightMoveSeconds).SetEase(tess::Ease::Linear))
            .SetLoops(-1)
            .SetLink(light);
    });
    m_bIsShowLightAnim = true;
}

void UISelectLevelForm::StopLights()
{
    SetActive(m_enterGameLightsMask, false);
    SetActive(m_continueGameLightsMask, false);
    if (m_seqStarButtonLight) m_seqStarButtonLight->Kill();
    // Dropping the killed sequence makes the next ShowLightAnim build a new one instead of trying
    // to resume this one.
    m_seqStarButtonLight.reset();
    for (tess::Node* light : {m_enterGameLightsRectTransform, m_continueGameLightsRectTransform})
        if (light) tess::Tween::KillTweensOf(*light);
}

void UISelectLevelForm::CancelTimers()
{
    CancelHintTimer();
    if (m_showLightTimer) m_showLightTimer->Cancel();
    m_showLightTimer.reset();
}

// A hint that has slid away is still active in the scene. It counts as not offered because
// HintLeaves disabled its button.
bool UISelectLevelForm::HintOffered() const
{
    if (!m_buttonGetHint || !m_buttonGetHint->ActiveInScene()) return false;
    auto* button = m_buttonGetHint->GetComponent<tess::Button>();
    return !button || button->Interactable();
}

// Shows the hint only if a video can be had, and hides it otherwise. RecheckHint differs in that a
// refusal leaves the button as it is.
void UISelectLevelForm::OfferHint()
{
    ADMgr& ads = ADMgr::S();
    ads.QueryForAVideo(kHintPlacement);
    if (ads.AskForAVideo(kHintPlacement, false))
        ShowHint(true);
    else
        SetActive(m_buttonGetHint, false);
}

void UISelectLevelForm::RecheckHint()
{
    ADMgr& ads = ADMgr::S();
    // A new video is queried only after the last one brought its hint; after a refusal the query
    // made earlier still serves.
    if (m_bGetHintSucceed) ads.QueryForAVideo(kHintPlacement);
    if (ads.AskForAVideo(kHintPlacement, false)) ShowHint(false);
}

void UISelectLevelForm::ShowHint(bool afterAFrame)
{
    DataManagerComponent* data = GameEntry::DataManager;
    // An entry hides the hint, and a late timer or load must not bring it back.
    if (!m_buttonGetHint || (data && data->CurLevelTempData().IsEnteringGame)) return;
    tess::Tween::KillTweensOf(*m_buttonGetHint);
    m_buttonGetHint->EditRect().anchoredPosition = m_hintPlace;
    if (auto* button = m_buttonGetHint->GetComponent<tess::Button>()) button->SetInteractable(true);
    if (!afterAFrame) {
        SetActive(m_buttonGetHint, true);
        PlayHintClip(kHintOfferClip);
        return;
    }
    // On this path the player returns to its setup pose and the button appears a frame later, so
    // that it does not flash up in the last pose of an earlier clip.
    if (m_getHintSkeletonAnim) {
        m_getHintSkeletonAnim->SetToSetupPose();
        m_getHintSkeletonAnim->ClearTrack(0);
    }
    ShowHintNextFrame(m_openings).Detach();
}

tess::Task<> UISelectLevelForm::ShowHintNextFrame(int opening)
{
    co_await tess::NextFrame();
    // Within the frame the form may have been opened again or the loading bar may have come up; in
    // both cases this offer is out of date.
    if (opening != m_openings || (m_boxLoading && m_boxLoading->ActiveSelf())) co_return;
    SetActive(m_buttonGetHint, true);
    PlayHintClip(kHintOfferClip);
}

// Returns false when there is no player or no such clip. OnGetHintResult relies on this, since a
// clip that never starts would never report its end.
bool UISelectLevelForm::PlayHintClip(const char* clip)
{
    if (!m_getHintSkeletonAnim || !m_getHintSkeletonAnim->HasClip(clip)) return false;
    m_getHintSkeletonAnim->SetAnimation(0, clip, false);
    return true;
}

void UISelectLevelForm::OnClickGetHint()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data || data->CurLevelTempData().PuzzleGenerationProgress > 0 || data->CurLevelTempData().IsEnteringGame)
        return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    PlayHintClip(kHintTapClip);
    // The answer comes after the video form is done, when this form may be gone; the reference is
    // tested before use.
    tess::Ref<UISelectLevelForm> self(this);
    MenuKit::OpenForm(EnumUIForm::UIWatchAdsGetHintForm,
                      OpenWatchAdsGetHintFormParam::Create(kHintPlacement, false, [self](bool got) {
                          if (self) self->OnGetHintResult(got);
                      }));
}

void UISelectLevelForm::OnGetHintResult(bool got)
{
    m_bGetHintSucceed = got;
    // A hint taken leaves once the clip has played; a button that cannot play it leaves at once.
    bool playing = m_buttonGetHint && m_buttonGetHint->ActiveInScene() && PlayHintClip(kHintAnsweredClip);
    // If the clip plays, OnHintClipCompleted starts the leaving when it ends. Starting it here as
    // well would run HintLeaves twice.
    if (got && !playing) HintLeaves(m_openings).Detach();
    CancelTimers();
    // The re-check is set for both answers: a hint taken may be offered again, and a refused one
    // is shown afresh.
    if (GameEntry::Timer)
        m_checkAdTimer = GameEntry::Timer->Register(
            kHintRecheckSeconds,
            [this] {
                m_checkAdTimer.reset();
                RecheckHint();
            },
            nullptr, false, false, this);
}

void UISelectLevelForm::OnHintClipCompleted(const std::string& clip)
{
    // The offer and tap clips end here too and are ignored. The answered clip also plays after a
    // refusal, in which case the hint stays where it is.
    if (clip == kHintAnsweredClip && m_bGetHintSucceed) HintLeaves(m_openings).Detach();
}

// A hint taken slides off to the right, and waits there for the re-check.
tess::Task<> UISelectLevelForm::HintLeaves(int opening)
{
    tess::Node* hint = m_buttonGetHint;
    if (!hint) co_return;
    // Disabled before the delay, so that a second tap cannot open the video form while the button
    // is on its way out.
    if (auto* button = hint->GetComponent<tess::Button>()) button->SetInteractable(false);
    co_await tess::Delay(kHintLeaveDelay);
    // The form was opened again during the delay and has put the button back in its place; sliding
    // it now would take away the new offer.
    if (opening != m_openings) co_return;
    tess::Tween::AnchorPosX(*hint, kHintLeftX, kHintLeaveSeconds);
}

void UISelectLevelForm::CancelHintTimer()
{
    if (m_checkAdTimer) m_checkAdTimer->Cancel();
    m_checkAdTimer.reset();
}

void UISelectLevelForm::OnInAnimCompleted()
{
    VexoFormEx::OnInAnimCompleted();
    if (!m_levelData) return;
    // The icon load from OnOpen is cancelled first; if it ended after the level texture, it would
    // replace it. Only this second load passes true for the hint, so the hint is not offered
    // before the form has come in.
    if (m_waitLoadIconCancellationTokenSource) m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.emplace();
    LoadPicture(AssetUtility::GetLevelTextureAsset(m_levelData->PictureUniqueName), kPicturePriority,
                m_waitLoadIconCancellationTokenSource->Token(), true)
        .Detach();
}

// Fills the record of the level being entered. The callers must have checked the data manager and
// m_levelData, and they call this before firing the enter event. Resetting the progress to 0 also
// keeps the close button usable until generation passes the lock.
void UISelectLevelForm::WriteEntry(int pieceCount)
{
    auto& temp = GameEntry::DataManager->CurLevelTempData();
    temp.LevelLoadingTime = tess::DateTime::Now().ToUnixMilliseconds() - m_lFormOpenTime;
    temp.PuzzlePieceCount = pieceCount;
    temp.EntranceType = m_entranceType;
    temp.EntranceCategoryName = m_sCategoriesName;
    temp.EnteringLevelName = m_levelData->PictureUniqueName;
    temp.IsEnteringGame = true;
    temp.PuzzleGenerationProgress = 0;
    temp.IsVideoUnlockLevel = m_bIsVideoUnlockLevel;
}

void UISelectLevelForm::OnClickEnterGame()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!m_levelData || !data || data->CurLevelTempData().IsEnteringGame) return;
    // While the wheel turns, or rests on a cell whose count is not yet committed, a tap would
    // start another count than the one seen in the centre.
    if (m_scrollView &&
        (m_scrollView->Moving() || m_puzzlePieceCountList[m_scrollView->Current()] != m_iSelectedPuzzlePieceCount))
        return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    tess::DateTime today = LevelDataComponent::Today();
    // Starting anew over saved progress brings up a notice once a day. The first tap only opens it
    // and notes the date; a second tap on the same day goes through.
    if (data->LastShowResetTipsDate().Date() != today && SavedProgress() > 0) {
        MenuKit::OpenForm(EnumUIForm::UIRestartTipsForm);
        data->SetLastShowResetTipsDate(today);
        return;
    }
    int count = m_iSelectedPuzzlePieceCount;
    if (count == 0) {
        KTData::Event::Send(KTData::Event::logicErrorCatch("UISelectLevelForm m_iSelectedPuzzlePieceCount == 0"));
        count = kDefaultPieces;
    }
    if (m_levelData->IsDailyPuzzlesLevel)
        KTData::Event::Send(KTData::Event::button_click("difficulty_selection", "next_start", 0));
    WriteEntry(count);
    auto& temp = data->CurLevelTempData();
    // WriteEntry leaves these two alone, so they must be set here. A null progress marks a new
    // start, where EnterContinue passes the save.
    temp.PlayingLevelProgress = nullptr;
    temp.IsEnterPlayLaterLevel = false;
    data->CurPostcardEventTempData().Reset();
    // Set before the event, because OnPause and OnPauseFinished read it to tell an entry into the
    // game from a pause by some other form.
    m_pauseAnimType = AnimType::Fade;
    data->SetLastSelectPuzzlePieceCount(count);
    GameEntry::Event->Fire(this, EnterGameEventArgs::Create(m_levelData, {}, false));
    SetActive(m_buttonEnterGame, false);
    SetActive(m_buttonContinue, false);
    SetActive(m_boxLoading, true);
    // The count is fixed from here on, so the wheel is locked until OnCancelEnterGame frees it.
    SetScrolling(false);
    LetOtherOutlinesGo();
    if (m_LoadingImage) m_LoadingImage->SetFillAmount(0);
    SetActive(m_buttonGetHint, false);
    if (auto* monitor = VL::AppMonitor::S())
        monitor->EnterGame(m_levelData->PictureUniqueName, std::to_string(m_levelData->Id), std::to_string(count));
    data->ResetLevelFirstOperation();
}

void UISelectLevelForm::OnClickContinue()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!m_levelData || !data || data->CurLevelTempData().IsEnteringGame) return;
    if (m_scrollView && m_puzzlePieceCountList[m_scrollView->Current()] != m_iSelectedPuzzlePieceCount) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (m_levelData->IsDailyPuzzlesLevel)
        KTData::Event::Send(KTData::Event::button_click("difficulty_selection", "next_start", 0));
    SetActive(m_buttonEnterGame, false);
    SetActive(m_buttonContinue, false);
    SetActive(m_boxLoading, true);
    SetScrolling(false);
    LetOtherOutlinesGo();
    // The bar starts at 0.05, and OnUpdateLoadingProgress ignores lower values, so a first report
    // of 0.02 does not pull it back.
    if (m_LoadingImage) m_LoadingImage->SetFillAmount(kContinueFill);
    SetActive(m_buttonGetHint, false);
    EnterContinue().Detach();
}

// Waits a frame so that the loading bar can be drawn before the full save is read and the entry
// begins. The data manager and the level are checked again after the wait.
tess::Task<> UISelectLevelForm::EnterContinue()
{
    co_await tess::NextFrame();
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data || !m_levelData) co_return;
    auto saved = data->GetLevelProgressInfo(m_levelData->PictureUniqueName);
    // If the save cannot be had, the level starts with the default count and a null progress, and
    // IsContinueLevel is not set.
    WriteEntry(saved ? saved->PuzzlePieceCount : kDefaultPieces);
    auto& temp = data->CurLevelTempData();
    temp.IsEnterPlayLaterLevel = false;
    temp.PlayingLevelProgress = saved;
    if (saved) temp.IsContinueLevel = true;
    data->CurPostcardEventTempData().Reset();
    m_pauseAnimType = AnimType::Fade;
    GameEntry::Event->Fire(this, EnterGameEventArgs::Create(m_levelData, {}, false));
    if (auto* monitor = VL::AppMonitor::S())
        monitor->EnterGame(m_levelData->PictureUniqueName, std::to_string(m_levelData->Id),
                           std::to_string(temp.PuzzlePieceCount));
}

void UISelectLevelForm::OnUpdateLoadingProgress(tess::Object*, tess::GameEventArgs& e)
{
    float p = static_cast<UpdateLoadingProgressEventArgs&>(e).Progress;
    // The bar only moves forward: at 0.4 a report of 0.3 is ignored.
    if (m_LoadingImage && p >= m_LoadingImage->FillAmount()) m_LoadingImage->SetFillAmount(p);
}

void UISelectLevelForm::SetScrolling(bool on)
{
    // A count's cell is a button of its own: without the blocker a tap would turn the wheel to
    // another count than the one being cut.
    SetActive(m_scrollBlocker, !on);
    if (!m_scrollView) return;
    // The blocker stops taps on the cells, while switching off the scroll view stops drags.
    if (auto* view = m_scrollView->GetNode().GetComponent<tess::ScrollView>()) view->SetEnabled(on);
}

void UISelectLevelForm::OnCancelEnterGame(tess::Object*, tess::GameEventArgs&)
{
    SetActive(m_boxLoading, false);
    SetScrolling(true);
    // The wheel turns again: the outlines let go come back.
    m_outlinesChosen = false;
    if (!m_outlineLoads) m_outlineLoads.emplace();
    for (auto& [count, image] : m_dictOutline) {
        // The chosen outline has kept its texture and stays as it is. The emptied ones are hidden
        // and loaded again under the current token.
        if (image->GetTexture()) continue;
        Utilities::ChangeAlpha(*image, 0);
        LoadOutline(image, count, m_outlineLoads->Token()).Detach();
    }
    if (m_LoadingImage) m_LoadingImage->SetFillAmount(0);
    // Both buttons were hidden by the entry; the one that suits the present count comes back.
    ShowButtons();
}

void UISelectLevelForm::OnClickClose()
{
    DataManagerComponent* data = GameEntry::DataManager;
    // Once generation has reached this mark, the entry can no longer be called off and the form
    // stays until the game covers it.
    if (!data || data->CurLevelTempData().PuzzleGenerationProgress >= kCloseLockProgress) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (m_levelData && m_levelData->IsDailyPuzzlesLevel)
        KTData::Event::Send(KTData::Event::button_click("difficulty_selection", "next_mainpage", 0));
    m_closeAnimType = AnimType::LeftToRight;
    // Closing during an entry has to cancel it, or the game would open after the player has left.
    // The analytics event is sent only when nothing was being entered.
    if (data->CurLevelTempData().IsEnteringGame) {
        GameEntry::Event->Fire(this, CancelEnterGameEventArgs::Create(1, {}));
    } else if (m_levelData) {
        KTData::Event::Send(KTData::Event::level_start_forceback(data->TotalGameRound() + 2,
                                                                 m_levelData->PictureUniqueName,
                                                                 m_iDownloadFailureCount, false, m_sCategoriesName));
    }
    Close();
    MenuKit::OpenForm(EnumUIForm::UIMainForm);
}

// Uses the same progress limit as OnClickClose, so the back key cannot interrupt an entry that the
// button could not. Open popups and top forms come first.
bool UISelectLevelForm::GetCanAndroidBackCloseForm()
{
    DataManagerComponent* data = GameEntry::DataManager;
    return data && data->CurLevelTempData().PuzzleGenerationProgress < kCloseLockProgress &&
           MenuKit::PopupAndTopEmpty();
}

void UISelectLevelForm::OnPause()
{
    // The parts slide only for an entry into the game. A pause caused by another form, such as the
    // video form, leaves the layout in place.
    if (m_pauseAnimType == AnimType::Fade && UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm)) SlideOut();
    VexoFormEx::OnPause();
}

// The top bar goes up and what lies below the picture goes down, each by its own height; the
// picture moves to the middle of the screen, a little above it, where the game shows the board.
void UISelectLevelForm::SlideOut()
{
    // Restores any earlier slide, so that the places measured below are those of the layout and a
    // part is not listed twice.
    EndSlideOut();
    tess::Node& form = GetNode();
    auto slide = [&](tess::Node* part, glm::vec2 worldBy) {
        tess::Node* parent = part ? part->Parent() : nullptr;
        if (!parent) return;
        glm::vec2 from = part->Rect().anchoredPosition;
        glm::vec2 at = part->WorldPosition();
        // Tweens work in the parent's units, so the world distance is converted as the difference
        // of two points, which cancels the parent's own position. At a world scale of 2, moving by
        // 100 becomes 50.
        glm::vec2 by = parent->WorldToLocal(at + worldBy) - parent->WorldToLocal(at);
        // The starting place is kept so that EndSlideOut can return the part before the form is
        // used again.
        m_slidPlaces.emplace_back(part, from);
        tess::Tween::KillTweensOf(*part);
        tess::Tween::AnchorPos(*part, from + by, kLeaveSeconds);
    };
    float unit = form.WorldScale().y;
    if (m_topRectTransform) slide(m_topRectTransform, {0, m_topRectTransform->WorldRect().height});
    // Finds the highest top edge among the visible lower parts. With the form's bottom at 0 and
    // tops at 500 and 700, all parts go down by 700: the highest just clears the edge and their
    // spacing is kept.
    float lowTop = form.WorldRect().y;
    for (tess::Node* part : m_bottomParts)
        if (part->ActiveSelf()) lowTop = std::max(lowTop, part->WorldRect().YMax());
    float down = lowTop - form.WorldRect().y;
    for (tess::Node* part : m_bottomParts) slide(part, {0, -down});
    if (m_pictureFrame) {
        // The picture's centre goes above the screen's centre by half of the banner height plus
        // the lift. With 100, 20 and a unit of 2 that is 120 in world units.
        float target = form.WorldRect().Center().y + (KWJni::GetAdHeight() + kLeavePictureLift) / 2 * unit;
        slide(m_pictureFrame, {0, target - m_pictureFrame->WorldRect().Center().y});
    }
}

void UISelectLevelForm::FitToScreen()
{
    float height = GetNode().Size().y;
    // Without a size or one of these parts nothing is moved and the layout stays as it was.
    if (height <= 0 || !m_pictureFrame || !m_reward || !m_wheel || !m_bottomRectTransform) return;
    float rewardHeight = m_reward->Rect().sizeDelta.y;
    float wheelHeight = m_wheel->Rect().sizeDelta.y;
    float content = rewardHeight + wheelHeight + m_bottomUnderButtonTop;
    float banner = KWJni::GetAdHeight() + kBannerGap;
    // What lies between the picture and the banner; a short screen takes it off the picture,
    // never below half its side.
    float side = m_pictureSide;
    float band = height - m_pictureTop - side - banner;
    // With height 1600, top 200, side 900 and banner 100, the band is 400. If the content takes
    // 430 and kMinGap is 10, 460 are needed, so the side gives up 60 and becomes 840.
    if (band < content + 3 * kMinGap) side = std::max(m_pictureSide / 2, side - (content + 3 * kMinGap - band));
    band = height - m_pictureTop - side - banner;
    // The space left over is shared by three gaps: above the reward, above the wheel and above the
    // bottom part. In the example above, (460 - 430) / 3 = 10. If the picture at half its side
    // still leaves too little room, the gap is 0.
    float gap = std::max(0.f, std::floor((band - content) / 3));

    m_pictureFrame->EditRect().sizeDelta = {side, side};
    m_pictureFrame->EditRect().anchoredPosition = {0, -m_pictureTop};
    float rewardTop = m_pictureTop + side + gap;
    m_reward->EditRect().anchoredPosition.y = -rewardTop;
    if (m_buttonGetHint) {
        // The hint sits level with the middle of the reward. The stored place is changed too, so
        // that later resets follow the new fit.
        m_hintPlace.y = -(rewardTop + rewardHeight / 2);
        m_buttonGetHint->EditRect().anchoredPosition = m_hintPlace;
    }
    float wheelTop = rewardTop + rewardHeight + gap;
    m_wheel->EditRect().anchoredPosition.y = -wheelTop;
    // The blocker has to move with the wheel, or it would leave cells open to taps during an
    // entry.
    if (m_scrollBlocker) m_scrollBlocker->EditRect().anchoredPosition.y = -wheelTop;
    m_bottomRectTransform->EditRect().anchoredPosition.y = banner;
}

void UISelectLevelForm::EndSlideOut()
{
    for (auto& [part, place] : m_slidPlaces) {
        // The tween is stopped before the place is written, since a running one would move the
        // part away again.
        tess::Tween::KillTweensOf(*part);
        part->EditRect().anchoredPosition = place;
    }
    m_slidPlaces.clear();
}

void UISelectLevelForm::OnPauseFinished()
{
    VexoFormEx::OnPauseFinished();
    // The game covers the form: it leaves for good.
    if (m_pauseAnimType == AnimType::Fade && UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm) &&
        !m_leaving) {
        // Set before Close, so that a second finished pause does not close the form again; OnOpen
        // clears it.
        m_leaving = true;
        m_closeAnimType = AnimType::None;
        Close();
    }
}

void UISelectLevelForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    if (m_waitLoadIconCancellationTokenSource) m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.reset();
    if (m_outlineLoads) m_outlineLoads->Cancel();
    m_outlineLoads.reset();
    // The timers would otherwise fire on a closed form and offer a hint or start the lights there.
    CancelTimers();
}

// Does the part of the clean-up that changes what is seen: lights, slid parts and pictures.
// OnClose has already cancelled the loads, so none of them should fill the images again.
void UISelectLevelForm::OnCloseFinished()
{
    VexoFormEx::OnCloseFinished();
    StopLights();
    EndSlideOut();
    // A closed form waits in the pool for a while; it lets its pictures go, and the next opening
    // loads them again. The picture in full, up to 1440 pixels a side, leaves the texture pool at
    // once too, so that the level it led to does not hold it.
    bool shown = m_iconImage && m_iconImage->GetTexture();
    // Whether a picture was shown is noted before the texture is cleared, as it could not be told
    // afterwards.
    if (m_iconImage) m_iconImage->SetTexture(nullptr);
    for (tess::RawImage* outline : m_outlineList) outline->SetTexture(nullptr);
    if (shown && GameEntry::TextureSet) GameEntry::TextureSet->ReleaseIdle();
}

void UISelectLevelForm::OnClickDebug()
{
    // Marks the level as finished first, then leaves by the normal close, which also cancels an
    // entry under way.
    if (m_levelData && GameEntry::DataManager)
        GameEntry::DataManager->CurLevelTempData().FinishGameByDebug(m_levelData, true);
    OnClickClose();
}

}  // namespace Tessary2
