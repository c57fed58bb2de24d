// The board: the square play area of the game screen on which the player drops, moves, joins and
// snaps pieces. It owns every piece and cluster view of the level being played and keeps them in
// three layers: active (loose pieces and clusters), finished (pieces on their place) and inactive
// (views back in their pool). It makes piece views when a piece leaves the tray, a hint asks for
// one or a saved level is restored, returns them to the tray when the player drags one back, writes
// every piece's state into the level's saved progress and reports every placement to the game
// screen. Its own animations (edge wave, completion sweep, thumb) and its hints and automatic
// placements are operations of this class too, each in a source file of its own.
//
// Board units: the play content is 1035 × 1035; the zoom view, its content and the piece layers
// are 1035 wide and as high as the game screen's board area; origin at the centre, y up.
//
// Layout (scene names below the part's node): "ZoomView" (the zoom view) with its "Content",
// holding "ActionContent" (the 1035 square) with "OriginalTexture", then "FinishedLayer",
// "ActiveLayer", "ImageFrame" with "FrameImage", "ChallengeFinishedTag" with "Count"; beside the
// view "InactiveLayer", "AnimationContent" and the inactive "Templates" with "PieceTemplate",
// "ClusterTemplate" and "ThumbTemplate".
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tess {
class CanvasGroup;
class Material;
class Node;
class RawImage;
struct Sprite;
class Text;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class LevelProgress;
class PinchableScrollRect;
class UIPieceBurstPart;
class UIPuzzlePieceSelectionPart;

class UIPuzzleActionAreaPart final : public tess::Component {
public:
    static constexpr float kBoardSize = 1035;
    static constexpr int kPiecePoolCapacity = 64;
    static constexpr int kClusterPoolCapacity = 20;

    using ProgressCallback = std::function<void(const std::vector<int>& pieceIds)>;
    using GuideZoomInCallback = std::function<void(glm::vec3 worldPosition)>;

    UIPuzzleActionAreaPart();
    ~UIPuzzleActionAreaPart() override;

    // -- the game screen --
    void OnInit();
    void RefreshUI(std::shared_ptr<LevelData> levelData, ProgressCallback updateGameProgressAction,
                   int puzzlePieceCount, int guideType, float contentHeight, GuideZoomInCallback onGuideZoomIn,
                   std::function<void()> onBeginDrag, std::function<void()> onEndDrag);
    void RecoverPieces(const LevelProgress& levelProgress);
    void ResetUI();
    void ShowOriginalTexture(bool show);
    // Puts the level's piece shapes on the sheets of every shadow and every mask, which the board
    // and the tray draw from; the shapes' own textures are let go once they are there.
    void BuildSheets();
    void ShowEdgesPieces(bool on);
    int GetUnfinishedCount(int reduce) const;
    void UpdateAllPieceItemsCache();
    // Armed when the board holds 5 or more unfinished units; the game screen reads and clears it.
    bool showCleanEffect = false;
    // The game screen's burst effect; finished pieces draw with its material.
    UIPieceBurstPart* pieceBurstPart = nullptr;

    // -- effects and completion --
    void PlayEdgeFinishedAnim(int pieceId);
    void PlayGameCompletedAnim(std::function<void()> onDividingLineAnimComplete);
    void HideAllShadowImages();
    void SetFrameTexture();
    std::pair<std::shared_ptr<tess::Texture>, float> GetFrameTextureAndInnerWidth() const;
    tess::Task<> PlayDiagonalsAnim(std::function<void()> onDone);
    tess::Task<> PlayHideDividingLineAnim(std::function<void()> onDone);
    void OnAdhere(glm::vec2 worldPosition, float size);
    void PlayThumbAnim(glm::vec2 worldPosition, float scale);

    // -- hints and automatic placement --
    tess::Task<int> TryFindHintPiece(std::shared_ptr<std::vector<int>> existList);
    tess::Task<bool> CreateHintPieceItem(JigsawPuzzlePieceData pieceData, glm::vec3 start);
    tess::Task<bool> CreateHintPieceItemGroup(std::vector<int> pieceList, int quadrant);
    void CreateFinishedPieceItem();
    void SetGuideFinalPhase();

    // -- the tray --
    bool DragPieceOutFromList(const JigsawPuzzlePieceData& pieceData, tess::PointerEventData& e);

    // -- pieces and clusters --
    void OnPiecePointerDown(UIPuzzlePieceActionItem* piece);
    void OnPiecePointerUp(UIPuzzlePieceActionItem* piece);
    void OnPieceBeginDrag(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e);
    void OnPieceDrag(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e);
    void OnPieceEndDrag(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e);
    void OnUpdatePuzzleCacheInfoByPiece(UIPuzzlePieceActionItem* piece);
    void OnUpdateGameProgressByPieceList(const std::vector<int>& pieceIds);
    UIPuzzlePieceActionClusterItem* CreatePieceItemCluster();
    void HidePieceItemCluster(UIPuzzlePieceActionClusterItem* cluster);
    UIPuzzlePieceActionItem* GetPieceActionItemFormID(int pieceID) const;

    // -- what the pieces draw with, and what tests and the game screen read --
    const std::shared_ptr<tess::Texture>& PieceAtlas() const;
    // One texture holding every shadow sprite, and one every shape mask in white, so that all
    // pieces draw in a few batches; null until a level was prepared.
    const std::shared_ptr<tess::Texture>& ShadowSheet() const { return m_shadowSheet; }
    const std::shared_ptr<tess::Texture>& MaskSheet() const { return m_maskSheet; }
    // A piece's shadow and highlight, as sprites of those sheets (the piece's own when none).
    std::shared_ptr<tess::Sprite> SheetShadowSprite(const std::shared_ptr<tess::Sprite>& shadow) const;
    std::shared_ptr<tess::Sprite> SheetMaskSprite(const std::shared_ptr<tess::Sprite>& mask) const;
    std::shared_ptr<tess::Material> FinishedMaterial() const;
    void TriggerBurst(glm::vec2 worldPosition);

    tess::Node* ActiveLayer() const { return m_activeLayer; }
    tess::Node* FinishedLayer() const { return m_finishedLayer; }
    tess::Node* InactiveLayer() const { return m_inactiveLayer; }
    tess::Node* ActionContent() const { return m_actionContent; }
    PinchableScrollRect* ZoomView() const { return m_pinchableScrollRect; }
    void SetSelectionPart(UIPuzzlePieceSelectionPart* tray) { m_uiPuzzlePieceSelectionPart = tray; }
    const std::map<int, UIPuzzlePieceActionItem*>& PieceItems() const { return m_dictActionPieceItems; }
    const std::vector<UIPuzzlePieceActionClusterItem*>& Clusters() const { return m_pieceItemClusters; }
    bool IsGameFinished() const { return m_bGameFinished; }
    bool IsShowEdges() const { return m_bIsShowEdges; }
    float CurrentZoom() const { return m_fCurrentZoom; }
    float AreaMaxZoom() const { return m_fAreaMaxZoom; }
    int PuzzlePieceCount() const { return m_iPuzzlePieceCount; }
    float DragOutThreshold() const { return m_fDragOutThreshold; }
    UIPuzzlePieceActionItem* ContinueDragActionItem() const { return m_continueDragActionItem.Get(); }
    glm::vec2 RealActionBounds() const { return m_realActionBounds; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // While a drag that went on past its pointer waits to be ended.
    double NextUpdate() const override
    {
        return m_continueDragActionItem.Get() ? tess::Time::kEveryFrame : tess::Time::kNever;
    }

private:
    UIPuzzlePieceActionItem* CreatePiece(const JigsawPuzzlePieceData& pieceData);
    void HidePieceItem(UIPuzzlePieceActionItem* view, bool remove);
    void RecycleUncommittedPieceItem(UIPuzzlePieceActionItem* view);
    void ClearAllPieceListItems();
    void ClearPieceItemClusters();
    void UpdatePuzzlePiecesCacheInfo();
    void UpdateGameProgress();
    void TryDragBackToSelectionList(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e);
    void EndTrayDrag(UIPuzzlePieceActionItem* piece);
    void PassDragEvent(tess::PointerEventData* e, int kind);
    void OnScrollZoomChange(float zoom);
    void MakeFinishedPieceTransparent(bool isTransparent, bool needTween);
    void RestoreActivePiecesFromInactiveLayer();
    tess::Task<> LoadOriginalTexture();
    // The frame picture, sized so that its opening lies on the picture and its band around it.
    tess::Task<> LoadFrameTexture(std::string file, tess::CancellationToken token);
    // The board's clip grows by the frame's band while the frame shows, and back to the board.
    void FitMaskToFrame(bool frameShown);
    tess::Task<> LoadOriginalHdTexture();
    void CancelLoadLevelIconCancellationToken();
    void ApplyTriggerScale(UIPuzzlePieceActionItem* piece);
    // Puts a piece in place at once, as the automatic finish does.
    void PlaceWithoutTween(UIPuzzlePieceActionItem* piece);
    tess::Task<> AdhesionPieceToFinalPosition(tess::Ref<UIPuzzlePieceActionItem> piece);
    tess::Task<> AdhesionPieceClusterToFinalPosition(tess::Ref<UIPuzzlePieceActionClusterItem> cluster);
    void RollbackHintPieceItems(const std::vector<UIPuzzlePieceActionItem*>& pieces);
    void BindParts();

    tess::Node* m_actionContent = nullptr;
    tess::Node* m_puzzlePieceActionItemTemplate = nullptr;
    tess::Node* m_puzzlePieceActionClusterItemTemplate = nullptr;
    UIPuzzlePieceSelectionPart* m_uiPuzzlePieceSelectionPart = nullptr;
    PinchableScrollRect* m_pinchableScrollRect = nullptr;
    tess::RawImage* m_originalTexture = nullptr;
    tess::Node* m_inactiveLayer = nullptr;
    tess::Node* m_finishedLayer = nullptr;
    tess::Node* m_activeLayer = nullptr;
    tess::CanvasGroup* m_imageFrame = nullptr;
    tess::RawImage* m_frameImage = nullptr;
    tess::Node* m_challengeFinishedTag = nullptr;
    tess::Text* m_textFinishedPieceCount = nullptr;
    tess::Node* m_thumbTemplate = nullptr;
    tess::Node* m_animationContent = nullptr;
    std::map<int, std::pair<float, float>> m_dictPieceTriggerScale;
    float m_fAreaMaxZoom = 1;
    float m_fCurrentZoom = 1;
    std::map<int, UIPuzzlePieceActionItem*> m_dictActionPieceItems;
    std::vector<UIPuzzlePieceActionClusterItem*> m_pieceItemClusters;
    std::unique_ptr<tess::ObjectPool<UIPuzzlePieceActionItem::Object>> m_pieceItemObjectPool;
    std::unique_ptr<tess::ObjectPool<UIPuzzlePieceActionClusterItem::Object>> m_pieceItemClusterObjectPool;
    std::string m_sLevelName;
    std::shared_ptr<LevelData> m_levelData;
    ProgressCallback m_updateGameProgressAction;
    int m_iPuzzlePieceCount = 0;
    bool m_bIsShowEdges = false;
    bool m_bGameFinished = false;
    glm::vec2 m_realActionBounds{kBoardSize, kBoardSize};
    float m_fDragOutThreshold = 0;
    tess::Ref<UIPuzzlePieceActionItem> m_continueDragActionItem;
    std::optional<tess::CancellationSource> m_waitLoadIconCancellationTokenSource;
    GuideZoomInCallback m_onGuideZoomIn;
    bool m_bIsDifferentRange = false;
    float m_lastAdhereTime = 0;
    std::function<void()> m_onBeginDragAction;
    std::function<void()> m_onEndDragAction;
    float m_fFrameInnerWidth = 0;
    std::optional<tess::CancellationSource> m_frameLoad;
    bool m_bFrameShown = false;
    float m_frameScale = 1;
    std::shared_ptr<tess::Texture> m_shadowSheet;
    std::shared_ptr<tess::Texture> m_maskSheet;
    std::map<std::string, std::shared_ptr<tess::Sprite>> m_shadowSprites;  // by the piece sprite's name
    std::map<std::string, std::shared_ptr<tess::Sprite>> m_maskSprites;
    std::shared_ptr<tess::Material> m_fallbackFinishedMaterial;
};

}  // namespace Tessary2
