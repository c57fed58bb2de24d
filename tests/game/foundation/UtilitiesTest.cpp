/*
 * Checks a set of static helpers by feeding in small inputs and comparing exact results. The grid
 * helpers work on square boards stored as one row-major list, so a cell is index = row * side +
 * column. Others format numbers, transform text, write JSON, handle lists, search folders and
 * classify the device. Several results depend on order or change their arguments, and the tests
 * fix that behaviour because callers see it.
 */
#include "game/foundation/Utilities.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using Tessary2::Utilities;
using Tessary2::WebUtility;
using Data = Utilities::Data;

namespace {

TEST(UtilitiesTest, GridNeighboursRingsAndDiagonals)
{
    // On a 3 by 3 board cell 0 is a corner, so just right (1) and down (3) exist. The order of the
    // result is part of the check: up, left, right, down.
    EXPECT_EQ(Utilities::GetAdjacentPoints(0, 3), (std::vector<int>{1, 3}));
    EXPECT_EQ(Utilities::GetAdjacentPoints(4, 3), (std::vector<int>{1, 3, 5, 7}));

    auto rings = Utilities::GetSurroundingPoints(0, 3, 2);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0], (std::vector<int>{1, 3}));
    // Ring 2 holds the cells two orthogonal steps away: 4 is one right and one down, 2 is two
    // right, 6 is two down.
    EXPECT_EQ(rings[1], (std::vector<int>{4, 2, 6}));
    // Ring 1 of the middle: up, left, right, down.
    EXPECT_EQ(Utilities::GetSurroundingPoints(4, 3, 1)[0], (std::vector<int>{1, 3, 5, 7}));
    // A ring wholly outside the grid is still returned, empty.
    auto far = Utilities::GetSurroundingPoints(0, 2, 3);
    // On a 2 by 2 board the farthest cell from 0 is two steps away, so ring 3 has no cells but
    // keeps its place in the result.
    ASSERT_EQ(far.size(), 3u);
    EXPECT_TRUE(far[2].empty());
    EXPECT_TRUE(Utilities::GetSurroundingPoints(0, 3, 0).empty());

    // Cells on one diagonal share row + column, which gives 2 * 3 - 1 = 5 groups for side 3.
    EXPECT_EQ(Utilities::GetDiagonals(3), (std::vector<std::vector<int>>{{0}, {1, 3}, {2, 4, 6}, {5, 7}, {8}}));
    EXPECT_TRUE(Utilities::GetDiagonals(0).empty());
}

TEST(UtilitiesTest, ReachabilityAroundWalls)
{
    // The -1 entries fill the middle column (1, 4, 7), cutting the right side off from the left.
    // Cell 6 is reached straight down from 0.
    std::vector<int> wall{0, -1, 0, 0, -1, 0, 0, -1, 0};
    EXPECT_FALSE(Utilities::IsReachable(wall, 0, 2));
    EXPECT_TRUE(Utilities::IsReachable(wall, 0, 6));
    EXPECT_TRUE(Utilities::IsReachable(wall, 0, 0));
    EXPECT_FALSE(Utilities::IsReachable(wall, 1, 1));  // a wall start reaches nothing
    // The side is not passed in: 400 cells make a 20 by 20 board, crossed here from corner to
    // corner.
    std::vector<int> big(400, 0);
    EXPECT_TRUE(Utilities::IsReachable(big, 0, 399));
}

