// The completion sequence: the coins for the piece count, the level-end interstitial, the bars
// sliding away, the win recorded, the board's finish and the picture framed on the screen, then the
// reward form, the frame picker and the completion overlay. Also the tutorial's skip and the test
// finish, the two other ways a level ends as won. Each of the three pays once: a level already
// finished or skipped ignores the others.
#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/completion/UICompletedFramePart.h"
#include "game/gamescreen/completion/UIGameCompletePart.h"
#include "game/gamescreen/effects/DanmakuPart.h"
#include "game/monetization/ADMgr.h"
#include "game/platform/KWJni.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {
constexpr int kLevelEndPlacement = 3;
// Handed to ShowInterstitialAD together with the placement; it takes no part in the decision
// whether an ad may run.
constexpr float kAdBreakSeconds = 0.3f;
constexpr float kBarsSeconds = 1;
constexpr float kTopBarOut = 340;
constexpr float kBottomBarOut = -504;
constexpr float kFrameSeconds = 1;
constexpr float kFrameBanner = 680;  // canvas units kept below the picture besides the banner
constexpr float kFrameMargin = 100;
constexpr float kFrameMaxScale = 0.85f;
// Counted from the start of the framing tween, which takes kFrameSeconds: the picture has rested
// for 1.5 - 1 = 0.5 seconds when the reward form is opened.
constexpr float kRewardFormDelay = 1.5f;
// On a daily level the share and save images stay clear for 0.6 seconds and then take 0.3 to
// appear, so they are fully visible 0.9 seconds after the reward form's callback.
constexpr float kDailyFadeDelay = 0.6f;
constexpr float kDailyFadeSeconds = 0.3f;
constexpr float kFadeSeconds = 0.2f;

// Fetched anew at each use, so every write lands in the data manager's current record; no
// reference is kept across a suspension.
DataManagerComponent::LevelTempData& TempData() { return GameEntry::DataManager->CurLevelTempData(); }

// Reporting and showing are decided separately. An ad that was refused is still reported as due,
// unless the type for this placement is CoolDownTime; only `allowed` decides whether one is shown.
void OfferLevelEndInterstitial()
{
    ADMgr& ads = ADMgr::S();
    bool allowed = ads.AskForAnInterstitial(kLevelEndPlacement, true);
    if (ads.GetInterstitialADType(kLevelEndPlacement) != EnumAdType::CoolDownTime) {
        KTData::Event::ad_should_show e;
        e.ad_position = kLevelEndPlacement;
        e.ad_type = "fullscreen";
        KTData::Event::Send(e);
    }
    if (allowed) ads.ShowInterstitialAD(kLevelEndPlacement, kAdBreakSeconds);
}

void SendLevelEnding(const char* step) { KTData::Event::Send(KTData::Event::enter_levelending(step)); }
}  // namespace

