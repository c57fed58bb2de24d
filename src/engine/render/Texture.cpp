#include "engine/render/Texture.h"

#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/render/Gl.h"
#include "engine/render/TextureCensus.h"
#include "engine/render/TextureUploads.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_set>

namespace tess {

namespace {

std::atomic<uint64_t> g_changes{0};
std::atomic<uint64_t> g_versions{0};  // every texture's versions come from here, so none repeats
std::atomic<int64_t> g_fillGlNs{0};

// Adds the time of the GL calls in its scope to `FillGlMs`.
struct FillGlTimer {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~FillGlTimer()
    {
        g_fillGlNs +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }
};

// The live textures, for the census.
std::mutex g_liveLock;
std::unordered_set<const Texture*>& Live()
{
    static std::unordered_set<const Texture*> live;
    return live;
}

int64_t BytesOf(int width, int height, bool mipmapped, int channels)
{
    int64_t bytes = 0;
    for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        bytes += int64_t(w) * h * channels;
        if (!mipmapped || (w == 1 && h == 1)) break;
    }
    return bytes;
}

// The GPU keeps premultiplied colour, so filtering and off-screen passes blend correctly.
// Through raw pointers, opaque pixels as they are: a picture of a few million pixels goes through
// here at every decode, in every build. `to` may be `from`.
void Premultiply(const uint8_t* from, uint8_t* to, size_t pixels)
{
    for (; pixels > 0; --pixels, from += 4, to += 4) {
        unsigned a = from[3];
        if (a == 255) {
            if (to != from) std::memcpy(to, from, 4);
            continue;
        }
        to[0] = uint8_t((from[0] * a + 127) / 255);
        to[1] = uint8_t((from[1] * a + 127) / 255);
        to[2] = uint8_t((from[2] * a + 127) / 255);
        to[3] = uint8_t(a);
    }
}

void Premultiply(std::span<const uint8_t> pixels, std::vector<uint8_t>& out)
{
    out.resize(pixels.size());
    Premultiply(pixels.data(), out.data(), pixels.size() / 4);
}

std::vector<uint8_t> Premultiplied(const Bitmap& bitmap)
{
    std::vector<uint8_t> out;
    Premultiply(bitmap.pixels, out);
    return out;
}

// The mean of four pixels, channel by channel, rounded: two channels at a time in the halves of a
// 32-bit word, so that a picture's smaller copies cost little in every build.
inline uint32_t MeanOfFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    constexpr uint32_t kEven = 0x00FF00FFu, kHalf = 0x00020002u;
    uint32_t even = (a & kEven) + (b & kEven) + (c & kEven) + (d & kEven) + kHalf;
    uint32_t odd = ((a >> 8) & kEven) + ((b >> 8) & kEven) + ((c >> 8) & kEven) + ((d >> 8) & kEven) + kHalf;
    return ((even >> 2) & kEven) | (((odd >> 2) & kEven) << 8);
}

// Along one side of `from` pixels made `to`: for each new pixel, the two old ones that a linear
// sample at its centre falls between, and the weight of the second.
struct Tap {
    int first, second;
    double weight;
};
std::vector<Tap> Taps(int from, int to)
{
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        double x = (i + 0.5) * from / to - 0.5;
        double whole = std::floor(x);
        int first = std::clamp(int(whole), 0, from - 1);
        taps[size_t(i)] = {first, std::min(first + 1, from - 1), x - whole};
    }
    return taps;
}

// A smaller copy of a side of odd size: each pixel a linear sample of the larger at its centre,
// as the GPU makes a texture's smaller copies, so that what the copy shows lies where it lay.
std::vector<uint8_t> Resampled(const std::vector<uint8_t>& pixels, int width, int height, int outWidth, int outHeight)
{
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 4);
    std::vector<Tap> across = Taps(width, outWidth), down = Taps(height, outHeight);
    uint8_t* to = out.data();
    for (const Tap& y : down) {
        const uint8_t* top = pixels.data() + size_t(y.first) * size_t(width) * 4;
        const uint8_t* bottom = pixels.data() + size_t(y.second) * size_t(width) * 4;
        for (const Tap& x : across)
            for (size_t c = 0; c < 4; ++c, ++to) {
                double upper = top[size_t(x.first) * 4 + c] * (1 - x.weight) + top[size_t(x.second) * 4 + c] * x.weight;
                double lower =
                    bottom[size_t(x.first) * 4 + c] * (1 - x.weight) + bottom[size_t(x.second) * 4 + c] * x.weight;
                *to = uint8_t(std::clamp(std::lround(upper * (1 - y.weight) + lower * y.weight), 0L, 255L));
            }
    }
    return out;
}

