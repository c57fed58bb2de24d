/*
 * Runs the play screen from opening to leaving. OnInit binds the layout's nodes, connects the tray
 * with the board and hooks up the buttons; OnOpen fits the screen and hands the level to
 * RefreshPuzzlePieces, which resets the form and either restores a saved level or starts a new
 * record. What is being played is kept in the data manager's LevelTempData, which the exit path
 * saves from. Waiting work, such as the opening animations and the guides, runs in detached
 * coroutines, so the calls that start it return before it is done.
 */
#include "game/gamescreen/UIGameForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/NimboEventTracking.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/foundation/widgets/SmallWidgets.h"
#include "game/gamescreen/UISelectBackgroundPart.h"
#include "game/gamescreen/UIWellDonePart.h"
#include "game/gamescreen/completion/UICompletedFramePart.h"
#include "game/gamescreen/completion/UIGameCompletePart.h"
#include "game/gamescreen/effects/DanmakuPart.h"
#include "game/gamescreen/effects/UIPieceBurstPart.h"
#include "game/gamescreen/guides/UIGuideTips.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/monetization/ADMgr.h"
#include "game/platform/KWJni.h"
#include "game/platform/NimboSystem.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <cmath>

namespace Tessary2 {

namespace {

// The node at `path` under the form, or a clear error naming the layout's
// missing part.
tess::Node& Need(tess::Node& root, const char* path)
{
    // The error names UIGameForm.OnInit because BindScene, which makes these lookups, runs from
    // there.
    tess::Node* node = root.Find(path);
    if (!node) tess::Throw(tess::ErrorKind::Format, "UIGameForm.OnInit", std::string("The layout has no node ") + path);
    return *node;
}

// Tells a missing node from a node without the wanted component, with a message for each. The
// result is not null, so the members filled from it can be used without a check.
template <class T> T* NeedComponent(tess::Node& root, const char* path)
{
    T* component = Need(root, path).GetComponent<T>();
    if (!component)
        tess::Throw(tess::ErrorKind::Format, "UIGameForm.OnInit",
                    std::string("The layout's node ") + path + " lacks its component");
    return component;
}

// Fetched anew at each use rather than stored, so a caller works on whatever the data manager
// holds as current. GameEntry::DataManager must exist by then.
DataManagerComponent::LevelTempData& TempData() { return GameEntry::DataManager->CurLevelTempData(); }

void SetActive(tess::Node* node, bool active)
{
    if (node) node->SetActive(active);
}

}  // namespace

UIGameForm::UIGameForm()
{
    m_hintCountMap = {{36, 3}, {64, 3}, {100, 5}, {144, 5}, {225, 7}, {400, 7}};
    ResetProgressMilestones();
    // Maps a piece count to the progress stages that have an animation. A 36-piece level has one
    // at 0.5, a 100-piece level at 0.5 and 0.75; a count not listed here has none.
    m_animStateDict = {{36, {0.5f}},         {64, {0.5f, 0.75f}},  {100, {0.5f, 0.75f}},
                       {144, {0.5f, 0.75f}}, {225, {0.5f, 0.75f}}, {400, {0.5f, 0.75f}}};
}

UIGameForm::~UIGameForm() = default;

// Must run before anything else in the form touches its nodes. A layout that lacks a required node
// or component throws here, at initialisation, instead of failing later in the middle of a level.
void UIGameForm::BindScene()
{
    tess::Node& root = GetNode();
    m_topBar = &Need(root, "TopBar");
    m_bottomBar = &Need(root, "BottomBar");
    m_actionAreaRect = &Need(root, "ActionArea");
    m_gameBackground = NeedComponent<tess::Image>(root, "Background");
    m_exitGameBtn = NeedComponent<tess::Button>(root, "TopBar/Exit");
    m_buttonShowEdges = NeedComponent<tess::Button>(root, "TopBar/Tools/ShowEdges");
    m_showEdgesNormal = &Need(root, "TopBar/Tools/ShowEdges/Normal");
    m_showEdgesSelected = &Need(root, "TopBar/Tools/ShowEdges/Selected");
    m_buttonShowTexture = NeedComponent<tess::Button>(root, "TopBar/Tools/ShowTexture");
    m_showTextureNormal = &Need(root, "TopBar/Tools/ShowTexture/Normal");
    m_showTextureSelected = &Need(root, "TopBar/Tools/ShowTexture/Selected");
    m_buttonSelectBg = NeedComponent<tess::Button>(root, "TopBar/Tools/SelectBg");
    m_selectBgNormal = &Need(root, "TopBar/Tools/SelectBg/Normal");
    m_selectBgSelected = &Need(root, "TopBar/Tools/SelectBg/Selected");
    m_buttonHint = NeedComponent<tess::Button>(root, "TopBar/Hint");
    m_hintBreathing = NeedComponent<::UIBreathing>(root, "TopBar/Hint");
    m_textHintAdCount = NeedComponent<tess::Text>(root, "TopBar/Hint/Badge/Count");
    m_hintAdIcon = &Need(root, "TopBar/Hint/Badge/Video");
    m_hintTag = &Need(root, "TopBar/Hint/Badge");
    m_freeHintTag = &Need(root, "TopBar/Hint/FreeTag");
    m_hintAnimEndPoint = &Need(root, "TopBar/Hint/EndPoint");
    m_hintAnimObjMask = &Need(root, "HintFlight");
    m_hintAnimIcon = &Need(root, "HintFlight/Icon");
    m_hintAnimLight = &Need(root, "HintFlight/Light");
    m_selectionPartBg = NeedComponent<tess::Image>(root, "BottomBar/TrayBg");
    m_uiPuzzlePieceSelectionPart =
        NeedComponent<UIPuzzlePieceSelectionPart>(root, "BottomBar/Tray/PuzzlePieceSelection");
    m_puzzleActionAreaPart = NeedComponent<UIPuzzleActionAreaPart>(root, "ActionArea/PuzzleActionArea");
    m_selectBackgroundPart = NeedComponent<UISelectBackgroundPart>(root, "BackgroundPicker");
    m_danmakuPart = NeedComponent<DanmakuPart>(root, "Danmaku");
    m_pieceBurstPart = NeedComponent<UIPieceBurstPart>(root, "ActionArea/Burst");
    m_gameWinParticles = &Need(root, "WinParticles");
    m_buttonPlayingReward = NeedComponent<tess::Button>(root, "TopBar/Chest");
    m_playingRewardAnim = m_buttonPlayingReward->GetNode().GetComponentInChildren<tess::KeyframePlayer>(true);
    m_playingRewardFly = &Need(root, "ChestFlight");
    m_playingRewardFlyBox = &Need(root, "ChestFlight/Box");
    m_buttonShare = NeedComponent<tess::Button>(root, "FinishButtons/Share");
    m_imageShare = NeedComponent<tess::Image>(root, "FinishButtons/Share");
    m_buttonSave = NeedComponent<tess::Button>(root, "FinishButtons/Save");
    m_imageSave = NeedComponent<tess::Image>(root, "FinishButtons/Save");
    m_goLoadingBox = &Need(root, "FinishButtons/Loading");
    m_buttonTestFinish = NeedComponent<tess::Button>(root, "TopBar/TestFinish");
    m_animContent = &Need(root, "Effects");
    m_thumbsUpAnim = NeedComponent<tess::KeyframePlayer>(root, "Effects/ThumbsUp");
    m_stageAnim = &Need(root, "Effects/StageTemplate");
    m_centerFireworkObj = &Need(root, "Effects/Firework");
    m_yellowBgAniObj = &Need(root, "Effects/YellowFlash");
    m_comboObj = &Need(root, "Effects/Combo");
    m_comboTxtObj1 = &Need(root, "Effects/Combo/Text1");
    m_comboTxtObj2 = &Need(root, "Effects/Combo/Text2");
    m_comboTxtObj3 = &Need(root, "Effects/Combo/Text3");
    m_cleanSlateObj = &Need(root, "Effects/CleanSlate");
    m_cleanSlateTxtObj = &Need(root, "Effects/CleanSlate/Text");
    m_completePart = NeedComponent<UIGameCompletePart>(root, "CompletePart");
    m_completedFramePart = NeedComponent<UICompletedFramePart>(root, "CompletedFramePart");
    // The tray colours are optional, hence Find instead of Need. Their order matters:
    // OnRefreshGameBackground uses the chosen background's index as an index into this list.
    m_selectionPartBgList.clear();
    if (tess::Node* colours = root.Find("BottomBar/TrayColours"))
        for (auto& child : colours->Children())
            if (auto* swatch = child->GetComponent<tess::Image>()) m_selectionPartBgList.push_back(swatch->Color());
}

// -- life cycle --

void UIGameForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    BindScene();
    m_exitGameBtn->onClick.Add(this, &UIGameForm::OnClickExitGame);
    // The handler returns a task, and detaching lets it go on by itself after the click has been
    // delivered, since it may have to wait for a tips form to close.
    m_buttonShowEdges->onClick.Add(*this, [this] { OnClickShowEdges().Detach(); });
    m_buttonHint->onClick.Add(*this, [this] { OnClickHint().Detach(); });
    m_buttonShowTexture->onClick.Add(*this, [this] { OnClickShowTexture().Detach(); });
    m_buttonSelectBg->onClick.Add(*this, [this] { OnClickSelectBg().Detach(); });
    BindRewardChest();
    BindShareButtons();
    BindGuidesAndBanner();

