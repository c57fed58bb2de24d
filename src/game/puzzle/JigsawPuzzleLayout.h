// The piece layout of one column count, an authored asset: for every piece its place on the
// board, its mask and shadow sprites and its rectangle in the atlas. One layout serves every
// picture cut into that many pieces; the generator renders a picture through it into the atlas.
//
// Units: a grid cell is `PieceWidth` layout units; the layout is `PieceWidth` x N units square and
// its render fills the atlas, piece (row, column) in cell (row, column). `UVRect` is normalised,
// origin at the atlas's bottom-left. `PieceFinalPosition` is in board units (a 1035 square, origin
// at its centre, y up); `MaskSizeDelta` is the piece view's size in the same units.
//
// Stored as JSON: the fields below by name, each record's sprites as asset keys, and
// "JigsawPuzzlePieceDatas" in id order.
#pragma once

#include "engine/core/Json.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
struct Sprite;
}

namespace Tessary2 {

// A piece shape of the authoring catalogue. `Directions` are the four side codes of the shape.
struct MaskInfo {
    MaskInfo() = default;
    MaskInfo(std::shared_ptr<tess::Sprite> maskSprite, std::shared_ptr<tess::Sprite> maskShadowSprite,
             std::array<std::string, 4> directions)
        : MaskSprite(std::move(maskSprite)), MaskShadowSprite(std::move(maskShadowSprite)),
          Directions(std::move(directions))
    {
    }

    std::shared_ptr<tess::Sprite> MaskSprite;
    std::shared_ptr<tess::Sprite> MaskShadowSprite;
    glm::vec4 Direction{0};
    std::array<std::string, 4> Directions;
    tess::Rect UVRect{};
};

// The shapes a layout is authored from.
struct MaskCatalog {
    std::vector<MaskInfo> MaskInfos;
    // The first shape whose four side codes equal these, position by position; none when none does.
    const MaskInfo* GetMaskInfoByDirection(const std::array<std::string, 4>& directions) const;
};

class JigsawPuzzleLayout {
public:
    int PieceColumnCount = 6;
    float PieceWidth = 256;
    // The board's largest pinch zoom for this piece count.
    float AreaMaxZoom = 1.5f;
    // The layout's own shadow switch, read only by `JigsawPuzzleGenerator::SetMainTexture`.
    bool IsRenderShadow = false;
    // The edge counts as finished once this many edge pieces are placed.
    int EdgePieceCount = 0;
    std::vector<JigsawPuzzlePieceData> JigsawPuzzlePieceDatas;

    // The first record of that id: true. None: false, and `record` is the empty record
    // (`PieceID` -1).
    bool GetPieceDataFormPieceId(int pieceId, JigsawPuzzlePieceData& record) const;
    // The ids of the edge pieces, in record order.
    std::vector<int> GetAllEdgePieceIdList() const;
    // Replaces the sprites of the record at `index`, keeping its other fields. An index outside the
    // records is an Error(Argument).
    void UpdateMaskInfo(int index, const MaskInfo& maskInfo);

    // Turns a stored sprite key into the sprite (the generator's mask library); none leaves it empty.
    using SpriteResolver = std::function<std::shared_ptr<tess::Sprite>(const std::string& key)>;
    // The layout of a stored asset; an Error(Format) naming `origin` when it is none (no record
    // list, a record without an id or with an id outside the grid, a grid below one column).
    static JigsawPuzzleLayout FromJson(const tess::Json& json, const std::string& origin,
                                       const SpriteResolver& sprites = {});
    // The distinct mask and shadow keys of a stored layout, in first-use order.
    static std::vector<std::string> SpriteKeys(const tess::Json& json);
};

}  // namespace Tessary2
