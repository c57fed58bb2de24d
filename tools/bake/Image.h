// Pixel helpers of the bake: decoding installed pictures, square crops, and encoding PNG and JPEG
// with fixed settings (so that equal pixels give equal bytes).
#pragma once

#include <cairo.h>
#include <filesystem>
#include <memory>
#include <string>

typedef struct _GdkPixbuf GdkPixbuf;

namespace tess::bake {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Cairo = std::unique_ptr<cairo_t, CairoDeleter>;

struct PixbufDeleter {
    void operator()(GdkPixbuf* p) const;
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufDeleter>;

Surface NewSurface(int width, int height);
Cairo NewCairo(const Surface& surface);

// A square of `size` (at most the picture's short side) cut from the picture so that its centre lies
// at `focus` (0..1) along the long side, kept inside the picture. Throws Error(FileNotFound) or
// Error(Format) naming the file.
Pixbuf LoadSquare(const std::filesystem::path& path, double focus, int maxSize);
Pixbuf Scale(const Pixbuf& source, int size);
Surface ToSurface(const Pixbuf& pixbuf);

std::string EncodeJpeg(const Pixbuf& pixbuf, int quality);
std::string EncodeJpeg(const Surface& surface, int quality);
std::string EncodePng(const Surface& surface);

// Colour from "#RRGGBB" or "#RRGGBBAA".
void SetColour(cairo_t* cr, std::string_view hex, double alphaScale = 1.0);

}  // namespace tess::bake