// Runs in two stretches. Up to the co_await it closes the tutorial form, stops the effects, pays
// and records the win; after it only the board's finish and the monitor call remain. The flag is
// raised in the first stretch, so a second call made during the wait returns at once.
tess::Task<> UIGameForm::SaveGameCompletedState()
{
    if (m_bGameFinished) co_return;  // the last piece, a skip or the test finish: one pays
    auto* data = GameEntry::DataManager;
    if (m_iLevelGuideType == 1) {
        data->SetGuideStep(1);
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIFinalPhaseGuideForm);
    } else if (m_iLevelGuideType == 2) {
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIGuideForm);
    }
    CancelPlayingStageAnim();
    CancelPlayThumbsUpAnim();
    CancelComboEffect();
    CancelClusterEffect();
    CancelCleanSlateEffect();
    m_danmakuPart->Disable();
    SetIsShowEdges(false);
    m_bGameFinished = true;
    SetIsSelectBg(false);

    // The coins are credited here, ahead of any form. DelayOpenFinishedForm works out the same
    // amount again, but only to show it.
    data->SetCoinCount(data->CoinCount() + data->GetRewardFormPieceCount(m_iPuzzlePieceCount));
    OfferLevelEndInterstitial();

    tess::Node* top = m_topBar;
    tess::Tween::AnchorPosY(*m_topBar, kTopBarOut, kBarsSeconds).SetLink(*this).OnComplete([top] {
        top->SetActive(false);
    });
    tess::Tween::AnchorPosY(*m_bottomBar, kBottomBarOut, kBarsSeconds).SetLink(*this);

    // Saved before the wait, so the win is kept even if the screen goes away during the next
    // frame.
    TempData().SaveLevelProgressAndSendEvents(true);
    m_uiPuzzlePieceSelectionPart->SetFinishedState();
    tess::Ref<UIGameForm> self(this);
    co_await tess::NextFrame();
    if (!self) co_return;  // the screen went meanwhile: no finish to play
    m_puzzleActionAreaPart->PlayGameCompletedAnim([this] { OnDividingLineAnimComplete(); });
    if (auto* monitor = VL::AppMonitor::S()) monitor->CompleteGame();
}

// Fits the board into the band between the top bar and the space reserved at the bottom.
void UIGameForm::OnDividingLineAnimComplete()
{
    PlayUISound(static_cast<int>(EnumUISound::complete_b));
    m_gameWinParticles->SetActive(true);
    // `a` is the reserved space at the bottom, `t` the top bar's height. With a banner of 150, a =
    // 830; with h = 1920, t = 200 and a board 1000 wide, the scale is 890 / 1100 = 0.81. Without a
    // banner it would be 1040 / 1100 = 0.95, which is capped at 0.85.
    float a = KWJni::GetAdHeight() + kFrameBanner;
    float t = m_topBar->Size().y;
    float h = GetNode().Size().y;
    float scale = std::min((h - t - a) / (m_actionAreaRect->Size().x + kFrameMargin), kFrameMaxScale);
    // (a - t) / 2 is how far the middle of the free band lies from the middle of the screen: (830
    // - 200) / 2 = 315, and 10 more gives 325.
    tess::Tween::AnchorPosY(*m_actionAreaRect, (a - t) * 0.5f + 10, kFrameSeconds)
        .SetEase(tess::Ease::OutQuart)
        .SetLink(*this);
    tess::Tween::Scale(*m_actionAreaRect, scale, kFrameSeconds).SetEase(tess::Ease::OutQuart).SetLink(*this);
    DelayOpenFinishedForm().Detach();
}

tess::Task<> UIGameForm::DelayOpenFinishedForm()
{
    tess::Ref<UIGameForm> self(this);
    co_await tess::Delay(kRewardFormDelay);
    if (!self) co_return;
    int reward = GameEntry::DataManager->GetRewardFormPieceCount(m_iPuzzlePieceCount);
    // The reward form may outlive this screen (it calls back when it is destroyed).
    auto serial = UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGameFinishedForm,
                                          OpenGameFinishedFormParam::Create(reward, m_levelData, [self] {
                                              if (self) self->OnCloseGameFinishedCallBack();
                                          }));
    // With no form opened, nothing would call back, so the displayed coins are refreshed and the
    // sequence is carried on from here.
    if (!serial) {
        GameEntry::DataManager->RefreshDisplayingCoinCount();
        OnCloseGameFinishedCallBack();
    }
    SendLevelEnding("ending_animation");
}

