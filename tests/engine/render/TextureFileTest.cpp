#include "engine/render/TextureFile.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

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
