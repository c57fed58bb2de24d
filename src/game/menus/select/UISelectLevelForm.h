// Level selection (form 1002): the picture large, the piece counts on a snapping wheel with the
// coin reward of the centred count, a continue button and the saved percentage for a picture in
// progress. Confirming writes the level, piece count, entrance and category into the data
// manager's level record and fires `EnterGameEventArgs`; the form then shows a loading bar until
// the game covers it, or until the entry is cancelled.
//
// Over the picture lies the cut of the chosen count, and a light sweeps over the start button
// every few seconds until the picture is finished.
//
// Layout: "Top" (with "Close", "Debug"), "Picture" (with "Icon", "Outlines" (one per count, in
// the wheel's order) and "PictureLoading"), "SavedProgress" (with "Fill", "Text"), "Wheel" (a
// `Carousel` whose panels are made from "Templates/CountCell") and "ScrollBlocker" over it,
// "Reward", "GetHint" (a `KeyframePlayer` over "Face", with the clips "click", "shake" and
// "click2"), "Bottom" (with "Enter" and "Continue" (each with "Lights/Light") and "Entering" (with
// "Fill")), "ChallengeBox" (with "Text"). Covered by the game, the form slides apart as it fades:
// "Top" up, "Reward" to "Bottom" down off the screen, the picture to the board.
//
// The hint for a video pops up with "click" when it is offered (once the picture is up, and 6 s
// after each video while one can show), shakes when tapped, and plays "click2" when the video
// answers; a hint taken then waits 0.8 s and slides off the right edge.
#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/EnumEntranceType.h"
#include "game/foundation/VexoFormEx.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Carousel;
class KeyframePlayer;
class Node;
class Text;
class Image;
class RawImage;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class LevelSimpleProgress;
class Timer;

class UISelectLevelForm final : public VexoFormEx {
public:
    static constexpr int kPieceCounts[] = {36, 64, 100, 144, 225, 400};
    static constexpr int kDefaultPieces = 64;
    static constexpr float kCloseLockProgress = 0.8f;  // generation progress after which the form stays
    static constexpr int kHintPlacement = 101;
    static constexpr float kHintRecheckSeconds = 6, kHintLeaveDelay = 0.8f, kHintLeaveSeconds = 0.4f;
    static constexpr float kHintLeftX = 220;  // where a hint taken slides to, off the right edge
    // The hint button's clips: offered, tapped, and back from the video.
    static constexpr const char* kHintOfferClip = "click";
    static constexpr const char* kHintTapClip = "shake";
    static constexpr const char* kHintAnsweredClip = "click2";
    // Covered by the game: the picture heads for the board while the rest leaves the screen.
    static constexpr float kLeaveSeconds = 0.5f;
    static constexpr float kLeavePictureLift = 252 - 170;  // its centre ends (banner + this) / 2 above the screen's
    static constexpr float kLightDelaySeconds = 2, kLightMoveSeconds = 1.5f, kLightRepeatSeconds = 3;
    static constexpr float kBannerGap = 30;  // between the banner and the buttons
    static constexpr float kMinGap = 24;     // below which the picture gives up height

    int SelectedPieceCount() const { return m_iSelectedPuzzlePieceCount; }
    const std::vector<int>& PieceCounts() const { return m_puzzlePieceCountList; }
    void SelectIndex(int index);
    void OnClickEnterGame();
    void OnClickContinue();
    void OnClickClose();
    void OnClickGetHint();
    // The hint button shows and takes taps.
    bool HintOffered() const;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnInAnimCompleted() override;
    void OnPause() override;
    void OnPauseFinished() override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnCloseFinished() override;
    bool GetCanAndroidBackCloseForm() override;
    void CloseByAndroidBack() override { OnClickClose(); }

private:
    void OnSelectionChanged(int index);
    // A cell reached the centre while the wheel moves: the reward follows, a tick per cell passed.
    void OnCentredWhileDragging(int index);
    void ShowSelectedChip(int index);
    void LoadOutlines();
    tess::Task<> LoadOutline(tess::RawImage* image, int pieceCount, tess::CancellationToken token);
    // The level starts with the count chosen: the outlines of the others, which the form no
    // longer shows, go now rather than when it closes, so that they are not held while the
    // pieces are cut.
    void LetOtherOutlinesGo();
    void ShowLightAnim();
    void StopLights();
    void CancelTimers();
    // The wheel takes drags and taps, or neither while a puzzle is cut.
    void SetScrolling(bool on);
    void OnClickDebug();
    void ShowButtons();
    void WriteEntry(int pieceCount);
    void OnUpdateLoadingProgress(tess::Object* sender, tess::GameEventArgs& e);
    void OnCancelEnterGame(tess::Object* sender, tess::GameEventArgs& e);
    void OnResourceUpdateFailure(tess::Object*, tess::GameEventArgs&) { ++m_iDownloadFailureCount; }
    void BuildWheel();
    float SavedProgress() const;
    tess::Task<> LoadPicture(std::string path, int priority, tess::CancellationToken token, bool offerHint = false);
    tess::Task<> EnterContinue();
    // The hint for a video: offered once the picture is up, or hidden while no video can show;
    // 6 s after each video it comes back when one can, and is otherwise left as it is.
    void OfferHint();
    void RecheckHint();
    // Places the button and makes it take taps; it shows with its offer clip, at once or, from
    // its set-up pose, a frame later unless the puzzle is being cut by then.
    void ShowHint(bool afterAFrame);
    tess::Task<> ShowHintNextFrame(int opening);
    bool PlayHintClip(const char* clip);
    void OnGetHintResult(bool got);
    // The answered clip ended: a hint taken leaves.
    void OnHintClipCompleted(const std::string& clip);
    tess::Task<> HintLeaves(int opening);
    void CancelHintTimer();
    void SlideOut();
    // The picture under the top bar; below it, in the height left above the banner, the reward,
    // the wheel and the buttons with even gaps, the bottom standing on the banner.
    void FitToScreen();
    // Puts back what the slide-out moved.
    void EndSlideOut();

