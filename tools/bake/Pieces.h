// Piece layouts: for 6, 8, 10, 12, 15 and 20 columns, every piece's sides, mask, shadow, place on the
// board and place in the atlas, plus the outline pictures and the tutorial's ready-made atlas.
//
// Layout units: a piece is a 150-unit body centred in a 256-unit cell; the layout is 256 N square and
// its render fills a 2048 atlas, piece (row, column) in cell (row, column). Each inner edge is one curve
// that both neighbours trace, with the tab on a side chosen by a fixed seed, so an assembled picture
// has neither gaps nor overlaps.
//
// Side codes, in the order top, right, bottom, left: "f" a flat border side, "n" a tab standing out,
// "s" a slot taking the neighbour's tab. A mask sprite's colour is a light factor applied as
// picture × colour × 2 (grey 128 leaves the picture as it is); its alpha is the shape.
#pragma once

#include "bake/Baker.h"
#include "bake/Image.h"

#include <array>
#include <string>
#include <vector>

namespace tess::bake {

enum class Side { Flat, Out, In };
using Sides = std::array<Side, 4>;  // top, right, bottom, left

inline constexpr double CellUnits = 256;
inline constexpr double BodyUnits = 150;
inline constexpr double BoardUnits = 1035;
inline constexpr int AtlasSize = 2048;
inline constexpr int MaskSize = 256;
inline constexpr std::array<int, 6> ColumnCounts = {6, 8, 10, 12, 15, 20};

struct PieceLayout {
    int columns = 0;
    std::vector<Sides> pieces;  // by id, row × columns + column
};

PieceLayout MakeLayout(int columns);
// "n,s,f,f"
std::string SideCodes(const Sides& sides);

// Appends the outline of a piece whose cell's top-left corner is (x, y), `scale` pixels a unit,
// in image coordinates (y down).
void AppendPiecePath(cairo_t* cr, const Sides& sides, double x, double y, double scale);

// The layout rendered with a square picture: each piece's part of the picture, clipped and bevelled.
Surface RenderAtlas(const PieceLayout& layout, const Surface& picture, int size = AtlasSize);
// The assembled board's cut lines on a transparent square.
Surface RenderOutline(const PieceLayout& layout, int size);

// The layout asset: the fields the game's layout record reads, one record a piece.
std::string LayoutJson(const PieceLayout& layout);

std::string MaskKey(const Sides& sides);
std::string ShadowKey(const Sides& sides);
std::string LayoutKey(int columns);
std::string OutlineKey(int pieceCount, bool abTest);

struct PictureList;
void AddPieceJobs(Baker& baker, const PictureList& pictures);

}  // namespace tess::bake
