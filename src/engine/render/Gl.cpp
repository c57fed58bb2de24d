#include "engine/render/Gl.h"

#include "engine/core/Error.h"

#include <fmt/format.h>
#include <vector>

namespace tess::gl {

void Check(const char* what)
{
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

}  // namespace tess::gl
