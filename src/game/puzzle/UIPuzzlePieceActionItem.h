// One puzzle piece lying on the board: its picture (the piece atlas through the piece's UV
// rectangle), shadow, highlight, stars, reward box and touch area. It follows the finger, stays
// inside the play area, joins a grid neighbour lying in the right relative position (forming or
// growing a cluster), snaps to its final place when it is near and is allowed to (an edge piece, or
// one with a finished neighbour), plays the feedback of these events and tells the board what to
// save and which pieces were placed.
//
// Positions are local positions in the board's active layer, in board units (the play area is 1035
// wide, origin at its centre); the finished layer shares that frame. A member of a cluster is a
// child of the cluster, and its position in the active layer is its own plus the cluster's.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"
#include "framework/pool/ObjectPool.h"
#include "game/puzzle/EnumPuzzlePieceStatue.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace tess {
class CanvasGroup;
class Image;
class Node;
class ParticleSystem;
class RawImage;
class Text;
class Texture;
enum class Ease;
}  // namespace tess

namespace Tessary2 {

class PuzzlePieceCacheInfo;
class UIPuzzleActionAreaPart;
class UIPuzzlePieceActionClusterItem;

class UIPuzzlePieceActionItem final : public tess::Component,
                                      public tess::IPointerDownHandler,
                                      public tess::IPointerUpHandler,
                                      public tess::IInitializePotentialDragHandler,
                                      public tess::IBeginDragHandler,
                                      public tess::IDragHandler,
                                      public tess::IEndDragHandler {
public:
    // -- set-up and upkeep (the board) --
    void SetData(std::shared_ptr<tess::Texture> atlas, const JigsawPuzzlePieceData& pieceData,
                 glm::vec2 puzzleActionBounds, UIPuzzleActionAreaPart* board, tess::Node* finishedLayer,
                 tess::Node* activeLayer);
    // A display-only piece for the tutorial screens.
    void SetData(std::shared_ptr<tess::Texture> atlas, const JigsawPuzzlePieceData& pieceData,
                 EnumPuzzlePieceStatue statue, tess::Node* layer);
    void ResetUI();
    void RecoverCacheInfo(const PuzzlePieceCacheInfo& record);
    void RestoreExpectedLayer(tess::Node* activeLayer, tess::Node* finishedLayer, tess::Node* inactiveLayer);
    void EnsureDragEnded();

    glm::vec3 GetLocalPosition() const;
    void SetLocalPosition(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0));
    void SetPosition(glm::vec3 worldPosition);
    tess::Task<> MoveToLocalPosition(glm::vec3 position, float tweenDuration);
    // Below 2 becomes 1: a piece never takes index 0.
    void SetSiblingIndex(int index);
    bool IsOutOfPuzzleBounds(glm::vec3& offset) const;
    tess::Task<> AdhesionToFinalPosition(bool needTween, float tweenDuration, bool playSound, bool showFinishFlickAnim,
                                         bool isForgetMove, bool checkLogic);
    void UpdateCacheInfo();
    void UpdateGameProgress();

    // -- input --
    void OnPointerDown(tess::PointerEventData& e) override;
    void OnPointerUp(tess::PointerEventData& e) override;
    void OnInitializePotentialDrag(tess::PointerEventData& e) override;
    void OnBeginDrag(tess::PointerEventData& e) override;
    void OnDrag(tess::PointerEventData& e) override;
    void OnEndDrag(tess::PointerEventData& e) override;

    // -- drop logic --
    tess::Task<> CheckIsOutOfPuzzleBounds();
    tess::Task<> CheckProximityToFinalPositionOrOtherPieces();
    tess::Task<bool> TryAdhereToOtherPieces();
    bool CheckAdjacentPiecesForAdhesion(float snapDistance, std::vector<UIPuzzlePieceActionItem*>& adjacentPieces);
    std::vector<UIPuzzlePieceActionItem*> GetAdjacentPieces() const;
    tess::Task<> AdhereOtherClusterToThisPiece(tess::Ref<UIPuzzlePieceActionClusterItem> other,
                                               std::vector<tess::Ref<UIPuzzlePieceActionItem>> closestPieces);
    tess::Task<> MergeThisPieceToOtherCluster(UIPuzzlePieceActionClusterItem* cluster, glm::vec3 offset, bool needTween,
                                              float duration);
    tess::Task<bool> TryAdhesionToFinalPosition();
    bool CheckIsAdjacentPieceFinished() const;
    bool CheckIsEdgeOrAdjacentPieceFinished() const;

