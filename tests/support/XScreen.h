// What the X server shows of a real window: the pixels it holds, as a player would see them, read
// back with Xlib's functions looked up at run time, so that a test links no X library of its own.
// Empty where the window is not on an X server, or is not shown. Included last: Xlib's macros
// clash with names of other headers.
#pragma once

#include "engine/core/SharedLibrary.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <optional>

// Last: Xlib's macros clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace tess::test {

// The part (x, y, w, h) of the window as the X server holds it, (x, y) from its top-left; row 0
// the top, alpha 255.
inline std::optional<Bitmap> XScreen(const Window& window, int x, int y, int w, int h)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.Native(), &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    auto x11 = SharedLibrary::Loaded("libX11.so.6");
    if (!x11) return std::nullopt;
    auto* getImage =
        x11->Find<XImage*(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>("XGetImage");
    auto* sync = x11->Find<int(Display*, int)>("XSync");
    if (!getImage || !sync) return std::nullopt;
    sync(info.info.x11.display, 0);
    XImage* image =
        getImage(info.info.x11.display, info.info.x11.window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Bitmap pixels(w, h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            unsigned long p = image->f.get_pixel(image, column, row);
            uint8_t* out = pixels.At(column, row);
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            out[3] = 255;
        }
    image->f.destroy_image(image);
    return pixels;
}

// One pixel of it, 0xRRGGBB; ~0 where it cannot be read.
inline unsigned long XScreenPixel(const Window& window, int x, int y)
{
    std::optional<Bitmap> pixel = XScreen(window, x, y, 1, 1);
    if (!pixel) return ~0ul;
    const uint8_t* p = pixel->At(0, 0);
    return (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
}

}  // namespace tess::test