// The next smaller copy of premultiplied pixels: half the size, each pixel the mean of the two
// by two it covers; where a side is odd, sampled at each new pixel's centre.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& pixels, int width, int height, int& outWidth, int& outHeight)
{
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    if ((width > 1 && width % 2) || (height > 1 && height % 2))
        return Resampled(pixels, width, height, outWidth, outHeight);
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 4);
    std::vector<uint32_t> top(static_cast<size_t>(width)), bottom(top.size()), row(static_cast<size_t>(outWidth));
    uint8_t* to = out.data();
    for (int y = 0; y < outHeight; ++y) {
        std::memcpy(top.data(), pixels.data() + size_t(std::min(2 * y, height - 1)) * width * 4, size_t(width) * 4);
        std::memcpy(bottom.data(), pixels.data() + size_t(std::min(2 * y + 1, height - 1)) * width * 4,
                    size_t(width) * 4);
        const uint32_t* t = top.data();
        const uint32_t* b = bottom.data();
        int pairs = width / 2;
        for (int x = 0; x < pairs; ++x, t += 2, b += 2) row[x] = MeanOfFour(t[0], t[1], b[0], b[1]);
        if (pairs < outWidth) row[pairs] = MeanOfFour(t[0], t[0], b[0], b[0]);  // a width of 1
        std::memcpy(to, row.data(), size_t(outWidth) * 4);
        to += size_t(outWidth) * 4;
    }
    return out;
}

