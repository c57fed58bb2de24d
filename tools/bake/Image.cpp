/*
 * Decodes pictures with gdk-pixbuf, draws with cairo and converts between the two so that either
 * can be encoded. A picture goes from LoadSquare to EncodeJpeg, or through ToSurface to cairo
 * drawing and EncodePng. The two libraries store pixels differently: a Pixbuf has separate bytes
 * of plain colour, a Surface has 32-bit words whose colour is premultiplied by alpha.
 */
#include "bake/Image.h"

#include "engine/core/Error.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tess::bake {

namespace fs = std::filesystem;

void PixbufDeleter::operator()(GdkPixbuf* p) const { g_object_unref(p); }

Surface NewSurface(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Cairo NewCairo(const Surface& surface) { return Cairo(cairo_create(surface.get())); }

Pixbuf LoadSquare(const fs::path& path, double focus, int maxSize)
{
    GError* error = nullptr;
    Pixbuf full(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (!full) {
        // The message belongs to the GError, so it is copied before the error is freed.
        std::string why = error ? error->message : "cannot decode";
        if (error) g_error_free(error);
        Throw(ErrorKind::Format, path.string(), why);
    }
    int w = gdk_pixbuf_get_width(full.get()), h = gdk_pixbuf_get_height(full.get());
    int side = std::min(w, h);
    int slack = std::max(w, h) - side;
    // The crop starts half a side before the focus point, clamped to the picture. For 3000x2000
    // and focus 0.5 that is 1500 - 1000 = 500; for focus 0.9 it would be 1700 and is held at 1000.
    int offset = static_cast<int>(std::lround(std::clamp(focus * std::max(w, h) - side / 2.0, 0.0, double(slack))));
    // A sub-pixbuf shares the pixels of `full` and keeps a reference to it, so `full` may go
    // first. The min below keeps a small picture from being enlarged.
    Pixbuf square(gdk_pixbuf_new_subpixbuf(full.get(), w > h ? offset : 0, w > h ? 0 : offset, side, side));
    return Scale(square, std::min(side, maxSize));
}

Pixbuf Scale(const Pixbuf& source, int size)
{
    return Pixbuf(gdk_pixbuf_scale_simple(source.get(), size, size, GDK_INTERP_HYPER));
}

Surface ToSurface(const Pixbuf& pixbuf)
{
    int w = gdk_pixbuf_get_width(pixbuf.get()), h = gdk_pixbuf_get_height(pixbuf.get());
    int channels = gdk_pixbuf_get_n_channels(pixbuf.get()), stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf.get());
    Surface s = NewSurface(w, h);
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    int dstStride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const guchar* p = src + y * stride + x * channels;
            uint32_t a = channels == 4 ? p[3] : 255;
            // Cairo wants colour premultiplied by alpha: a channel of 200 at alpha 128 becomes 200
            // * 128 / 255 = 100.
            uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            reinterpret_cast<uint32_t*>(dst + y * dstStride)[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo has to be told that the pixels were changed without its drawing calls.
    cairo_surface_mark_dirty(s.get());
    return s;
}

std::string EncodeJpeg(const Pixbuf& pixbuf, int quality)
{
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    std::string q = std::to_string(quality);
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", &error, "quality", q.c_str(), nullptr)) {
        std::string why = error ? error->message : "cannot encode";
        if (error) g_error_free(error);
        Throw(ErrorKind::Format, "EncodeJpeg", why);
    }
    std::string out(buffer, size);
    g_free(buffer);
    return out;
}

std::string EncodeJpeg(const Surface& surface, int quality)
{
    cairo_surface_flush(surface.get());
    int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* src = cairo_image_surface_get_data(surface.get());
    Pixbuf pb(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h));
    guchar* dst = gdk_pixbuf_get_pixels(pb.get());
    int dstStride = gdk_pixbuf_get_rowstride(pb.get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t v = reinterpret_cast<const uint32_t*>(src + y * stride)[x];
            guchar* p = dst + y * dstStride + x * 3;
            p[0] = (v >> 16) & 255;  // JPEG has no alpha: premultiplied colour is the colour on black
            p[1] = (v >> 8) & 255;
            p[2] = v & 255;
        }
    }
    return EncodeJpeg(pb, quality);
}

std::string EncodePng(const Surface& surface)
{
    std::string out;
    // Cairo hands over the PNG in chunks; each is appended to `out` through the closure pointer.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface.get(), write, &out) != CAIRO_STATUS_SUCCESS)
        Throw(ErrorKind::Format, "EncodePng", "cannot encode");
    return out;
}

void SetColour(cairo_t* cr, std::string_view hex, double alphaScale)
{
    auto byte = [&](size_t i) { return std::stoi(std::string(hex.substr(i, 2)), nullptr, 16) / 255.0; };
    if (hex.size() < 7 || hex[0] != '#') Throw(ErrorKind::Format, "SetColour", fmt::format("bad colour {}", hex));
    // For "#FF800040" the alpha is 0x40 / 255, about 0.25, times alphaScale; without alpha digits
    // it is alphaScale alone.
    double a = hex.size() >= 9 ? byte(7) : 1.0;
    cairo_set_source_rgba(cr, byte(1), byte(3), byte(5), a * alphaScale);
}

}  // namespace tess::bake