    // Tray and board are given to each other, and the board its burst part, before either is
    // initialised, so their OnInit can already rely on those links.
    m_puzzleActionAreaPart->SetSelectionPart(m_uiPuzzlePieceSelectionPart);
    m_uiPuzzlePieceSelectionPart->SetActionAreaPart(m_puzzleActionAreaPart);
    m_puzzleActionAreaPart->pieceBurstPart = m_pieceBurstPart;
    m_uiPuzzlePieceSelectionPart->OnInit();
    m_puzzleActionAreaPart->OnInit();
    m_selectBackgroundPart->OnInit();
    m_completePart->OnInit();
    m_completedFramePart->OnInit();
    m_buttonTestFinish->onClick.Add(*this, [this] {
        TempData().RewardPieceID = -1;
        AutoFinished();
    });

    m_gameWinParticles->SetActive(false);
    m_thumbsUpAnim->Completed.Add(this, &UIGameForm::OnThumbsUpAnimComplete);
    m_buttonTestFinish->GetNode().SetActive(KWJni::IsTestOn("test"));
    m_buttonShare->GetNode().SetActive(false);
    m_buttonSave->GetNode().SetActive(false);
    // A resized window: the bars and the board's area fit the new canvas; the board inside takes
    // it at the next level.
    if (tess::Scene* scene = Utils::Scene())
        scene->onCanvasResized.Add(*this, [this] {
            // A resize before the first opening needs no work here, because OnOpen does the first
            // fit itself.
            if (m_bIsFixedScreen) FixScreen();
        });
    // The flag lets the "enter" event through once; later initialisations that find it set send
    // nothing.
    if (!bIsEnter) {
        bIsEnter = true;
        NimboEventTracking::TrackGameEvent("enter", NullableText());
    }
}

