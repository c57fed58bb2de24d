// The play screen (form 1101): the top bar with the toolbar, the board, and the bottom bar with the
// tray. It prepares a level's board, tray and progress, plays its opening, starts the tutorials
// that are due and offers the toolbar: leave, show only edge pieces, show the reference picture,
// choose a background, use a hint. After every move it counts progress and plays the
// encouragement effects; when the last piece is in it runs the completion sequence.
//
// One class, one source file a concern:
//   UIGameForm.cpp            life cycle, layout rule, opening, toolbar, back key, leaving
//   UIGameFormProgress.cpp    the progress check after every move and the encouragement effects
//   UIGameFormHints.cpp       hints: the button, the single-piece and group searches, the count
//   UIGameFormCompletion.cpp  the completion sequence, the tutorial skip and the test finish
//   UIGameFormReward.cpp      the in-level reward chest
//   UIGameFormShare.cpp       sharing and saving the finished picture
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Matrix;
class UIBreathing;

namespace tess {
class Button;
class GameEventArgs;
class Image;
class KeyframePlayer;
class Node;
class ParticleSystem;
class Text;
class Texture;
struct Sprite;
}  // namespace tess

namespace Tessary2 {

class DanmakuPart;
class UIPieceBurstPart;
class LevelData;
class Timer;
class UICompletedFramePart;
class UIGameCompletePart;
class UIGuideZoomPart;
class UIPuzzleActionAreaPart;
class UIPuzzlePieceSelectionPart;
class UISelectBackgroundPart;
class UIWellDonePart;

class UIGameForm final : public VexoFormEx {
public:
    UIGameForm();
    ~UIGameForm() override;

    // -- toolbar toggles; setting one updates its look and what it controls --
    bool IsShowEdges() const { return m_bIsShowEdges; }
    void SetIsShowEdges(bool value);
    bool IsShowTexture() const { return m_bIsShowTexture; }
    void SetIsShowTexture(bool value);
    bool IsSelectBg() const { return m_bIsSelectBg; }
    void SetIsSelectBg(bool value);

    // -- life cycle and layout (UIGameForm.cpp) --
    // The layout rule; runs once, on the first open.
    void FixScreen();
    // Board, tray and progress for a level; also the completion overlay's way to the next level.
    void RefreshPuzzlePieces(std::shared_ptr<LevelData> levelData);
    // The screen at rest.
    void ResetUI();
    tess::Task<> PlayOpenAnimationWithFade();
    tess::Task<> PlayOpenAnimationWithRightToLeft();
    // Opens the tutorial or tip that is due; at the end of either opening animation.
    void CheckGuide();
    tess::Task<> OpenFinalPhaseGuideForm();
    tess::Task<> OpenGuideForm();
    tess::Task<> OpenGuideTipsFormAsync();
    void OnGuideZoomIn(glm::vec3 worldPosition);
    tess::Task<> OnClickShowEdges();
    tess::Task<> OnClickShowTexture();
    tess::Task<> OnClickSelectBg();
    // Paints background `index` and the tray's matching colour.
    void OnRefreshGameBackground(int index);
    void UpdateHintCount();
    void OnClickExitGame();
    void ExitGame();
    void SendExitGameEvent();
    tess::Task<> GenerateJigsawPuzzleWithHdTexture();
    void CancelLoadLevelTextureCancellationToken();

    // -- progress and effects (UIGameFormProgress.cpp) --
    // The board's progress action: the ids that a move put on their final places.
    void OnCheckGameProgress(const std::vector<int>& pieceIdList);
    void OnStartDrag();
    void OnEndDrag();
    bool PlayPuzzleProgressStageAnim(float progress);
    void PlayEdgeFinishedAnim(int pieceId, bool isStageAnimPlayed);
    void PlayCleanSlateEffect(bool isStageAnimPlayed);
    void PlayComboEffect();
    void PlayClusterEffect(tess::Object* sender, tess::GameEventArgs& e);
    void CancelPlayThumbsUpAnim();
    void CancelPlayingStageAnim();
    void CancelComboEffect();
    void CancelClusterEffect();
    void CancelCleanSlateEffect();
    void OnThumbsUpAnimComplete(int track, const std::string& clipName);