// The alpha of each pixel: what an alpha-only texture keeps (white premultiplied is its alpha).
void AlphaOf(std::span<const uint8_t> pixels, std::vector<uint8_t>& out)
{
    out.resize(pixels.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = pixels[i * 4 + 3];
}

// Levels of a full chain of smaller copies, down to 1 x 1.
int ChainLength(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// The storage of prepared pictures let go, newest last, waiting for the next picture of the same
// size and levels. A few, for a moment: what waits longer goes back, one a frame.
struct KeptStorage {
    GLuint handle = 0;
    int width = 0, height = 0, levels = 0;
    int64_t bytes = 0;
    double keptAt = 0;
};
constexpr size_t kKeptMost = 8;
constexpr int64_t kKeptBytesMost = int64_t(12) << 20;
constexpr double kKeptSeconds = 1.0;

struct Keeper {
    // Names belong to one context: what was kept in another is forgotten, never deleted here.
    SDL_GLContext context = nullptr;
    std::vector<KeptStorage> kept;
    int64_t bytes = 0;

    // The store for the context current now; null without one.
    static Keeper* ForCurrentContext()
    {
        static Keeper keeper;
        SDL_GLContext current = SDL_GL_GetCurrentContext();
        if (!current) return nullptr;
        if (keeper.context != current) {
            keeper.kept.clear();
            keeper.bytes = 0;
            keeper.context = current;
        }
        return &keeper;
    }

    void Keep(KeptStorage storage)
    {
        if (storage.bytes > kKeptBytesMost) {
            glDeleteTextures(1, &storage.handle);
            return;
        }
        while (!kept.empty() && (kept.size() >= kKeptMost || bytes + storage.bytes > kKeptBytesMost)) DropOldest();
        bytes += storage.bytes;
        kept.push_back(storage);
    }

    // The newest storage of that size and levels, taken; 0 when none.
    GLuint Take(int width, int height, int levels)
    {
        for (size_t i = kept.size(); i-- > 0;) {
            const KeptStorage& k = kept[i];
            if (k.width != width || k.height != height || k.levels != levels) continue;
            GLuint handle = k.handle;
            bytes -= k.bytes;
            kept.erase(kept.begin() + std::ptrdiff_t(i));
            return handle;
        }
        return 0;
    }

    void DropOldest()
    {
        glDeleteTextures(1, &kept.front().handle);
        bytes -= kept.front().bytes;
        kept.erase(kept.begin());
    }

    void DropAll()
    {
        while (!kept.empty()) DropOldest();
    }
};

void CheckBitmap(const Bitmap& bitmap, const std::string& name)
{
    if (bitmap.Empty() || bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height) * 4)
        Throw(ErrorKind::Argument, "Texture", fmt::format("'{}': the bitmap has no pixels or the wrong size", name));
}

void CheckBitmap(const AlphaBitmap& bitmap, const std::string& name)
{
    if (bitmap.Empty() || bitmap.alpha.size() != size_t(bitmap.width) * size_t(bitmap.height))
        Throw(ErrorKind::Argument, "Texture", fmt::format("'{}': the alpha has no pixels or the wrong size", name));
}

// The one channel stands for every component, so the texture samples as premultiplied white.
void SwizzleAlpha(GLuint handle)
{
    glBindTexture(GL_TEXTURE_2D, handle);
    for (GLenum component : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
        glTexParameteri(GL_TEXTURE_2D, component, GL_RED);
}

}  // namespace

Texture::Texture(std::string name, unsigned handle) : m_handle(handle), m_name(std::move(name))
{
    m_context = SDL_GL_GetCurrentContext();
    if (!m_handle) glGenTextures(1, &m_handle);
    glBindTexture(GL_TEXTURE_2D, m_handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::lock_guard lock(g_liveLock);
    Live().insert(this);
}

Texture::~Texture()
{
    {
        std::lock_guard lock(g_liveLock);
        Live().erase(this);
    }
    if (!m_handle || !m_context || SDL_GL_GetCurrentContext() != m_context) return;
    if (m_keepsStorage && !m_alphaOnly)
        if (Keeper* keeper = Keeper::ForCurrentContext()) {
            keeper->Keep(
                {m_handle, m_width, m_height, m_levels, BytesOf(m_width, m_height, m_mipmapped, 4), Time::RealTime()});
            return;
        }
    glDeleteTextures(1, &m_handle);
}

void Texture::EndOfFrame()
{
    Keeper* keeper = Keeper::ForCurrentContext();
    if (keeper && !keeper->kept.empty() && Time::RealTime() - keeper->kept.front().keptAt >= kKeptSeconds)
        keeper->DropOldest();
}

void Texture::ReleaseKeptStorage()
{
    if (Keeper* keeper = Keeper::ForCurrentContext()) keeper->DropAll();
}

std::shared_ptr<Texture> Texture::Create(const Bitmap& bitmap, std::string name, bool mipmapped)
{
    CheckBitmap(bitmap, name);
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    t->m_mipmapped = mipmapped;
    t->Upload(bitmap);
    return t;
}

std::shared_ptr<Texture> Texture::CreateAlpha(const Bitmap& bitmap, std::string name, bool mipmapped)
{
    CheckBitmap(bitmap, name);
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    t->m_mipmapped = mipmapped;
    t->m_alphaOnly = true;
    SwizzleAlpha(t->m_handle);
    t->Upload(bitmap);
    return t;
}

std::shared_ptr<Texture> Texture::CreateAlpha(const AlphaBitmap& alpha, std::string name, bool mipmapped)
{
    CheckBitmap(alpha, name);
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    t->m_mipmapped = mipmapped;
    t->m_alphaOnly = true;
    SwizzleAlpha(t->m_handle);
    t->Upload(alpha);
    return t;
}

std::shared_ptr<Texture> Texture::CreateEmpty(int width, int height, std::string name)
{
    if (width <= 0 || height <= 0)
        Throw(ErrorKind::Argument, "Texture", fmt::format("'{}': size {}x{} is not positive", name, width, height));
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    // Zeros a band at a time: a target the size of the window costs no picture of it in memory,
    // nor the premultiplying and the search for opaque blocks of a picture known to be clear.
    constexpr size_t kBandBytes = size_t(1) << 17;
    size_t rowBytes = size_t(width) * 4;
    int bandRows = int(std::clamp<size_t>(kBandBytes / rowBytes, 1, size_t(height)));
    std::vector<uint8_t> zeros(size_t(bandRows) * rowBytes, 0);
    t->ApplyFilter();
    // Drawn into, it takes the order the driver draws into fastest; zeros are zeros in either.
    t->m_bgra = gl::PrefersBgraTargets();
    const GLenum format = t->m_bgra ? gl::kBgra : GL_RGBA;
    {
        FillGlTimer timer;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, t->m_bgra ? GLint(gl::kBgra) : GL_RGBA8, width, height, 0, format,
                     GL_UNSIGNED_BYTE, nullptr);
        for (int y = 0; y < height; y += bandRows)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, std::min(bandRows, height - y), format, GL_UNSIGNED_BYTE,
                            zeros.data());
    }
    gl::Check("Texture::CreateEmpty");
    t->m_levels = 1;
    t->Uploaded(width, height);
    return t;
}

