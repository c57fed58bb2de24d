#include "engine/render/RenderTarget.h"

#include "engine/core/Error.h"
#include "engine/render/Gl.h"
#include "engine/render/Texture.h"

#include <SDL.h>

namespace tess {

RenderTarget::RenderTarget(int width, int height, std::string name)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width <= 0 || height <= 0 || width > limit || height > limit)
        Throw(ErrorKind::Render, "RenderTarget",
              fmt::format("'{}': {}x{} is not a size this GL can draw into (up to {})", name, width, height, limit));
    m_color = Texture::CreateEmpty(width, height, name);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color->Handle(), 0);
    glGenRenderbuffers(1, &m_stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(1, &m_stencil);
        Throw(ErrorKind::Render, "RenderTarget", fmt::format("'{}': GL refused the target (0x{:04x})", name, status));
    }
}

RenderTarget::~RenderTarget()
{
    if (!SDL_GL_GetCurrentContext()) return;
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_stencil);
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