    // -- hints (UIGameFormHints.cpp) --
    tess::Task<> OnClickHint();
    // Up to `count` single-piece hints, tray first; the ids hinted.
    tess::Task<std::vector<int>> FindHintPiece(int count);
    // One group hint: the ids placed, or none when the board refused the group.
    tess::Task<std::optional<std::vector<int>>> FindHintPieceGroup();
    static std::optional<std::vector<int>> GetConnectedElements(const Matrix& matrix,
                                                                const std::vector<std::vector<int>>& layers,
                                                                const std::vector<int>& validElements, int count);
    static std::vector<int> GetStartCandidates(const std::vector<std::vector<int>>& layers,
                                               const std::vector<int>& validElements);
    static std::vector<int> BfsFromStart(const Matrix& matrix, const std::set<int>& validSet, int targetCount,
                                         int startElement);
    static std::vector<int> GetValidNeighbors(const Matrix& matrix, int num, const std::set<int>& validSet);
    void OnUpdateHintCount(tess::Object* sender, tess::GameEventArgs& e);
    void OnShowGetHintAnimEvent(tess::Object* sender, tess::GameEventArgs& e);
    void PlayHintAnim(glm::vec3 startWorldPosition, glm::vec3 startWorldScale, std::function<void()> onCompleted);

    // -- completion (UIGameFormCompletion.cpp) --
    tess::Task<> SaveGameCompletedState();
    void OnDividingLineAnimComplete();
    tess::Task<> DelayOpenFinishedForm();
    void OnCloseGameFinishedCallBack();
    void OnShowGameCompletePart();
    void OnSelectFrame();
    void OnCompletePartTweenCompleted();
    void OnSkipGameGuideEvent(tess::Object* sender, tess::GameEventArgs& e);
    void AutoFinished();

    // -- the reward chest (UIGameFormReward.cpp) --
    void OnShowPlayingRewardSkeletonAnim(tess::Object* sender, tess::GameEventArgs& e);
    void PlayPlayingRewardSkeletonAnim(glm::vec3 start, glm::vec3 startScale);
    void OnClickPlayingReward();
    void OnVideoDismissPlayingReward(bool result, int adType);
    // The bend of the box's flight: below the straight line when it is wider than tall, to its
    // right otherwise, by half its length.
    static glm::vec3 PlayingRewardControlPoint(glm::vec3 start, glm::vec3 end);

    // -- sharing and saving (UIGameFormShare.cpp) --
    void OnClickShare();
    void OnClickSave();
    // The watermark form's answers; the flag is whether the watermark was removed.
    void OnShareTextureToOther(std::shared_ptr<tess::Texture> texture, std::shared_ptr<tess::Texture> outlineTexture,
                               bool isShowWatermark);
    void OnSaveTextureToAlbum(std::shared_ptr<tess::Texture> texture, std::shared_ptr<tess::Texture> outlineTexture,
                              bool isShowWatermark);
    void OnShareResultEvent(bool completed);
    tess::Task<> UnblockSaveAndShare();
    bool IsTextureSaved() const { return m_bIsTextureSaved; }
    bool IsBlockSaveAndShare() const { return m_bIsBlockSaveAndShare; }

    // Pieces per group hint, by piece count.
    const std::map<int, int>& HintCountMap() const { return m_hintCountMap; }
    UIPuzzleActionAreaPart* Board() const { return m_puzzleActionAreaPart; }
    UIPuzzlePieceSelectionPart* Tray() const { return m_uiPuzzlePieceSelectionPart; }
    // When the last drag began and ended, on the real clock; negative before the first.
    float LastOperationStartTime() const { return m_lastOperationStartTime; }
    float LastOperationEndTime() const { return m_lastOperationEndTime; }
    UISelectBackgroundPart* BackgroundPicker() const { return m_selectBackgroundPart; }