TEST(UtilitiesTest, FormatsAndMath)
{
    // 125.7 s is 2 minutes and 5 seconds with the fraction dropped. Minutes do not roll over into
    // hours, so 3600 s reads 60:00.
    EXPECT_EQ(Utilities::FormatTimer(125.7f), "02:05");
    EXPECT_EQ(Utilities::FormatTimer(3600), "60:00");
    EXPECT_EQ(Utilities::GetByteLengthString(1023), "1023 Bytes");
    EXPECT_EQ(Utilities::GetByteLengthString(1536), "1.50 KB");
    // The cast comes before the shift because 3 << 30 does not fit in a 32-bit int.
    EXPECT_EQ(Utilities::GetByteLengthString(int64_t(3) << 30), "3.00 GB");
    EXPECT_EQ(Utilities::GCD(12, 18), 6);
    // A zero argument gives 1 here, not the other number as the mathematical definition would.
    EXPECT_EQ(Utilities::GCD(0, 5), 1);
    EXPECT_EQ(Utilities::GCD(7, 13), 1);
    EXPECT_FLOAT_EQ(Utilities::MapGeneric(15, 10, 20, 0, 100), 50);
    // Input below the source range is held at the target minimum. When the source range has no
    // width, as in the next check, the target minimum comes back instead of a division by zero.
    EXPECT_FLOAT_EQ(Utilities::MapGeneric(5, 10, 20, 0, 100), 0);
    EXPECT_FLOAT_EQ(Utilities::MapGeneric(5, 10, 10, 3, 100), 3);
    auto r = Utilities::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    // Cubic easing: 1 - (1 - 0.5)^3 = 0.875.
    EXPECT_FLOAT_EQ(Utilities::EaseOut(0.5f), 0.875f);
}

TEST(UtilitiesTest, TextHelpers)
{
    // Letters are mirrored within their case (A to Z, b to y) and other characters stay, so
    // applying it twice restores the text.
    EXPECT_EQ(Utilities::SimpleEncrypt("AbZ-09"), "ZyA-09");
    EXPECT_EQ(Utilities::SimpleEncrypt(Utilities::SimpleEncrypt("Hello")), "Hello");
    EXPECT_EQ(Utilities::FilterLettersAndDigits("mz2-landmarks_113 é!"), "mz2landmarks113é");
    EXPECT_EQ(Utilities::EncryptDecrypt(Utilities::EncryptDecrypt("abc", 0x1234), 0x1234), "abc");
    EXPECT_EQ(Utilities::CalculateMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A character outside ASCII is hashed as a question mark, so different texts can share a hash.
    EXPECT_EQ(Utilities::CalculateMD5Hash("é"), Utilities::CalculateMD5Hash("?"));
    EXPECT_EQ(Utilities::CharToLower('Q'), 'q');
    // The bracket directly follows Z in ASCII and guards the upper bound of the letter range.
    EXPECT_EQ(Utilities::CharToLower('['), '[');

    auto rows = Utilities::ParseCSVFile("a,,b\r\n\nc", ',');
    ASSERT_EQ(rows.size(), 3u);
    // Rows are split at the line feed alone, so a carriage return stays in the last field. An
    // empty line still yields a row with one empty field.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "", "b\r"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{""}));

    EXPECT_EQ(WebUtility::EscapeString("a b/ü~"), "a%20b%2F%C3%BC~");
    EXPECT_EQ(WebUtility::UnescapeString("a%20b%2F%C3%BC~"), "a b/ü~");
}

TEST(UtilitiesTest, LengthOfTextSumsTheLabelsAdvances)
{
    tess::Scene scene{"test", {1080, 1920}};
    auto* text = scene.Root().CreateChild("T")->AddComponent<tess::Text>();
    text->SetFontSize(30);
    int w = Utilities::CalculateLengthOfText("W", *text);
    int i = Utilities::CalculateLengthOfText("i", *text);
    EXPECT_GT(w, i);
    // The width is a plain sum of advances, with no kerning between neighbours.
    EXPECT_EQ(Utilities::CalculateLengthOfText("WiW", *text), 2 * w + i);
    EXPECT_EQ(Utilities::CalculateLengthOfText("", *text), 0);
    text->SetFontSize(60);
    // Widths are whole numbers, so doubling the font size may miss the exact double by some
    // rounding.
    EXPECT_NEAR(Utilities::CalculateLengthOfText("WiW", *text), 2 * (2 * w + i), 3);
}

TEST(UtilitiesTest, JsonWriterEscapesItsTexts)
{
    // 0.8f is included because widening it to double would print a long tail of digits instead of
    // 0.8.
    Data data(Data::Dictionary{
        {"name", "say \"hi\"\\"}, {"list", Data::List{1, true, 0.5, 0.8f, "x"}}, {"k\"ey", Data::Dictionary{}}});
    auto json = Utilities::ConvertToJsonString(data);
    EXPECT_EQ(json, R"({"name":"say \"hi\"\\","list":[1,true,0.5,0.8,"x"],"k\"ey":{}})");
    // It parses back to what went in.
    auto parsed = tess::Json::Parse(json);
    EXPECT_EQ(parsed["name"].AsString(), "say \"hi\"\\");
    // With quote escapes it can sit inside a JSON string.
    auto inner = Utilities::ConvertToJsonString(data, true);
    EXPECT_EQ(tess::Json::Parse("\"" + inner + "\"").AsString(), json);
}