TextureOpacity::TextureOpacity(int width, int height) : m_width(width), m_height(height)
{
    // A few hundred blocks a side at most: the summary stays small beside the texture.
    m_block = std::max(width, height) <= 1024 ? 4 : std::max(width, height) <= 2048 ? 8 : 16;
    m_columns = (width + m_block - 1) / m_block;
    m_rows = (height + m_block - 1) / m_block;
    m_opaque.assign(size_t(m_columns) * size_t(m_rows), 1);
}

void TextureOpacity::AddRows(int y, int count, const uint8_t* alpha, size_t step, size_t stride)
{
    for (int row = 0; row < count; ++row) {
        uint8_t* blocks = m_opaque.data() + size_t((y + row) / m_block) * size_t(m_columns);
        const uint8_t* a = alpha + size_t(row) * stride;
        for (int x = 0; x < m_width; x += m_block) {
            uint8_t& block = blocks[x / m_block];
            if (!block) continue;
            int end = std::min(m_width, x + m_block);
            for (int i = x; i < end; ++i)
                if (a[size_t(i) * step] != 255) {
                    block = 0;
                    break;
                }
        }
    }
}

std::shared_ptr<const TextureOpacity> TextureOpacity::Finish(TextureOpacity opacity)
{
    if (std::find(opacity.m_opaque.begin(), opacity.m_opaque.end(), uint8_t(1)) == opacity.m_opaque.end())
        return nullptr;
    size_t w = size_t(opacity.m_columns) + 1;
    std::vector<uint32_t> sums(w * (size_t(opacity.m_rows) + 1), 0);
    for (int r = 0; r < opacity.m_rows; ++r)
        for (int c = 0; c < opacity.m_columns; ++c)
            sums[size_t(r + 1) * w + size_t(c + 1)] =
                opacity.m_opaque[size_t(r) * size_t(opacity.m_columns) + size_t(c)] +
                sums[size_t(r) * w + size_t(c + 1)] + sums[size_t(r + 1) * w + size_t(c)] -
                sums[size_t(r) * w + size_t(c)];
    if (sums.back() <= std::numeric_limits<uint16_t>::max())
        opacity.m_shortSums.assign(sums.begin(), sums.end());
    else
        opacity.m_sums = std::move(sums);
    opacity.m_opaque = {};
    return std::make_shared<const TextureOpacity>(std::move(opacity));
}

int64_t TextureOpacity::SumAt(int row, int column) const
{
    size_t at = size_t(row) * (size_t(m_columns) + 1) + size_t(column);
    return m_shortSums.empty() ? int64_t(m_sums[at]) : int64_t(m_shortSums[at]);
}

bool TextureOpacity::Opaque(float x0, float y0, float x1, float y1) const
{
    // Past the edges a texture reads its edge's texels.
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, float(m_width) - 1);
    y1 = std::min(y1, float(m_height) - 1);
    if (!(x0 <= x1 && y0 <= y1)) return false;
    int c0 = int(std::floor(x0)) / m_block, r0 = int(std::floor(y0)) / m_block;
    int c1 = std::min(m_columns - 1, int(std::ceil(x1)) / m_block);
    int r1 = std::min(m_rows - 1, int(std::ceil(y1)) / m_block);
    int64_t opaque = SumAt(r1 + 1, c1 + 1) - SumAt(r0, c1 + 1) - SumAt(r1 + 1, c0) + SumAt(r0, c0);
    return opaque == int64_t(c1 - c0 + 1) * (r1 - r0 + 1);
}

size_t TextureImage::Bytes() const
{
    size_t bytes = 0;
    for (auto& level : levels) bytes += level.size();
    return bytes;
}