    static constexpr const char* kGameBackgroundKey = "GameBackgroundKey";
    static constexpr float kBottomBarRest = 75;  // canvas units above the banner
    static constexpr float kOpeningBlock = 10;   // seconds of blocked input while the bars come in
    static constexpr float kIdleHintPulse = 15;  // seconds without a drag before the hint button pulses
    static constexpr int kHintPulseLoops = 4;
    static constexpr float kComboEffectTime = 3;
    static constexpr float kClusterEffectTime = 3;
    static constexpr float kCleanSlateEffectTime = 4;
    static constexpr float kHintBlock = 5;  // seconds: a hint blocks input at most this long

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    // When the idle hint button's pulse is due.
    double NextUpdate() const override;
    bool GetCanAndroidBackCloseForm() override;
    void OnInAnimCompleted() override;
    void OnCloseFinished() override;
    void CloseByAndroidBack() override;
    void OnDestroy() override;
    void OnFocus(bool focused) override;
    void OnQuit() override;

private:
    void BindScene();
    void WireTrayAndBoard();
    void ResetProgressMilestones();
    void ReadEffectPermissions();
    void SubscribeEvents();
    void RunIdleHintPulse();
    bool IsPieceLoose(int pieceId) const;
    void BindRewardChest();
    // Hides the chest button and the flight, and stops a flight that would bring the button back.
    void ResetRewardChest();
    void OnPlayingRewardLanded();
    void BindShareButtons();
    bool IsSaveAndShareIdle() const;
    void UnsubscribeShareResult();
    void BindGuidesAndBanner();
    void ShowWellDone();

    // -- scene references, bound by name from the layout --
    tess::Button* m_exitGameBtn = nullptr;
    UIPuzzlePieceSelectionPart* m_uiPuzzlePieceSelectionPart = nullptr;
    tess::Image* m_selectionPartBg = nullptr;
    std::vector<glm::vec4> m_selectionPartBgList;  // tray colours by background index
    UIPuzzleActionAreaPart* m_puzzleActionAreaPart = nullptr;
    tess::Node* m_actionAreaRect = nullptr;
    UISelectBackgroundPart* m_selectBackgroundPart = nullptr;
    UICompletedFramePart* m_completedFramePart = nullptr;
    UIGameCompletePart* m_completePart = nullptr;
    UIGuideZoomPart* m_guideZoomPart = nullptr;
    UIWellDonePart* m_wellDonePart = nullptr;
    DanmakuPart* m_danmakuPart = nullptr;
    UIPieceBurstPart* m_pieceBurstPart = nullptr;  // held by the board
    tess::Button* m_buttonShowEdges = nullptr;
    tess::Node* m_showEdgesNormal = nullptr;
    tess::Node* m_showEdgesSelected = nullptr;
    tess::Button* m_buttonShowTexture = nullptr;
    tess::Node* m_showTextureNormal = nullptr;
    tess::Node* m_showTextureSelected = nullptr;
    tess::Button* m_buttonSelectBg = nullptr;
    tess::Node* m_selectBgNormal = nullptr;
    tess::Node* m_selectBgSelected = nullptr;
    tess::Button* m_buttonHint = nullptr;
    ::UIBreathing* m_hintBreathing = nullptr;
    tess::Text* m_textHintAdCount = nullptr;
    tess::Node* m_hintAdIcon = nullptr;
    tess::Node* m_hintTag = nullptr;
    tess::Node* m_freeHintTag = nullptr;
    tess::Node* m_hintAnimObjMask = nullptr;
    tess::Node* m_hintAnimEndPoint = nullptr;
    tess::Node* m_hintAnimIcon = nullptr;
    tess::Node* m_hintAnimLight = nullptr;
    tess::Node* m_topBar = nullptr;
    tess::Node* m_bottomBar = nullptr;
    tess::Image* m_gameBackground = nullptr;
    tess::Node* m_gameWinParticles = nullptr;
    tess::Button* m_buttonPlayingReward = nullptr;
    tess::Node* m_playingRewardFly = nullptr;
    tess::Node* m_playingRewardFlyBox = nullptr;
    tess::Button* m_buttonShare = nullptr;
    tess::Image* m_imageShare = nullptr;
    tess::Button* m_buttonSave = nullptr;
    tess::Image* m_imageSave = nullptr;
    tess::Node* m_goLoadingBox = nullptr;
    tess::Button* m_buttonMorePuzzles = nullptr;
    tess::Button* m_buttonNextChallenge = nullptr;
    tess::Button* m_buttonAwardPresentation = nullptr;
    tess::Button* m_buttonTestFinish = nullptr;
    tess::Node* m_animContent = nullptr;  // parent of the stage animations
    tess::KeyframePlayer* m_thumbsUpAnim = nullptr;
    tess::Node* m_stageAnim = nullptr;  // the stage-animation template
    tess::Node* m_centerFireworkObj = nullptr;
    tess::Node* m_yellowBgAniObj = nullptr;
    tess::Node* m_comboObj = nullptr;
    tess::Node* m_comboTxtObj1 = nullptr;
    tess::Node* m_comboTxtObj2 = nullptr;
    tess::Node* m_comboTxtObj3 = nullptr;
    tess::Node* m_cleanSlateObj = nullptr;
    tess::Node* m_cleanSlateTxtObj = nullptr;