// Gives the board's area the height left between the two bars. With a form 1920 high, a top bar of
// 200 and a bottom bar of 300 resting at 100, h is 1920 - 200 - 400 = 1320 and the centre lies at
// 960 - 660 - 200 = 100, so the area spans 760 down to -560. The results are kept because ResetUI
// and the opening animations put the bars and the area back to them.
void UIGameForm::FixScreen()
{
    float formHeight = GetNode().Size().y;
    float topHeight = m_topBar->Size().y;
    float bottomHeight = m_bottomBar->Size().y;
    // The bar rests above the height reported for the ad, so a change in that height takes effect
    // at the next fit.
    m_fBottomPosY = KWJni::GetAdHeight() + kBottomBarRest;
    m_bottomBar->EditRect().anchoredPosition = {0, m_fBottomPosY};
    float h = formHeight - topHeight - (m_fBottomPosY + bottomHeight);
    m_actionAreaRect->EditRect().sizeDelta = {m_topBar->Size().x, h};
    m_actionAreaPosition = {0, formHeight * 0.5f - h * 0.5f - topHeight};
    m_actionAreaRect->EditRect().anchoredPosition = m_actionAreaPosition;
    m_bIsFixedScreen = true;
}

void UIGameForm::OnOpen(const tess::UserData& userData)
{
    // Has to come before RefreshPuzzlePieces, whose ResetUI places the area and the bottom bar at
    // the positions worked out here.
    if (!m_bIsFixedScreen) FixScreen();
    m_bIsHintTemplate =
        GameEntry::DataManager->GetQvTestFunctionIsOpen("item_hint_template", "is_new_guide_performance", "true");
    auto* param = userData.As<OpenGameFormParam>();
    if (param) {
        // Read before the level is built, because WireTrayAndBoard passes the guide type on to the
        // board.
        m_iLevelGuideType = TempData().LevelGuideType;
        m_openAnimType = param->OpenAnimType;
        if (m_iLevelGuideType == 1) OpenFinalPhaseGuideForm().Detach();
        VexoFormEx::OnOpen(userData);
        RefreshPuzzlePieces(param->LevelData);
        // Hidden after the refresh and not before it, since ResetUI switches the top bar on again.
        if (m_iLevelGuideType == 1) m_topBar->SetActive(false);
        if (m_openAnimType == AnimType::RightToLeft)
            PlayOpenAnimationWithRightToLeft().Detach();
        else if (m_openAnimType == AnimType::Fade)
            PlayOpenAnimationWithFade().Detach();
        // Also has to follow the refresh: ResetUI disables this part, and the piece count it needs
        // is set there.
        m_danmakuPart->Init(m_iPuzzlePieceCount);
        m_lastOperationStartTime = -1;
        m_lastOperationEndTime = -1;
    } else {
        VexoFormEx::OnOpen(userData);
    }
    m_bIsTextureSaved = false;

    int index = GameEntry::Setting ? GameEntry::Setting->GetInt(kGameBackgroundKey, 0) : 0;
    // The stored index is passed through ValidIndex before use, because the saved setting may not
    // match the backgrounds on offer now.
    index = m_selectBackgroundPart->ValidIndex(index);
    m_selectBackgroundPart->RefreshUI(
        index, [this](int i) { OnRefreshGameBackground(i); }, [this] { SetIsSelectBg(false); });
    OnRefreshGameBackground(index);

    UpdateHintCount();
    SubscribeEvents();
    m_buttonSave->GetNode().EditRect().anchoredPosition = {-80, 119};
    m_buttonShare->GetNode().EditRect().anchoredPosition = {80, 119};
    // Depends on m_iPuzzlePieceCount, which RefreshPuzzlePieces has set by this point.
    ReadEffectPermissions();
    if (auto* monitor = VL::AppMonitor::S()) monitor->InGame();
}

