#include "engine/render/TextureFile.h"

#include "engine/core/Error.h"

#include <cstring>
#include <memory>
#include <zstd.h>

namespace tess {

namespace {

constexpr char kMagic[4] = {'T', 'T', 'E', 'X'};
constexpr uint32_t kFormat = 1;
constexpr size_t kHeaderBytes = 24;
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

}  // namespace

std::vector<uint8_t> EncodeTextureFile(const Bitmap& bitmap, int level)
{
    if (bitmap.Empty() || uint64_t(bitmap.width) > kMaxSide || uint64_t(bitmap.height) > kMaxSide ||
        bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height) * 4)
        Throw(ErrorKind::Argument, "EncodeTextureFile",
              fmt::format("{}x{} with {} bytes is no picture", bitmap.width, bitmap.height, bitmap.pixels.size()));
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutLe(out, kFormat, 4);
    PutLe(out, uint64_t(bitmap.width), 4);
    PutLe(out, uint64_t(bitmap.height), 4);
    PutLe(out, bitmap.pixels.size(), 8);

    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_contentSizeFlag, 1);
    out.resize(kHeaderBytes + ZSTD_compressBound(bitmap.pixels.size()));
    size_t packed = ZSTD_compress2(context.get(), out.data() + kHeaderBytes, out.size() - kHeaderBytes,
                                   bitmap.pixels.data(), bitmap.pixels.size());
    if (ZSTD_isError(packed)) Throw(ErrorKind::IO, "EncodeTextureFile", ZSTD_getErrorName(packed));
    out.resize(kHeaderBytes + packed);
    return out;
}

Bitmap DecodeTextureFile(std::span<const uint8_t> bytes, const std::string& name)
{
    auto fail = [&](const std::string& why) {
        Throw(ErrorKind::Format, "DecodeTextureFile", fmt::format("'{}' is no picture we can read: {}", name, why));
    };
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) fail("no texture header");
    const uint8_t* h = bytes.data();
    if (GetLe(h + 4, 4) != kFormat) fail(fmt::format("unknown format {}", GetLe(h + 4, 4)));
    uint64_t width = GetLe(h + 8, 4), height = GetLe(h + 12, 4), size = GetLe(h + 16, 8);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) fail("a size out of range");
    if (size != width * height * 4) fail("the pixel bytes do not match the size");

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

    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    size_t got = ZSTD_decompress(bitmap.pixels.data(), bitmap.pixels.size(), frame.data(), frame.size());
    if (ZSTD_isError(got)) fail(ZSTD_getErrorName(got));
    if (got != bitmap.pixels.size()) fail("the compressed pixels end early");
    return bitmap;
}

}  // namespace tess