TextureImage Texture::Prepare(Bitmap bitmap, bool mipmapped)
{
    CheckBitmap(bitmap, "Texture::Prepare");
    TextureImage image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    TextureOpacity opacity(bitmap.width, bitmap.height);
    opacity.AddRows(0, bitmap.height, bitmap.pixels.data() + 3, 4, size_t(bitmap.width) * 4);
    image.opacity = TextureOpacity::Finish(std::move(opacity));
    Premultiply(bitmap.pixels.data(), bitmap.pixels.data(), bitmap.pixels.size() / 4);
    image.levels.push_back(std::move(bitmap.pixels));
    int w = image.width, h = image.height;
    while (mipmapped && (w > 1 || h > 1)) {
        int nw = 0, nh = 0;
        auto next = HalfSize(image.levels.back(), w, h, nw, nh);
        image.levels.push_back(std::move(next));
        w = nw;
        h = nh;
    }
    return image;
}

std::shared_ptr<Texture> Texture::Create(const TextureImage& image, std::string name)
{
    if (image.width <= 0 || image.height <= 0 || image.levels.empty() ||
        image.levels[0].size() != size_t(image.width) * size_t(image.height) * 4)
        Throw(ErrorKind::Argument, "Texture",
              fmt::format("'{}': the prepared image has no pixels or the wrong size", name));
    // Its smaller copies are all there or none is: a texture that lacks one draws black where it
    // is shown small, and one of the wrong size would be read past its end.
    int levels = int(image.levels.size());
    bool whole = levels == 1 || levels == ChainLength(image.width, image.height);
    for (int level = 1, w = image.width, h = image.height; whole && level < levels; ++level) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        whole = image.levels[size_t(level)].size() == size_t(w) * size_t(h) * 4;
    }
    if (!whole)
        Throw(ErrorKind::Argument, "Texture",
              fmt::format("'{}': the prepared image's {} smaller copies are not those of a {}x{} picture", name,
                          levels - 1, image.width, image.height));
    Keeper* keeper = Keeper::ForCurrentContext();
    GLuint kept = keeper ? keeper->Take(image.width, image.height, levels) : 0;
    std::shared_ptr<Texture> t(new Texture(std::move(name), kept));
    t->m_mipmapped = levels > 1;
    t->Upload(image, kept != 0);
    t->m_keepsStorage = true;
    return t;
}