void UIGameForm::SubscribeEvents()
{
    Subscribe(UpdateHintEventArgs::EventId(), tess::EventHandler(this, &UIGameForm::OnUpdateHintCount));
    Subscribe(ShowGetHintAnimEventArgs::EventId(), tess::EventHandler(this, &UIGameForm::OnShowGetHintAnimEvent));
    Subscribe(PlayClusterEffectEventArgs::EventId(), tess::EventHandler(this, &UIGameForm::PlayClusterEffect));
    Subscribe(SkipGameGuideEventArgs::EventId(), tess::EventHandler(this, &UIGameForm::OnSkipGameGuideEvent));
    Subscribe(ShowPlayingRewardSkeletonAnimEventArgs::EventId(),
              tess::EventHandler(this, &UIGameForm::OnShowPlayingRewardSkeletonAnim));
}

// Copies the answers into members for the level's piece count, so effects can test a flag during
// play without asking the player's records again.
void UIGameForm::ReadEffectPermissions()
{
    auto* data = GameEntry::DataManager;
    m_isFeelingTestOpen = data->IsFeelingTestOpen();
    m_isPhaseTestOpen = data->IsPhaseTestOpen();
    auto& player = data->Player();
    int count = m_iPuzzlePieceCount;
    m_showEdgeCompleted = player.CanShowEdgeCompleted(count);
    m_showHintHighlight = player.CanShowHintHighlight(count);
    m_showProgressDisplay50 = player.CanShowProgressDisplay50(count);
    m_showProgressDisplay75 = player.CanShowProgressDisplay75(count);
    m_showCleanSlate = player.CanShowCleanSlate(count);
    m_showFlutteringText = player.CanShowFlutteringText(count);
}

// Builds a level into the form, both at opening and when the completion part hands over the next
// level without closing the form. That second use is why it starts with a full reset. The record
// in LevelTempData decides the path: an existing one marked as continued is restored, anything
// else begins a fresh record.
void UIGameForm::RefreshPuzzlePieces(std::shared_ptr<LevelData> levelData)
{
    ResetUI();
    auto& temp = TempData();
    m_levelData = levelData;
    m_iPuzzlePieceCount = temp.PuzzlePieceCount;
    temp.PlayingLevelData = levelData;
    auto progress = temp.PlayingLevelProgress;
    if (progress && temp.IsContinueLevel) {
        GameEntry::DataManager->LevelProgresses().ContinueLevelProgress(progress);
        // Set after ResetUI, which clears it; a level resumed with its edges done keeps the edge
        // button without effect.
        m_bAllEdgePieceFinished = progress->AllEdgeFinished;
        WireTrayAndBoard();
        // Stages already behind the saved progress count as played, so resuming does not repeat
        // them. At 0.6 of a 100-piece level, 0.5 is marked and 0.75 is still to come.
        if (auto it = m_animStateDict.find(m_iPuzzlePieceCount); it != m_animStateDict.end())
            for (float stage : it->second)
                if (stage <= progress->Progress) m_animPlayedStates.push_back(stage);
        // Pieces can be restored only once tray and board have been refreshed for this piece
        // count, so this follows WireTrayAndBoard.
        m_puzzleActionAreaPart->RecoverPieces(*progress);
    } else {
        // The generator's tray order, stored with the new record from its first moment.
        auto order = std::make_shared<std::vector<int>>(BoardServices::WaitingOrder());
        GameEntry::DataManager->InitPlayingLevelProgress(levelData ? levelData->PictureUniqueName : std::string(),
                                                         m_iPuzzlePieceCount, order);
        // The new record is created first, so it is already in place when tray and board are set
        // up and the board can begin reporting progress.
        WireTrayAndBoard();
        if (m_iLevelGuideType == 1) m_puzzleActionAreaPart->SetGuideFinalPhase();
    }
    m_completedFramePart->RefreshUI(
        levelData ? levelData->PictureUniqueName : "", [this] { OnShowGameCompletePart(); },
        [this] { OnSelectFrame(); }, [this] { OnCompletePartTweenCompleted(); });
    m_completePart->RefreshUI(
        levelData, [this](std::shared_ptr<LevelData> next) { RefreshPuzzlePieces(std::move(next)); },
        [this] { OnCompletePartTweenCompleted(); });
    // Sent once the record, the level data and the piece count are in place, whichever path was
    // taken above.
    temp.SendLevelStartEvents();
    GenerateJigsawPuzzleWithHdTexture().Detach();
}

