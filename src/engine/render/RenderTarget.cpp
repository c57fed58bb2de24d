/*
 * Draws into one colour texture through up to two framebuffers: a plain one made with the target,
 * and one with a depth-stencil buffer made when a mask first asks for it. Both attach the same
 * texture, so a pass may move from the first to the second and keep what it has drawn.
 * `ReleaseStencil` drops the second, and `MaskedFramebuffer` makes it anew. Making either leaves
 * the caller's framebuffer binding as it was.
 */
#include "engine/render/RenderTarget.h"

#include "engine/core/Error.h"
#include "engine/render/Gl.h"
#include "engine/render/Texture.h"

#include <SDL.h>

namespace tess {

namespace {

// The framebuffer bound until the guard goes.
struct KeepBinding {
    GLint previous = 0;
    // The destructor restores the binding on every way out, a throw included.
    KeepBinding() { glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous); }
    ~KeepBinding() { glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous)); }
};

}  // namespace

RenderTarget::RenderTarget(int width, int height, std::string name) : m_name(std::move(name))
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    // Refused before any GL object is made, so this throw has nothing to clean up.
    if (width <= 0 || height <= 0 || width > limit || height > limit)
        Throw(ErrorKind::Render, "RenderTarget",
              fmt::format("'{}': {}x{} is not a size this GL can draw into (up to {})", m_name, width, height, limit));
    m_color = Texture::CreateEmpty(width, height, m_name);
    KeepBinding keep;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color->Handle(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The destructor does not run for a constructor that throws, so the framebuffer is deleted
        // by hand; the texture goes with its shared pointer.
        glDeleteFramebuffers(1, &m_framebuffer);
        Throw(ErrorKind::Render, "RenderTarget", fmt::format("'{}': GL refused the target (0x{:04x})", m_name, status));
    }
}

RenderTarget::~RenderTarget()
{
    // GL names can only be deleted with a context current; without one the calls are skipped. The
    // colour texture is let go by its own pointer either way.
    if (!SDL_GL_GetCurrentContext()) return;
    glDeleteFramebuffers(1, &m_framebuffer);
    if (m_masked) glDeleteFramebuffers(1, &m_masked);
    if (m_stencil) glDeleteRenderbuffers(1, &m_stencil);
}

unsigned RenderTarget::MaskedFramebuffer()
{
    if (m_masked) return m_masked;
    KeepBinding keep;
    // Built in locals and stored only once GL accepts the pair. After a refusal the members are
    // still 0, so the next call tries again and the destructor deletes nothing twice.
    GLuint stencil = 0, masked = 0;
    glGenRenderbuffers(1, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    // The buffer takes the colour's exact size, at 4 bytes a pixel: 1000 x 500 costs 2,000,000
    // bytes.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width(), Height());
    glGenFramebuffers(1, &masked);
    glBindFramebuffer(GL_FRAMEBUFFER, masked);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color->Handle(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &masked);
        glDeleteRenderbuffers(1, &stencil);
        Throw(ErrorKind::Render, "RenderTarget",
              fmt::format("'{}': GL refused its stencil (0x{:04x})", m_name, status));
    }
    m_stencil = stencil;
    m_masked = masked;
    return m_masked;
}

void RenderTarget::ReleaseStencil()
{
    if (!m_masked) return;
    glDeleteFramebuffers(1, &m_masked);
    glDeleteRenderbuffers(1, &m_stencil);
    // Zero is what makes the next `MaskedFramebuffer` build a new pair instead of returning a
    // deleted name.
    m_masked = m_stencil = 0;
}

int RenderTarget::Width() const { return m_color->Width(); }
int RenderTarget::Height() const { return m_color->Height(); }

Bitmap RenderTarget::ReadPixels() const
{
    // The first row read is the top of the world (see the renderer's projection).
    return gl::ReadFramebuffer(m_framebuffer, Width(), Height());
}

void RenderTarget::SavePng(const std::string& path) const { tess::SavePng(ReadPixels(), path); }

}  // namespace tess
