#include "engine/render/TextureFile.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// A 5 x 3 picture of distinct, partly transparent pixels.
Bitmap Picture()
{
    Bitmap b(5, 3);
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint8_t(i * 37 + 11);
    return b;
}

TEST(TextureFile, KeepsThePixelsAsTheyWere)
{
    Bitmap picture = Picture();
    auto bytes = EncodeTextureFile(picture);
    Bitmap back = DecodeTextureFile(bytes, "picture");
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, picture.pixels);
    EXPECT_THROW(EncodeTextureFile(Bitmap()), Error) << "an empty picture has no stored form";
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
        {with(4, 2), "unknown format 2"},
        {with(8, 0), "size out of range"},
        {with(16, uint8_t(good[16] + 4)), "pixel bytes do not match"},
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
