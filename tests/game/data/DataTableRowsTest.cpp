/*
 * Feeds short tab-separated texts, and one byte sequence, to the game's table row classes and
 * compares the typed fields that come out. The text tests share one path: a table parses a whole
 * text, hands back its rows, and the row's fields are checked against the cells. Other tests call
 * the cell parsers directly or look at which tables a name creates. Each test builds its own
 * tables, so they can run in any order.
 */
#include "engine/core/Error.h"
#include "framework/datatable/DataTable.h"
#include "framework/datatable/DataTableComponent.h"
#include "game/data/DRLocalization.h"
#include "game/data/DRUIForm.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDifficultyTemplate.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/data/tables/DRPostcards.h"
#include "game/data/tables/DRUISound.h"
#include "game/data/tables/DataTableExtension.h"

#include <gtest/gtest.h>

using namespace Tessary2;

namespace {

// Taking the table by non-const reference keeps a temporary from being passed, so the caller's
// named table is still there while the returned row pointers are used. Callers that index [0] rely
// on the text giving at least one row.
template <class T> std::vector<const T*> Rows(tess::DataTable<T>& table, const std::string& text)
{
    table.ParseData(text);
    return table.GetAllDataRows();
}

}  // namespace

TEST(DataTableRows, TheBakedFormsOfTheTablesRead)
{
    tess::DataTable<DRAllLevelData> levels;
    // The header starts with # and gives no row, so [0] is the data line. That line opens with a
    // tab: its first cell is empty and the id is the second.
    auto level = Rows(levels, "#\tId\tValid\tPictureUniqueName\tCategoriesIds\tCollectionsId\tRecommendGroupNumber\t"
                              "CollectionFree\tIsMystery\tPrice\tDisplayDate\n"
                              "\t1\t1\tmz2-landmarks-113\t1,5\t0\t0\t0\t0\t30\t2025-11-29\n")[0];
    EXPECT_EQ(level->Id(), 1);
    EXPECT_EQ(level->PictureUniqueName, "mz2-landmarks-113");
    EXPECT_EQ(level->CategoriesIds, (std::vector<int>{1, 5}));
    EXPECT_EQ(level->Price, 30);
    EXPECT_EQ(level->DisplayDate, tess::DateTime(2025, 11, 29));

    tess::DataTable<DRCompletedFrame> frames;
    // This row ends in \r\n, and the carriage return must not spoil the float in the last cell.
    auto frame = Rows(frames, "\t2\t1\t2\tframe-rose\t120\t1035.5\r\n")[0];
    EXPECT_EQ(frame->Name, "frame-rose");
    EXPECT_FLOAT_EQ(frame->InnerWidth, 1035.5f);

    tess::DataTable<DRNewAdBanner> banners;
    auto banner = Rows(banners, "\t1\tart-landing\t0\tBanner_Art\tBanner_Art_desc\tart-landing,art-lake\t"
                                "2025-12-01\t12/31/2036\n")[0];
    EXPECT_EQ(banner->LevelNames, (std::vector<std::string>{"art-landing", "art-lake"}));
    // 31 cannot be a month, so this value settles which number is read first.
    EXPECT_EQ(banner->EndDisplayDate, tess::DateTime(2036, 12, 31)) << "month/day/year reads too";

    tess::DataTable<DRUISound> sounds;
    auto sound = Rows(sounds, "\t1\tany comment at all\tclick\t128\t0.7\n")[0];
    EXPECT_EQ(sound->AssetName, "click") << "the comment cell is skipped";
    EXPECT_EQ(sound->Priority, 128);

    tess::DataTable<DRUIForm> forms;
    // The two tabs after the id enclose an empty cell that still counts; dropping it would shift
    // the name and everything after it.
    auto form = Rows(forms, "\t3002\t\tUIFlyCoinForm\t3000\t3002\tTrue\tfalse\n")[0];
    EXPECT_EQ(form->Name, "UIFlyCoinForm");
    EXPECT_TRUE(form->AllowMultiInstance);
    EXPECT_FALSE(form->PauseCoveredUIForm);

    tess::DataTable<DRLocalization> texts;
    // Texts starts after the key and the comment cell, so index 0 is the first "Library" after
    // them, 1 is 图库 and 16 the last cell. Checking near both ends catches a shifted or missing
    // column.
    auto text = Rows(texts, "\t1\tLibrary\tthe first category\tLibrary\t图库\tBiblioteca\tBibliothèque\tBiblioteca\t"
                            "Bibliothek\tБиблиотека\tBibliotek\tLibreria\tBibliotek\tKirjasto\tBibliotheek\t"
                            "Thư viện\tKütüphane\t라이브러리\tライブラリ\t圖庫\n")[0];
    EXPECT_EQ(text->Key, "Library");
    EXPECT_EQ(text->Texts[1], "图库");
    EXPECT_EQ(text->Texts[16], "圖庫");
}

