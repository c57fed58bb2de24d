#include "game/puzzle/JigsawPuzzleGenerator.h"

#include "engine/core/Error.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace Tessary2 {

namespace {

constexpr unsigned kMaxPainters = 8;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Bilinear, at a point in pixels (centres at half pixels), edges clamped. Colours are weighted by
// their alpha, so the transparent surround of a shape never darkens its rim.
Rgba Sample(const tess::Bitmap& image, float x, float y)
{
    x -= 0.5f;
    y -= 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    int x0 = std::clamp(static_cast<int>(fx), 0, image.width - 1), x1 = std::min(x0 + 1, image.width - 1);
    int y0 = std::clamp(static_cast<int>(fy), 0, image.height - 1), y1 = std::min(y0 + 1, image.height - 1);
    if (fx < 0) x1 = x0, tx = 0;
    if (fy < 0) y1 = y0, ty = 0;
    Rgba out;
    auto add = [&](int px, int py, float w) {
        const uint8_t* p = image.At(px, py);
        float a = p[3] * w;
        out.r += p[0] * a;
        out.g += p[1] * a;
        out.b += p[2] * a;
        out.a += a;
    };
    add(x0, y0, (1 - tx) * (1 - ty));
    add(x1, y0, tx * (1 - ty));
    add(x0, y1, (1 - tx) * ty);
    add(x1, y1, tx * ty);
    if (out.a > 0) {
        out.r /= out.a;
        out.g /= out.a;
        out.b /= out.a;
    }
    out.a /= 255.f;  // colours stay 0..255, alpha becomes 0..1
    return out;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }

// The first pixel whose centre lies at or after `edge`.
int FirstPixelFrom(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

}  // namespace

JigsawPuzzleGenerator::JigsawPuzzleGenerator(JigsawPuzzleLayout layout, std::vector<PiecePixels> pixels)
    : m_layout(std::move(layout)), m_pixels(std::move(pixels)), m_pieces(m_layout.JigsawPuzzlePieceDatas.size())
{
    if (m_pixels.size() != m_pieces.size())
        tess::Throw(tess::ErrorKind::Argument, "JigsawPuzzleGenerator", "one set of pixels a piece");
}

tess::Task<> JigsawPuzzleGenerator::SetMainTextureAsync(std::shared_ptr<tess::Texture> mainTexture,
                                                        std::shared_ptr<tess::CancellationSource> cancellation,
                                                        ProgressCallback onProgressUpdate, bool renderShadow)
{
    if (!cancellation) cancellation = std::make_shared<tess::CancellationSource>();
    tess::CancellationToken token = cancellation->Token();
    m_active = true;
    co_await tess::NextFrame(token);
    for (auto& piece : m_pieces) {
        piece.texture = mainTexture;
        piece.shadowActive = renderShadow;
        piece.active = true;
    }
    float progress = kProgressStart;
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

void JigsawPuzzleGenerator::Hide()
{
    for (auto& piece : m_pieces) piece.active = piece.shadowActive = false;
    m_active = false;
}

void JigsawPuzzleGenerator::Render(tess::Bitmap& target, const tess::Bitmap& picture) const
{
    if (target.width != kAtlasSize || target.height != kAtlasSize)
        target = tess::Bitmap(kAtlasSize, kAtlasSize);
    else
        std::fill(target.pixels.begin(), target.pixels.end(), uint8_t(0));
    if (picture.Empty()) return;
    std::atomic<size_t> next{0};
    auto paint = [&] {
        for (size_t i = next++; i < m_pieces.size(); i = next++)
            if (m_pieces[i].active) PaintPiece(target, picture, i);
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxPainters);
    std::vector<std::thread> painters;
    for (unsigned t = 1; t < threads; ++t) painters.emplace_back(paint);
    paint();
    for (auto& painter : painters) painter.join();
}

bool JigsawPuzzleGenerator::IsCompletelyTransparent(const tess::Bitmap& pixels)
{
    int columns = std::min(pixels.width, kTransparencyProbe), rows = std::min(pixels.height, kTransparencyProbe);
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            if (pixels.At(x, y)[3] > 0) return false;
    return true;
}

void JigsawPuzzleGenerator::PaintPiece(tess::Bitmap& target, const tess::Bitmap& picture, size_t index) const
{
    const JigsawPuzzlePieceData& record = m_layout.JigsawPuzzlePieceDatas[index];
    const tess::Bitmap* mask = m_pixels[index].Mask.get();
    if (!mask || mask->Empty()) return;
    const tess::Bitmap* shadow = m_pieces[index].shadowActive ? m_pixels[index].Shadow.get() : nullptr;
    if (shadow && shadow->Empty()) shadow = nullptr;

    // The cell in atlas pixels, y down.
    const auto size = static_cast<float>(kAtlasSize);
    float left = record.UVRect.x * size, right = (record.UVRect.x + record.UVRect.width) * size;
    float top = (1 - record.UVRect.y - record.UVRect.height) * size, bottom = (1 - record.UVRect.y) * size;
    if (!(right > left) || !(bottom > top)) return;
    int x0 = std::max(FirstPixelFrom(left), 0), x1 = std::min(FirstPixelFrom(right), kAtlasSize);
    int y0 = std::max(FirstPixelFrom(top), 0), y1 = std::min(FirstPixelFrom(bottom), kAtlasSize);

    // The piece view covers the board from its final position, size `MaskSizeDelta`; the picture
    // covers the whole board.
    glm::vec2 view = record.MaskSizeDelta;
    float boardLeft = record.PieceFinalPosition.x - view.x / 2, boardTop = record.PieceFinalPosition.y + view.y / 2;
    float pictureX = static_cast<float>(picture.width) / kBoardUnits;
    float pictureY = static_cast<float>(picture.height) / kBoardUnits;
    float shadowShift = kShadowOffsetUnits / m_layout.PieceWidth;  // of the cell

    for (int y = y0; y < y1; ++y) {
        float fy = (static_cast<float>(y) + 0.5f - top) / (bottom - top);
        uint8_t* out = target.At(x0, y);
        for (int x = x0; x < x1; ++x, out += 4) {
            float fx = (static_cast<float>(x) + 0.5f - left) / (right - left);
            Rgba shape = Sample(*mask, fx * static_cast<float>(mask->width), fy * static_cast<float>(mask->height));
            float shade = 0;
            Rgba shadowColour;
            if (shadow) {
                float sx = fx - shadowShift, sy = fy - shadowShift;
                if (sx >= 0 && sx <= 1 && sy >= 0 && sy <= 1) {
                    shadowColour = Sample(*shadow, sx * static_cast<float>(shadow->width),
                                          sy * static_cast<float>(shadow->height));
                    shade = shadowColour.a;
                }
            }
            if (shape.a <= 0 && shade <= 0) continue;
            Rgba colour;
            if (shape.a > 0) {
                float bx = boardLeft + fx * view.x, by = boardTop - fy * view.y;
                colour = Sample(picture, (bx + kBoardUnits / 2) * pictureX, (kBoardUnits / 2 - by) * pictureY);
                // The mask's colour is a light factor around grey 128.
                colour.r *= shape.r / 127.5f;
                colour.g *= shape.g / 127.5f;
                colour.b *= shape.b / 127.5f;
                colour.a *= shape.a;
            }
            float alpha = colour.a + shade * (1 - colour.a);
            if (alpha <= 0) continue;
            float under = shade * (1 - colour.a);
            out[0] = Byte((colour.r * colour.a + shadowColour.r * under) / alpha);
            out[1] = Byte((colour.g * colour.a + shadowColour.g * under) / alpha);
            out[2] = Byte((colour.b * colour.a + shadowColour.b * under) / alpha);
            out[3] = Byte(alpha * 255.f);
        }
    }
}

}  // namespace Tessary2
