// An off-screen surface to draw a subtree into: a colour texture plus a stencil buffer for masks.
// Its colour can be drawn like any texture, read back, or written as a PNG.
#pragma once

#include "engine/render/Bitmap.h"

#include <memory>
#include <string>

namespace tess {

class Texture;

class RenderTarget {
public:
    // A transparent target of `width` x `height` pixels; a `Render` error if GL refuses it.
    RenderTarget(int width, int height, std::string name = "RenderTarget");
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const;
    int Height() const;
    // The colour; shared, so a sprite may show it after the target is gone.
    const std::shared_ptr<Texture>& ColorTexture() const { return m_color; }

    // The pixels drawn so far (straight alpha, rows top first). Read after `Renderer::EndTarget`,
    // when every quad meant for it has been sent.
    Bitmap ReadPixels() const;
    void SavePng(const std::string& path) const;

    // The GL framebuffer name; for the renderer.
    unsigned Framebuffer() const { return m_framebuffer; }

private:
    std::shared_ptr<Texture> m_color;
    unsigned m_framebuffer = 0;
    unsigned m_stencil = 0;
};

}  // namespace tess