std::shared_ptr<Texture> Texture::Stream(int width, int height, int levels, const LevelRows& rows, std::string name)
{
    if (width <= 0 || height <= 0 || (levels != 1 && levels != ChainLength(width, height)))
        Throw(ErrorKind::Argument, "Texture",
              fmt::format("'{}': {}x{} in {} levels is no picture", name, width, height, levels));
    // An eighth of a megabyte a band: the rows written stay in the processor's cache while their
    // opacity is read and the driver copies them, and the band stays below the allocator's large
    // blocks (see `Memory::ReturnLargeBlocks`), whose pages would be new at every picture.
    constexpr size_t kBandBytes = size_t(1) << 17;
    Keeper* keeper = Keeper::ForCurrentContext();
    GLuint kept = keeper ? keeper->Take(width, height, levels) : 0;
    std::shared_ptr<Texture> t(new Texture(std::move(name), kept));
    t->m_mipmapped = levels > 1;
    t->ApplyFilter();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TextureOpacity opacity(width, height);
    std::vector<uint8_t> band;
    for (int level = 0, w = width, h = height; level < levels;
         ++level, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        size_t rowBytes = size_t(w) * 4;
        int bandRows = int(std::clamp<size_t>(kBandBytes / rowBytes, 1, size_t(h)));
        if (!kept) {
            FillGlTimer timer;
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        for (int y = 0; y < h; y += bandRows) {
            int count = std::min(bandRows, h - y);
            band.resize(size_t(count) * rowBytes);
            rows(level, y, band);
            if (level == 0) opacity.AddRows(y, count, band.data() + 3, 4, rowBytes);
            FillGlTimer timer;
            glBindTexture(GL_TEXTURE_2D, t->m_handle);
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, y, w, count, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        }
    }
    gl::Check("Texture::Stream");
    t->m_levels = levels;
    t->m_opacity = TextureOpacity::Finish(std::move(opacity));
    t->Uploaded(width, height);
    t->m_keepsStorage = true;
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) { return Create(LoadImage(path), path); }

namespace {

// Leaves out the full size while the next smaller copy is at least `largest` pixels a side and
// exactly half of it: drawn at most that large, the picture reads two texels a pixel or more, so
// its full size is never sampled, and the chain from the next copy on, kept as it is and exactly
// half the size, gives every pixel the whole chain gave.
void LeaveOutLarger(TextureImage& image, int largest)
{
    bool changed = false;
    while (image.levels.size() > 1 && image.width % 2 == 0 && image.height % 2 == 0 &&
           std::max(image.width, image.height) / 2 >= largest) {
        image.levels.erase(image.levels.begin());
        image.width /= 2;
        image.height /= 2;
        ++image.leftOut;
        changed = true;
    }
    if (!changed) return;
    TextureOpacity opacity(image.width, image.height);
    opacity.AddRows(0, image.height, image.levels[0].data() + 3, 4, size_t(image.width) * 4);
    image.opacity = TextureOpacity::Finish(std::move(opacity));
}

// On a pool thread, as background work: `decode`, then the pixels made ready for the GPU; back
// on the main thread, the upload waits for its turn.
Task<std::shared_ptr<Texture>> DecodeAndUpload(std::function<Bitmap()> decode, std::string name, DecodeOptions options)
{
    options.token.ThrowIfCancelled();
    co_await ToPoolThread(PoolLane::Background);
    std::optional<TextureImage> image;
    std::exception_ptr error;
    try {
        // A picture given up on while it waited for a thread is not decoded at all, nor one
        // still waiting as the application ends.
        options.token.ThrowIfCancelled();
        if (PoolWorkEnding()) Throw(ErrorKind::Cancelled, "Texture", "the application ends");
        image = Texture::Prepare(decode());
        if (options.largest > 0) LeaveOutLarger(*image, options.largest);
    } catch (...) {
        error = std::current_exception();
    }
    decode = nullptr;  // the encoded bytes go here, off the main thread
    co_await ToMainThread();
    if (error) std::rethrow_exception(error);
    co_await TextureUploads::Main().Turn(image->Bytes(), options.distance, options.token);
    co_return Texture::Create(*image, std::move(name));
}

}  // namespace

Task<std::shared_ptr<Texture>> Texture::LoadAsync(std::string path, DecodeOptions options)
{
    co_return co_await DecodeAndUpload([path] { return LoadImage(path); }, path, std::move(options));
}

Task<std::shared_ptr<Texture>> Texture::DecodeAsync(std::vector<uint8_t> bytes, std::string name, DecodeOptions options)
{
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    co_return co_await DecodeAndUpload([shared, name] { return DecodeImage(*shared, name); }, name, std::move(options));
}

void Texture::Upload(const Bitmap& bitmap)
{
    // A band of rows at a time, so a large image never needs a second whole copy in memory.
    constexpr int kBandRows = 64;
    size_t rowBytes = size_t(bitmap.width) * 4;
    Upload(bitmap.width, bitmap.height, kBandRows, [&](int y, int count) {
        return std::span(bitmap.pixels).subspan(size_t(y) * rowBytes, size_t(count) * rowBytes);
    });
}

void Texture::Upload(int width, int height, int bandRows,
                     const std::function<std::span<const uint8_t>(int y, int count)>& rows)
{
    m_bgra = false;
    ApplyFilter();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = m_alphaOnly ? GL_RED : GL_RGBA;
    {
        FillGlTimer timer;
        glTexImage2D(GL_TEXTURE_2D, 0, m_alphaOnly ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    std::vector<uint8_t> band;
    TextureOpacity opacity(width, height);
    for (int y = 0; y < height; y += bandRows) {
        int count = std::min(bandRows, height - y);
        std::span<const uint8_t> pixels = rows(y, count);
        opacity.AddRows(y, count, pixels.data() + 3, 4, size_t(width) * 4);
        if (m_alphaOnly)
            AlphaOf(pixels, band);
        else
            Premultiply(pixels, band);
        FillGlTimer timer;
        glBindTexture(GL_TEXTURE_2D, m_handle);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, count, format, GL_UNSIGNED_BYTE, band.data());
    }
    if (m_mipmapped) {
        FillGlTimer timer;
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    gl::Check("Texture::Upload");
    m_levels = m_mipmapped ? ChainLength(width, height) : 1;
    m_opacity = TextureOpacity::Finish(std::move(opacity));
    Uploaded(width, height);
}

namespace {

// Rows of a painted image at a time: a few MB for an atlas's width.
constexpr int kPaintRows = 256;

void CheckPaintSize(int width, int height, const std::string& name)
{
    if (width <= 0 || height <= 0)
        Throw(ErrorKind::Argument, "Texture", fmt::format("'{}': size {}x{} is not positive", name, width, height));
}

}  // namespace

std::shared_ptr<Texture> Texture::Paint(int width, int height, const PaintBand& paint, std::string name, bool mipmapped)
{
    CheckPaintSize(width, height, name);
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    t->m_mipmapped = mipmapped;
    t->UploadPainted(width, height, paint);
    return t;
}

void Texture::Repaint(int width, int height, const PaintBand& paint)
{
    CheckPaintSize(width, height, m_name);
    UploadPainted(width, height, paint);
    ++g_changes;
}

void Texture::UploadPainted(int width, int height, const PaintBand& paint)
{
    Bitmap band;
    Upload(width, height, kPaintRows, [&](int y, int count) {
        if (band.width != width || band.height != count)
            band = Bitmap(width, count);
        else
            std::fill(band.pixels.begin(), band.pixels.end(), uint8_t(0));
        paint(band, y);
        if (band.width != width || band.height != count)
            Throw(ErrorKind::Argument, "Texture::Repaint", fmt::format("'{}': a band changed its size", m_name));
        return std::span<const uint8_t>(band.pixels);
    });
}

void Texture::Upload(const AlphaBitmap& alpha)
{
    m_bgra = false;
    ApplyFilter();
    FillGlTimer timer;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, alpha.width, alpha.height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.alpha.data());
    if (m_mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    gl::Check("Texture::Upload");
    m_levels = m_mipmapped ? ChainLength(alpha.width, alpha.height) : 1;
    TextureOpacity opacity(alpha.width, alpha.height);
    opacity.AddRows(0, alpha.height, alpha.alpha.data(), 1, size_t(alpha.width));
    m_opacity = TextureOpacity::Finish(std::move(opacity));
    Uploaded(alpha.width, alpha.height);
}

void Texture::Upload(const TextureImage& image, bool reuse)
{
    m_bgra = false;
    ApplyFilter();
    FillGlTimer timer;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = image.width, h = image.height;
    // Every level is filled, so kept storage shows nothing of the picture it held before.
    for (size_t level = 0; level < image.levels.size(); ++level) {
        if (reuse)
            glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            image.levels[level].data());
        else
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.levels[level].data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    gl::Check("Texture::Upload");
    m_levels = int(image.levels.size());
    m_opacity = image.opacity;
    Uploaded(image.width, image.height);
    m_leftOut = image.leftOut;
}

void Texture::Uploaded(int width, int height)
{
    m_width = width;
    m_height = height;
    m_leftOut = 0;
    m_version = ++g_versions;
}

void Texture::Overwrite(const Bitmap& bitmap)
{
    CheckBitmap(bitmap, m_name);
    Upload(bitmap);
    ++g_changes;
}

void Texture::Overwrite(const AlphaBitmap& alpha)
{
    CheckBitmap(alpha, m_name);
    if (!m_alphaOnly)
        Throw(ErrorKind::Argument, "Texture::Overwrite", fmt::format("'{}' keeps four channels, not one", m_name));
    Upload(alpha);
    ++g_changes;
}

void Texture::Update(int x, int y, const Bitmap& bitmap)
{
    CheckBitmap(bitmap, m_name);
    CheckPart(x, y, bitmap.width, bitmap.height);
    std::vector<uint8_t> pixels;
    if (m_alphaOnly)
        AlphaOf(bitmap.pixels, pixels);
    else
        pixels = Premultiplied(bitmap);
    UpdatePart(x, y, bitmap.width, bitmap.height, pixels.data());
}

void Texture::Update(int x, int y, const AlphaBitmap& alpha)
{
    CheckBitmap(alpha, m_name);
    if (!m_alphaOnly)
        Throw(ErrorKind::Argument, "Texture::Update", fmt::format("'{}' keeps four channels, not one", m_name));
    CheckPart(x, y, alpha.width, alpha.height);
    UpdatePart(x, y, alpha.width, alpha.height, alpha.alpha.data());
}

void Texture::CheckPart(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > m_width || y + height > m_height)
        Throw(ErrorKind::Argument, "Texture::Update",
              fmt::format("'{}': {}x{} at {},{} lies outside {}x{}", m_name, width, height, x, y, m_width, m_height));
}

void Texture::UpdatePart(int x, int y, int width, int height, const uint8_t* pixels)
{
    // A surface kept blue first takes its part in that order.
    std::vector<uint8_t> swapped;
    if (m_bgra) {
        swapped.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < swapped.size(); i += 4) std::swap(swapped[i], swapped[i + 2]);
        pixels = swapped.data();
    }
    {
        FillGlTimer timer;
        glBindTexture(GL_TEXTURE_2D, m_handle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height,
                        m_alphaOnly ? GL_RED
                        : m_bgra    ? gl::kBgra
                                    : GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels);
        if (m_mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    }
    gl::Check("Texture::Update");
    // A part replaced: where it is opaque is no longer known.
    m_opacity.reset();
    m_version = ++g_versions;
    ++g_changes;
}

bool Texture::Opaque(const UvRect& uv, float texelsPerPixel) const
{
    if (!m_opacity) return false;
    // Linear filtering reads a texel beyond the edge; a smaller copy, texels as far as it spans.
    float margin = 1;
    if (m_levels > 1) margin += 2 * std::exp2(std::ceil(std::log2(std::max(texelsPerPixel, 1.0f))));
    float x0 = std::min(uv.u0, uv.u1) * float(m_width), x1 = std::max(uv.u0, uv.u1) * float(m_width);
    float y0 = std::min(uv.v0, uv.v1) * float(m_height), y1 = std::max(uv.v0, uv.v1) * float(m_height);
    return m_opacity->Opaque(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
}

Bitmap Texture::ReadPixels() const { return ReadPixels(0, m_height); }

Bitmap Texture::ReadPixels(int y, int count) const
{
    if (y < 0 || count < 0 || y + count > m_height)
        Throw(ErrorKind::Argument, "Texture::ReadPixels",
              fmt::format("'{}': rows {} to {} lie outside its {}", m_name, y, y + count, m_height));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_handle, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer);
        Throw(ErrorKind::Render, "Texture::ReadPixels",
              fmt::format("'{}' cannot be read back (0x{:04x})", m_name, status));
    }
    Bitmap out = gl::ReadFramebuffer(framebuffer, y, m_width, count);
    glDeleteFramebuffers(1, &framebuffer);
    // The framebuffer shows the one channel as red: read back as the texture draws, white.
    if (m_alphaOnly)
        for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
            uint8_t a = out.pixels[i];
            uint8_t white = a ? 255 : 0;
            out.pixels[i] = out.pixels[i + 1] = out.pixels[i + 2] = white;
            out.pixels[i + 3] = a;
        }
    return out;
}