TEST(DataTableRows, CellsTrimQuotesAndListsReadNullAsNoList)
{
    tess::DataTable<DRPostcards> cards;
    auto rows = Rows(cards, "\"\"\t1\t1\t\"Postcard_Green\"\t\"\"\ta, b\tnull\n"
                            "\t2\t1\tx\ty\tNULL\t\n"
                            "#\t3\t1\tnot\ta\trow\t1\n");
    // ASSERT stops the test here, since rows[1] below would otherwise read past the end.
    ASSERT_EQ(rows.size(), 2u) << "a # line is never a row";
    EXPECT_EQ(rows[0]->Name, "Postcard_Green");
    EXPECT_EQ(rows[0]->DisplayPicture, "");
    EXPECT_EQ(rows[0]->LevelNames, (std::vector<std::string>{"a", " b"})) << "no trimming after a comma";
    // A list that is absent differs from an empty one, so the optional itself is checked.
    EXPECT_FALSE(rows[0]->LevelPieceCounts.has_value());
    EXPECT_FALSE(rows[1]->LevelNames.has_value());
    EXPECT_FALSE(rows[1]->LevelPieceCounts.has_value()) << "an empty cell is no list either";
}

TEST(DataTableRows, BadRowsFailTheWholeTable)
{
    for (const char* bad : {
             "\t1\t1\tpic\t0\t1,,2\t2026-01-01\n",                          // two commas in an int list
             "\t1\t1\tpic\tsmall\t1\t2026-01-01\n",                         // a float that is not a number
             "\t1\t1\tpic\t0\t1\tsoon\n",                                   // not a date
             "\t1\t1\tpic\t0\n",                                            // too few cells
             "\t1\t1\ta\t0\t1\t2026-01-01\n\t1\t1\tb\t0\t1\t2026-01-02\n",  // a repeated id
         }) {
        // A new table for each text, so the count below speaks of that text alone.
        tess::DataTable<DRDailyPuzzles> daily;
        EXPECT_THROW(daily.ParseData(bad), tess::Error) << bad;
        // In the repeated-id text the first row is good by itself, so zero shows that rows read
        // before the failure are not kept either.
        EXPECT_EQ(daily.Count(), 0u);
    }
    EXPECT_TRUE(DataTableExtension::ParseBool("tRUE"));
    EXPECT_EQ(DataTableExtension::ParseInt(" -7 "), -7);
    EXPECT_THROW(DataTableExtension::ParseBool("yes"), tess::Error);
}

TEST(DataTableRows, TableNamesPickTheRowClass)
{
    tess::DataTableComponent tables;
    DataTableExtension::LoadDataTable(tables, "AllLevelData", "/nonexistent/AllLevelData.txt", {});
    // The part before the underscore picks the row class and the part after it names the table.
    // Two underscores, an unknown class or an empty name create nothing, so five calls leave two
    // tables.
    DataTableExtension::LoadDataTable(tables, "Postcards_Spring", "/nonexistent/Postcards.txt", {});
    DataTableExtension::LoadDataTable(tables, "Postcards_A_B", "/nonexistent/Postcards.txt", {});
    DataTableExtension::LoadDataTable(tables, "NoSuchTable", "/nonexistent/x.txt", {});
    DataTableExtension::LoadDataTable(tables, "", "/nonexistent/x.txt", {});
    EXPECT_TRUE(tables.HasDataTable<DRAllLevelData>());
    EXPECT_TRUE(tables.HasDataTable<DRPostcards>("Spring"));
    EXPECT_EQ(tables.Count(), 2u);
    DataTableExtension::ReloadDataTable(tables, "AllLevelData", "/nonexistent/AllLevelData.txt", {});
    // A reload that only removed would leave 1.
    EXPECT_EQ(tables.Count(), 2u) << "the old table made way for the new one";
}

TEST(DataTableRows, CompositeCells)
{
    // The fifth number is ignored, while too few numbers or one above 255 throw, as checked below.
    EXPECT_EQ(DataTableExtension::ParseColor32("255,0,10,128,9"), glm::u8vec4(255, 0, 10, 128));
    EXPECT_EQ(DataTableExtension::ParseVector3("1.5,-2,0"), glm::vec3(1.5f, -2, 0));
    auto q = DataTableExtension::ParseQuaternion("0,0,0,1");
    // The cell's order is x, y, z, w, but glm's quaternion constructor takes w first by default;
    // passing the numbers straight through would give 0 here.
    EXPECT_EQ(q.w, 1);
    EXPECT_THROW(DataTableExtension::ParseVector2("1"), tess::Error);
    EXPECT_THROW(DataTableExtension::ParseColor32("256,0,0,0"), tess::Error);
}

TEST(DataTableRows, BinaryRowsReadTheSameProperties)
{
    // Id 300 (7-bit: AC 02), TotalPieceCount 36, Template [1, 2].
    std::vector<uint8_t> bytes = {0xAC, 0x02, 36, 2, 1, 2};
    DRDifficultyTemplate row;
    // The id's low seven bits come first: 0xAC gives 44 with its high bit saying more follows, and
    // 0x02 adds 2 * 128, making 300. The 2 after 36 is the list's length.
    ASSERT_TRUE(row.ParseDataRow(std::span<const uint8_t>(bytes), {}));
    EXPECT_EQ(row.Id(), 300);
    EXPECT_EQ(row.TotalPieceCount, 36);
    EXPECT_EQ(row.Template, (std::vector<int>{1, 2}));
    bytes.pop_back();
    // The length still promises two numbers but one is left, so the read throws instead of
    // returning a shorter list. The span is built anew because one made before pop_back would keep
    // the old size.
    EXPECT_THROW(row.ParseDataRow(std::span<const uint8_t>(bytes), {}), tess::Error);
}
