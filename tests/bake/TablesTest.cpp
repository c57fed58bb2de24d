/*
 * Bakes the data tables from the project's own content and reads them back as the rows and cells
 * of their text. The pictures are replaced by short strings, so no art is decoded, but each keeps
 * its key and group. The tests then check the rules that span rows and tables: a level for every
 * day, no daily picture twice in a month, postcard events without gaps, every text in every
 * language. Each test that needs the tables bakes its own set, and TESSARY_SOURCE_DIR must be set.
 */
#include "bake/Tables.h"
#include "bake/Hash.h"
#include "bake/Pictures.h"
#include "engine/core/Error.h"
#include "engine/scene/Node.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/PackageKeys.h"
#include "game/foundation/XmlLocalizationHelper.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tess;
using namespace tess::bake;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Splits baked text into rows of cells, leaving out empty lines and those that begin with "#".
// Callers pick cells by number, counted from 0.
Rows ParseTable(const std::string& text)
{
    Rows rows;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        size_t start = 0;
        // Empty cells are kept, so the columns after them don't shift: "a", tab, tab, "b" gives
        // three cells, and a tab at the end gives a last empty one.
        while (true) {
            size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// Turns the year, month and day at characters 0, 5 and 8 into a day number, so dates can be
// compared and counted by subtraction. Whatever follows the day is ignored.
int Day(const std::string& date)
{
    return DaysFromCivil(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
}

// The tables baked from the project's own content, with stand-in picture files.
struct Baked {
    // Removed together with this object, so tables must be read while it lives.
    test::TempDir dir;
    VersionList list;
    PictureList pictures;

    Baked()
    {
        fs::path content = fs::path(std::getenv("TESSARY_SOURCE_DIR")) / "content";
        pictures = ReadPictureList(content / "pictures.tsv");
        Baker baker({content, dir.Path() / "out", {}, dir.Path() / "cache", 4, true});
        // The job takes a copy of the rows, so its function depends on nothing in this object.
        std::vector<PictureRow> rows = pictures.rows;
        baker.Add({"stand-ins", {}, "", [rows] {
                       std::vector<Asset> out;
                       for (auto& r : rows) {
                           // The picture's name is part of the bytes, so every picture is stored
                           // as a file of its own. The search for repeats among the daily puzzles
                           // relies on that.
                           out.push_back({LevelTextureKey(r.name), r.name, "picture " + r.name});
                           out.push_back({LevelIconKey(r.name), "Base", "icon " + r.name});
                       }
                       return out;
                   }});
        AddTableJobs(baker, pictures, {{"click", 1, 0.8}}, "calm-loop");
        list = baker.Run();
    }
    Rows Table(const std::string& name) const
    {
        // The name must be that of a baked table, as the entry is used without a check.
        return ParseTable(ReadFile(dir.Path() / "out" / list.Find(DataTableKey(name))->file));
    }
};

TEST(Tables, DatedRowsCoverEveryDayOfTheRange)
{
    Baked b;
    // Both days belong to the range.
    const int first = DaysFromCivil(2026, 1, 1), last = DaysFromCivil(2036, 12, 31);
    auto library = b.pictures.WithRole("library");

    // Levels: a row every day, one whole cycle up to the first day, price and categories per picture.
    std::map<int, int> perDay;
    // For each picture the categories and price of its first row; later rows of the picture must
    // repeat them.
    std::map<std::string, std::pair<std::string, std::string>> perPicture;
    std::set<std::string> before;
    for (auto& r : b.Table("AllLevelData")) {
        ASSERT_EQ(r.size(), 11u);
        int day = Day(r[10]);
        // Counted before the filter below, so rows of every kind count towards their day.
        ++perDay[day];
        if (r[6] != "0" || r[5] != "0") continue;  // collections and postcards
        // Gathers the pictures dated up to the first day, which must turn out to be the whole
        // library: a player who starts that day finds all of it.
        if (day <= first) before.insert(r[3]);
        // Emplace leaves an existing entry alone, so "it" is the picture's first row and "fresh"
        // tells whether this is that row.
        auto [it, fresh] = perPicture.emplace(r[3], std::make_pair(r[4], r[9]));
        if (!fresh) EXPECT_EQ(it->second, std::make_pair(r[4], r[9])) << r[3];
        int price = std::stoi(r[9]);
        EXPECT_TRUE(price == 0 || (price >= 20 && price <= 50));
    }
    // A day without a row gets a 0 from the map's operator[] and fails here.
    for (int d = first; d <= last; ++d) EXPECT_GE(perDay[d], 1) << d;
    for (auto* p : library) EXPECT_TRUE(before.count(p->name)) << p->name;

    // Daily puzzles: id 1 first on the first day, one a day, no picture file twice in a month.
    auto daily = b.Table("DailyPuzzles");
    // Eleven years with the leap days of 2028, 2032 and 2036: 11 x 365 + 3 = 4018 rows.
    ASSERT_EQ(daily.size(), size_t(last - first + 1));
    EXPECT_EQ(daily[0][1], "1");
    EXPECT_EQ(daily[0][3], "daily-20260101");
    std::map<std::string, std::set<std::string>> filesByMonth;
    for (size_t i = 0; i < daily.size(); ++i) {
        EXPECT_EQ(Day(daily[i][6]), first + int(i));
        auto* e = b.list.Find(LevelTextureKey(daily[i][3]));
        ASSERT_NE(e, nullptr) << daily[i][3];
        // Compares stored files, not names, so one picture under two daily names is caught too.
        // The first seven characters of the date, such as "2026-01", are the month.
        EXPECT_TRUE(filesByMonth[daily[i][6].substr(0, 7)].emplace(e->file).second) << daily[i][3];
        // Each daily picture is in a group of its own, named after its level.
        EXPECT_EQ(e->group, daily[i][3]);
    }

    // Postcard events: back to back, end dates exclusive, each with postcards and levels of its own.
    auto events = b.Table("PostcardsEvents");
    // As many events as the range has months: 132.
    ASSERT_EQ(events.size(), 11u * 12u);
    EXPECT_EQ(Day(events.front()[6]), first);
    // The end is exclusive, so the last event ends on the first day of 2037.
    EXPECT_EQ(Day(events.back()[7]), last + 1);
    for (size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i][6], events[i - 1][7]);
    std::set<std::string> levelNames;
    for (auto& card : b.Table("Postcards"))
        for (size_t s = 0, e; s <= card[5].size(); s = e + 1) {
            // Cuts out one name of the comma-separated list. For "a,b" the names start at 0 and 2;
            // the last has no comma after it, so its end is set to the length, 3, and the next
            // start, 4, ends the loop.
            e = card[5].find(',', s);
            if (e == std::string::npos) e = card[5].size();
            // The insertion fails for a name seen before, on this postcard or another.
            EXPECT_TRUE(levelNames.insert(card[5].substr(s, e - s)).second);
        }
    // Four levels for each event: 528 different names.
    EXPECT_EQ(levelNames.size(), events.size() * 4);
}

TEST(Tables, CategoriesFormsAndTexts)
{
    Baked b;
    auto cats = b.Table("LevelCategories");
    // Library, Collections and Bonus have fixed places, which leaves at least one category between
    // them.
    ASSERT_GE(cats.size(), 4u);
    EXPECT_EQ(cats[0][3], "Library");
    EXPECT_EQ(cats[1][3], "Collections");
    EXPECT_EQ(cats.back()[3], "Bonus");

    // Keyed by the id in column 1, so the checks don't depend on the order of the rows; a missing
    // id makes at() throw and fails the test.
    std::map<int, std::vector<std::string>> forms;
    for (auto& r : b.Table("UIForm")) forms[std::stoi(r[1])] = r;
    EXPECT_EQ(forms.at(1001)[3], "UIMainForm");
    EXPECT_EQ(forms.at(1101)[4], "1000");
    EXPECT_EQ(forms.at(1101)[7], "True");
    EXPECT_EQ(forms.at(1102)[7], "False");
    EXPECT_EQ(forms.at(3004)[6], "True");
    EXPECT_EQ(forms.at(4002)[4], "4000");

    auto texts = b.Table("Localization");
    ASSERT_FALSE(texts.empty());
    for (auto& r : texts) {
        // Four leading columns, then 17 languages.
        ASSERT_EQ(r.size(), 21u);
        for (size_t i = 4; i < r.size(); ++i) EXPECT_FALSE(r[i].empty()) << r[2];
    }
    // Each language's dictionary in the form the game reads.
    const VersionEntryView* dictionary = b.list.Find("Assets/Localization/Japanese/Dictionaries/Default.xml");
    ASSERT_NE(dictionary, nullptr);
    std::string xml = ReadFile(b.dir.Path() / "out" / dictionary->file);
    // Uses the names the game's own reader looks for, so a change on one side only fails here.
    // Line break and indentation are part of the comparison.
    EXPECT_NE(xml.find(fmt::format("<{}>\n  <{} {}=\"Japanese\">", Tessary2::XmlLocalizationHelper::kRoot,
                                   Tessary2::XmlLocalizationHelper::kLanguageMap,
                                   Tessary2::XmlLocalizationHelper::kLanguage)),
              std::string::npos)
        << xml.substr(0, 200);
    EXPECT_NE(xml.find(fmt::format("<{} {}=\"{}\" ", Tessary2::XmlLocalizationHelper::kString,
                                   Tessary2::XmlLocalizationHelper::kKey, texts[0][2])),
              std::string::npos);
    // The same texts as the framework's terms, in every language.
    Node node("Terms");
    auto* terms = node.AddComponent<LocalizationComponent>();
    terms->LoadTerms(ReadFile(b.dir.Path() / "out" / b.list.Find(PackageKeys::Terms)->file));
    EXPECT_EQ(terms->EnabledLanguages().size(), 17u);
    // Column 19 is 4 + 15: Japanese is the sixteenth language of the table.
    EXPECT_EQ(terms->GetTerm(texts[0][2], "Japanese"), texts[0][19]);

    // Every picture the tables name is there (the stand-ins and the derived names); the category
    // tiles are not, since no art was baked, and the first row that needs one is named.
    try {
        // The check gets its table texts through this function, which finds an entry's file in the
        // scratch output.
        CheckTableReferences(b.list,
                             [&](const VersionEntryView& e) { return ReadFile(b.dir.Path() / "out" / e.file); });
        FAIL();
    } catch (const Error& e) {
        // The Library row, first of the categories, is on the second line of its table.
        EXPECT_EQ(e.Origin(), "LevelCategories.txt:2");
        EXPECT_NE(e.Message().find("category-library"), std::string::npos);
    }
}

TEST(Tables, ATextLineWithAnEmptyLanguageIsNamed)
{
    test::TempDir dir;
    std::string full = "Key\tnote";
    for (int i = 0; i < 17; ++i) full += "\tx";
    WriteFileAtomic(dir.Path() / "texts.tsv", "# header\n" + full + "\nOther\tnote\tx\t\n");
    try {
        ReadTexts(dir.Path() / "texts.tsv");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Origin(), "texts.tsv:3");
    }
}

}  // namespace
