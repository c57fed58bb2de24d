// The GL headers and small helpers shared by the drawing layer's sources; not for other layers.
#pragma once

#include "engine/render/Bitmap.h"

#include <GLES3/gl3.h>
#include <string>

namespace tess::gl {

// Throws a `Render` error naming `what` when GL reports one.
void Check(const char* what);
// Compiles and links a program; a `Render` error with the compiler's log on failure.
GLuint Program(const std::string& vertex, const std::string& fragment, const std::string& name);
// The pixels of a framebuffer, straight alpha, its first row first; restores the binding.
Bitmap ReadFramebuffer(GLuint framebuffer, int width, int height);
// Its rows from `y` on alone, `height` of them.
Bitmap ReadFramebuffer(GLuint framebuffer, int y, int width, int height);

// GL_EXT_texture_format_BGRA8888's format, for a texture's storage and its pixels alike.
constexpr GLenum kBgra = 0x80E1;
// Whether surfaces drawn into are best kept blue, green, red, alpha, with no depth or stencil
// beside them unless a draw needs one: the software rasteriser shades a plain draw (a fill, a
// texture of that order copied or times a colour, at its nearest texel or filtered, blended or
// not) a row at a time only into such a surface, at a third to a fifth of the cost of its general
// path. Asked of the current context; the same for every context of one driver.
bool PrefersBgraTargets();

}  // namespace tess::gl