// Reached from the reward form's callback or directly when that form could not open. A level of
// guide type 1 ends here by leaving the game; the others go on to the frame picker.
void UIGameForm::OnCloseGameFinishedCallBack()
{
    if (!m_bGameFinished) return;
    if (m_iLevelGuideType == 1) {
        GameEntry::Event->Fire(this, ExitGameEventArgs::Create(true, nullptr, {}));
        return;
    }
    if (m_levelData && m_levelData->IsDailyPuzzlesLevel) {
        for (tess::Button* button : {m_buttonShare, m_buttonSave}) button->GetNode().SetActive(true);
        for (tess::Image* image : {m_imageShare, m_imageSave}) {
            // The images fade in while the overlay is still to come, so they take no taps until
            // OnCompletePartTweenCompleted turns them on.
            image->SetRaycastTarget(false);
            tess::Tween::Alpha(*image, 1, kDailyFadeSeconds).From(0).SetDelay(kDailyFadeDelay).SetLink(*this);
        }
    }
    // Applies to daily levels too: it keeps the images clear while their fade waits out its delay.
    for (tess::Image* image : {m_imageShare, m_imageSave}) {
        glm::vec4 c = image->Color();
        image->SetColor({c.r, c.g, c.b, 0});
    }
    // Frames are always offered: the picker comes first, then the overlay.
    if (m_completedFramePart)
        m_completedFramePart->Show(true);
    else
        OnShowGameCompletePart();
}

// Each stage stands in for a missing one: without a frame picker this is called directly, and
// without an overlay the buttons are released at once.
void UIGameForm::OnShowGameCompletePart()
{
    if (m_completePart)
        m_completePart->Show(true);
    else
        OnCompletePartTweenCompleted();
    SendLevelEnding("ending_recommend");
}

void UIGameForm::OnSelectFrame()
{
    // A new frame changes the picture, so an earlier save no longer counts for it.
    m_bIsTextureSaved = false;
    m_puzzleActionAreaPart->SetFrameTexture();
}

void UIGameForm::OnCompletePartTweenCompleted()
{
    for (tess::Button* button : {m_buttonShare, m_buttonSave}) button->GetNode().SetActive(true);
    for (tess::Image* image : {m_imageShare, m_imageSave}) image->SetRaycastTarget(true);
    // Daily levels started their fade in OnCloseGameFinishedCallBack; a second one is not needed.
    if (m_levelData && m_levelData->IsDailyPuzzlesLevel) return;
    for (tess::Image* image : {m_imageShare, m_imageSave}) tess::Tween::Alpha(*image, 1, kFadeSeconds).SetLink(*this);
}

void UIGameForm::OnSkipGameGuideEvent(tess::Object*, tess::GameEventArgs& e)
{
    if (!dynamic_cast<SkipGameGuideEventArgs*>(&e)) return;
    // A second tap on skip, or one just after the last piece, must not pay again.
    if (m_bGameFinished) return;
    m_bGameFinished = true;
    auto* data = GameEntry::DataManager;
    // Progress, piece count and the skip mark are set before SaveLevelProgressAndSendEvents, so
    // that the save finds the level complete.
    data->UpdatePlayingLevelProgress(1);
    TempData().FinishedPieceCount = m_iPuzzlePieceCount;
    TempData().IsSkipGuide = true;
    data->SetGuideStep(4);
    data->SetCoinCount(data->CoinCount() + data->GetRewardFormPieceCount(m_iPuzzlePieceCount));
    // The skip opens no reward form, so the displayed coins are brought up to date here.
    data->RefreshDisplayingCoinCount();
    OfferLevelEndInterstitial();
    TempData().SaveLevelProgressAndSendEvents(true);
    GameEntry::Event->Fire(this, ExitGameEventArgs::Create(true, nullptr, {}));
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIFinalPhaseGuideForm);
}

// Clears the stored piece data with an empty list, if there is a progress record, and has the
// board build the finished picture. It neither pays nor raises m_bGameFinished itself.
void UIGameForm::AutoFinished()
{
    if (m_bGameFinished) return;
    if (auto& progress = TempData().PlayingLevelProgress)
        progress->UpdateLevelJigsawPuzzlePieceDatas(std::make_shared<std::vector<int>>());
    m_puzzleActionAreaPart->CreateFinishedPieceItem();
}

}  // namespace Tessary2
