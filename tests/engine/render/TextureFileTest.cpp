#include "engine/render/TextureFile.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <memory>
#include <zstd.h>

using namespace tess;

namespace {

// A 5 x 3 picture of distinct, partly transparent pixels, with its smaller copies or without.
TextureImage Picture(bool mipmapped = true)
{
    Bitmap b(5, 3);
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint8_t(i * 37 + 11);
    return Texture::Prepare(b, mipmapped);
}

TEST(TextureFile, KeepsTheLevelsAsTheyWere)
{
    for (bool mipmapped : {true, false}) {
        TextureImage picture = Picture(mipmapped);
        ASSERT_EQ(picture.levels.size(), mipmapped ? 3u : 1u);  // 5 x 3, 2 x 1, 1 x 1
        TextureImage back = DecodeTextureFile(EncodeTextureFile(picture), "picture");
        EXPECT_EQ(back.width, 5);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.levels, picture.levels) << mipmapped;
    }
    TextureImage partial = Picture();
    partial.levels.pop_back();
    TextureImage shortLevel = Picture();
    shortLevel.levels[1].pop_back();
    for (const TextureImage& bad : {TextureImage{}, partial, shortLevel})
        EXPECT_THROW(EncodeTextureFile(bad), Error) << "only a picture with whole levels has a stored form";
}

// A reader keeps a megabyte of what it read at most, however large the picture: a sheet's file
// asks no window of its whole size.
TEST(TextureFile, AsksAReaderForAMegabyteAtMost)
{
    Bitmap noise(1024, 768);  // 3 MB, little of it repeating
    uint32_t seed = 1;
    for (uint8_t& v : noise.pixels) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> bytes = EncodeTextureFile(Texture::Prepare(noise, false));
    // A reader that refuses any frame needing more: the pixels after the 28 bytes of the header.
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> reader(ZSTD_createDCtx(), ZSTD_freeDCtx);
    ZSTD_DCtx_setParameter(reader.get(), ZSTD_d_windowLogMax, 20);
    std::vector<uint8_t> pixels(noise.pixels.size());
    ZSTD_outBuffer out{pixels.data(), pixels.size(), 0};
    ZSTD_inBuffer in{bytes.data() + 28, bytes.size() - 28, 0};
    size_t left = ZSTD_decompressStream(reader.get(), &out, &in);
    ASSERT_FALSE(ZSTD_isError(left)) << ZSTD_getErrorName(left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(pixels, Texture::Prepare(noise, false).levels[0]);
}

// The stored form of `image` with its pixels compressed for a reader that keeps `windowLog` bits'
// worth of what it read.
std::vector<uint8_t> StoredWithWindow(const TextureImage& image, int windowLog)
{
    std::vector<uint8_t> bytes = EncodeTextureFile(image);
    bytes.resize(28);  // the header alone
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> writer(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(writer.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(writer.get(), ZSTD_c_windowLog, windowLog);
    const std::vector<uint8_t>& pixels = image.levels[0];
    std::vector<uint8_t> frame(ZSTD_compressBound(pixels.size()));
    size_t size = ZSTD_compress2(writer.get(), frame.data(), frame.size(), pixels.data(), pixels.size());
    EXPECT_FALSE(ZSTD_isError(size)) << ZSTD_getErrorName(size);
    bytes.insert(bytes.end(), frame.begin(), frame.begin() + long(size));
    return bytes;
}

// A file whose frame would have its reader keep more than a megabyte (8 MB here, the whole of its
// 3 MB picture) is refused whole, as a damaged one is: the reader that serves every sheet would
// keep a window of that size for as long as the game runs.
TEST(TextureFile, RefusesAFileThatAsksAReaderForMore)
{
    Bitmap noise(1024, 768);
    uint32_t seed = 7;
    for (uint8_t& v : noise.pixels) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    TextureImage image = Texture::Prepare(noise, false);
    EXPECT_EQ(DecodeTextureFile(StoredWithWindow(image, 20), "sheet.texture").levels, image.levels);
    try {
        DecodeTextureFile(StoredWithWindow(image, 23), "sheet.texture");
        ADD_FAILURE() << "a file asking for an 8 MB window was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
        EXPECT_NE(e.Message().find("'sheet.texture'"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("more than a megabyte"), std::string::npos) << e.Message();
    }
}

TEST(TextureFile, RefusesADamagedFileWhole)
{
    const auto good = EncodeTextureFile(Picture());
    auto with = [&](size_t at, uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    auto longer = good;
    longer.push_back(0);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<Case> cases = {
        {{}, "no texture header"},
        {with(0, 'X'), "no texture header"},
        {with(4, 1), "unknown format 1"},
        {with(8, 0), "size out of range"},
        {with(16, 2), "2 levels for a picture of 5x3"},
        {with(20, uint8_t(good[20] + 4)), "pixel bytes do not match"},
        {with(good.size() - 6, uint8_t(good[good.size() - 6] ^ 0x5a)), ""},  // a pixel or the checksum
        {with(good.size() - 1, uint8_t(good.back() ^ 0x01)), ""},
        {cut(40), ""},
        {cut(good.size() - 1), ""},
        {longer, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        try {
            DecodeTextureFile(cases[i].bytes, "sheet.texture");
            ADD_FAILURE() << "case " << i << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format) << i;
            EXPECT_NE(e.Message().find("'sheet.texture'"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(cases[i].why), std::string::npos) << i << ": " << e.Message();
        }
    }
}

}  // namespace