    // -- state --
    int m_iPuzzlePieceCount = 0;
    int m_iLevelGuideType = 0;
    std::shared_ptr<LevelData> m_levelData;
    tess::KeyframePlayer* m_playingRewardAnim = nullptr;  // the chest button's own animation
    bool m_bAllEdgePieceFinished = false;
    bool m_bGameFinished = false;
    float m_fBottomPosY = 0;
    bool m_bQuitApplication = false;
    bool m_bIsExitGame = false;
    bool m_bIsFixedScreen = false;
    bool m_bIsTextureSaved = false;
    bool m_bIsBlockSaveAndShare = false;
    std::shared_ptr<tess::CancellationSource> m_waitLoadLevelTextureCancellationTokenSource;
    glm::vec2 m_actionAreaPosition{0, 0};
    static inline bool bIsEnter = false;  // the start-up tracker was told of the first entry
    bool m_bIsHintTemplate = false;
    std::map<int, int> m_hintCountMap;
    std::vector<std::pair<float, bool>> m_dictProgressKtState;  // milestone, still to report
    std::vector<float> m_animPlayedStates;
    std::map<int, std::vector<float>> m_animStateDict;  // stages by piece count
    float m_lastOperationEndTime = -1;
    float m_lastOperationStartTime = -1;
    int m_comboCount = 0;
    bool m_isFeelingTestOpen = true;
    bool m_isPhaseTestOpen = true;
    bool m_showEdgeCompleted = true;
    bool m_showHintHighlight = true;
    bool m_showProgressDisplay50 = true;
    bool m_showProgressDisplay75 = true;
    bool m_showCleanSlate = true;
    bool m_showFlutteringText = true;
    bool m_bIsShowEdges = false;
    bool m_bIsShowTexture = false;
    bool m_bIsSelectBg = false;
    tess::Node* m_playingStageAnimObj = nullptr;
    std::shared_ptr<Timer> m_hideComboEffectTimer;
    std::shared_ptr<Timer> m_hideClusterEffectTimer;
    std::shared_ptr<Timer> m_hideCleanSlateEffectTimer;
};

}  // namespace Tessary2