    // -- feedback --
    void ShowFlickerAnim(float flickerStrength, float delay, float fadeInDuration, float fadeOutDuration, bool isYellow,
                         bool vibration);
    void ShowSurroundingPiecesInClusterFlickAnim();
    void ShowSurroundingPiecesFinishFlickAnim(bool isYellow);
    bool CheckSurrounding9GridAllFinished() const;
    void ShowPieceStartEffect();
    void RefreshShadowState(float ratio);
    void SetShadowImageVisible(bool visible);
    void HideShadowImage();
    void UpdateTriggerScale(float value);
    void PlayFadeInOutAnimation(float to, float form, bool needTween, float duration, tess::Ease ease);
    tess::Task<> PlayLiftAnimation(float delay, float duration, float offsetRatio);
    void CheckReward();

    // -- state --
    const JigsawPuzzlePieceData& PieceData() const { return m_pieceData; }
    UIPuzzlePieceActionClusterItem* PuzzlePieceActionClusterItem() const;
    bool IsTweening() const { return m_bIsTweening; }
    bool IsDragging() const { return m_isDragging; }
    EnumPuzzlePieceStatue PieceStatue() const { return m_pieceStatue; }
    const std::array<std::vector<int>, 3>& SurroundingPiecesIds() const { return m_surroundingPiecesIds; }
    float SnapDistance() const { return m_fSnapDistance; }
    float TriggerScale() const { return m_triggerScale; }
    float Alpha() const;
    bool IsShadowVisible() const;
    float ShadowAlpha() const;
    bool IsFlickering() const;
    bool IsRewardShown() const;

    // The board's pools hold pieces through this wrapper.
    class Object final : public tess::PoolObject {
    public:
        explicit Object(UIPuzzlePieceActionItem* target);
        static std::unique_ptr<Object> Create(UIPuzzlePieceActionItem* target);
        UIPuzzlePieceActionItem* Target() const { return m_target.Get(); }
        void Release(bool isShutdown) override;

    private:
        tess::Ref<UIPuzzlePieceActionItem> m_target;
    };

    static constexpr std::array<float, 3> kStrengthRatios = {0.6f, 0.4f, 0.2f};
    static constexpr std::array<float, 3> kDelayTimes = {0.1f, 0.2f, 0.3f};

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void BindParts();
    void SetCommonParts(std::shared_ptr<tess::Texture> atlas);
    void BringToFront();
    void EndDrag(tess::PointerEventData* e);
    tess::Task<> DropSequence();
    tess::Task<> FlickerRoutine(float flickerStrength, float delay, float fadeInDuration, float fadeOutDuration,
                                bool vibration, int serial);
    void CancelMove();

    tess::Node* m_triggerBoxRectTransform = nullptr;
    std::array<tess::Node*, 4> m_goTriggerList{};
    tess::RawImage* m_rawImage = nullptr;
    tess::Image* m_shadowImage = nullptr;
    tess::Image* m_flicker = nullptr;
    tess::Text* m_pieceIndexText = nullptr;
    tess::Node* m_rewardBox = nullptr;
    tess::ParticleSystem* m_starParticle = nullptr;
    tess::CanvasGroup* m_canvasGroup = nullptr;
    std::optional<tess::CancellationSource> m_localMoveCancellationTokenSource;
    JigsawPuzzlePieceData m_pieceData;
    tess::Ref<UIPuzzlePieceActionClusterItem> m_clusterItem;
    glm::vec2 m_beginDragMousePos{0};
    bool m_isDragging = false;
    EnumPuzzlePieceStatue m_pieceStatue = EnumPuzzlePieceStatue::None;
    int m_pieceColumnCount = 0;
    float m_fSnapDistance = 0;
    bool m_bIsTweening = false;
    std::vector<int> m_adjacentPieceIds;
    std::array<std::vector<int>, 3> m_surroundingPiecesIds;
    glm::vec2 m_puzzleActionBounds{0};
    tess::Ref<tess::Node> m_finishedLayer;
    tess::Ref<tess::Node> m_activeLayer;
    tess::Ref<UIPuzzleActionAreaPart> m_puzzleActionAreaPart;
    float m_triggerScale = 1;
    float m_starScale = 73;
    int m_flickerSerial = 0;
};

}  // namespace Tessary2
