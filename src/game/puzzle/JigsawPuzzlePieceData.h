// The layout of one piece inside a piece layout, copied by value: its grid id, whether it lies on
// the picture's border, the part of the piece atlas it shows, its shape and shadow sprites, its
// place on the board and the size of its view.
//
// Units: `UVRect` is normalised (0..1, origin at the atlas's bottom-left, as a raw image takes it);
// `PieceFinalPosition` and `MaskSizeDelta` are board units, the board's origin at its centre, y up.
// The shadow sprite's name is the piece's side codes, top, right, bottom, left ("n,s,f,f").
#pragma once

#include "engine/scene/RectTransform.h"

#include <glm/glm.hpp>
#include <memory>

namespace tess {
struct Sprite;
}

namespace Tessary2 {

struct JigsawPuzzlePieceData {
    JigsawPuzzlePieceData() = default;
    JigsawPuzzlePieceData(int pieceID, bool isEdgePiece, tess::Rect uvRect, std::shared_ptr<tess::Sprite> maskSprite,
                          std::shared_ptr<tess::Sprite> maskShadowSprite, glm::vec3 pieceFinalPosition,
                          glm::vec2 maskSizeDelta)
        : PieceID(pieceID), IsEdgePiece(isEdgePiece), UVRect(uvRect), MaskSprite(std::move(maskSprite)),
          MaskShadowSprite(std::move(maskShadowSprite)), PieceFinalPosition(pieceFinalPosition),
          MaskSizeDelta(maskSizeDelta)
    {
    }

    // What a layout gives for an id it has no piece of.
    static JigsawPuzzlePieceData Empty() { return {}; }

    int PieceID = -1;
    bool IsEdgePiece = false;
    tess::Rect UVRect;
    std::shared_ptr<tess::Sprite> MaskSprite;
    std::shared_ptr<tess::Sprite> MaskShadowSprite;
    glm::vec3 PieceFinalPosition{0};
    glm::vec2 MaskSizeDelta{0};
};

}  // namespace Tessary2
