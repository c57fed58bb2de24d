#include "bake/Pictures.h"
#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "support/TestFolder.h"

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
    std::vector<Case> cases = {
        {"animals-cat\tpkg\ta.jpg\t0.5\tAnimals", "6 tab-separated"},
        {"animals_cat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary", "\"animals_cat\""},
        {"animalscat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary", "needs a \"-\""},
        {"icon-cat\tpkg\ta.jpg\t0.5\tAnimals\tlibrary", "icon-"},
        {"animals-cat\tpkg\ta.jpg\t1.5\tAnimals\tlibrary", "outside 0..1"},
        {"animals-cat\tpkg\ta.jpg\tmiddle\tAnimals\tlibrary", "not a number"},
        {"animals-cat\tpkg\t../a.jpg\t0.5\tAnimals\tlibrary", "plain relative path"},
        {"animals-cat\tpkg\ta.jpg\t0.5\tAnimals\tfavourite", "unknown role"},
    };
    for (auto& c : cases) {
        WriteFileAtomic(dir.Path() / "pictures.tsv", Header + "\n" + c.line + "\n");
        try {
            ReadPictureList(dir.Path() / "pictures.tsv", dir.Path() / "share");
            ADD_FAILURE() << c.line;
        } catch (const Error& e) {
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
    EXPECT_EQ(LevelTextureKey("mz2-landmarks-113"), "Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png");
    EXPECT_EQ(LevelIconKey("mz2-landmarks-113"), "Assets/LevelIcons/mz2-landmarks/icon-mz2-landmarks-113.png");
}

}  // namespace
