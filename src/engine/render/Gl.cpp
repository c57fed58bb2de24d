/*
 * Turns GL failures into `Render` errors, builds programs from shader source and reads
 * framebuffers back as straight-alpha bitmaps. `Program` compiles both stages through `Compile`
 * and links them, deleting what it made before an error leaves it. These helpers act on the
 * calling thread's current context, so one must be current first.
 */
#include "engine/render/Gl.h"

#include "engine/core/Error.h"

#include <cstring>
#include <fmt/format.h>
#include <vector>

namespace tess::gl {

void Check(const char* what)
{
    // GL keeps an error until it is asked for, so the one found here may come from a call well
    // before the step that `what` names.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) Throw(ErrorKind::Render, what, fmt::format("GL error 0x{:04x} in {}", error, what));
}

namespace {

GLuint Compile(GLenum type, const std::string& source, const std::string& name)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that a driver reporting no log still gives a terminated,
        // empty string for the message.
        std::vector<char> log(size_t(std::max(length, 1)));
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        Throw(ErrorKind::Render, "Shader", fmt::format("Shader '{}' does not compile: {}", name, log.data()));
    }
    return shader;
}

}  // namespace

GLuint Program(const std::string& vertex, const std::string& fragment, const std::string& name)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = 0;
    // A fragment stage that fails throws out of `Compile`, which knows nothing of the vertex
    // shader; that one is deleted here, then the error goes on.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion; once detached, it goes at the delete
    // below. The linked program no longer needs either.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(std::max(length, 1)));
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        glDeleteProgram(program);
        Throw(ErrorKind::Render, "Shader", fmt::format("Shader '{}' does not link: {}", name, log.data()));
    }
    return program;
}

Bitmap ReadFramebuffer(GLuint framebuffer, int width, int height)
{
    return ReadFramebuffer(framebuffer, 0, width, height);
}

Bitmap ReadFramebuffer(GLuint framebuffer, int y, int width, int height)
{
    Bitmap out(width, height);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // Checked after the old binding is back, so a throw does not leave the caller drawing into the
    // wrong framebuffer.
    Check("ReadPixels");
    // The GPU keeps colour premultiplied.
    for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        // Zero would divide by zero and 255 changes nothing. Otherwise colour is divided by alpha,
        // rounded: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The cap holds a colour above
        // its alpha at 255.
        unsigned a = out.pixels[i + 3];
        if (a == 0 || a == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            out.pixels[i + c] = uint8_t(std::min(255u, (out.pixels[i + c] * 255 + a / 2) / a));
    }
    return out;
}

bool PrefersBgraTargets()
{
    // Worked out on the first call and kept for the life of the process, so that call needs a
    // current context.
    static const bool prefers = [] {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!name || !std::strstr(name, "llvmpipe")) return false;
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            if (extension && std::strcmp(extension, "GL_EXT_texture_format_BGRA8888") == 0) return true;
        }
        return false;
    }();
    return prefers;
}

}  // namespace tess::gl
