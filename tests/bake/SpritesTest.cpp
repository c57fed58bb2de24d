/*
 * Bakes sprites from a list of SVG files and symbols and checks the errors for bad lines, the
 * atlas and its index, and the size of a rendered file. Bad lines are refused while the jobs are
 * being added; atlases exist only after Run. The packed texture must hold just what the game's own
 * preparation would make of the atlas PNG.
 */
#include "bake/Sprites.h"
#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/io/File.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::bake;

namespace {

TEST(Sprites, BadListLinesAreNamedByFileAndLine)
{
    test::TempDir dir;
    // Half as wide as it is tall, so the tests can tell which side the size in the list applies
    // to.
    WriteFileAtomic(
        dir.Path() / "art" / "coin.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 20\"><rect width=\"10\" height=\"20\"/></svg>");
    struct Case {
        std::string line, why;
    };
    std::vector<Case> cases = {
        {"common\tcoin\tart/gone.svg\t64", "no SVG file"},
        {"common\tcoin\tsymbol:no-such-symbol\t64", "no symbol"},
        {"common\tcoin\tart/coin.svg\tbig", "not a number"},
        {"common\tcoin\t../coin.svg\t64", "no SVG file"},
        {"common\tcoin", "expected folder"},
    };
    for (auto& c : cases) {
        WriteFileAtomic(dir.Path() / "sprites.tsv", "# header\n" + c.line + "\n");
        // Never run: the error has to come from adding the jobs.
        Baker baker({dir.Path(), dir.Path() / "out", {}, {}, 1, true});
        try {
            AddSpriteJobs(baker, dir.Path() / "sprites.tsv");
            ADD_FAILURE() << c.line;
        } catch (const Error& e) {
            EXPECT_EQ(e.Origin(), "sprites.tsv:2");
            EXPECT_NE(e.Message().find(c.why), std::string::npos) << e.Message();
        }
    }

    // The coin at 64 becomes 32 x 64 and the symbol at 32 becomes 32 x 32. The third sprite is in
    // a folder that gets no atlas.
    WriteFileAtomic(dir.Path() / "sprites.tsv", "common\tcoin\tart/coin.svg\t64\ncommon\tx\tsymbol:close\t32\t#FF0000\n"
                                                "backgrounds\tbg\tart/coin.svg\t64\n");
    Baker baker({dir.Path(), dir.Path() / "out", {}, {}, 1, true});
    auto keys = AddSpriteJobs(baker, dir.Path() / "sprites.tsv");
    // The keys are known before anything is baked.
    EXPECT_TRUE(keys.count("Assets/UI/UISprites/common/coin.png"));
    VersionList list = baker.Run();
    const VersionEntryView* index = list.Find("Assets/UI/Atlases/common.json");
    ASSERT_NE(index, nullptr);
    // The atlas is as wide as its sprites reach, a margin of 2 pixels around each: 32 + 32 side by
    // side, the taller 64.
    Json atlas = Json::Parse(ReadFile(dir.Path() / "out" / index->file), "common.json");
    // 70 pixels wide, and 68 high by the next line: each gap between sprites is counted once, not
    // once for each neighbour.
    EXPECT_EQ(atlas["width"].AsInt(), 2 + 32 + 2 + 32 + 2);
    EXPECT_EQ(atlas["height"].AsInt(), 2 + 64 + 2);
    // Backgrounds are shown one at a time: pictures of their own, no atlas.
    EXPECT_NE(list.Find("Assets/UI/UISprites/backgrounds/bg.png"), nullptr);
    EXPECT_EQ(list.Find("Assets/UI/Atlases/backgrounds.json"), nullptr);
    EXPECT_EQ(list.Find("Assets/UI/Atlases/backgrounds.png"), nullptr);
    EXPECT_EQ(list.Find("Assets/UI/Atlases/backgrounds.texture"), nullptr);
    auto* png = list.Find("Assets/UI/Atlases/common.png");
    auto* packed = list.Find("Assets/UI/Atlases/common.texture");
    ASSERT_TRUE(png && packed);
    // The long way round: the PNG is decoded and prepared, to be compared with the packed file,
    // which holds the prepared levels already.
    TextureImage fromPng = Texture::Prepare(LoadImage((dir.Path() / "out" / png->file).string()));
    TextureImage fromPacked =
        DecodeTextureFile(File::ReadBytes(dir.Path() / "out" / packed->file), std::string(packed->key));
    // Width and number of levels come first, so a mismatch there is reported in plain numbers.
    EXPECT_EQ(fromPacked.width, fromPng.width);
    EXPECT_EQ(fromPacked.levels.size(), fromPng.levels.size());
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print the pixel data on failure.
    EXPECT_TRUE(fromPacked.levels == fromPng.levels) << "the atlas as the game would upload its picture";
    Surface s = RenderSvgFile(dir.Path() / "art" / "coin.svg", 64);
    EXPECT_EQ(cairo_image_surface_get_width(s.get()), 32);  // the larger side is the size
    EXPECT_EQ(cairo_image_surface_get_height(s.get()), 64);
}

}  // namespace
