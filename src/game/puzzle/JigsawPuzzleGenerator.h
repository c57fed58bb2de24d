// A layout made live for one generation: every piece shows the level picture through its mask,
// and the whole layout renders into the piece atlas. Pieces are never cut at run time: the shapes,
// their bevel and their shadows are authored sprites, and the picture only fills them.
//
// The atlas is a square of `kAtlasSize` pixels, transparent where no piece is, piece (row, column)
// centred in cell (row, column) of an N x N grid, the picture's part (column, row) / N showing
// through the piece's body. A mask sprite's alpha is the shape and its colour a light factor: the
// picture times twice the colour (grey 128 leaves it as it is), so the bevel comes with the shape.
// A shadow, when on, is the shadow sprite's colour under the piece, a little down and right.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/render/Bitmap.h"
#include "game/puzzle/JigsawPuzzleLayout.h"

#include <functional>
#include <memory>
#include <vector>

namespace tess {
class Texture;
}

namespace Tessary2 {

// An object, so that its progress task ends (cancelled, for whoever awaits it) when it goes.
class JigsawPuzzleGenerator final : public tess::Object {
public:
    static constexpr int kAtlasSize = 2048;
    // Where the progress of a generation starts and ends, and its step a frame (single precision).
    static constexpr float kProgressStart = 0.7f;
    static constexpr float kProgressEnd = 0.98f;
    static constexpr float kProgressStep = 0.009333333f;
    // The shadow's offset under its piece, in layout units, right and down.
    static constexpr float kShadowOffsetUnits = 5;
    // The board the layout's positions are given in: a square of this many units, origin at its
    // centre. The picture covers it exactly.
    static constexpr float kBoardUnits = 1035;
    // A render counts as empty when its corner of this many columns and rows is.
    static constexpr int kTransparencyProbe = 200;

    // A shape sprite made ready for painting: its alpha, for a mask its light premultiplied by that
    // alpha (the sprites are grey, so one channel carries it), for a shadow its colour.
    struct ShapePixels {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
        std::vector<uint8_t> light;          // empty without `light`: a shadow paints with its colour alone
        float red = 0, green = 0, blue = 0;  // of its most opaque pixel, 0..255
        // For each row the first and one past the last column with any alpha (equal when none).
        std::vector<std::pair<int, int>> spans;
        bool HasLight() const { return !light.empty() || alpha.empty(); }
        static std::shared_ptr<const ShapePixels> FromBitmap(const tess::Bitmap& bitmap, bool light = true);
    };
    // One piece's shapes: the mask (shape and light) and the shadow, both covering its cell.
    struct PiecePixels {
        std::shared_ptr<const ShapePixels> Mask;
        std::shared_ptr<const ShapePixels> Shadow;
    };
    using ProgressCallback = std::function<void(float progress)>;

    // `pixels` holds one entry a record of the layout, in record order.
    JigsawPuzzleGenerator(JigsawPuzzleLayout layout, std::vector<PiecePixels> pixels);

    const JigsawPuzzleLayout& Layout() const { return m_layout; }
    int ColumnCount() const { return m_layout.PieceColumnCount; }
    bool IsActive() const { return m_active; }
    int PieceCount() const { return static_cast<int>(m_pieces.size()); }
    bool IsPieceActive(int index) const { return m_pieces[size_t(index)].active; }
    bool IsShadowActive(int index) const { return m_pieces[size_t(index)].shadowActive; }
    const std::shared_ptr<tess::Texture>& PieceTexture(int index) const { return m_pieces[size_t(index)].texture; }

    // Activates the generator, waits a frame, puts `mainTexture` into every piece (shadows on when
    // `renderShadow`), then raises a simulated progress from `kProgressStart` by `kProgressStep` a
    // frame while below `kProgressEnd` and the generator is active (31 reports), and waits one
    // more frame. Every wait ends on `cancellation` (a fresh source when none is given) with an
    // Error(Cancelled).
    tess::Task<> SetMainTextureAsync(std::shared_ptr<tess::Texture> mainTexture,
                                     std::shared_ptr<tess::CancellationSource> cancellation,
                                     ProgressCallback onProgressUpdate, bool renderShadow);
    // The same at once, shadows as the layout's own switch says.
    void SetMainTexture(std::shared_ptr<tess::Texture> mainTexture);
    // Every piece, every shadow and the generator inactive.
    void Hide();
    // The pieces let go of the picture put into them; what was rendered stays.
    void ReleaseMainTexture();

    // Renders the active pieces, filled with `picture`, into `target` (made `kAtlasSize` square
    // and cleared first). Pieces own disjoint cells, so they are painted in parallel.
    void Render(tess::Bitmap& target, const tess::Bitmap& picture) const;
    // The same for the atlas's rows from `y` on alone, into `band` (`kAtlasSize` wide, transparent):
    // an atlas painted band by band (`tess::Texture::Paint`).
    void RenderRows(tess::Bitmap& band, int y, const tess::Bitmap& picture) const;
    // Rows of the level's picture: `pixels` holds those from `firstRow` on of a picture `height`
    // rows tall.
    struct PictureRows {
        const tess::Bitmap* pixels = nullptr;
        int firstRow = 0;
        int height = 0;
    };
    // The same from those of the picture's rows that the band reads (`PictureRowsRead`); an
    // `Argument` error when some are missing.
    void RenderRows(tess::Bitmap& band, int y, const PictureRows& picture) const;
    // The rows of a picture `pictureHeight` tall that painting the atlas's `rows` rows from `y` on
    // reads: the first and one past the last, equal when it reads none.
    std::pair<int, int> PictureRowsRead(int y, int rows, int pictureHeight) const;
    // No pixel with alpha above 0 in the first `kTransparencyProbe` columns and rows (the atlas's
    // top-left corner, where the first piece lies). Of a band whose first row is the atlas's row
    // `y`, those of its rows that lie in the corner.
    static bool IsCompletelyTransparent(const tess::Bitmap& pixels, int y = 0);

private:
    struct Piece {
        std::shared_ptr<tess::Texture> texture;
        bool active = false;
        bool shadowActive = false;
    };
    // Its rows that lie in `band`, whose first row is the atlas's row `bandY`.
    void PaintPiece(tess::Bitmap& band, int bandY, const PictureRows& picture, size_t index) const;
    bool CellRows(size_t index, int from, int to, float& top, float& cellHeight, int& y0, int& y1) const;

    JigsawPuzzleLayout m_layout;
    std::vector<PiecePixels> m_pixels;
    std::vector<Piece> m_pieces;
    bool m_active = false;
};

}  // namespace Tessary2
