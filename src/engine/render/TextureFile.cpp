#include "engine/render/TextureFile.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <zstd.h>

namespace tess {

namespace {

constexpr char kMagic[4] = {'T', 'T', 'E', 'X'};
constexpr uint32_t kFormat = 2;
constexpr size_t kHeaderBytes = 28;
constexpr uint64_t kMaxSide = 16384;

void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint64_t GetLe(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The bytes of each level of a `width` x `height` picture: the full size alone, or the whole
// chain down to 1 x 1.
std::vector<size_t> LevelBytes(uint64_t width, uint64_t height, bool chain)
{
    std::vector<size_t> out;
    for (uint64_t w = width, h = height;; w = std::max<uint64_t>(1, w / 2), h = std::max<uint64_t>(1, h / 2)) {
        out.push_back(size_t(w * h * 4));
        if (!chain || (w == 1 && h == 1)) break;
    }
    return out;
}

size_t Sum(const std::vector<size_t>& sizes)
{
    size_t sum = 0;
    for (size_t s : sizes) sum += s;
    return sum;
}

}  // namespace

std::vector<uint8_t> EncodeTextureFile(const TextureImage& image, int level)
{
    bool sideOk =
        image.width > 0 && image.height > 0 && uint64_t(image.width) <= kMaxSide && uint64_t(image.height) <= kMaxSide;
    std::vector<size_t> sizes =
        LevelBytes(sideOk ? image.width : 1, sideOk ? image.height : 1, image.levels.size() > 1);
    bool levelsOk = sideOk && image.levels.size() == sizes.size();
    for (size_t i = 0; levelsOk && i < sizes.size(); ++i) levelsOk = image.levels[i].size() == sizes[i];
    if (!levelsOk)
        Throw(ErrorKind::Argument, "EncodeTextureFile",
              fmt::format("{}x{} in {} levels of {} bytes is no picture", image.width, image.height,
                          image.levels.size(), image.Bytes()));
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutLe(out, kFormat, 4);
    PutLe(out, uint64_t(image.width), 4);
    PutLe(out, uint64_t(image.height), 4);
    PutLe(out, image.levels.size(), 4);
    PutLe(out, image.Bytes(), 8);

    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setPledgedSrcSize(context.get(), image.Bytes());
    out.resize(kHeaderBytes + ZSTD_compressBound(image.Bytes()));
    ZSTD_outBuffer packed{out.data() + kHeaderBytes, out.size() - kHeaderBytes, 0};
    for (size_t i = 0; i < image.levels.size(); ++i) {
        bool last = i + 1 == image.levels.size();
        ZSTD_inBuffer in{image.levels[i].data(), image.levels[i].size(), 0};
        size_t left = 0;
        do {
            left = ZSTD_compressStream2(context.get(), &packed, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(left)) Throw(ErrorKind::IO, "EncodeTextureFile", ZSTD_getErrorName(left));
        } while (last ? left != 0 : in.pos < in.size);
    }
    out.resize(kHeaderBytes + packed.pos);
    return out;
}

TextureImage DecodeTextureFile(std::span<const uint8_t> bytes, const std::string& name)
{
    auto fail = [&](const std::string& why) {
        Throw(ErrorKind::Format, "DecodeTextureFile", fmt::format("'{}' is no picture we can read: {}", name, why));
    };
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) fail("no texture header");
    const uint8_t* h = bytes.data();
    if (GetLe(h + 4, 4) != kFormat) fail(fmt::format("unknown format {}", GetLe(h + 4, 4)));
    uint64_t width = GetLe(h + 8, 4), height = GetLe(h + 12, 4), levels = GetLe(h + 16, 4), size = GetLe(h + 20, 8);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) fail("a size out of range");
    std::vector<size_t> sizes = LevelBytes(width, height, levels > 1);
    if (levels != sizes.size()) fail(fmt::format("{} levels for a picture of {}x{}", levels, width, height));
    if (size != Sum(sizes)) fail("the pixel bytes do not match the size");

    std::span<const uint8_t> frame = bytes.subspan(kHeaderBytes);
    // A frame: its magic number, then a descriptor whose bit 2 says that a checksum ends it.
    constexpr uint32_t kFrameMagic = 0xFD2FB528;
    if (frame.size() < 5 || GetLe(frame.data(), 4) != kFrameMagic || !(frame[4] & 0x04) ||
        ZSTD_getFrameContentSize(frame.data(), frame.size()) != size)
        fail("the compressed pixels are damaged");
    // One frame exactly: its compressed size must be all that follows the header.
    size_t frameSize = ZSTD_findFrameCompressedSize(frame.data(), frame.size());
    if (ZSTD_isError(frameSize) || frameSize != frame.size())
        fail("the compressed pixels do not end where they should");

    TextureImage image;
    image.width = int(width);
    image.height = int(height);
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    ZSTD_inBuffer in{frame.data(), frame.size(), 0};
    size_t left = 1;  // what the frame still holds; 0 once it ended and its checksum held
    // Each level straight into its own pixels, then the frame's end, which checks the checksum.
    auto decompress = [&](uint8_t* to, size_t count) {
        ZSTD_outBuffer out{to, count, 0};
        do {
            size_t read = in.pos, written = out.pos;
            left = ZSTD_decompressStream(context.get(), &out, &in);
            if (ZSTD_isError(left)) fail(ZSTD_getErrorName(left));
            if (out.pos < out.size && (left == 0 || (in.pos == read && out.pos == written)))
                fail("the compressed pixels end early");
        } while (out.pos < out.size);
    };
    for (size_t bytesOfLevel : sizes) {
        image.levels.emplace_back(bytesOfLevel);
        decompress(image.levels.back().data(), bytesOfLevel);
    }
    while (left != 0) {
        size_t read = in.pos;
        uint8_t spare = 0;
        ZSTD_outBuffer out{&spare, 1, 0};
        left = ZSTD_decompressStream(context.get(), &out, &in);
        if (ZSTD_isError(left)) fail(ZSTD_getErrorName(left));
        if (out.pos != 0) fail("the compressed pixels run on past their size");
        if (left != 0 && in.pos == read) fail("the compressed pixels end early");
    }
    TextureOpacity opacity(image.width, image.height);
    opacity.AddRows(0, image.height, image.levels[0].data() + 3, 4, size_t(image.width) * 4);
    image.opacity = TextureOpacity::Finish(std::move(opacity));
    return image;
}

}  // namespace tess
