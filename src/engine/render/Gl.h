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

}  // namespace tess::gl