AlphaBitmap Texture::ReadAlpha() const
{
    // A band of rows at a time: the four channels of a large sheet's every row would be four
    // times the alpha in memory beside it, at the moment a level's start holds the most.
    constexpr int64_t kBandBytes = int64_t(1) << 20;
    AlphaBitmap out(m_width, m_height);
    if (out.Empty()) return out;
    const int bandRows = int(std::clamp<int64_t>(kBandBytes / (int64_t(std::max(m_width, 1)) * 4), 1, m_height));
    std::vector<uint8_t> alpha;
    for (int y = 0; y < m_height; y += bandRows) {
        int count = std::min(bandRows, m_height - y);
        AlphaOf(ReadPixels(y, count).pixels, alpha);
        std::copy(alpha.begin(), alpha.end(), out.alpha.begin() + ptrdiff_t(y) * m_width);
    }
    return out;
}

void Texture::SetFilter(TextureFilter filter)
{
    m_filter = filter;
    ApplyFilter();
}

void Texture::ApplyFilter()
{
    bool nearest = m_filter == TextureFilter::Nearest;
    GLint minify = nearest ? (m_mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                           : (m_mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, m_handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
}

uint64_t Texture::ChangeCount() { return g_changes.load(); }

double Texture::FillGlMs() { return double(g_fillGlNs.load()) / 1e6; }

std::vector<TextureCount> LiveTextures()
{
    std::vector<TextureCount> out;
    {
        std::lock_guard lock(g_liveLock);
        for (const Texture* t : Live())
            out.push_back({t->Name(), t->Width(), t->Height(), t->Mipmapped(), t->AlphaOnly(),
                           BytesOf(t->Width(), t->Height(), t->Mipmapped(), t->AlphaOnly() ? 1 : 4)});
    }
    std::sort(out.begin(), out.end(), [](const TextureCount& a, const TextureCount& b) { return a.bytes > b.bytes; });
    return out;
}

int64_t LiveTextureBytes()
{
    int64_t bytes = 0;
    for (const TextureCount& t : LiveTextures()) bytes += t.bytes;
    return bytes;
}

}  // namespace tess
