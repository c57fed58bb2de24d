/*
 * Checks the reader of the picture list, first on small lists written to a scratch folder, then on
 * the shipped list. A malformed line must stop the reading with an error that names it, while a
 * row whose source is missing is merely dropped. The small tests pass a share folder of their own
 * to look for sources in; the last one leaves it out and decodes the real pictures, so it depends
 * on their packages being installed and on TESSARY_SOURCE_DIR.
 */
#include "bake/Pictures.h"
#include "bake/Hash.h"
#include "bake/Image.h"
#include "engine/core/Error.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::bake;
namespace fs = std::filesystem;

namespace {

const std::string Header = "# name\tpackage\tfile\tfocus\tcategory\trole\n";

TEST(PictureList, BadLinesAreNamedByFileAndLine)
{
    test::TempDir dir;
    WriteFileAtomic(dir.Path() / "share" / "a.jpg", "x");
    struct Case {
        std::string line;
        std::string why;
    };
    // Each line has a single fault. The last one is wrong only beside the good row, which shows
    // b.jpg too. Only a.jpg exists in the share folder, so the clash is found even though the
    // shared file is missing.
    std::vector<Case> cases = {
        {"animals-cat\tpkg\ta.jpg\t0.5\tAnimals", "6 tab-separated"},
        {"animals_cat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary", "\"animals_cat\""},
        {"animalscat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary", "needs a \"-\""},
        {"icon-cat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary", "icon-"},
        {"animals-cat\tpkg\ta.jpg\t1.5\tAnimals\tlibrary", "outside 0..1"},
        {"animals-cat\tpkg\ta.jpg\tmiddle\tAnimals\tlibrary", "not a number"},
        {"animals-cat\tpkg\t../a.jpg\t0.5\tAnimals\tlibrary", "plain relative path"},
        {"animals-cat\tpkg\ta.jpg\t0.5\tAnimals\tfavourite", "unknown role"},
        {"coast-cat\tpkg\tb.jpg\t0\t\tpostcard:Coast", "\"coast-cat\" shows b.jpg, the picture of \"animals-dog\""},
    };
    for (auto& c : cases) {
        WriteFileAtomic(dir.Path() / "pictures.tsv",
                        Header + "animals-dog\tpkg\tb.jpg\t0.5\tAnimals\tlibrary\n" + c.line + "\n");
        try {
            ReadPictureList(dir.Path() / "pictures.tsv", dir.Path() / "share");
            // Doesn't end the test, so one run reports every line that was wrongly accepted.
            ADD_FAILURE() << c.line;
        } catch (const Error& e) {
            // The origin is the bare file name and line, without the scratch folder's path.
            EXPECT_EQ(e.Origin(), "pictures.tsv:3") << c.line;
            EXPECT_NE(e.Message().find(c.why), std::string::npos) << e.Message();
        }
    }
}

TEST(PictureList, MissingSourceDropsItsRowOnly)
{
    test::TempDir dir;
    WriteFileAtomic(dir.Path() / "share" / "a.jpg", "x");
    WriteFileAtomic(dir.Path() / "pictures.tsv", Header + "animals-cat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary\n" +
                                                     "coast-dog\tpkg\tgone.jpg\t0.5\t\tpostcard:Coast\n");
    PictureList list = ReadPictureList(dir.Path() / "pictures.tsv", dir.Path() / "share");
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].name, "animals-cat");
    // The folder is the name up to its last hyphen: "mz2-landmarks-113" goes into "mz2-landmarks".
    EXPECT_EQ(LevelTextureKey("mz2-landmarks-113"), "Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png");
    EXPECT_EQ(LevelIconKey("mz2-landmarks-113"), "Assets/LevelIcons/mz2-landmarks/icon-mz2-landmarks-113.png");
}

// The shipped pictures, each whole picture shrunk to a few pixels: two rows showing one picture,
// the same file or the same picture in another size or package, lie within a few levels of each
// other, where two pictures of their own lie tens apart.
TEST(PictureList, NoShippedPictureIsShownTwice)
{
    fs::path content = fs::path(std::getenv("TESSARY_SOURCE_DIR")) / "content";
    PictureList list = ReadPictureList(content / "pictures.tsv");
    constexpr int kSide = 16;
    struct Seen {
        std::string name;
        std::vector<int> pixels;  // kSide x kSide, red, green and blue
    };
    std::vector<Seen> seen;
    for (auto& row : list.rows) {
        GError* error = nullptr;
        Pixbuf whole(gdk_pixbuf_new_from_file(list.SourceOf(row).c_str(), &error));
        // Ends the test here, because the scaling below needs a decoded picture.
        ASSERT_TRUE(whole) << row.name << ": " << (error ? error->message : "cannot decode");
        // Both sides become 16 whatever the proportions, so one picture in two sizes lands on the
        // same grid and can be compared value by value.
        Pixbuf small(gdk_pixbuf_scale_simple(whole.get(), kSide, kSide, GDK_INTERP_BILINEAR));
        Seen picture{row.name, {}};
        // A row may be padded, and a picture with alpha has four channels, so pixels are found by
        // stride and channel count. With alpha the second pixel starts at byte 4, and its fourth
        // byte is skipped.
        int channels = gdk_pixbuf_get_n_channels(small.get()), stride = gdk_pixbuf_get_rowstride(small.get());
        const guchar* p = gdk_pixbuf_read_pixels(small.get());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int c = 0; c < 3; ++c) picture.pixels.push_back(p[y * stride + x * channels + c]);
        for (auto& other : seen) {
            double difference = 0;
            for (size_t i = 0; i < picture.pixels.size(); ++i)
                difference += std::abs(picture.pixels[i] - other.pixels[i]);
            // The mean over 16 x 16 x 3 = 768 values, so the sum must be above 6144 to pass the
            // limit of 8.
            difference /= double(picture.pixels.size());
            EXPECT_GT(difference, 8) << row.name << " shows the picture of " << other.name;
        }
        // Added only after the comparisons: against itself a picture would differ by 0 and fail.
        seen.push_back(std::move(picture));
    }
    // Rows without a source are dropped, so with no packages installed the loop would compare
    // nothing and pass.
    EXPECT_GT(seen.size(), 50u) << "the pictures' packages are installed";
}

}  // namespace
