// Pixels in main memory: RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows top
// first. What images decode to, what text rasterises to and what a read-back returns. Needs no GL
// context, so decoding and encoding may run on a pool thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tess {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* At(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

// One channel a pixel, rows top first: the coverage of shapes that a colour is given to when they
// are drawn, in a quarter of a bitmap's memory.
struct AlphaBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height bytes

    AlphaBitmap() = default;
    AlphaBitmap(int w, int h) : width(w), height(h), alpha(size_t(w) * size_t(h), 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t& At(int x, int y) { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t At(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
};

// Decodes PNG, JPEG, WebP, ... by content, never by name. A `Format` error for bytes that are no
// image; `name` is only used in messages.
Bitmap DecodeImage(std::span<const uint8_t> bytes, const std::string& name);
// Reads and decodes a file. A missing file is a `FileNotFound` error naming it.
Bitmap LoadImage(const std::string& path);

// PNG bytes of a bitmap.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
// Writes a PNG file (through a temporary file and a rename); an `IO` error on failure.
void SavePng(const Bitmap& bitmap, const std::string& path);

}  // namespace tess
