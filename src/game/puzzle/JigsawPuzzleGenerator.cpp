/*
 * Paints the piece atlas on the CPU. For an atlas pixel, affine maps find the matching points in
 * the piece's mask, its shadow and the level picture, and the three are blended into one colour.
 * Pieces must be activated first, through either of the main texture setters, as inactive ones are
 * skipped. The textures given to the pieces are merely held: painting reads the bitmap passed to
 * the render call. `PictureRowsRead` and `PaintPiece` share their cell rows and vertical map, so a
 * change to one must be matched in the other.
 */
#include "game/puzzle/JigsawPuzzleGenerator.h"

#include "engine/core/Error.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <tuple>

namespace Tessary2 {

namespace {

// Counts the calling thread too.
constexpr unsigned kMaxPainters = 8;

// Bilinear on one 8-bit plane at a point in pixel indices, clamped to the plane.
inline float Plane(const uint8_t* plane, int width, int height, float x, float y)
{
    x = std::clamp(x, 0.f, static_cast<float>(width - 1));
    y = std::clamp(y, 0.f, static_cast<float>(height - 1));
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    // Steps to the right and lower neighbour, 0 at the last column or row, so the edge pixel is
    // repeated and nothing past the plane is read.
    int nx = std::min(ix + 1, width - 1) - ix, ny = (std::min(iy + 1, height - 1) - iy) * width;
    float tx = x - static_cast<float>(ix), ty = y - static_cast<float>(iy);
    const uint8_t* p = plane + static_cast<size_t>(iy) * static_cast<size_t>(width) + static_cast<size_t>(ix);
    // At x = 2.25, with 100 and 200 in columns 2 and 3, this gives 125.
    float top = p[0] + (p[nx] - p[0]) * tx;
    float bottom = p[ny] + (p[ny + nx] - p[ny]) * tx;
    return top + (bottom - top) * ty;
}

// Bilinear on an RGBA picture, all four channels, clamped to the picture.
inline void Pixel(const JigsawPuzzleGenerator::PictureRows& picture, float x, float y, float out[4])
{
    const tess::Bitmap& image = *picture.pixels;
    x = std::clamp(x, 0.f, static_cast<float>(image.width - 1));
    // `y` counts rows of the whole picture, so it is clamped to the full height; the row is made
    // relative to the held part afterwards.
    y = std::clamp(y, 0.f, static_cast<float>(picture.height - 1));
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    int nx = (std::min(ix + 1, image.width - 1) - ix) * 4;
    // Within the rows held, which cover every row the painting reads.
    int row = std::clamp(iy - picture.firstRow, 0, image.height - 1);
    int ny = (std::min(row + 1, image.height - 1) - row) * image.width * 4;
    float tx = x - static_cast<float>(ix), ty = y - static_cast<float>(iy);
    const uint8_t* p = image.At(ix, row);
    for (int k = 0; k < 4; ++k) {
        float top = p[k] + (p[k + nx] - p[k]) * tx;
        float bottom = p[k + ny] + (p[k + ny + nx] - p[k + ny]) * tx;
        out[k] = top + (bottom - top) * ty;
    }
}

// Clamping before adding the half keeps the truncated result within 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }

// The first pixel whose centre lies at or after `edge`.
int FirstPixelFrom(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// A lookup affine in the atlas pixel: a × pixel + b, in the looked-up image's pixel indices
// (centres at whole numbers), for an image of `pixels` across a cell of `cell` from `from`.
std::pair<float, float> Affine(float pixels, float from, float cell, float offset)
{
    // Pixel p has its centre at p + 0.5. For an image 128 across a cell of 256 from 0, a is 0.5
    // and b is -0.25, so pixels 0 and 1 look up -0.25 and 0.25, evenly around the centre of image
    // pixel 0.
    float a = pixels / cell;
    return {a, (0.5f - from) * a + offset - 0.5f};
}

}  // namespace

// `m_pieces` takes its size from the member, as the parameter has been moved from by then; this
// relies on `m_layout` being declared first.
JigsawPuzzleGenerator::JigsawPuzzleGenerator(JigsawPuzzleLayout layout, std::vector<PiecePixels> pixels)
    : m_layout(std::move(layout)), m_pixels(std::move(pixels)), m_pieces(m_layout.JigsawPuzzlePieceDatas.size())
{
    if (m_pixels.size() != m_pieces.size())
        tess::Throw(tess::ErrorKind::Argument, "JigsawPuzzleGenerator", "one set of pixels a piece");
    // Painting indexes a mask's light wherever the shape shows, so a mask made without it is
    // refused here. A null mask is allowed and leaves its piece unpainted.
    for (const PiecePixels& piece : m_pixels)
        if (piece.Mask && !piece.Mask->HasLight())
            tess::Throw(tess::ErrorKind::Argument, "JigsawPuzzleGenerator", "a mask's pixels without its light");
}

tess::Task<> JigsawPuzzleGenerator::SetMainTextureAsync(std::shared_ptr<tess::Texture> mainTexture,
                                                        std::shared_ptr<tess::CancellationSource> cancellation,
                                                        ProgressCallback onProgressUpdate, bool renderShadow)
{
    if (!cancellation) cancellation = std::make_shared<tess::CancellationSource>();
    tess::CancellationToken token = cancellation->Token();
    m_active = true;
    // Nothing here undoes the activation when a wait is cancelled; `Hide` does that.
    co_await tess::NextFrame(token);
    for (auto& piece : m_pieces) {
        piece.texture = mainTexture;
        piece.shadowActive = renderShadow;
        piece.active = true;
    }
    float progress = kProgressStart;
    // `Hide` during a wait ends the reports early. The bound is tested before the step is added,
    // so the last report can pass `kProgressEnd`.
    while (progress < kProgressEnd && m_active) {
        progress += kProgressStep;
        if (onProgressUpdate) onProgressUpdate(progress);
        co_await tess::NextFrame(token);
    }
    co_await tess::NextFrame(token);
}

void JigsawPuzzleGenerator::SetMainTexture(std::shared_ptr<tess::Texture> mainTexture)
{
    m_active = true;
    for (auto& piece : m_pieces) {
        piece.texture = mainTexture;
        piece.shadowActive = m_layout.IsRenderShadow;
        piece.active = true;
    }
}

// The pieces keep their textures; `ReleaseMainTexture` is the counterpart that drops those and
// leaves the active flags alone.
void JigsawPuzzleGenerator::Hide()
{
    for (auto& piece : m_pieces) piece.active = piece.shadowActive = false;
    m_active = false;
}

void JigsawPuzzleGenerator::ReleaseMainTexture()
{
    for (auto& piece : m_pieces) piece.texture.reset();
}

void JigsawPuzzleGenerator::Render(tess::Bitmap& target, const tess::Bitmap& picture) const
{
    // A target of the right size keeps its buffer but must be cleared, because painting leaves
    // transparent pixels unwritten and an earlier render would show there.
    if (target.width != kAtlasSize || target.height != kAtlasSize)
        target = tess::Bitmap(kAtlasSize, kAtlasSize);
    else
        std::fill(target.pixels.begin(), target.pixels.end(), uint8_t(0));
    RenderRows(target, 0, picture);
}

void JigsawPuzzleGenerator::RenderRows(tess::Bitmap& band, int y, const tess::Bitmap& picture) const
{
    RenderRows(band, y, PictureRows{&picture, 0, picture.height});
}

void JigsawPuzzleGenerator::RenderRows(tess::Bitmap& band, int y, const PictureRows& picture) const
{
    if (band.width != kAtlasSize || band.height < 1 || y < 0 || y + band.height > kAtlasSize)
        tess::Throw(tess::ErrorKind::Argument, "JigsawPuzzleGenerator::RenderRows",
                    "a band of the atlas's width within its rows");
    if (!picture.pixels || picture.pixels->Empty()) return;
    auto [first, end] = PictureRowsRead(y, band.height, picture.height);
    // Checked before any thread starts, since an exception leaving a thread's function would end
    // the program. Without the check, `Pixel` would clamp to the held rows and smear the nearest
    // one over the gap.
    if (first < end && (picture.firstRow > first || picture.firstRow + picture.pixels->height < end))
        tess::Throw(tess::ErrorKind::Argument, "JigsawPuzzleGenerator::RenderRows",
                    "the picture's rows given lack some that the band reads");
    // The shared counter hands each piece to one painter and lets a fast painter take more. No
    // lock is needed as long as cells do not overlap.
    std::atomic<size_t> next{0};
    auto paint = [&] {
        for (size_t i = next++; i < m_pieces.size(); i = next++)
            if (m_pieces[i].active) PaintPiece(band, y, picture, i);
    };
    // `hardware_concurrency` may return 0 when the number is unknown; the calling thread then
    // paints alone.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxPainters);
    std::vector<std::thread> painters;
    for (unsigned t = 1; t < threads; ++t) painters.emplace_back(paint);
    paint();
    // The painters use this call's locals by reference, so all must end before it returns.
    for (auto& painter : painters) painter.join();
}

bool JigsawPuzzleGenerator::IsCompletelyTransparent(const tess::Bitmap& pixels, int y)
{
    int columns = std::min(pixels.width, kTransparencyProbe);
    // A band of 128 rows from row 128 has 72 rows in the corner. One from row 256 has none and
    // counts as transparent, so a single band's answer does not speak for the whole atlas.
    int rows = std::clamp(kTransparencyProbe - y, 0, pixels.height);
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            if (pixels.At(x, y)[3] > 0) return false;
    return true;
}

// The cell of a piece in atlas pixels, y down, and the rows of it within `from` .. `to`; false when
// it has none there.
bool JigsawPuzzleGenerator::CellRows(size_t index, int from, int to, float& top, float& cellHeight, int& y0,
                                     int& y1) const
{
    const JigsawPuzzlePieceData& record = m_layout.JigsawPuzzlePieceDatas[index];
    const auto size = static_cast<float>(kAtlasSize);
    // `UVRect` is measured from the bottom, atlas rows from the top: a y of 0.75 and height of
    // 0.25 give rows 0 to 512.
    top = (1 - record.UVRect.y - record.UVRect.height) * size;
    float bottom = (1 - record.UVRect.y) * size;
    cellHeight = bottom - top;
    // Start and end round alike, so cells meeting at 682.67 split cleanly: one ends before row 683
    // and the other begins with it.
    y0 = std::max(FirstPixelFrom(top), from);
    y1 = std::min(FirstPixelFrom(bottom), to);
    // A cell without height is rejected, as callers divide by it.
    return bottom > top && y0 < y1;
}

std::pair<int, int> JigsawPuzzleGenerator::PictureRowsRead(int y, int rows, int pictureHeight) const
{
    // Start values that any row found will replace; a `last` still negative means that no piece
    // reads the picture.
    int first = pictureHeight, last = -1;
    float scale = static_cast<float>(pictureHeight) / kBoardUnits;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        float top = 0, cellHeight = 0;
        int y0 = 0, y1 = 0;
        if (!m_pieces[i].active || !m_pixels[i].Mask || !CellRows(i, y, y + rows, top, cellHeight, y0, y1)) continue;
        const JigsawPuzzlePieceData& record = m_layout.JigsawPuzzlePieceDatas[i];
        // Board y points up, so the top edge is the centre plus half the height.
        float boardTop = record.PieceFinalPosition.y + record.MaskSizeDelta.y / 2;
        auto [a, b] = Affine(record.MaskSizeDelta.y * scale, top, cellHeight, (kBoardUnits / 2 - boardTop) * scale);
        // The map rises with the row, so the outermost two rows bound all between. A lookup at
        // 10.6 reads rows 10 and 11 and asks for 9 to 12.
        for (int row : {y0, y1 - 1}) {
            // The two rows a bilinear lookup there reads, and one more on each side for rounding.
            float at = std::clamp(a * static_cast<float>(row) + b, 0.f, static_cast<float>(pictureHeight - 1));
            first = std::min(first, static_cast<int>(at) - 1);
            last = std::max(last, static_cast<int>(at) + 2);
        }
    }
    if (last < 0) return {0, 0};
    return {std::max(first, 0), std::min(last, pictureHeight - 1) + 1};
}

void JigsawPuzzleGenerator::PaintPiece(tess::Bitmap& band, int bandY, const PictureRows& picture, size_t index) const
{
    const JigsawPuzzlePieceData& record = m_layout.JigsawPuzzlePieceDatas[index];
    const ShapePixels* mask = m_pixels[index].Mask.get();
    // Without a mask the shadow is left out as well.
    if (!mask || mask->width < 1 || mask->height < 1) return;
    const ShapePixels* shadow = m_pieces[index].shadowActive ? m_pixels[index].Shadow.get() : nullptr;
    if (shadow && (shadow->width < 1 || shadow->height < 1)) shadow = nullptr;

    // The cell in atlas pixels, y down.
    const auto size = static_cast<float>(kAtlasSize);
    float left = record.UVRect.x * size, right = (record.UVRect.x + record.UVRect.width) * size;
    float top = 0, cellHeight = 0;
    int y0 = 0, y1 = 0;
    // The negated comparison also turns away a width that is not a number.
    if (!(right > left) || !CellRows(index, bandY, bandY + band.height, top, cellHeight, y0, y1)) return;
    int x0 = std::max(FirstPixelFrom(left), 0), x1 = std::min(FirstPixelFrom(right), kAtlasSize);
    if (x0 >= x1) return;
    float cellWidth = right - left;

    // Every lookup is affine in the atlas pixel: a × pixel + b, in the looked-up image's pixel
    // indices (centres at whole numbers). The piece view covers the board from its final position,
    // size `MaskSizeDelta`; the picture covers the whole board.
    auto affine = Affine;
    glm::vec2 view = record.MaskSizeDelta;
    // The picture's origin is its top-left corner, the board's its centre. A view 345 wide centred
    // at x = -345 starts at -517.5, which is picture column 0.
    float boardLeft = record.PieceFinalPosition.x - view.x / 2, boardTop = record.PieceFinalPosition.y + view.y / 2;
    float pictureX = static_cast<float>(picture.pixels->width) / kBoardUnits;
    float pictureY = static_cast<float>(picture.height) / kBoardUnits;
    auto [amx, bmx] = affine(static_cast<float>(mask->width), left, cellWidth, 0);
    auto [amy, bmy] = affine(static_cast<float>(mask->height), top, cellHeight, 0);
    auto [apx, bpx] = affine(view.x * pictureX, left, cellWidth, (boardLeft + kBoardUnits / 2) * pictureX);
    auto [apy, bpy] = affine(view.y * pictureY, top, cellHeight, (kBoardUnits / 2 - boardTop) * pictureY);
    float shift = kShadowOffsetUnits / m_layout.PieceWidth;  // of the cell, right and down
    float asx = 0, bsx = 0, asy = 0, bsy = 0;
    if (shadow) {
        // A negative offset looks further back in the sprite, which moves the shadow right and
        // down. With a `PieceWidth` of 100 and a sprite 200 wide, that is 10 sprite pixels.
        std::tie(asx, bsx) = affine(static_cast<float>(shadow->width), left, cellWidth, -shift * shadow->width);
        std::tie(asy, bsy) = affine(static_cast<float>(shadow->height), top, cellHeight, -shift * shadow->height);
    }

    for (int y = y0; y < y1; ++y) {
        auto fy = static_cast<float>(y);
        float my = amy * fy + bmy, py = apy * fy + bpy, sy = asy * fy + bsy;
        // `Plane` clamps, so a lookup outside the sprite would drag its border row outwards. From
        // -0.5 to height - 0.5 is the sprite's full extent, as centres lie at whole numbers.
        bool shadowRow = shadow && sy >= -0.5f && sy <= static_cast<float>(shadow->height) - 0.5f;
        // Only the columns that the shapes' rows under this one reach need a look.
        int from = x1, to = x0;
        auto reach = [&](const ShapePixels& shape, float row, float a, float b) {
            // The two rows that the bilinear lookup mixes.
            int r0 = std::clamp(static_cast<int>(std::floor(row)), 0, shape.height - 1);
            int r1 = std::min(r0 + 1, shape.height - 1);
            for (int r : {r0, r1}) {
                auto [first, end] = shape.spans[static_cast<size_t>(r)];
                if (first >= end) continue;
                // Inverts the map: column `first` has an influence from just after `first` - 1,
                // and the last one until `end`. For a span of 10 to 20 with a = 0.5 and b = -0.25,
                // the range is 18 to 42, slightly wide on purpose for rounding.
                from = std::min(from, static_cast<int>(std::floor((static_cast<float>(first) - 1 - b) / a)));
                to = std::max(to, static_cast<int>(std::ceil((static_cast<float>(end) - b) / a)) + 1);
            }
        };
        reach(*mask, my, amx, bmx);
        if (shadowRow) reach(*shadow, sy, asx, bsx);
        from = std::max(from, x0);
        to = std::min(to, x1);
        // When no span was found, `from` is still `x1`, which can lie one past the band's last
        // column; the minimum keeps the address inside the row, and the loop does not run.
        uint8_t* out = band.At(std::min(from, x1 - 1), y - bandY);
        for (int x = from; x < to; ++x, out += 4) {
            auto fx = static_cast<float>(x);
            float mx = amx * fx + bmx;
            float shape = Plane(mask->alpha.data(), mask->width, mask->height, mx, my);
            float shade = 0;
            if (shadowRow) {
                float sx = asx * fx + bsx;
                if (sx >= -0.5f && sx <= static_cast<float>(shadow->width) - 0.5f)
                    shade = Plane(shadow->alpha.data(), shadow->width, shadow->height, sx, sy) / 255.f;
            }
            // `shape` runs to 255 but `shade` to 1. The half-step threshold also keeps the
            // division by `shape` below away from zero.
            if (shape < 0.5f && shade <= 0) continue;
            float colour[4] = {0, 0, 0, 0};
            if (shape >= 0.5f) {
                Pixel(picture, apx * fx + bpx, py, colour);
                // The mask's grey is a light factor around 128: twice the light over the shape.
                float light = 2 * Plane(mask->light.data(), mask->width, mask->height, mx, my) / shape;
                // Dividing the premultiplied light by the alpha recovers the grey at soft edges:
                // grey 128 at alpha 128 is stored as 64, and 2 × 64 / 128 is 1. Results above 255
                // are cut by `Byte`.
                colour[0] *= light;
                colour[1] *= light;
                colour[2] *= light;
                colour[3] = colour[3] / 255.f * shape / 255.f;
            }
            // The piece lies over its shadow, which shows through where the piece does not cover:
            // a piece alpha of 0.5 over a shade of 0.4 gives 0.5 + 0.2 = 0.7.
            float alpha = colour[3] + shade * (1 - colour[3]);
            if (alpha <= 0) continue;
            float under = shade * (1 - colour[3]);
            // Dividing by the total alpha stores straight colour, not colour multiplied by alpha.
            out[0] = Byte((colour[0] * colour[3] + (shadow ? shadow->red : 0) * under) / alpha);
            out[1] = Byte((colour[1] * colour[3] + (shadow ? shadow->green : 0) * under) / alpha);
            out[2] = Byte((colour[2] * colour[3] + (shadow ? shadow->blue : 0) * under) / alpha);
            out[3] = Byte(alpha * 255.f);
        }
    }
}

std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>
JigsawPuzzleGenerator::ShapePixels::FromBitmap(const tess::Bitmap& bitmap, bool light)
{
    auto shape = std::make_shared<ShapePixels>();
    shape->width = bitmap.width;
    shape->height = bitmap.height;
    size_t count = static_cast<size_t>(std::max(bitmap.width, 0)) * static_cast<size_t>(std::max(bitmap.height, 0));
    shape->alpha.resize(count);
    if (light) shape->light.resize(count);
    // Rows without any alpha keep this empty range, which the painter skips.
    shape->spans.assign(static_cast<size_t>(std::max(bitmap.height, 0)), {0, 0});
    for (int y = 0; y < bitmap.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.At(x, y)[3] > 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0) shape->spans[static_cast<size_t>(y)] = {first, last + 1};
    }
    int most = -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &bitmap.pixels[i * 4];
        shape->alpha[i] = p[3];
        // Adding 127 before dividing by 255 rounds to the nearest value. Red stands for all three
        // channels.
        if (light) shape->light[i] = static_cast<uint8_t>((p[0] * p[3] + 127) / 255);
        // Starting at -1 lets the first pixel set the colour even when fully transparent; among
        // equally opaque pixels the first one wins.
        if (p[3] > most) {
            most = p[3];
            shape->red = p[0];
            shape->green = p[1];
            shape->blue = p[2];
        }
    }
    return shape;
}

}  // namespace Tessary2
