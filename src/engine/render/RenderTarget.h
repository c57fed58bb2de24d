// An off-screen surface to draw a subtree into: a colour texture, and a stencil buffer for masks
// from the first mask drawn into it on, until the pass that drew them ends. Its colour can be
// drawn like any texture, read back, or written as a PNG.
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

    // The GL framebuffer names; for the renderer. The first holds the colour alone, and is what
    // a draw with no mask goes to: on a software rasteriser a surface with a depth or stencil
    // buffer beside it takes the general path for every draw, the simplest included. The second
    // holds the same colour with a stencil, made on first asking.
    unsigned Framebuffer() const { return m_framebuffer; }
    unsigned MaskedFramebuffer();
    // Lets go of the stencil and the framebuffer that holds it; the next mask makes them again.
    // Every pass clears the stencil before its first mask, so nothing drawn later reads what an
    // earlier pass left there: a kept picture, drawn into once and shown for many frames, would
    // otherwise keep a stencil as large as itself (4 bytes a pixel) that nothing reads.
    void ReleaseStencil();

private:
    std::string m_name;
    std::shared_ptr<Texture> m_color;
    unsigned m_framebuffer = 0;
    unsigned m_masked = 0;
    unsigned m_stencil = 0;
};

}  // namespace tess
