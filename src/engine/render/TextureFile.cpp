#include "engine/render/TextureFile.h"

#include "engine/core/Error.h"
#include "engine/core/Time.h"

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
// What a match may reach back, as a power of two: a reader keeps that much of what it read, a
// megabyte, where a picture's whole size would be kept by default, and refuses a frame that asks
// for more. Costs a sheet a few percent of its size on disk, a large one up to a quarter.
constexpr int kWindowLog = 20;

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
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, kWindowLog);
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

namespace {

// A stored file whose header and frame hold, and the frame read level by level as it goes.
class StoredFrame {
public:
    // Reads with `context` where one is given, else with one of its own.
    StoredFrame(std::span<const uint8_t> bytes, const std::string& name, ZSTD_DCtx* context = nullptr)
        : m_name(name), m_own(context ? nullptr : ZSTD_createDCtx(), ZSTD_freeDCtx),
          m_context(context ? context : m_own.get())
    {
        ZSTD_DCtx_reset(m_context, ZSTD_reset_session_only);
        // The main thread's reader keeps the largest window it was asked for as long as the game
        // runs: it refuses one larger than the stored files ask for.
        ZSTD_DCtx_setParameter(m_context, ZSTD_d_windowLogMax, kWindowLog);
        if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) Fail("no texture header");
        const uint8_t* h = bytes.data();
        if (GetLe(h + 4, 4) != kFormat) Fail(fmt::format("unknown format {}", GetLe(h + 4, 4)));
        uint64_t width = GetLe(h + 8, 4), height = GetLe(h + 12, 4), levels = GetLe(h + 16, 4), size = GetLe(h + 20, 8);
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) Fail("a size out of range");
        m_sizes = LevelBytes(width, height, levels > 1);
        if (levels != m_sizes.size()) Fail(fmt::format("{} levels for a picture of {}x{}", levels, width, height));
        if (size != Sum(m_sizes)) Fail("the pixel bytes do not match the size");

        std::span<const uint8_t> frame = bytes.subspan(kHeaderBytes);
        // A frame: its magic number, then a descriptor whose bit 2 says that a checksum ends it.
        constexpr uint32_t kFrameMagic = 0xFD2FB528;
        if (frame.size() < 5 || GetLe(frame.data(), 4) != kFrameMagic || !(frame[4] & 0x04) ||
            ZSTD_getFrameContentSize(frame.data(), frame.size()) != size)
            Fail("the compressed pixels are damaged");
        // One frame exactly: its compressed size must be all that follows the header.
        size_t frameSize = ZSTD_findFrameCompressedSize(frame.data(), frame.size());
        if (ZSTD_isError(frameSize) || frameSize != frame.size())
            Fail("the compressed pixels do not end where they should");
        // Told before any pixel is read, however they are read (a level read whole at once needs
        // no window, a band at a time does).
        if (Window(frame, size) > uint64_t(1) << kWindowLog)
            Fail("the compressed pixels ask a reader to keep more than a megabyte");
        m_width = int(width);
        m_height = int(height);
        m_in = {frame.data(), frame.size(), 0};
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<size_t>& LevelSizes() const { return m_sizes; }

    // The next `count` bytes of pixels, into `to`.
    void Read(uint8_t* to, size_t count)
    {
        ZSTD_outBuffer out{to, count, 0};
        do {
            size_t read = m_in.pos, written = out.pos;
            m_left = ZSTD_decompressStream(m_context, &out, &m_in);
            if (ZSTD_isError(m_left)) Fail(ZSTD_getErrorName(m_left));
            if (out.pos < out.size && (m_left == 0 || (m_in.pos == read && out.pos == written)))
                Fail("the compressed pixels end early");
        } while (out.pos < out.size);
    }

    // Once every pixel is read: the frame ends there, and its checksum holds.
    void Finish()
    {
        while (m_left != 0) {
            size_t read = m_in.pos;
            uint8_t spare = 0;
            ZSTD_outBuffer out{&spare, 1, 0};
            m_left = ZSTD_decompressStream(m_context, &out, &m_in);
            if (ZSTD_isError(m_left)) Fail(ZSTD_getErrorName(m_left));
            if (out.pos != 0) Fail("the compressed pixels run on past their size");
            if (m_left != 0 && m_in.pos == read) Fail("the compressed pixels end early");
        }
    }

    [[noreturn]] void Fail(const std::string& why) const
    {
        Throw(ErrorKind::Format, "DecodeTextureFile", fmt::format("'{}' is no picture we can read: {}", m_name, why));
    }

private:
    // What a reader keeps of a frame whose header holds: its whole content when it is one
    // segment (bit 5 of the descriptor), else what the window's byte after the descriptor says.
    static uint64_t Window(std::span<const uint8_t> frame, uint64_t content)
    {
        if (frame[4] & 0x20) return content;
        uint64_t base = uint64_t(1) << (10 + (frame[5] >> 3));
        return base + base / 8 * (frame[5] & 7);
    }

    const std::string& m_name;
    int m_width = 0, m_height = 0;
    std::vector<size_t> m_sizes;
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> m_own;
    ZSTD_DCtx* m_context;
    ZSTD_inBuffer m_in{};
    size_t m_left = 1;  // what the frame still holds; 0 once it ended and its checksum held
};

// The main thread's reader, and when it last read a file.
struct KeptReader {
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context{nullptr, ZSTD_freeDCtx};
    double usedAt = 0;
};

KeptReader& Kept()
{
    static KeptReader kept;
    return kept;
}

}  // namespace

TextureImage DecodeTextureFile(std::span<const uint8_t> bytes, const std::string& name)
{
    StoredFrame frame(bytes, name);
    TextureImage image;
    image.width = frame.Width();
    image.height = frame.Height();
    // Each level straight into its own pixels, then the frame's end, which checks the checksum.
    for (size_t bytesOfLevel : frame.LevelSizes()) {
        image.levels.emplace_back(bytesOfLevel);
        frame.Read(image.levels.back().data(), bytesOfLevel);
    }
    frame.Finish();
    TextureOpacity opacity(image.width, image.height);
    opacity.AddRows(0, image.height, image.levels[0].data() + 3, 4, size_t(image.width) * 4);
    image.opacity = TextureOpacity::Finish(std::move(opacity));
    return image;
}

std::shared_ptr<Texture> LoadTextureFile(std::span<const uint8_t> bytes, const std::string& name,
                                         std::string textureName)
{
    // Textures are made on the main thread alone: one context serves the files read one after
    // another, and its window, a megabyte at most (see `kWindowLog`), is made once for them.
    KeptReader& kept = Kept();
    if (!kept.context) kept.context.reset(ZSTD_createDCtx());
    kept.usedAt = Time::RealTime();
    StoredFrame frame(bytes, name, kept.context.get());
    // The levels come out of the frame in the order the texture takes their rows.
    auto texture = Texture::Stream(
        frame.Width(), frame.Height(), int(frame.LevelSizes().size()),
        [&](int, int, std::span<uint8_t> into) { frame.Read(into.data(), into.size()); }, std::move(textureName));
    frame.Finish();
    return texture;
}

void TextureFileEndOfFrame()
{
    constexpr double kIdleSeconds = 1.0;
    KeptReader& kept = Kept();
    if (kept.context && Time::RealTime() - kept.usedAt >= kIdleSeconds) kept.context.reset();
}

}  // namespace tess
