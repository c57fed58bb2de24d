// Pieces joined on the board, moving, joining further and snapping to their places as one. The
// first member sits at the cluster's origin; every other member stands at its final position plus
// the cluster's offset (minus the first member's final position), so the members always form an
// undistorted part of the finished picture.
//
// The cluster's name is "PieceCluster_" followed by each member's id and "|", in joining order; the
// board saves it in every member's record and regroups the members by it on restore.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "framework/pool/ObjectPool.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Node;
}

namespace Tessary2 {

class UIPuzzleActionAreaPart;
class UIPuzzlePieceActionItem;

class UIPuzzlePieceActionClusterItem final : public tess::Component {
public:
    using PieceRefs = std::vector<tess::Ref<UIPuzzlePieceActionItem>>;

    void SetData(UIPuzzleActionAreaPart* board, tess::Node* activeLayer);
    void ResetUI();
    void RecoverCacheInfo(const std::vector<UIPuzzlePieceActionItem*>& pieces);

    tess::Task<> AdherePieceIntoThisCluster(tess::Ref<UIPuzzlePieceActionItem> piece, bool needTween, float duration);
    tess::Task<bool> AdherePiecesIntoThisCluster(PieceRefs pieces, PieceRefs closestPieces, bool needTween,
                                                 float duration);
    tess::Task<> AdhereThisClusterToOtherCluster(tess::Ref<UIPuzzlePieceActionClusterItem> other,
                                                 PieceRefs closestPieces);
    tess::Task<bool> TryAdhereToOtherPieces();
    tess::Task<bool> TryAdhesionToFinalPosition(tess::Ref<UIPuzzlePieceActionItem> piece);
    bool CheckIsEdgeOrAdjacentPieceFinished() const;
    tess::Task<> AdhesionToFinalPosition(bool needTween, float tweenDuration, tess::Ref<UIPuzzlePieceActionItem> piece);

    glm::vec3 GetLocalPosition() const;
    void SetLocalPosition(glm::vec3 position);
    // The drag form: moves by `delta`, unless the cluster's own glide runs.
    void MoveToLocalPosition(glm::vec3 delta);
    // The glide form.
    tess::Task<> MoveToLocalPosition(glm::vec3 position, float tweenDuration);
    void SetAsLastSibling();
    // Below 2 becomes 1.
    void SetSiblingIndex(int index);

    void ShowPieceStartEffect();
    void ShowSurroundingPiecesInClusterFlickAnim(const std::vector<UIPuzzlePieceActionItem*>& outerPieces);
    void ShowClusterSurroundingPiecesFinishFlickAnim(const std::vector<UIPuzzlePieceActionItem*>& outerPieces,
                                                     bool isYellow);

    std::vector<int> GetPieceIds() const;
    void UpdateGameProgress();
    void UpdateCacheInfo();
    void HideCluster();

    const std::string& Name() const;
    const std::vector<tess::Ref<UIPuzzlePieceActionItem>>& Pieces() const { return m_piecesInCluster; }
    size_t PieceCount() const { return m_piecesInCluster.size(); }
    bool IsMoving() const { return m_bIsMoving; }
    glm::vec3 PositionOffset() const { return m_positionOffset; }
    UIPuzzlePieceActionItem* FirstPiece() const;

    class Object final : public tess::PoolObject {
    public:
        explicit Object(UIPuzzlePieceActionClusterItem* target);
        static std::unique_ptr<Object> Create(UIPuzzlePieceActionClusterItem* target);
        UIPuzzlePieceActionClusterItem* Target() const { return m_target.Get(); }
        void Release(bool isShutdown) override;

    private:
        tess::Ref<UIPuzzlePieceActionClusterItem> m_target;
    };

protected:
    void OnDestroy() override;

private:
    enum class Wave { Merge, Finish };
    void RebuildName();
    bool IsMember(const UIPuzzlePieceActionItem* piece) const;
    // Takes the cluster's first piece: the cluster moves to where the piece stands, the piece sits
    // at the cluster's origin, and the pieces after it are placed by its final place.
    void TakeAsFirst(UIPuzzlePieceActionItem& piece, float duration);
    // Flashes over the rings of several starting pieces, each piece at most once.
    void ShowWave(const std::vector<UIPuzzlePieceActionItem*>& startPieces, Wave wave);

    tess::Node* m_rectTransform = nullptr;
    std::vector<tess::Ref<UIPuzzlePieceActionItem>> m_piecesInCluster;
    bool m_bIsMoving = false;
    glm::vec3 m_positionOffset{0};
    tess::Ref<UIPuzzlePieceActionItem> m_firstPuzzlePieceActionItem;
    tess::Ref<tess::Node> m_activeLayer;
    std::optional<tess::CancellationSource> m_delayAdhereCancellationTokenSource;
    std::optional<tess::CancellationSource> m_localMoveCancellationTokenSource;
    tess::Ref<UIPuzzleActionAreaPart> m_puzzleActionAreaPart;
    float m_fSnapDistance = 0;
};

}  // namespace Tessary2