// Shared by the restored and the new level. The tray is refreshed before the board, and the board
// gets callbacks for progress, guide zoom and dragging, which is how play comes back to this form.
void UIGameForm::WireTrayAndBoard()
{
    m_uiPuzzlePieceSelectionPart->RefreshUI(m_iPuzzlePieceCount);
    m_puzzleActionAreaPart->RefreshUI(
        m_levelData, [this](const std::vector<int>& ids) { OnCheckGameProgress(ids); }, m_iPuzzlePieceCount,
        m_iLevelGuideType, m_actionAreaRect->Size().y, [this](glm::vec3 p) { OnGuideZoomIn(p); },
        [this] { OnStartDrag(); }, [this] { OnEndDrag(); });
}

// Loads the sharper picture after the level is already set up. Any earlier load is cancelled
// first, so two levels started in quick succession do not both go on loading.
tess::Task<> UIGameForm::GenerateJigsawPuzzleWithHdTexture()
{
    CancelLoadLevelTextureCancellationToken();
    // The coroutine keeps its own reference to the source. The member may be reset or replaced
    // during the wait, and the check below must still ask about this load.
    auto cancellation = std::make_shared<tess::CancellationSource>();
    m_waitLoadLevelTextureCancellationTokenSource = cancellation;
    co_await tess::NextFrame(cancellation->Token());
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    // Looked at again after the frame's wait, in which the level may have been reset; without
    // level data, generator or layout there is nothing to sharpen.
    if (cancellation->IsCancelled() || !m_levelData || !generator || !generator->JigsawPuzzleLayout()) co_return;
    co_await generator->GenerateJigsawPuzzleWithHdTexture(
        m_levelData->PictureUniqueName, generator->JigsawPuzzleLayout()->PieceColumnCount, cancellation);
}

void UIGameForm::CancelLoadLevelTextureCancellationToken()
{
    // Cancels before letting go: a running load holds its own reference and learns through it that
    // it should stop. With no load under way this does nothing.
    if (m_waitLoadLevelTextureCancellationTokenSource) m_waitLoadLevelTextureCancellationTokenSource->Cancel();
    m_waitLoadLevelTextureCancellationTokenSource.reset();
}

// Keeps input blocked while the bars slide in, and shows the board's area once the initial delay
// is over. The guide check waits for the end, so a guide does not open over moving bars.
tess::Task<> UIGameForm::PlayOpenAnimationWithFade()
{
    GameEntry::BuiltinData->BlockEvents(kOpeningBlock);
    m_actionAreaRect->SetActive(false);
    float ad = KWJni::GetAdHeight();
    // Starts the bar below the screen edge by its own height plus the ad's: 300 and 100 give -400.
    tess::Tween::AnchorPosY(*m_bottomBar, m_fBottomPosY, 0.5f)
        .From(-m_bottomBar->Size().y - ad)
        .SetDelay(m_fAnimDuration);
    tess::Tween::AnchorPosY(*m_topBar, 0, 0.5f).From(m_topBar->Size().y).SetDelay(m_fAnimDuration);
    // The delay is cut to whole milliseconds, so 0.3335 seconds becomes 0.333. The further 0.5
    // seconds below matches the length of the bar tweens.
    co_await tess::Delay(std::floor(m_fAnimDuration * 1000) / 1000);
    m_actionAreaRect->SetActive(true);
    co_await tess::Delay(0.5f);
    GameEntry::BuiltinData->UnblockEvents();
    CheckGuide();
}

tess::Task<> UIGameForm::PlayOpenAnimationWithRightToLeft()
{
    GameEntry::BuiltinData->BlockEvents(kOpeningBlock);
    float ad = KWJni::GetAdHeight();
    tess::Tween::AnchorPosY(*m_bottomBar, m_fBottomPosY, 0.25f)
        .From(-m_bottomBar->Size().y - ad)
        .SetDelay(m_fAnimDuration);
    tess::Tween::AnchorPosY(*m_topBar, 0, 0.25f).From(m_topBar->Size().y).SetDelay(m_fAnimDuration);
    // One wait covers the delay and the 0.25-second slide: a delay of 0.5 gives 750 / 1000 = 0.75
    // seconds. The board's area stays visible throughout, unlike in the fade.
    co_await tess::Delay(std::floor(m_fAnimDuration * 1000 + 250) / 1000);
    GameEntry::BuiltinData->UnblockEvents();
    CheckGuide();
}

