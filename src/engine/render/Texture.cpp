#include "engine/render/Texture.h"

#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Gl.h"
#include "engine/render/TextureCensus.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <span>
#include <unordered_set>

namespace tess {

namespace {

std::atomic<uint64_t> g_changes{0};
std::atomic<uint64_t> g_versions{0};  // every texture's versions come from here, so none repeats

// The live textures, for the census.
std::mutex g_liveLock;
std::unordered_set<const Texture*>& Live()
{
    static std::unordered_set<const Texture*> live;
    return live;
}

int64_t BytesOf(int width, int height, bool mipmapped)
{
    int64_t bytes = 0;
    for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        bytes += int64_t(w) * h * 4;
        if (!mipmapped || (w == 1 && h == 1)) break;
    }
    return bytes;
}

// The GPU keeps premultiplied colour, so filtering and off-screen passes blend correctly.
// Through raw pointers, opaque pixels copied as they are: a picture of a few million pixels goes
// through here at every decode, in every build.
void Premultiply(std::span<const uint8_t> pixels, std::vector<uint8_t>& out)
{
    out.resize(pixels.size());
    const uint8_t* from = pixels.data();
    uint8_t* to = out.data();
    for (size_t left = out.size() / 4; left > 0; --left, from += 4, to += 4) {
        unsigned a = from[3];
        if (a == 255) {
            std::memcpy(to, from, 4);
            continue;
        }
        to[0] = uint8_t((from[0] * a + 127) / 255);
        to[1] = uint8_t((from[1] * a + 127) / 255);
        to[2] = uint8_t((from[2] * a + 127) / 255);
        to[3] = uint8_t(a);
    }
}

std::vector<uint8_t> Premultiplied(const Bitmap& bitmap)
{
    std::vector<uint8_t> out;
    Premultiply(bitmap.pixels, out);
    return out;
}

void CheckBitmap(const Bitmap& bitmap, const std::string& name)
{
    if (bitmap.Empty() || bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height) * 4)
        Throw(ErrorKind::Argument, "Texture", fmt::format("'{}': the bitmap has no pixels or the wrong size", name));
}

}  // namespace

Texture::Texture(std::string name) : m_name(std::move(name))
{
    glGenTextures(1, &m_handle);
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
    if (m_handle && SDL_GL_GetCurrentContext()) glDeleteTextures(1, &m_handle);
}

std::shared_ptr<Texture> Texture::Create(const Bitmap& bitmap, std::string name, bool mipmapped)
{
    CheckBitmap(bitmap, name);
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    t->m_mipmapped = mipmapped;
    t->Upload(bitmap);
    t->ApplyFilter();
    return t;
}

std::shared_ptr<Texture> Texture::CreateEmpty(int width, int height, std::string name)
{
    if (width <= 0 || height <= 0)
        Throw(ErrorKind::Argument, "Texture", fmt::format("'{}': size {}x{} is not positive", name, width, height));
    std::shared_ptr<Texture> t(new Texture(std::move(name)));
    t->Upload(Bitmap(width, height));
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) { return Create(LoadImage(path), path); }

Task<std::shared_ptr<Texture>> Texture::LoadAsync(std::string path)
{
    co_await ToPoolThread();
    std::optional<Bitmap> bitmap;
    std::exception_ptr error;
    try {
        bitmap = LoadImage(path);
    } catch (...) {
        error = std::current_exception();
    }
    co_await ToMainThread();
    if (error) std::rethrow_exception(error);
    co_return Create(*bitmap, path);
}

Task<std::shared_ptr<Texture>> Texture::DecodeAsync(std::vector<uint8_t> bytes, std::string name)
{
    co_await ToPoolThread();
    std::optional<Bitmap> bitmap;
    std::exception_ptr error;
    try {
        bitmap = DecodeImage(bytes, name);
    } catch (...) {
        error = std::current_exception();
    }
    co_await ToMainThread();
    if (error) std::rethrow_exception(error);
    co_return Create(*bitmap, name);
}

void Texture::Upload(const Bitmap& bitmap)
{
    glBindTexture(GL_TEXTURE_2D, m_handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A band of rows at a time, so a large image never needs a second whole copy in memory.
    constexpr int kBandRows = 64;
    size_t rowBytes = size_t(bitmap.width) * 4;
    std::vector<uint8_t> band;
    for (int y = 0; y < bitmap.height; y += kBandRows) {
        int rows = std::min(kBandRows, bitmap.height - y);
        Premultiply(std::span(bitmap.pixels).subspan(size_t(y) * rowBytes, size_t(rows) * rowBytes), band);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, bitmap.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    }
    if (m_mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    gl::Check("Texture::Upload");
    m_width = bitmap.width;
    m_height = bitmap.height;
    m_version = ++g_versions;
}

void Texture::Overwrite(const Bitmap& bitmap)
{
    CheckBitmap(bitmap, m_name);
    Upload(bitmap);
    ++g_changes;
}

void Texture::Update(int x, int y, const Bitmap& bitmap)
{
    CheckBitmap(bitmap, m_name);
    if (x < 0 || y < 0 || x + bitmap.width > m_width || y + bitmap.height > m_height)
        Throw(ErrorKind::Argument, "Texture::Update",
              fmt::format("'{}': {}x{} at {},{} lies outside {}x{}", m_name, bitmap.width, bitmap.height, x, y, m_width,
                          m_height));
    std::vector<uint8_t> pixels = Premultiplied(bitmap);
    glBindTexture(GL_TEXTURE_2D, m_handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (m_mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    gl::Check("Texture::Update");
    m_version = ++g_versions;
    ++g_changes;
}

Bitmap Texture::ReadPixels() const
{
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
    Bitmap out = gl::ReadFramebuffer(framebuffer, m_width, m_height);
    glDeleteFramebuffers(1, &framebuffer);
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

std::vector<TextureCount> LiveTextures()
{
    std::vector<TextureCount> out;
    {
        std::lock_guard lock(g_liveLock);
        for (const Texture* t : Live())
            out.push_back(
                {t->Name(), t->Width(), t->Height(), t->Mipmapped(), BytesOf(t->Width(), t->Height(), t->Mipmapped())});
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
