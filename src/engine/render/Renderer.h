// Draws textured quads and meshes with OpenGL ES 3, batched across textures.
//
// Quads are sent in the order they are given: that order is the draw order. They collect into
// one draw call while they share a material, a mask and at most `kTextureUnits` distinct
// textures (each vertex says which of the batch's textures it samples). A mask, a material
// change, `Flush` or the end of a pass sends the batch.
//
// Coordinates are world units: the logical screen, origin bottom-left, y up. Colours are
// straight-alpha RGBA, 0..1; group alpha is a multiplier the caller folds into the colour.
// Textures are kept premultiplied on the GPU; callers never see that.
//
// One renderer a GL context, main thread only. It draws when asked: deciding whether a frame
// needs drawing at all (nothing changed: no frame) is the frame loop's, from `Scene::VisualDirty`.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/RectTransform.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

namespace tess {

class RenderTarget;
class Window;

// Corners in world space: bottom-left, bottom-right, top-right, top-left.
using Corners = std::array<glm::vec2, 4>;

Corners CornersOf(const Rect& rect);

struct Vertex {
    glm::vec2 position;  // world units
    glm::vec2 uv;        // texture coordinates, origin at the image's top-left
    glm::vec4 color{1, 1, 1, 1};
};

// What a frame changed on the window, in the drawable's pixels from its bottom-left.
struct FrameDamage {
    bool whole = true;              // all of the window, bars and all
    std::vector<glm::ivec4> boxes;  // otherwise these boxes (x, y, w, h); none when nothing changed
    int64_t Pixels() const
    {
        int64_t n = 0;
        for (const glm::ivec4& b : boxes) n += int64_t(b.z) * b.w;
        return n;
    }
};

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;  // meshes count their triangles / 2
    int vertices = 0;
    int passes = 0;  // the frame plus each off-screen target
    // Pixels of the frame that were drawn again; a kept frame leaves the others as they were.
    int64_t redrawnPixels = 0;
};

class Renderer {
public:
    static constexpr int kTextureUnits = 8;

    // Needs a current GL context (a `Window`); a `Render` error if the built-in shaders fail.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A frame on the window: clears the drawable (bars black), then draws the logical screen,
    // cleared to `clear`, letterboxed. `EndFrame` sends what is left; the caller then presents.
    void BeginFrame(const Window& window, glm::vec4 clear = {0, 0, 0, 1});
    void EndFrame();
    // The same, drawn into a canvas that keeps its pixels from frame to frame and is copied onto
    // the window at `EndFrame`; on a window that keeps its pixels through a swap
    // (`Window::PreservesPixels`) only what the frame redrew is copied, and where the rasteriser
    // draws no faster into a surface without a stencil the window itself is that canvas. Nothing
    // is cleared until `RedrawOnly` says what changed; without it the whole screen is cleared and
    // drawn. Everything must be drawn when the window's size changes or something else drew on it
    // (`KeptPixelsLost`).
    void BeginKeptFrame(const Window& window, glm::vec4 clear = {0, 0, 0, 1});
    // The open frame is a kept one.
    bool InKeptFrame() const;
    // In a kept frame, before anything is drawn: the canvas is new, with no pixels to keep.
    bool KeptPixelsLost() const;
    // In a kept frame, before anything is drawn: clears `world` (a world rectangle, grown to
    // whole pixels) and clips what is drawn next to it. An empty rectangle keeps every pixel.
    // Called again, once what lies in the last one is drawn, it does the same for another part.
    // `covered`: what is drawn next sets every pixel there opaque (a page's background), so the
    // clear, a screen of pixels of its own, is left out.
    void RedrawOnly(const Rect& world, bool covered = false);

    // What the last frame changed on the window, once it has ended: the whole window for a frame
    // begun by `BeginFrame`, a kept frame's first, or one drawn into a canvas that is copied onto
    // the window whole; else the boxes its `RedrawOnly` calls drew again. What the caller presents.
    const FrameDamage& Damage() const;

    // Whether what is drawn within `world` (a world rectangle) can reach a pixel of the open frame
    // or pass: one within its viewport, what `RedrawOnly` redraws and the rectangle masks open.
    bool Reaches(const Rect& world) const;
    // The pixels of the open frame's logical screen, or of the open pass; zero when none is open.
    glm::ivec2 PassPixels() const;

    // An off-screen pass: the world rectangle `world` fills `target`. Passes nest; `EndTarget`
    // returns to the one before, with its masks.
    void BeginTarget(RenderTarget& target, const Rect& world, glm::vec4 clear = {0, 0, 0, 0});
    void EndTarget();

    // Sets every pixel the open pass may draw (within its scissor) to `color`, straight alpha.
    void Fill(glm::vec4 color);

    // A null texture draws flat colour. A null material is "Default".
    void DrawQuad(const Texture* texture, const Corners& corners, const UvRect& uv, glm::vec4 color,
                  const Material* material = nullptr);
    // One colour for each corner, in the corners' order.
    void DrawQuad(const Texture* texture, const Corners& corners, const UvRect& uv,
                  const std::array<glm::vec4, 4>& colors, const Material* material = nullptr);
    void DrawRect(const Texture* texture, const Rect& rect, const UvRect& uv = {}, glm::vec4 color = {1, 1, 1, 1},
                  const Material* material = nullptr)
    {
        DrawQuad(texture, CornersOf(rect), uv, color, material);
    }
    // `texture` over `rect` at `alpha` over what is drawn there, where the texture is opaque all
    // over (a kept picture of an opaque page under a cover that fades): the pixels of
    // `DrawRect(texture, rect, {}, {1, 1, 1, alpha})`, for the cost of a copy, since the blending
    // applies the alpha where the shader would.
    void DrawOpaqueAt(const Texture& texture, const Rect& rect, float alpha);
    // Triangles from caller-made vertices (sliced, tiled and filled sprites, mesh effects).
    // Every three indices make a triangle.
    void DrawMesh(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                  const Material* material = nullptr);

    // Masks clip everything drawn until their `PopMask`; nested masks intersect.
    // An axis-aligned rectangle clips by scissor; any other shape by the stencil buffer.
    void PushClipRect(const Rect& world);
    void PushClipQuad(const Corners& world);
    // Keeps the pixels where the texture's alpha (within `uv`, mapped onto `corners`) exceeds
    // `threshold`.
    void PushShapeMask(const Texture* texture, const Corners& corners, const UvRect& uv = {}, float threshold = 0.01f);
    // The same over caller-made triangles (a sliced sprite keeps its corners unstretched).
    void PushShapeMask(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                       float threshold = 0.01f);
    void PopMask();
    int MaskDepth() const;

    // Sends the batch now. Order is kept without it; a caller that interleaves its own GL calls
    // (or ends a canvas layer) flushes first.
    void Flush();

    // Counts since the last `ResetStats` (`BeginFrame` resets them).
    const RenderStats& Stats() const { return m_stats; }
    void ResetStats() { m_stats = {}; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    RenderStats m_stats;
};

}  // namespace tess