// Picks at most one guide per opening, in order of priority. The stored step is what makes the
// last case come once: it needs step 4 and leaves -1 behind.
void UIGameForm::CheckGuide()
{
    auto* data = GameEntry::DataManager;
    if (m_iLevelGuideType == 2) {
        data->SetGuideStep(2);
        OpenGuideForm().Detach();
    } else if (data->TotalGameRound() == 3 && !data->ShowedGuideTipsB() && m_bIsHintTemplate) {
        // Marked as shown before the form opens, so a later opening or toolbar press does not
        // bring the same tips up again.
        data->SetShowedGuideTipsB(true);
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGuideTipsBForm);
        data->SetGuideStep(-1);
    } else if (data->GetGuideStep() == 4 && !m_bIsHintTemplate) {
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGuideTipsForm);
        data->SetGuideStep(-1);
    }
}

tess::Task<> UIGameForm::OpenGuideForm()
{
    // The shutter animation may still be on screen after the opening; the guide waits for it to
    // close instead of covering it.
    co_await UIExtension::WaitUIFormClose(GameEntry::UI, EnumUIForm::UIJourneyShutterAnimForm);
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGuideForm);
}

tess::Task<> UIGameForm::OpenFinalPhaseGuideForm()
{
    co_await UIExtension::OpenUIFormAsync(GameEntry::UI, EnumUIForm::UIFinalPhaseGuideForm);
    // The first launch came straight here: the launch splash plays out over the tutorial.
    if (UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr)
        splash->PlaySplashAnim(nullptr);
}

// Awaited by the toolbar buttons before they act. It returns at once unless this is the second
// round, the tips are still unseen and the hint template is on; then the button's own action waits
// until the player has closed the tips.
tess::Task<> UIGameForm::OpenGuideTipsFormAsync()
{
    auto* data = GameEntry::DataManager;
    if (data->TotalGameRound() != 2 || data->ShowedGuideTipsB() || !m_bIsHintTemplate) co_return;
    // Set ahead of the waits, so another press made while the tips are opening passes straight
    // through.
    data->SetShowedGuideTipsB(true);
    GameEntry::BuiltinData->BlockEvents(0.3f);
    co_await UIExtension::OpenUIFormAsync(GameEntry::UI, EnumUIForm::UIGuideTipsBForm);
    co_await UIExtension::WaitUIFormClose(GameEntry::UI, EnumUIForm::UIGuideTipsBForm);
}

void UIGameForm::OnGuideZoomIn(glm::vec3 worldPosition)
{
    // The zoom guide may be absent, and the board's request is then ignored.
    if (m_guideZoomPart) m_guideZoomPart->ShowGuideZoomIn(worldPosition);
}

// -- toolbar --

tess::Task<> UIGameForm::OnClickShowEdges()
{
    co_await OpenGuideTipsFormAsync();
    // Tested after the wait, so the edges may have been completed in the meantime. Once they are,
    // the button no longer toggles.
    if (!Utilities::IsSingleTouch() || m_bAllEdgePieceFinished) co_return;
    SetIsShowEdges(!m_bIsShowEdges);
    // The flag has already been flipped, so the sound matches the new state.
    PlayUISound(m_bIsShowEdges ? static_cast<int>(EnumUISound::edge_block_on)
                               : static_cast<int>(EnumUISound::edge_block_off));
}

tess::Task<> UIGameForm::OnClickShowTexture()
{
    if (m_bGameFinished) co_return;
    PlayUISound(static_cast<int>(EnumUISound::button));
    co_await OpenGuideTipsFormAsync();
    SetIsShowTexture(!m_bIsShowTexture);
}

tess::Task<> UIGameForm::OnClickSelectBg()
{
    if (m_bGameFinished) co_return;
    PlayUISound(static_cast<int>(EnumUISound::button));
    co_await OpenGuideTipsFormAsync();
    SetIsSelectBg(!m_bIsSelectBg);
}

// Changes the flag, both button pictures and the pieces together. Tray and board are both told,
// because a piece may be lying in either.
void UIGameForm::SetIsShowEdges(bool value)
{
    m_bIsShowEdges = value;
    SetActive(m_showEdgesNormal, !value);
    SetActive(m_showEdgesSelected, value);
    m_uiPuzzlePieceSelectionPart->ShowEdges(value);
    m_puzzleActionAreaPart->ShowEdgesPieces(value);
}

void UIGameForm::SetIsShowTexture(bool value)
{
    m_bIsShowTexture = value;
    SetActive(m_showTextureNormal, !value);
    SetActive(m_showTextureSelected, value);
    m_puzzleActionAreaPart->ShowOriginalTexture(value);
}

// The picker's own close callback comes here with false, so the button picture and flag stay in
// step however the picker is closed.
void UIGameForm::SetIsSelectBg(bool value)
{
    m_bIsSelectBg = value;
    SetActive(m_selectBgNormal, !value);
    SetActive(m_selectBgSelected, value);
    m_selectBackgroundPart->Show(value);
}