TEST(UtilitiesTest, ListHelpers)
{
    std::vector<int> a{1, 2, 2}, b{2, 1, 2};
    // Order does not matter but repeats do. The comparison uses up its arguments: both lists are
    // empty after a match, so a caller who needs them must pass copies.
    EXPECT_TRUE(Utilities::CompareLists(a, b));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    std::vector<int> c{1, 2}, d{1, 3};
    EXPECT_FALSE(Utilities::CompareLists(c, d));

    std::vector<int> list{1, 2, 3, 4, 5};
    EXPECT_EQ(Utilities::GetGroupLists(list, 2), (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));
    EXPECT_EQ(Utilities::Map(list, [](int v) { return v * 10; }), (std::vector<int>{10, 20, 30, 40, 50}));
    // The predicate names what to remove: the even numbers go and the odd ones stay.
    Utilities::Filter(list, [](int v) { return v % 2 == 0; });
    EXPECT_EQ(list, (std::vector<int>{1, 3, 5}));
}

TEST(UtilitiesTest, FileHelpers)
{
    auto root = TestFolder("utilities");
    // Files left by an interrupted run would show up in the recursive listing below.
    std::filesystem::remove_all(root);
    tess::File::CreateDirectories(root / "a" / "b");
    tess::File::WriteAtomic(root / "top.txt", std::string_view("x"));
    tess::File::WriteAtomic(root / "a" / "b" / "deep.png", std::string_view("abc"));
    tess::File::WriteAtomic(root / "a" / "mid.png", std::string_view("y"));

    // The search takes the name without its extension and descends into subfolders. A missing root
    // throws here, whereas the recursive listing returns an empty list for one.
    EXPECT_EQ(Utilities::FindFile("deep", root.string()), (root / "a" / "b" / "deep.png").string());
    EXPECT_EQ(Utilities::FindFile("nothing", root.string()), "");
    EXPECT_THROW(Utilities::FindFile("x", (root / "missing").string()), tess::Error);

    // The comparison is order-sensitive: the file in the shallower folder comes first.
    auto pngs = Utilities::GetFilesRecursively(root.string(), "*.png");
    EXPECT_EQ(pngs,
              (std::vector<std::string>{(root / "a" / "mid.png").string(), (root / "a" / "b" / "deep.png").string()}));
    EXPECT_TRUE(Utilities::GetFilesRecursively((root / "missing").string(), "*").empty());

    EXPECT_EQ(Utilities::GetMD5HashFromFile((root / "a" / "b" / "deep.png").string()),
              "900150983cd24fb0d6963f7d28e17f72");
    try {
        Utilities::GetMD5HashFromFile((root / "none").string());
        ADD_FAILURE();
    } catch (const tess::Error& e) {
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        EXPECT_EQ(e.Message().rfind("GetMD5HashFromFile error:", 0), 0u);
    }
    std::filesystem::remove_all(root);
}

TEST(UtilitiesTest, DeviceAnswers)
{
    EXPECT_EQ(Utilities::GetPlatformPath(), "Android");
    EXPECT_TRUE(Utilities::Is64bits());
    EXPECT_TRUE(Utilities::IsLowMemoryDevice(1 << 20));
    EXPECT_FALSE(Utilities::IsLowMemoryDevice(-1));
    // The version check waits longer on such a device: 2 GB and less, or any 32-bit process.
    struct Case {
        int64_t megabytes;
        bool is64bits, low;
    } cases[] = {{1024, true, true},  {2048, true, true},  {2049, true, false},
                 {3071, true, false}, {8192, true, false}, {8192, false, true}};
    // The first argument counts gigabytes: 2 * 1024 = 2048 MB is still low and 2049 is not. A
    // 32-bit process is low even with 8192 MB.
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::IsLowMemoryDevice(2, c.megabytes, c.is64bits), c.low)
            << c.megabytes << " MB, " << (c.is64bits ? "64" : "32") << "-bit";
}

}  // namespace
