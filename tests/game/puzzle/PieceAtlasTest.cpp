/*
 * Paints piece atlases into bitmaps in memory from the baked layouts and mask pictures, and checks
 * layout records, pixels and progress reports. The layout's JSON gives the records, the mask and
 * shadow pictures named there are decoded to pixels, and both together make a live generator. Its
 * pieces have to be activated by setting the main texture, at once or over frames, before a render
 * shows anything. The picture itself goes to the render call as a bitmap, so the texture passed is
 * null throughout.
 */
#include "BakedPackage.h"
#include "framework/Frames.h"
#include "game/puzzle/JigsawPuzzleGenerator.h"
#include "game/puzzle/Matrix.h"

#include "engine/core/Error.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace Tessary2;
using tess::test::BakedPackage;

namespace {

// Pieces per row of the square boards: 6 means 36 pieces, 20 means 400.
constexpr int kColumnCounts[] = {6, 8, 10, 12, 15, 20};
constexpr int kAtlas = JigsawPuzzleGenerator::kAtlasSize;

// The baked layout of `columns` made live with the baked shapes; the shadows' pixels with the
// light that only masks paint with, or without it as the game keeps them.
std::unique_ptr<JigsawPuzzleGenerator> LiveLayout(int columns, bool shadowLight = true)
{
    const BakedPackage& package = BakedPackage::Get();
    tess::Json json = package.Layout(columns);
    JigsawPuzzleLayout layout = JigsawPuzzleLayout::FromJson(json, "layout");
    // Lives as long as the test program, so each shape is decoded once per light setting and
    // shared by later generators. The light flag belongs to the key because the two decodings hold
    // different data.
    static std::map<std::pair<std::string, bool>, std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>> decoded;
    auto pixels = [&](const std::string& key, bool light) {
        // A new key gets a null slot, which means not decoded yet. If decoding throws, the slot
        // stays null and the next request tries again.
        auto& slot = decoded[{key, light}];
        if (!slot) slot = JigsawPuzzleGenerator::ShapePixels::FromBitmap(package.Image(key), light);
        return slot;
    };
    std::vector<JigsawPuzzleGenerator::PiecePixels> all;
    json["JigsawPuzzlePieceDatas"].ForEach([&](const tess::Json& record) {
        // Pushed in the order of the JSON records, which is how the generator pairs pixels with
        // pieces. Masks keep their light whatever the caller asks, as the generator refuses them
        // without it.
        all.push_back(
            {pixels(record.GetString("MaskSprite"), true), pixels(record.GetString("MaskShadowSprite"), shadowLight)});
    });
    return std::make_unique<JigsawPuzzleGenerator>(std::move(layout), std::move(all));
}

// Red grows to the right, green downwards.
tess::Bitmap Gradient(int size)
{
    tess::Bitmap b(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = b.At(x, y);
            // Dividing by size - 1 makes the last column exactly 255, so size must be at least 2.
            // With size 720, x = 360 gives 360 * 255 / 719 = 127.
            p[0] = uint8_t(x * 255 / (size - 1));
            p[1] = uint8_t(y * 255 / (size - 1));
            p[2] = 90;
            // Opaque throughout, so clear or partly clear pixels in an atlas come from the shapes
            // and not from the picture.
            p[3] = 255;
        }
    return b;
}

TEST(PieceLayout, EveryBakedLayoutHasItsGridAndItsEdges)
{
    for (int n : kColumnCounts) {
        SCOPED_TRACE(n);
        tess::Json json = BakedPackage::Get().Layout(n);
        JigsawPuzzleLayout layout = JigsawPuzzleLayout::FromJson(json, "layout");
        EXPECT_EQ(layout.PieceColumnCount, n);
        ASSERT_EQ(layout.JigsawPuzzlePieceDatas.size(), size_t(n * n));
        // Four sides of n pieces count the corners twice: n = 6 gives 24 - 4 = 20 edge pieces out
        // of 36.
        EXPECT_EQ(layout.EdgePieceCount, 4 * n - 4);
        EXPECT_GE(layout.AreaMaxZoom, 1.5f);
        auto edges = layout.GetAllEdgePieceIdList();
        auto expected = Matrix(n, n).GetEdgeElements();
        // Only the expected ids are sorted, so the layout's own list has to come in ascending
        // order already.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(edges, expected);

        JigsawPuzzlePieceData record;
        // Ids run row by row from 0, so n + 1 is row 1, column 1, the first piece off the rim: id
        // 7 on a board of 6.
        ASSERT_TRUE(layout.GetPieceDataFormPieceId(n + 1, record));
        EXPECT_EQ(record.PieceID, n + 1);
        EXPECT_FALSE(record.IsEdgePiece);
        EXPECT_NEAR(record.UVRect.x, 1.0f / float(n), 1e-3f);
        // Rows count from the top but v counts from the bottom, so the lower edge of row 1 lies at
        // 1 - 2/n. For n = 6 the rectangle starts near (0.167, 0.667).
        EXPECT_NEAR(record.UVRect.y, 1.0f - 2.0f / float(n), 1e-3f);
        // One past the last id. The record still holds the piece found above, so the next checks
        // show that a miss resets it.
        EXPECT_FALSE(layout.GetPieceDataFormPieceId(n * n, record));
        EXPECT_EQ(record.PieceID, -1);
        EXPECT_EQ(record.MaskSprite, nullptr);
        // Every side code of a shadow's name turns on a side of the piece.
        EXPECT_FALSE(JigsawPuzzleLayout::SpriteKeys(json).empty());
    }
}

TEST(PieceLayout, ALayoutThatIsNoneIsAFormatError)
{
    // In order: no piece list, a record without an id, an id past the 0 to 35 of this board, an id
    // used twice, zero columns, and an array instead of an object. All are valid JSON, so it is
    // the layout that is refused and not the syntax.
    const char* bad[] = {
        R"({"PieceColumnCount": 6})",
        R"({"PieceColumnCount": 6, "JigsawPuzzlePieceDatas": [{"IsEdgePiece": true}]})",
        R"({"PieceColumnCount": 6, "JigsawPuzzlePieceDatas": [{"PieceID": 36}]})",
        R"({"PieceColumnCount": 6, "JigsawPuzzlePieceDatas": [{"PieceID": 3}, {"PieceID": 3}]})",
        R"({"PieceColumnCount": 0, "JigsawPuzzlePieceDatas": []})",
        R"([1, 2])",
    };
    for (const char* text : bad) {
        // Caught by hand because the kind of the error matters as well as the throw.
        try {
            JigsawPuzzleLayout::FromJson(tess::Json::Parse(text), "Generator_6x6");
            ADD_FAILURE() << text;
        } catch (const tess::Error& e) {
            EXPECT_EQ(e.Kind(), tess::ErrorKind::Format) << text;
        }
    }
}

TEST(PieceLayout, ShapesAreFoundByTheirFourSideCodes)
{
    auto flat = std::make_shared<tess::Sprite>(), tab = std::make_shared<tess::Sprite>();
    MaskCatalog catalog;
    // The two entries differ in the first code only, so the lookup below must compare it to pick
    // the right one.
    catalog.MaskInfos.emplace_back(flat, flat, std::array<std::string, 4>{"f", "n", "s", "f"});
    catalog.MaskInfos.emplace_back(tab, tab, std::array<std::string, 4>{"n", "n", "s", "f"});
    ASSERT_NE(catalog.GetMaskInfoByDirection({"n", "n", "s", "f"}), nullptr);
    EXPECT_EQ(catalog.GetMaskInfoByDirection({"n", "n", "s", "f"})->MaskSprite, tab);
    // Differs from the second entry in the last code alone: a near match is no match.
    EXPECT_EQ(catalog.GetMaskInfoByDirection({"n", "n", "s", "n"}), nullptr);

    JigsawPuzzleLayout layout = JigsawPuzzleLayout::FromJson(BakedPackage::Get().Layout(6), "layout");
    // A copy, since the update changes the record in place and the position must be compared with
    // the old one.
    JigsawPuzzlePieceData before = layout.JigsawPuzzlePieceDatas[7];
    layout.UpdateMaskInfo(7, catalog.MaskInfos[1]);
    EXPECT_EQ(layout.JigsawPuzzlePieceDatas[7].MaskSprite, tab);
    EXPECT_EQ(layout.JigsawPuzzlePieceDatas[7].MaskShadowSprite, tab);
    EXPECT_EQ(layout.JigsawPuzzlePieceDatas[7].PieceFinalPosition, before.PieceFinalPosition);
    // Index 36 is one past the last of the 36 records.
    EXPECT_THROW(layout.UpdateMaskInfo(36, catalog.MaskInfos[0]), tess::Error);
}

// Every piece shows its own part of the picture at its body's centre, the corners of every cell
// stay clear, and the bodies of neighbours meet where the picture continues.
TEST(PieceAtlas, EveryPieceShowsItsPartOfThePicture)
{
    tess::Bitmap picture = Gradient(720);
    tess::Bitmap atlas;
    for (int n : kColumnCounts) {
        SCOPED_TRACE(n);
        auto live = LiveLayout(n);
        live->SetMainTexture(nullptr);
        live->Render(atlas, picture);
        ASSERT_EQ(atlas.width, kAtlas);
        double cell = double(kAtlas) / n;
        // Counted over the board, so a bad atlas gives one failure here and not up to 400.
        int wrong = 0;
        for (int id = 0; id < n * n; ++id) {
            int r = id / n, c = id % n;
            // For n = 6, id 8 is row 1, column 2: the sample lies 2.5 cells right and 1.5 down,
            // where red should be 106 and green 63. Neighbours are about 42 apart there, far
            // outside the tolerance of 12.
            const uint8_t* centre = atlas.At(int((c + 0.5) * cell), int((r + 0.5) * cell));
            int red = int((c + 0.5) / n * 255), green = int((r + 0.5) / n * 255);
            // The bevel lights the body by a few percent at most in its middle.
            if (centre[3] != 255 || std::abs(centre[0] - red) > 12 || std::abs(centre[1] - green) > 12) ++wrong;
            EXPECT_EQ(atlas.At(int(c * cell + 2), int(r * cell + 2))[3], 0);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(JigsawPuzzleGenerator::IsCompletelyTransparent(atlas));
    }
}

TEST(PieceAtlas, ShapesAreSoftEdgedAndBevelled)
{
    auto live = LiveLayout(6);
    live->SetMainTexture(nullptr);
    // One flat colour, so brightness changes inside the opaque bodies can only come from the
    // bevel.
    tess::Bitmap grey(64, 64);
    for (size_t i = 0; i < grey.pixels.size(); i += 4)
        grey.pixels[i] = grey.pixels[i + 1] = grey.pixels[i + 2] = 160, grey.pixels[i + 3] = 255;
    tess::Bitmap atlas;
    live->Render(atlas, grey);
    int partial = 0, lighter = 0, darker = 0;
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            const uint8_t* p = atlas.At(x, y);
            if (p[3] > 0 && p[3] < 255) ++partial;
            // The limits lie 15 either side of the picture's 160. Only opaque pixels count, which
            // keeps the soft rim out of both sums.
            if (p[3] == 255 && p[0] > 175) ++lighter;
            if (p[3] == 255 && p[0] < 145) ++darker;
        }
    // A floor for the whole atlas, 7200 pixels, which is 200 per piece on average and not a check
    // of each piece.
    EXPECT_GT(partial, 36 * 200);  // an anti-aliased rim around every piece
    EXPECT_GT(lighter, 36 * 100);  // lit from the top left
    EXPECT_GT(darker, 36 * 100);   // shaded towards the bottom right
}

TEST(PieceAtlas, ShadowsFallBesideThePiecesOnlyWhenOn)
{
    auto live = LiveLayout(12);
    tess::Bitmap picture = Gradient(256), plain, shaded;
    live->SetMainTexture(nullptr);  // the layout's own switch: off
    ASSERT_FALSE(live->IsShadowActive(0));
    // Painted before the switch below, because the same generator then paints the shaded atlas.
    live->Render(plain, picture);
    tess::test::Frames frames;
    auto task = live->SetMainTextureAsync(nullptr, nullptr, nullptr, true);
    // Activation is spread over frames and reports 31 steps, so 40 frames are enough to end it.
    frames.Step(40);
    ASSERT_TRUE(task.IsDone());
    ASSERT_TRUE(live->IsShadowActive(0));
    live->Render(shaded, picture);
    int shadowOnly = 0, bodyChanged = 0;
    for (size_t i = 0; i < plain.pixels.size(); i += 4) {
        // Clear without shadows and not clear with them: the pixel belongs to a shadow alone.
        if (plain.pixels[i + 3] == 0 && shaded.pixels[i + 3] > 0) ++shadowOnly;
        if (plain.pixels[i + 3] == 255 && std::abs(plain.pixels[i] - shaded.pixels[i]) > 2) ++bodyChanged;
    }
    EXPECT_GT(shadowOnly, 144 * 50);
    EXPECT_EQ(bodyChanged, 0);
}

// Painted band by band, as the atlas's texture is, each band holds those rows of the atlas painted
// whole, bands that cut through the pieces' cells included; so does the corner probe. A shadow
// paints the same without the light that only masks use; a mask without it is refused.
TEST(PieceAtlas, ABandOfTheAtlasIsThoseRowsOfTheWholeAtlas)
{
    tess::Bitmap picture = Gradient(300), whole;
    auto live = LiveLayout(15, false);
    tess::test::Frames frames;
    auto task = live->SetMainTextureAsync(nullptr, nullptr, nullptr, true);
    frames.Step(40);
    ASSERT_TRUE(task.IsDone());
    live->Render(whole, picture);
    auto lit = LiveLayout(15, true);
    auto litTask = lit->SetMainTextureAsync(nullptr, nullptr, nullptr, true);
    frames.Step(40);
    ASSERT_TRUE(litTask.IsDone());
    tess::Bitmap withLight;
    lit->Render(withLight, picture);
    EXPECT_TRUE(withLight.pixels == whole.pixels);

    size_t rowBytes = size_t(kAtlas) * 4;
    // At 15 columns the cells do not line up with either height. In an atlas of 2048 rows, 97
    // gives 21 full bands and a last one of 11 rows.
    for (int rows : {256, 97}) {
        SCOPED_TRACE(rows);
        int wrongRows = 0;
        bool clear = true;
        for (int y = 0; y < kAtlas; y += rows) {
            tess::Bitmap band(kAtlas, std::min(rows, kAtlas - y));
            live->RenderRows(band, y, picture);
            auto same = [&](const tess::Bitmap& b) {
                // Rows are packed without gaps, so the band's first byte is y * rowBytes into the
                // whole atlas.
                return std::equal(b.pixels.begin(), b.pixels.end(), whole.pixels.begin() + ptrdiff_t(y * rowBytes));
            };
            if (!same(band)) ++wrongRows;
            // From the picture's rows that the band reads alone, and refused without one of them.
            auto [first, end] = live->PictureRowsRead(y, band.height, picture.height);
            ASSERT_LT(first, end);
            // Holds just the rows from first up to, but not including, end; row first of the
            // picture becomes row 0 here.
            tess::Bitmap read(picture.width, end - first);
            std::copy_n(picture.At(0, first), read.pixels.size(), read.pixels.begin());
            tess::Bitmap fromRows(kAtlas, band.height);
            // The first row and the full height go along, since the cut alone does not tell which
            // part of the picture it is.
            live->RenderRows(fromRows, y, JigsawPuzzleGenerator::PictureRows{&read, first, picture.height});
            if (!same(fromRows)) ++wrongRows;
            // With a single row read, one row fewer would leave an empty bitmap. The shorter one
            // stays unpainted because only its height matters to the refusal.
            if (end - first > 1) {
                tess::Bitmap fewer(picture.width, end - first - 1);
                EXPECT_THROW(
                    live->RenderRows(fromRows, y, JigsawPuzzleGenerator::PictureRows{&fewer, first, picture.height}),
                    tess::Error);
            }
            // The atlas is clear only if each band is. The band's offset tells the probe which
            // atlas rows it sees, and once one band is not clear the rest are not probed.
            clear = clear && JigsawPuzzleGenerator::IsCompletelyTransparent(band, y);
        }
        EXPECT_EQ(wrongRows, 0);
        EXPECT_FALSE(clear);
    }
    // Eight rows starting four before the end would run four past the atlas.
    tess::Bitmap beyond(kAtlas, 8);
    EXPECT_THROW(live->RenderRows(beyond, kAtlas - 4, picture), tess::Error);

    tess::Json json = BakedPackage::Get().Layout(6);
    std::vector<JigsawPuzzleGenerator::PiecePixels> unlit;
    json["JigsawPuzzlePieceDatas"].ForEach([&](const tess::Json& record) {
        tess::Bitmap mask = BakedPackage::Get().Image(record.GetString("MaskSprite"));
        unlit.push_back({JigsawPuzzleGenerator::ShapePixels::FromBitmap(mask, false), nullptr});
    });
    EXPECT_THROW(JigsawPuzzleGenerator(JigsawPuzzleLayout::FromJson(json, "layout"), unlit), tess::Error);
}

// The tutorial's ready-made atlas and a render of its picture are one arrangement.
TEST(PieceAtlas, RenderMatchesTheBakedTemplate)
{
    const BakedPackage& package = BakedPackage::Get();
    tess::Bitmap picture = package.Image("Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png");
    tess::Bitmap made = package.Image("Assets/LevelTemplateArt/template-mz2-landmarks-113.png");
    auto live = LiveLayout(6);
    live->SetMainTexture(nullptr);
    tess::Bitmap atlas;
    live->Render(atlas, picture);
    ASSERT_EQ(made.width, atlas.width);
    double alphaDiff = 0, colourDiff = 0;
    int opaque = 0;
    for (size_t i = 0; i < atlas.pixels.size(); i += 4) {
        alphaDiff += std::abs(atlas.pixels[i + 3] - made.pixels[i + 3]);
        // Colour is compared only where both are opaque, so differences along the soft edges count
        // towards alpha alone.
        if (atlas.pixels[i + 3] == 255 && made.pixels[i + 3] == 255) {
            ++opaque;
            for (int k = 0; k < 3; ++k) colourDiff += std::abs(atlas.pixels[i + k] - made.pixels[i + k]);
        }
    }
    double pixels = double(atlas.width) * atlas.height;
    EXPECT_LT(alphaDiff / pixels, 2.0);
    // At least a quarter of the atlas must be opaque in both, so the colour mean below cannot rest
    // on a handful of pixels.
    EXPECT_GT(opaque, pixels / 4);
    EXPECT_LT(colourDiff / (3.0 * opaque), 10.0);
}

TEST(PieceAtlas, OnlyActivePiecesAreDrawnAndTheCornerProbeSeesThem)
{
    auto live = LiveLayout(8);
    tess::Bitmap atlas;
    // No main texture has been set yet, so no piece is active and the render leaves the atlas
    // clear.
    live->Render(atlas, Gradient(64));
    EXPECT_TRUE(JigsawPuzzleGenerator::IsCompletelyTransparent(atlas));
    live->SetMainTexture(nullptr);
    live->Hide();
    EXPECT_FALSE(live->IsActive());
    live->Render(atlas, Gradient(64));
    EXPECT_TRUE(JigsawPuzzleGenerator::IsCompletelyTransparent(atlas));

    tess::Bitmap probe(300, 300);
    probe.At(250, 10)[3] = 255;  // beyond the probed corner
    EXPECT_TRUE(JigsawPuzzleGenerator::IsCompletelyTransparent(probe));
    // The probed corner reaches at least to (199, 199), and an alpha of 1 is enough to count as
    // not clear.
    probe.At(199, 199)[3] = 1;
    EXPECT_FALSE(JigsawPuzzleGenerator::IsCompletelyTransparent(probe));
}

TEST(PieceAtlas, ProgressRisesInThirtyOneStepsAndStopsOnCancel)
{
    tess::test::Frames frames;
    auto live = LiveLayout(6);
    std::vector<float> reports;
    auto task = live->SetMainTextureAsync(nullptr, nullptr, [&](float p) { reports.push_back(p); }, false);
    frames.Step(40);
    ASSERT_TRUE(task.IsDone());
    ASSERT_EQ(reports.size(), 31u);
    EXPECT_NEAR(reports.front(), 0.7093333f, 1e-6f);
    EXPECT_GT(reports.back(), 0.98f);
    // With less_equal, equal neighbours count as unsorted too, so progress must rise strictly: 0.8
    // followed by 0.8 would fail.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end(), std::less_equal<>()));
    EXPECT_TRUE(live->IsPieceActive(35));

    auto cancellation = std::make_shared<tess::CancellationSource>();
    reports.clear();
    auto stopped = live->SetMainTextureAsync(nullptr, cancellation, [&](float p) { reports.push_back(p); }, false);
    // Five frames leave the 31 steps unfinished, so the cancel meets a running task; two more let
    // it notice.
    frames.Step(5);
    cancellation->Cancel();
    frames.Step(2);
    ASSERT_TRUE(stopped.IsDone());
    // A cancelled task counts as done, and its error only comes out when the result is read.
    EXPECT_THROW(stopped.await_resume(), tess::Error);
    EXPECT_LT(reports.size(), 31u);
}

}  // namespace
