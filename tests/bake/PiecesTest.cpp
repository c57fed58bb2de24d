/*
 * Checks the geometry of the jigsaw pieces by drawing them with cairo and reading back pixels or
 * extents. A layout holds the sides of n x n pieces, numbered row by row, each piece's sides in
 * the order top, right, bottom, left. The first test places the outlines by the records in the
 * layout's JSON and looks at the whole board, the second looks at each piece and its neighbours,
 * and the third at the atlas cut from a picture.
 */
#include "bake/Pieces.h"
#include "bake/Hash.h"
#include "bake/Pictures.h"
#include "engine/core/Json.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::bake;

namespace {

// Every piece placed where its record says, each filled at half strength and added up: a gap shows
// as 0, an overlap as a full pixel, and where two pieces meet their edge coverage adds to one half.
TEST(PieceLayouts, PlacedPiecesCoverTheBoardWithoutGapOrOverlap)
{
    constexpr int BoardPixels = 600;
    for (int n : ColumnCounts) {
        PieceLayout layout = MakeLayout(n);
        Json json = Json::Parse(LayoutJson(layout));
        ASSERT_EQ(json["JigsawPuzzlePieceDatas"].Size(), size_t(n * n));
        // One byte of coverage a pixel, and cairo starts it at zero, so whatever is there at the
        // end came from the pieces.
        Surface board(cairo_image_surface_create(CAIRO_FORMAT_A8, BoardPixels, BoardPixels));
        Cairo cr = NewCairo(board);
        // With the default operator an overlap would blend instead of summing. Added at half
        // strength, one piece gives about 128, two on one pixel about 255, and two edges that each
        // cover half a pixel 64 + 64 = 128.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_ADD);
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 0.5);
        double unit = BoardPixels / BoardUnits;  // pixels a board unit
        int edges = 0;
        json["JigsawPuzzlePieceDatas"].ForEach([&](const Json& p) {
            int id = p["PieceID"].AsInt();
            edges += p["IsEdgePiece"].AsBool();
            double view = p["MaskSizeDelta"][0].AsDouble();
            // Positions count from the middle of the board, so half a board is added: position 0
            // falls on pixel 300 of 600.
            double cx = (p["PieceFinalPosition"][0].AsDouble() + BoardUnits / 2) * unit;
            double cy = (BoardUnits / 2 - p["PieceFinalPosition"][1].AsDouble()) * unit;  // y up to y down
            cairo_new_path(cr.get());
            // The path starts from the top left corner of the piece's square, half its size from
            // the centre; the last argument stretches CellUnits outline units over the square's
            // width in pixels.
            AppendPiecePath(cr.get(), layout.pieces[id], cx - view * unit / 2, cy - view * unit / 2,
                            view * unit / CellUnits);
            cairo_fill(cr.get());
        });
        EXPECT_EQ(edges, json["EdgePieceCount"].AsInt());
        // The outer ring, its four corners counted once: 20 pieces for 6 columns.
        EXPECT_EQ(edges, 4 * n - 4);
        // Cairo must finish its pending drawing before the pixels are read directly.
        cairo_surface_flush(board.get());
        const unsigned char* data = cairo_image_surface_get_data(board.get());
        int stride = cairo_image_surface_get_stride(board.get());
        int bad = 0;
        for (int y = 0; y < BoardPixels; ++y)
            for (int x = 0; x < BoardPixels; ++x) {
                int v = data[y * stride + x];
                // Eight levels either side of 128, room for rounding where antialiased edges meet.
                if (v < 120 || v > 136) ++bad;
            }
        EXPECT_EQ(bad, 0) << n << " columns";
    }
}

TEST(PieceLayouts, NoTabLeavesItsCellAndNeighboursInterlock)
{
    for (int n : ColumnCounts) {
        PieceLayout layout = MakeLayout(n);
        for (int id = 0; id < n * n; ++id) {
            // With 6 columns, piece 13 is in row 2, column 1; its right neighbour is 14 and the
            // one below is 19.
            int r = id / n, c = id % n;
            auto& s = layout.pieces[id];
            // Compares two truths, so it fails for a border side that isn't flat and also for a
            // flat side inside the board.
            EXPECT_EQ(s[0] == Side::Flat, r == 0);
            EXPECT_EQ(s[3] == Side::Flat, c == 0);
            // Facing sides must differ, or the two would bulge into each other or both draw back.
            if (c + 1 < n) EXPECT_NE(s[1], layout.pieces[id + 1][3]);
            if (r + 1 < n) EXPECT_NE(s[2], layout.pieces[id + n][0]);

            // One pixel is enough: cairo works out fill extents without regard to the surface's
            // size.
            Surface scratch = NewSurface(1, 1);
            Cairo cr = NewCairo(scratch);
            // At origin 0 and scale 1 the extents come out in the cell's own units, so the limits
            // below ask for more than 4 free units on every side.
            AppendPiecePath(cr.get(), s, 0, 0, 1);
            double x0, y0, x1, y1;
            cairo_fill_extents(cr.get(), &x0, &y0, &x1, &y1);
            EXPECT_GT(x0, 4);
            EXPECT_GT(y0, 4);
            EXPECT_LT(x1, CellUnits - 4);
            EXPECT_LT(y1, CellUnits - 4);
        }
    }
}

// Renders the 36 and 400 atlases, and writes them as PNG when TESSARY_BAKE_PREVIEW names a folder.
TEST(PieceLayouts, AtlasesKeepEveryPieceInItsCell)
{
    Surface picture = NewSurface(720, 720);
    {
        Cairo cr = NewCairo(picture);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 720, 720);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.35, 0.54);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.24, 0.75, 0.55);
        cairo_set_source(cr.get(), g);
        cairo_paint(cr.get());
        // The context holds its own reference to the pattern; this gives up ours.
        cairo_pattern_destroy(g);
    }
    const char* preview = std::getenv("TESSARY_BAKE_PREVIEW");
    for (int n : {6, 20}) {
        Surface atlas = RenderAtlas(MakeLayout(n), picture);
        cairo_surface_flush(atlas.get());
        auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(atlas.get()));
        // Cairo gives the stride in bytes, and the pixels are read as 32-bit words with alpha in
        // the top eight bits.
        int stride = cairo_image_surface_get_stride(atlas.get()) / 4;
        // Kept fractional, so that borders and centres are rounded one by one and no error builds
        // up across the columns.
        double cell = double(AtlasSize) / n;
        // Cell borders are empty; cell centres are opaque.
        for (int i = 0; i < n; ++i) {
            int border = int(i * cell);
            int centre = int((i + 0.5) * cell);
            for (int j = 0; j < AtlasSize; j += 7) {
                EXPECT_EQ(px[border * stride + j] >> 24, 0u);
                EXPECT_EQ(px[j * stride + border] >> 24, 0u);
            }
            // Row and column are the same number, so this looks at the cells on the diagonal.
            EXPECT_EQ(px[centre * stride + centre] >> 24, 255u);
        }
        if (preview) WriteFileAtomic(std::string(preview) + fmt::format("/atlas-{}.png", n * n), EncodePng(atlas));
    }
    if (preview)
        WriteFileAtomic(std::string(preview) + "/outline-100.png", EncodePng(RenderOutline(MakeLayout(10), 720)));
}

}  // namespace