    tess::Node* m_buttonClose = nullptr;  // children: live as long as the form
    tess::RawImage* m_iconImage = nullptr;
    tess::Node* m_goLoadingBox = nullptr;
    tess::Node* m_objProgressOfCache = nullptr;
    tess::Text* m_textProgress = nullptr;
    tess::Image* m_imgFillProgress = nullptr;
    tess::Carousel* m_scrollView = nullptr;
    tess::Node* m_cellTemplate = nullptr;
    tess::Node* m_scrollBlocker = nullptr;
    tess::Text* m_textReward = nullptr;
    tess::Node* m_buttonEnterGame = nullptr;
    tess::Node* m_buttonContinue = nullptr;
    tess::Node* m_boxLoading = nullptr;
    tess::Image* m_LoadingImage = nullptr;
    tess::Node* m_goChallengeBox = nullptr;
    tess::Text* m_textChallengeDateTime = nullptr;
    tess::Node* m_buttonGetHint = nullptr;
    tess::KeyframePlayer* m_getHintSkeletonAnim = nullptr;  // on the button
    glm::vec2 m_hintPlace{0};                               // the hint button's place on the form
    tess::Node* m_buttonDebug = nullptr;
    tess::Node* m_pictureFrame = nullptr;
    tess::Node* m_topRectTransform = nullptr;
    tess::Node* m_reward = nullptr;
    tess::Node* m_wheel = nullptr;
    tess::Node* m_bottomRectTransform = nullptr;
    // The layout's picture: its distance from the top and its side; and the height of the bottom
    // below its buttons' top edge.
    float m_pictureTop = 0, m_pictureSide = 0, m_bottomUnderButtonTop = 0;
    // The wheel, its reward and its buttons: what lies below the picture.
    std::vector<tess::Node*> m_bottomParts;
    // What the slide-out moved, and from where.
    std::vector<std::pair<tess::Node*, glm::vec2>> m_slidPlaces;
    tess::Node* m_enterGameLightsMask = nullptr;
    tess::Node* m_continueGameLightsMask = nullptr;
    tess::Node* m_enterGameLightsRectTransform = nullptr;
    tess::Node* m_continueGameLightsRectTransform = nullptr;
    std::vector<tess::RawImage*> m_outlineList;
    std::map<int, tess::RawImage*> m_dictOutline;

    std::shared_ptr<LevelData> m_levelData;
    std::vector<int> m_puzzlePieceCountList;
    int m_iSelectedPuzzlePieceCount = kDefaultPieces;
    int m_iSelectedColumns = kDefaultPieces;
    int m_iComingColumns = kDefaultPieces;
    int m_iLastSelectIndex = -1;
    const LevelSimpleProgress* m_levelProgress = nullptr;
    EnumEntranceType m_entranceType = EnumEntranceType::Library;
    std::string m_sCategoriesName;
    bool m_bIsVideoUnlockLevel = false;
    int64_t m_lFormOpenTime = 0;
    double m_fOpenFormTime = 0;
    bool m_bIsShowLightAnim = false;
    int m_iDownloadFailureCount = 0;
    bool m_leaving = false;
    bool m_bGetHintSucceed = false;
    int m_openings = 0;  // a hint's slide ends with the opening it began in
    std::shared_ptr<Timer> m_checkAdTimer;
    std::shared_ptr<Timer> m_showLightTimer;
    std::optional<tess::Sequence> m_seqStarButtonLight;
    std::optional<tess::CancellationSource> m_outlineLoads;
    bool m_outlinesChosen = false;  // since the level was entered: only the chosen one is kept
    std::optional<tess::CancellationSource> m_waitLoadIconCancellationTokenSource;
};

}  // namespace Tessary2