void UIGameForm::OnRefreshGameBackground(int index)
{
    index = m_selectBackgroundPart->ValidIndex(index);
    if (auto sprite = m_selectBackgroundPart->GetGameBackgroundFormIndex(index)) m_gameBackground->SetSprite(sprite);
    // A background without a colour of its own leaves the tray as it was; with three colours
    // listed, index 3 changes nothing here.
    if (index < static_cast<int>(m_selectionPartBgList.size()))
        m_selectionPartBg->SetColor(m_selectionPartBgList[static_cast<size_t>(index)]);
    m_gameBackground->GetNode().SetActive(true);
}

// Shows the badge or the free tag, never both, and inside the badge either the number or the video
// icon. A count of 3 shows "3"; a count of 0 hides the number and shows the icon.
void UIGameForm::UpdateHintCount()
{
    auto* data = GameEntry::DataManager;
    bool usedBefore = data->IsUseHint() != 0 || data->TotalGameWinCount() > 1 || m_bIsHintTemplate;
    SetActive(m_hintTag, usedBefore);
    SetActive(m_freeHintTag, !usedBefore);
    int count = data->HintCount();
    SetActive(m_hintAdIcon, count <= 0);
    SetActive(&m_textHintAdCount->GetNode(), count > 0);
    if (count > 0) m_textHintAdCount->SetText(std::to_string(count));
}

// -- back key and leaving --

bool UIGameForm::GetCanAndroidBackCloseForm()
{
    // An exit already under way or a finished level refuses the key, so one level is not left
    // twice.
    if (m_bGameFinished || m_bIsExitGame || KWJni::IsPausedByApp()) return false;
    // A form open in one of these groups lies over the level, and back must not leave the level
    // beneath it.
    for (EnumUIGroup group : {EnumUIGroup::Popup, EnumUIGroup::Top, EnumUIGroup::AD}) {
        tess::UIGroup* g = GameEntry::UI ? GameEntry::UI->GetUIGroup(EnumUIGroupName(group)) : nullptr;
        if (g && g->CurrentUIForm()) return false;
    }
    if (m_iLevelGuideType == 1) return false;
    // A press on the zoom guide or the well-done banner answers that guide, never the level.
    if (m_guideZoomPart && m_guideZoomPart->GetNode().ActiveSelf()) return false;
    if (m_wellDonePart && m_wellDonePart->GetNode().ActiveSelf()) return false;
    // In gesture mode a back may be an accidental swipe from the edge while dragging a piece, so
    // it is counted and the level stays open.
    if (NimboSystem::IsGestureMode()) {
        ++TempData().EdgeSwipeTime;
        return false;
    }
    return true;
}

void UIGameForm::CloseByAndroidBack() { ExitGame(); }

void UIGameForm::OnClickExitGame()
{
    if (!Utilities::IsSingleTouch() || m_bIsExitGame || m_bGameFinished) return;
    PlayUISound(static_cast<int>(EnumUISound::button));
    ExitGame();
}

// Shared by the back key and the exit button. The flag goes up first, which turns away further
// requests until ResetUI clears it.
void UIGameForm::ExitGame()
{
    m_bIsExitGame = true;
    // The pieces' current state is gathered before the save, or the record would miss the latest
    // moves.
    m_puzzleActionAreaPart->UpdateAllPieceItemsCache();
    TempData().SaveLevelProgressAndSendEvents(false);
    SendExitGameEvent();
}

// Announces the exit at once and leaves the ad for a second later. Without a timer the
// announcement still goes out and the ad is skipped.
void UIGameForm::SendExitGameEvent()
{
    GameEntry::Event->Fire(this, ExitGameEventArgs::Create(false, nullptr, {}));
    if (!GameEntry::Timer) return;
    // The callback captures nothing from the form, so it can run after the form has closed.
    GameEntry::Timer->Register(1.0f, [] {
        constexpr int kExitPlacement = 4;
        ADMgr& ads = ADMgr::S();
        // During the cool-down no "should show" event is sent, though the request below is still
        // made and decides by itself.
        if (ads.GetInterstitialADType(kExitPlacement) != EnumAdType::CoolDownTime) {
            KTData::Event::ad_should_show e;
            e.ad_position = kExitPlacement;
            e.ad_type = "fullscreen";
            KTData::Event::Send(e);
        }
        if (ads.AskForAnInterstitial(kExitPlacement, true)) ads.ShowInterstitialAD(kExitPlacement, 0.3f);
    });
}

void UIGameForm::OnInAnimCompleted()
{
    VexoFormEx::OnInAnimCompleted();
    GameEntry::Event->Fire(this, EnterGameSucceedEventArgs::Create(nullptr));
}

void UIGameForm::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    VexoFormEx::OnUpdate(elapseSeconds, realElapseSeconds);
    RunIdleHintPulse();
}

