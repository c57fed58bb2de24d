#include "engine/render/Bitmap.h"

#include "engine/core/Error.h"

#include <SDL.h>
#include <SDL_image.h>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

namespace tess {

namespace {

// A JPEG photograph's rows decoded straight into the bitmap's four channels: the general decoder
// makes a surface of three channels first and converts it, a second copy of a picture of a few
// megabytes touched and let go at every decode. The same decoder and settings, so the same
// pixels. False, with `out` as it was, for what it does not take (CMYK, a damaged file): the
// general decoder then reads it, or says why it cannot. The decoder's state goes with the reader,
// however the decode ends: a failure it reports, or a bitmap too large to allocate.
struct JpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};

    JpegReader()
    {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = Fail;
        errors.output_message = Quiet;
        info.client_data = this;
    }
    // Nothing to let go where it was never made: the state is all zeros until then.
    ~JpegReader() { jpeg_destroy_decompress(&info); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    static void Fail(j_common_ptr info)
    {
        auto* self = reinterpret_cast<JpegReader*>(info->client_data);
        std::longjmp(self->failed, 1);
    }
    static void Quiet(j_common_ptr) {}  // warnings on a damaged file: the picture is read as it is

    // Called once, between setjmp and a jump back to it; what it fills lives outside its frame.
    bool Read(std::span<const uint8_t> bytes, Bitmap& out)
    {
        if (setjmp(failed)) return false;
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
        info.out_color_space = JCS_EXT_RGBA;
        info.quantize_colors = FALSE;
        jpeg_start_decompress(&info);
        out = Bitmap(int(info.output_width), int(info.output_height));
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.pixels.data() + size_t(info.output_scanline) * size_t(out.width) * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        return true;
    }
};

bool IsJpeg(std::span<const uint8_t> bytes)
{
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, Bitmap& out)
{
    auto reader = std::make_unique<JpegReader>();
    Bitmap decoded;
    bool read = reader->Read(bytes, decoded);
    if (read) out = std::move(decoded);
    return read;
}

}  // namespace

Bitmap DecodeImage(std::span<const uint8_t> bytes, const std::string& name)
{
    if (bytes.empty()) Throw(ErrorKind::Format, "DecodeImage", fmt::format("'{}' is empty, not an image", name));
    if (Bitmap jpeg; IsJpeg(bytes) && DecodeJpeg(bytes, jpeg)) return jpeg;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded)
        Throw(ErrorKind::Format, "DecodeImage", fmt::format("'{}' is no image we can read: {}", name, IMG_GetError()));
    // Pixels of their own channels go straight into the bitmap (a photograph's rows, RGB): one
    // copy of the picture fewer, made and touched on every decode. A palette or a colour key
    // (transparent pixels of a palette picture) takes the surface conversion, which reads them.
    if (!SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && !SDL_HasColorKey(decoded)) {
        Bitmap out(decoded->w, decoded->h);
        SDL_LockSurface(decoded);
        int converted = SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels,
                                          decoded->pitch, SDL_PIXELFORMAT_ABGR8888, out.pixels.data(), decoded->w * 4);
        SDL_UnlockSurface(decoded);
        SDL_FreeSurface(decoded);
        if (converted != 0)
            Throw(ErrorKind::Format, "DecodeImage",
                  fmt::format("'{}' could not be converted: {}", name, SDL_GetError()));
        return out;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(decoded);
    if (!rgba)
        Throw(ErrorKind::Format, "DecodeImage", fmt::format("'{}' could not be converted: {}", name, SDL_GetError()));
    Bitmap out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

Bitmap LoadImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Throw(ErrorKind::FileNotFound, "LoadImage", fmt::format("Could not find image '{}'", path));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Throw(ErrorKind::IO, "LoadImage", fmt::format("Could not read image '{}'", path));
    return DecodeImage(bytes, path);
}

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], std::span<const uint8_t> data)
{
    PutU32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    PutU32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Bitmap& bitmap)
{
    if (bitmap.Empty()) Throw(ErrorKind::Argument, "EncodePng", "an empty bitmap has no PNG form");
    // Filter type 0 (none) for every row.
    size_t row = size_t(bitmap.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), bitmap.At(0, y), bitmap.At(0, y) + row);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        Throw(ErrorKind::IO, "EncodePng", "compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(bitmap.width));
    PutU32(header, uint32_t(bitmap.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

void SavePng(const Bitmap& bitmap, const std::string& path)
{
    std::vector<uint8_t> bytes = EncodePng(bitmap);
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) Throw(ErrorKind::IO, "SavePng", fmt::format("Could not write '{}'", path));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        Throw(ErrorKind::IO, "SavePng", fmt::format("Could not write '{}'", path));
    }
}

}  // namespace tess