// Brings the form back to the state before a level, both between levels and after closing. It
// relies on FixScreen having run, and it clears flags that RefreshPuzzlePieces then fills in
// again, so restored values must be written after it.
void UIGameForm::ResetUI()
{
    m_animPlayedStates.clear();
    m_bIsExitGame = false;
    m_bAllEdgePieceFinished = false;
    m_bGameFinished = false;
    SetIsShowEdges(false);
    SetIsShowTexture(false);
    SetIsSelectBg(false);
    m_actionAreaRect->EditRect().anchoredPosition = m_actionAreaPosition;
    m_actionAreaRect->EditRect().scale = {1, 1};
    m_topBar->SetActive(true);
    m_topBar->EditRect().anchoredPosition = {0, 0};
    m_bottomBar->EditRect().anchoredPosition = {0, m_fBottomPosY};
    ResetRewardChest();
    m_gameWinParticles->SetActive(false);
    m_selectBackgroundPart->Show(false);
    m_completePart->ResetUI();
    m_completedFramePart->ResetUI();
    m_hintAnimObjMask->SetActive(false);
    if (m_guideZoomPart) m_guideZoomPart->ResetUI();
    // Stops a picture still loading for the old level before the tray and board are emptied.
    CancelLoadLevelTextureCancellationToken();
    m_uiPuzzlePieceSelectionPart->ResetUI();
    m_puzzleActionAreaPart->ResetUI();
    m_buttonShare->GetNode().SetActive(false);
    m_buttonSave->GetNode().SetActive(false);
    m_imageShare->SetRaycastTarget(true);
    m_imageSave->SetRaycastTarget(true);
    m_bIsBlockSaveAndShare = false;
    // A level started in place may be saved as any other.
    m_bIsTextureSaved = false;
    ResetProgressMilestones();
    CancelPlayThumbsUpAnim();
    CancelPlayingStageAnim();
    CancelComboEffect();
    CancelClusterEffect();
    CancelCleanSlateEffect();
    m_danmakuPart->Disable();
    m_lastOperationStartTime = -1;
    m_lastOperationEndTime = -1;
    m_hintBreathing->Stop(true);
    m_comboCount = 0;
}

// Makes every milestone available again. Called from the constructor and from each reset, so a
// second level in the same form starts with the full set.
void UIGameForm::ResetProgressMilestones()
{
    m_dictProgressKtState = {{0.2f, true}, {0.4f, true}, {0.5f, true}, {0.75f, true}, {0.8f, true}};
}

void UIGameForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // Stops the running effects but leaves board and bars in place, since the form can still be
    // visible while it closes; the full reset waits for OnCloseFinished.
    m_gameWinParticles->SetActive(false);
    CancelPlayThumbsUpAnim();
    CancelPlayingStageAnim();
    CancelComboEffect();
    CancelClusterEffect();
    CancelCleanSlateEffect();
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISavedForm);
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm);
    // The caller may pass the closing animation as user data. Anything else leaves the earlier
    // choice, and the value is stored before the base class begins closing.
    if (const auto* anim = userData.ValueAs<AnimType>()) m_closeAnimType = *anim;
    ADMgr::S().CleanQueryADIDAskResult(108);
    UnsubscribeShareResult();
    if (auto* monitor = VL::AppMonitor::S()) monitor->ExitGame();
    VexoFormEx::OnClose(isShutdown, userData);
}

void UIGameForm::OnCloseFinished()
{
    VexoFormEx::OnCloseFinished();
    // Comes before the release below, so that textures the parts let go of in the reset can
    // already count as idle.
    ResetUI();
    // What the level showed goes now, not after the texture pool's idle minute: the next level
    // would otherwise be made while the last one's atlas and picture are still held.
    if (GameEntry::TextureSet) GameEntry::TextureSet->ReleaseIdle();
}

void UIGameForm::OnDestroy()
{
    VexoFormEx::OnDestroy();
    // A form destroyed without a normal close may still have a load waiting, so it is cancelled
    // here as well.
    CancelLoadLevelTextureCancellationToken();
    UnsubscribeShareResult();
}

void UIGameForm::OnQuit()
{
    m_bQuitApplication = true;
    int wins = GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0;
    // Reports the level after the last win as the one being left: 12 wins give 13 and 12, and
    // without a data manager 1 and 0.
    VLGamePlugin::OnExitLevel(wins + 1, wins, "");
}

void UIGameForm::OnFocus(bool focused)
{
    if (!focused) return;
    for (tess::Button* button :
         {m_buttonMorePuzzles, m_buttonSave, m_buttonShare, m_buttonNextChallenge, m_buttonAwardPresentation}) {
        // Skips buttons that are unset or hidden, so returning to the game switches just the
        // visible ones off and on and does not reveal others.
        if (!button || !button->GetNode().ActiveSelf()) continue;
        button->GetNode().SetActive(false);
        button->GetNode().SetActive(true);
    }
}

}  // namespace Tessary2
