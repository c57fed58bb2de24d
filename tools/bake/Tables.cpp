/*
 * Bakes the game's data tables as tab-separated text, along with the dictionaries, the ad tables
 * and the pictures that derived level names need. AddTableJobs reads the texts at once and adds
 * the jobs, which work on their own copies of what they were given; the largest, the catalogue,
 * turns the picture list into levels, collections, postcards, rewards and daily puzzles over the
 * years FirstYear to LastYear. Rows go through Table, which counts lines so that TextCheck can
 * name the row whose text key is missing. Dates are handled as day numbers and written out as text
 * at the end. CheckTableReferences goes the other way: it reads finished tables from a version
 * list and looks up each asset they name.
 */
#include "bake/Tables.h"
#include "framework/resource/PackageKeys.h"

#include "bake/Art.h"
#include "bake/Hash.h"
#include "bake/Image.h"
#include "bake/Pictures.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Strings.h"
#include "game/foundation/EnumUIFormNames.h"
#include "game/foundation/XmlLocalizationHelper.h"

#include <set>

namespace tess::bake {

namespace fs = std::filesystem;

namespace {

// The order is that of the language columns in "texts.tsv": language i is read from cell i + 2.
// Moving a name here without moving its column would mix up the languages.
const std::vector<std::string> Languages = {
    "English",   "Chinese", "Spanish", "French",     "Portuguese", "German", "Russian",  "Swedish",           "Italian",
    "Norwegian", "Finnish", "Dutch",   "Vietnamese", "Turkish",    "Korean", "Japanese", "ChineseTraditional"};

// Day number to "YYYY-MM-DD"; with the zero padding, dates of four-digit years sort as text in
// calendar order.
std::string Date(int days)
{
    int y, m, d;
    CivilFromDays(days, y, m, d);
    return fmt::format("{:04}-{:02}-{:02}", y, m, d);
}

std::string Compact(int days)
{
    int y, m, d;
    CivilFromDays(days, y, m, d);
    return fmt::format("{:04}{:02}{:02}", y, m, d);
}

// Puts separators between parts only, so an empty list gives an empty string and one part stands
// alone.
std::string Join(const std::vector<std::string>& parts, std::string_view sep = ",")
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : "") + parts[i];
    return out;
}

// One table's text: the header, then the rows; each row's cells start with the unread cell 0.
class Table {
public:
    Table(std::string name, std::vector<std::string> columns) : m_name(std::move(name))
    {
        m_text = "#\t" + Join(columns, "\t") + "\n";
        m_lines = 1;
    }
    // Writes a tab before the first cell, so {"7", "1"} becomes an empty cell 0, then 7 in cell 1
    // and 1 in cell 2. Cells must come in the order of the header's columns. The check runs before
    // anything is appended, so a refused row leaves the table as it was.
    void Row(const std::vector<std::string>& cells)
    {
        for (auto& c : cells)
            if (c.find_first_of("\t\n\r") != std::string::npos)
                Throw(ErrorKind::Format, m_name,
                      fmt::format("a cell of row {} holds a tab or line break", m_lines + 1));
        m_text += "\t" + Join(cells, "\t") + "\n";
        ++m_lines;
    }
    int Line() const { return m_lines; }  // the line number of the last row
    const std::string& Name() const { return m_name; }
    Asset Finish() const { return {DataTableKey(m_name), "DataTable", m_text}; }

private:
    std::string m_name, m_text;
    int m_lines = 0;
};

// Call it right after the Row that uses the key: the error names the table's last line. It holds a
// reference, so the texts must outlive it.
struct TextCheck {
    const Texts& texts;
    void operator()(const Table& table, const std::string& key) const
    {
        if (!texts.entries.count(key))
            Throw(ErrorKind::Format, fmt::format("{}.txt:{}", table.Name(), table.Line()),
                  fmt::format("text key \"{}\" is not in texts.tsv", key));
    }
};

std::vector<Asset> FormTables()
{
    Table groups("UIGroup", {"Id", "Comment", "Name", "Depth"});
    for (auto& [depth, name] : Tessary2::kUIGroupNames)
        groups.Row({std::to_string(depth), "group " + std::string(name), std::string(name), std::to_string(depth)});
    Table forms("UIForm",
                {"Id", "Comment", "Name", "UIGroupId", "AssetId", "AllowMultiInstance", "PauseCoveredUIForm"});
    for (auto& range : Tessary2::kUIFormRanges) {
        // A form's id is its range's first id plus its place in the range, and the same number
        // serves as its asset id. Inserting a name in the middle of a range renumbers those after
        // it.
        for (size_t i = 0; i < range.names.size(); ++i) {
            int id = range.first + int(i);
            // By id: below 1200 goes to group 1000, 1200 to 2999 to 2000, 3000 to 3999 to 3000,
            // and the rest to 4000. The two exceptions are moved below.
            int group = id < 1200 ? 1000 : id < 3000 ? 2000 : id < 4000 ? 3000 : 4000;
            // Pages and the game screen pause what they cover; the game's result forms are popups.
            bool page = id < 1100 || id == 1101 || (id > 1103 && id < 1200);
            // These two lie in the range of group 1000 but belong with the popups. Form 1100 stays
            // in group 1000, yet is not a page and pauses nothing.
            if (id == 1102 || id == 1103) group = 2000;
            bool multi = id == 3002 || id == 3004;  // a refused open would lose coins
            forms.Row({std::to_string(id), "", std::string(range.names[i]), std::to_string(group), std::to_string(id),
                       multi ? "True" : "False", page ? "True" : "False"});
        }
    }
    return {groups.Finish(), forms.Finish()};
}

// The ad tables, authored as one JSON object of twelve arrays and baked as one asset each. The
// ad manager relies on what is checked here.
std::vector<Asset> AdTables(const fs::path& path)
{
    const std::string file = "ads.json";
    Json all = Json::Parse(ReadFile(path), file);
    auto fail = [&](const std::string& why) { Throw(ErrorKind::Format, file, why); };
    if (!all.IsObject()) fail("the ad tables are one JSON object");
    const std::vector<std::string> names = {
        "AdType",         "AdTokens",        "AdS3Switch",         "AdS3OpenLevel",
        "AdS3Delay",      "AdS3RequireNums", "AdS3CoolDownPolicy", "AdS3CoolDown",
        "AdS3FillPolicy", "AdS3BaseFill",    "AdS3TokensFill",     "AdS3PlatformFilter"};
    // Catches a misspelt table name. A table that is absent is caught by rows(), which is called
    // for every name at the latest when the assets are written.
    for (auto& name : all.Keys())
        if (std::find(names.begin(), names.end(), name) == names.end()) fail("an unknown table \"" + name + "\"");
    // Returns a reference into `all`, which lives until the end of the function; a missing table
    // or one that is not an array throws.
    auto rows = [&](const std::string& name) -> const Json& {
        const Json* t = all.Find(name);
        if (!t || !t->IsArray()) fail("the table " + name + " is an array");
        return *t;
    };
    auto ids = [&](const std::string& name) {
        std::set<int> found;
        rows(name).ForEach([&](const Json& r) { found.insert(r.GetInt("AdId")); });
        return found;
    };
    const std::set<std::string> kinds = {"Banner",  "Interstitial", "RewardedVideo",
                                         "BBanner", "Native",       "CrossPromotion"};
    std::set<std::string> shortTypes;
    // Must run before the checks on AdTokens and AdS3TokensFill, which compare against the short
    // types gathered here.
    rows("AdType").ForEach([&](const Json& r) {
        if (!kinds.count(r.GetString("AdEnumName")))
            fail("AdType: \"" + r.GetString("AdEnumName") + "\" is no ad kind");
        shortTypes.insert(r.GetString("AdShortType"));
    });
    std::set<int> tokens = ids("AdTokens"), switches = ids("AdS3Switch"), levels = ids("AdS3OpenLevel"),
                  delays = ids("AdS3Delay");
    // Placements 1 to 6 and 101 to 111, seventeen in all. Each needs a row in three tables, and 2
    // to 6 need a delay as well.
    std::vector<int> placements = {1, 2, 3, 4, 5, 6};
    for (int id = 101; id <= 111; ++id) placements.push_back(id);
    for (int id : placements) {
        if (!tokens.count(id) || !switches.count(id) || !levels.count(id))
            fail(fmt::format("placement {} needs rows in AdTokens, AdS3Switch and AdS3OpenLevel", id));
        if (id >= 2 && id <= 6 && !delays.count(id)) fail(fmt::format("interstitial {} needs a row in AdS3Delay", id));
    }
    // The kinds with a row for every country. Each placement's kind must be among them, so the set
    // is complete before AdTokens is walked.
    std::set<std::string> baseAll;
    rows("AdS3BaseFill").ForEach([&](const Json& r) {
        if (r.GetString("Country") == "ALL") baseAll.insert(r.GetString("AdShortType"));
    });
    rows("AdTokens").ForEach([&](const Json& r) {
        if (!shortTypes.count(r.GetString("AdShortType")))
            fail(fmt::format("AdTokens: placement {} has a short type AdType does not list", r.GetInt("AdId")));
        if (!baseAll.count(r.GetString("AdShortType")))
            fail("AdS3BaseFill: the kind \"" + r.GetString("AdShortType") + "\" needs an \"ALL\" row");
    });
    rows("AdS3TokensFill").ForEach([&](const Json& r) {
        if (!shortTypes.count(r.GetString("AdShortType")))
            fail("AdS3TokensFill: \"" + r.GetString("AdShortType") + "\" is not a short type of AdType");
    });
    // An empty text is allowed. Otherwise there are digits on both sides of the first colon:
    // "2:30" passes, while "2:", ":30" and "2:3:4" fail, the last because its second part still
    // holds a colon.
    rows("AdS3CoolDownPolicy").ForEach([&](const Json& r) {
        std::string text = r.GetString("AdAndroidConfig");
        size_t colon = text.find(':');
        auto whole = [](std::string_view v) {
            return !v.empty() && v.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (!text.empty() && (colon == std::string::npos || !whole(std::string_view(text).substr(0, colon)) ||
                              !whole(std::string_view(text).substr(colon + 1))))
            fail("AdS3CoolDownPolicy: \"" + r.GetString("Name") + "\" is type:value in whole numbers");
    });
    std::vector<Asset> out;
    // Written from the parsed tables, not copied from the source, so the layout of the authored
    // file does not reach the assets.
    for (auto& name : names) out.push_back({"Assets/AdConfigs/" + name + ".json", "Base", rows(name).Dump(1) + "\n"});
    return out;
}

struct Catalogue {
    std::vector<Asset> assets;
};

// Keys of a derived level name that shows the same picture as `source`.
void AliasPicture(std::vector<Asset>& out, const std::string& name, const std::string& source)
{
    // No bytes of their own: the last field names the key they stand for. The texture goes under
    // the level's own name, the icon under "Base".
    out.push_back({LevelTextureKey(name), name, {}, LevelTextureKey(source)});
    out.push_back({LevelIconKey(name), "Base", {}, LevelIconKey(source)});
}

}  // namespace

// Day number of a calendar date, with 1970-01-01 as day 0. The date is not checked, so the month
// must be 1 to 12 and the day must exist in it.
int DaysFromCivil(int y, int m, int d)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the very end of a year, where it shifts no other month.
    y -= m <= 2;
    // Eras are 400 years, after which the calendar repeats. The - 399 makes the division round
    // down for negative years, where C++ would round towards zero.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // Day of the year with 1 March as 0. For 1970-01-01, y is 1969, so era is 4, yoe 369 and doy
    // 1532 / 5 = 306; doe is 134685 + 92 - 3 + 306 = 135080, and 4 * 146097 + 135080 - 719468
    // gives 0.
    int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, working through the same eras and March-based years. For day 0:
// era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1, month 10 - 9 = 1 and year 369 + 1600
// + 1 = 1970.
void CivilFromDays(int z, int& y, int& m, int& d)
{
    z += 719468;
    int era = (z >= 0 ? z : z - 146096) / 146097;
    int doe = z - era * 146097;
    // Takes out the leap days seen so far before dividing by 365; without this the last days of a
    // long era would land in the following year.
    int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    // January and February were counted with the year before, so they get their year back here.
    y = yoe + era * 400 + (m <= 2);
}

// Reads the key, a note and one text a language from each line. An entry keeps the note at index
// 0, so language l is at index l + 1; `order` keeps the keys as the file lists them, which later
// decides the ids.
Texts ReadTexts(const fs::path& path)
{
    Texts texts;
    texts.languages = Languages;
    std::string text = ReadFile(path);
    std::string file = path.filename().string();
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A key therefore cannot begin with "#": its line would be taken for a comment.
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            Throw(ErrorKind::Format, fmt::format("{}:{}", file, lineNumber), why);
        };
        std::vector<std::string> cells;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (cells.size() != 2 + Languages.size())
            fail(fmt::format("expected key, note and {} languages, found {} cells", Languages.size(), cells.size()));
        // Every language must be filled in; only the note may be empty.
        for (size_t i = 2; i < cells.size(); ++i)
            if (cells[i].empty()) fail(fmt::format("\"{}\" has no {} text", cells[0], Languages[i - 2]));
        // A key may have blanks inside ("Email Title"), never at its ends, where they could not be seen.
        if (cells[0].empty() || cells[0].front() == ' ' || cells[0].back() == ' ')
            fail("a key is not empty and has no blank at either end");
        if (texts.entries.count(cells[0])) fail(fmt::format("\"{}\" is listed twice", cells[0]));
        texts.order.push_back(cells[0]);
        texts.entries[cells[0]] = std::vector<std::string>(cells.begin() + 1, cells.end());
    }
    return texts;
}

// Checks the finished package, not the sources: `read` supplies a table's text from its entry. The
// first row that names an asset the list does not hold throws with the table's name and line.
void CheckTableReferences(const VersionList& list, const std::function<std::string(const VersionEntryView&)>& read)
{
    // A level needs both its full picture and its icon.
    auto picture = [&](const std::string& name) {
        return list.Find(LevelTextureKey(name)) && list.Find(LevelIconKey(name));
    };
    // Walks a table and passes each row's cells to `checkRow`, which answers with the reason for
    // refusing the row, or an empty string if it is in order.
    auto table = [&](const std::string& name,
                     const std::function<std::string(const std::vector<std::string>&)>& checkRow) {
        const VersionEntryView* e = list.Find(DataTableKey(name));
        if (!e) Throw(ErrorKind::Format, name + ".txt", "the table is missing");
        std::string text = read(*e);
        int line = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            std::string row = text.substr(pos, end - pos);
            pos = end == std::string::npos ? text.size() : end + 1;
            ++line;
            if (row.empty() || row[0] == '#') continue;
            std::vector<std::string> cells;
            size_t start = 0;
            while (true) {
                size_t tab = row.find('\t', start);
                cells.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos) break;
                start = tab + 1;
            }
            std::string why = checkRow(cells);
            if (!why.empty()) Throw(ErrorKind::Format, fmt::format("{}.txt:{}", name, line), why);
        }
    };
    // Splits at commas. An empty cell names nothing and so passes, while a trailing comma yields
    // an empty name, which `level` refuses.
    auto names = [](const std::string& cell) {
        std::vector<std::string> out;
        size_t start = 0;
        while (!cell.empty()) {
            size_t comma = cell.find(',', start);
            out.push_back(cell.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return out;
    };
    // `cell` counts from the unread cell 0, so column 1 is the Id: in AllLevelData the picture
    // name is the third column, hence 3. These numbers must follow any change of a table's
    // columns.
    auto level = [&](const std::vector<std::string>& c, size_t cell) -> std::string {
        if (c.size() <= cell) return "a cell is missing";
        for (auto& n : names(c[cell]))
            if (n.find('-') == std::string::npos || !picture(n)) return fmt::format("no picture \"{}\"", n);
        return {};
    };
    table("AllLevelData", [&](auto& c) { return level(c, 3); });
    table("DailyPuzzles", [&](auto& c) { return level(c, 3); });
    table("DailyReward", [&](auto& c) { return level(c, 3); });
    table("NewCollectionLevels", [&](auto& c) { return level(c, 5); });
    table("NewAdBanner", [&](auto& c) {
        std::string why = level(c, 2);
        return why.empty() ? level(c, 6) : why;
    });
    table("Postcards", [&](auto& c) {
        std::string why = level(c, 4);
        return why.empty() ? level(c, 5) : why;
    });
    // The length is tested first in this check and those below, so that a short row is reported
    // instead of read past its end.
    table("LevelCategories", [&](auto& c) -> std::string {
        if (c.size() < 5 || !list.Find(CategoryIconKey(c[4])))
            return fmt::format("no tile \"{}\"", c.size() < 5 ? "" : c[4]);
        return {};
    });
    table("PostcardsEvents", [&](auto& c) -> std::string {
        if (c.size() < 5 || !list.Find(fmt::format("Assets/UI/UISprites/postcardBanners/{}.png", c[4])))
            return fmt::format("no banner \"{}\"", c.size() < 5 ? "" : c[4]);
        return {};
    });
    table("CompletedFrame", [&](auto& c) -> std::string {
        if (c.size() < 5 || !list.Find(fmt::format("Assets/CompletedFrames/{}.png", c[4])) ||
            !list.Find(fmt::format("Assets/CompletedFrames/{}_icon.png", c[4])))
            return fmt::format("no frame picture \"{}\"", c.size() < 5 ? "" : c[4]);
        return {};
    });
    table("UISound", [&](auto& c) -> std::string {
        if (c.size() < 4 || !list.Find(fmt::format("Assets/UISounds/{}.wav", c[3])))
            return fmt::format("no sound \"{}\"", c.size() < 4 ? "" : c[3]);
        return {};
    });
    table("Music", [&](auto& c) -> std::string {
        if (c.size() < 4 || !list.Find(fmt::format("Assets/Music/{}.mp3", c[3])))
            return fmt::format("no music \"{}\"", c.size() < 4 ? "" : c[3]);
        return {};
    });
}

std::string DataTableKey(std::string_view table) { return fmt::format("Assets/DataTables/{}.txt", table); }

// One line a key, with the languages in header order and the note at index 0 left out. The cells
// need no check for tabs here, since ReadTexts split the lines at them.
std::string TermsText(const Texts& texts)
{
    std::string out = "Key";
    for (auto& language : texts.languages) out += "\t" + language;
    out += "\n";
    for (auto& key : texts.order) {
        out += key;
        auto& e = texts.entries.at(key);
        for (size_t l = 1; l < e.size(); ++l) out += "\t" + e[l];
        out += "\n";
    }
    return out;
}

// Here the note is kept, as the Desc column: each entry brings its note and texts in one piece,
// matching Id, Key, Desc and the languages. Ids run from 1 in file order, so a key inserted in the
// middle renumbers those after it.
std::string TextTableText(const Texts& texts)
{
    Table table("Localization", [&] {
        std::vector<std::string> c{"Id", "Key", "Desc"};
        c.insert(c.end(), texts.languages.begin(), texts.languages.end());
        return c;
    }());
    int id = 1;
    for (auto& key : texts.order) {
        std::vector<std::string> row{std::to_string(id++), key};
        auto& e = texts.entries.at(key);
        row.insert(row.end(), e.begin(), e.end());
        table.Row(row);
    }
    return table.Finish().bytes;
}

void AddTableJobs(Baker& baker, const PictureList& pictures, const std::vector<SoundRow>& sounds,
                  const std::string& musicName)
{
    auto& content = baker.Options().content;
    fs::path textsPath = content / "texts.tsv";
    // Read while the jobs are being added, so a fault in "texts.tsv" throws here, before this
    // function has added a job.
    Texts texts = ReadTexts(textsPath);

    // Texts: the table and one dictionary a language.
    baker.Add(
        {"tables/texts", {textsPath}, "1", [texts] {
             std::vector<Asset> out{{DataTableKey("Localization"), "DataTable", TextTableText(texts)},
                                    {std::string(PackageKeys::Terms), "Base", TermsText(texts)}};
             for (size_t l = 0; l < texts.languages.size(); ++l) {
                 using Xml = Tessary2::XmlLocalizationHelper;
                 // One dictionary a language, with language l taken from index l + 1 past the
                 // note. Both keys and texts are escaped, as either may hold characters that XML
                 // reserves.
                 std::string xml =
                     fmt::format("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<{}>\n  <{} {}=\"{}\">\n", Xml::kRoot,
                                 Xml::kLanguageMap, Xml::kLanguage, XmlEscaped(texts.languages[l]));
                 for (auto& key : texts.order)
                     xml += fmt::format("    <{} {}=\"{}\" {}=\"{}\" />\n", Xml::kString, Xml::kKey, XmlEscaped(key),
                                        Xml::kValue, XmlEscaped(texts.entries.at(key)[l + 1]));
                 xml += fmt::format("  </{}>\n</{}>\n", Xml::kLanguageMap, Xml::kRoot);
                 out.push_back(
                     {fmt::format("Assets/Localization/{}/Dictionaries/Default.xml", texts.languages[l]), "Base", xml});
             }
             return out;
         }});

    baker.Add({"tables/forms", {}, "1", [] { return FormTables(); }});
    fs::path ads = baker.Options().content / "ads.json";
    baker.Add({"tables/ads", {ads}, "1", [ads] { return AdTables(ads); }});

    baker.Add({"tables/frames", {}, "1", [] {
                   Table t("CompletedFrame", {"Id", "Valid", "Sort", "Name", "Price", "InnerWidth"});
                   int id = 1;
                   // Id and Sort both come from the style's place in the list, so reordering the
                   // styles changes the ids.
                   for (auto& f : FrameStyles())
                       t.Row({std::to_string(id), "1", std::to_string(id), f.name, std::to_string(f.price),
                              fmt::format("{}", FrameInnerWidth)}),
                           ++id;
                   Json bgs = Json::Array();
                   for (auto& b : BackgroundStyles())
                       bgs.Push(Json{{"Name", b.name},
                                     {"Picture", BackgroundKey(b.name)},
                                     {"TrayColour", b.tray},
                                     {"LabelColour", "#3A2F49"}});
                   Table d("DifficultyTemplate", {"Id", "TotalPieceCount", "Template"});
                   // Tray orders for the drag tutorial: the top-left block first, the edge first, the middle first.
                   d.Row({"2", "36", "0,1,2,6,7,8,12,13,14"});
                   // Numbers are row * 6 + column on a 6x6 board. This one walks the rim
                   // clockwise: 0 to 5 along the top, down to 35, back to 30, then up to 6, twenty
                   // pieces in all.
                   d.Row({"3", "36", "0,1,2,3,4,5,11,17,23,29,35,34,33,32,31,30,24,18,12,6"});
                   // The four middle pieces (14, 15, 20, 21) first, then the eight that touch
                   // their sides.
                   d.Row({"4", "36", "14,15,20,21,8,9,13,16,19,22,26,27"});
                   // The same top-left 3x3 block on an 8x8 board, where the second row starts at 8
                   // instead of 6.
                   d.Row({"5", "64", "0,1,2,8,9,10,16,17,18"});
                   return std::vector<Asset>{
                       t.Finish(), d.Finish(), {"Assets/Configs/Backgrounds.txt", "Base", bgs.Dump(1) + "\n"}};
               }});

    baker.Add({"tables/sounds", {}, musicName, [sounds, musicName] {
                   Table s("UISound", {"Id", "Comment", "AssetName", "Priority", "Volume"});
                   int id = 1;
                   for (auto& r : sounds)
                       s.Row(
                           {std::to_string(id++), "", r.name, std::to_string(r.priority), fmt::format("{}", r.volume)});
                   Table m("Music", {"Id", "Comment", "AssetName"});
                   m.Row({"1", "the calm loop", musicName});
                   return std::vector<Asset>{s.Finish(), m.Finish()};
               }});

    // The catalogue: every table that names pictures, and the keys of the derived level names.
    std::vector<fs::path> inputs{content / "pictures.tsv", textsPath};
    // The job opens picture files for the postcards, so the sources are inputs along with the two
    // lists.
    for (auto& r : pictures.rows) inputs.push_back(pictures.SourceOf(r));
    baker.Add(
        {"tables/catalogue", inputs, "1", [pictures, texts] {
             TextCheck needText{texts};
             std::vector<Asset> out;
             auto library = pictures.WithRole("library");
             auto bonus = pictures.WithRole("bonus");
             auto tutorial = pictures.WithRole("tutorial");
             // The library's size is a divisor in the rotations below, so an empty library must
             // stop here.
             if (library.empty()) Throw(ErrorKind::Format, "pictures.tsv", "no library picture");

             // Category ids: 1 the library, 2 the collections, the picture categories from 3, Bonus last.
             std::vector<std::string> categories;
             for (auto* r : library)
                 if (std::find(categories.begin(), categories.end(), r->category) == categories.end())
                     categories.push_back(r->category);
             // Tutorial pictures name a category as well. Without this step, one used by them
             // alone would have no id, and the lookup further down would quietly write 0.
             for (auto* r : tutorial)
                 if (std::find(categories.begin(), categories.end(), r->category) == categories.end())
                     categories.push_back(r->category);
             // Sorted, so ids do not depend on the order of the picture list. With Art and Nature,
             // for example, Art is 3, Nature 4 and Bonus 5; a new category shifts those sorted
             // after it and Bonus.
             std::sort(categories.begin(), categories.end());
             std::map<std::string, int> categoryId;
             Table cat("LevelCategories", {"Id", "Valid", "Name", "IconPicture"});
             cat.Row({"1", "1", "Library", CategoryIconName("Library")});
             needText(cat, "Library");
             cat.Row({"2", "1", "Collections", CategoryIconName("Collections")});
             needText(cat, "Collections");
             int nextCategory = 3;
             for (auto& c : categories) {
                 categoryId[c] = nextCategory;
                 cat.Row({std::to_string(nextCategory++), "1", c, CategoryIconName(c)});
                 needText(cat, c);
             }
             int bonusId = nextCategory;
             cat.Row({std::to_string(bonusId), "1", "Bonus", CategoryIconName("Bonus")});
             needText(cat, "Bonus");
             out.push_back(cat.Finish());

             const int first = DaysFromCivil(FirstYear, 1, 1), last = DaysFromCivil(LastYear, 12, 31);
             const int cycle = int(library.size());
             // With ten library pictures the cycle starts nine days before the first day, so on
             // that day all ten have been dated. `before` lies one day earlier still and dates the
             // levels that do not rotate.
             const int cycleStart = first - (cycle - 1);  // the whole first cycle ends on the first day
             const int before = cycleStart - 1;

             Table levels("AllLevelData",
                          {"Id", "Valid", "PictureUniqueName", "CategoriesIds", "CollectionsId", "RecommendGroupNumber",
                           "CollectionFree", "IsMystery", "Price", "DisplayDate"});
             // One counter serves all sections, so their order in this job decides the ids:
             // tutorial, collections, library, postcards. A level added to an early section
             // renumbers all later ones.
             int levelId = 1;
             auto level = [&](const std::string& name, const std::string& cats, int collection, int group, int free,
                              int price, int day) {
                 levels.Row({std::to_string(levelId++), "1", name, cats, std::to_string(collection),
                             std::to_string(group), std::to_string(free), "0", std::to_string(price), Date(day)});
             };
             for (auto* r : tutorial) level(r->name, fmt::format("1,{}", categoryId[r->category]), 0, 0, 0, 0, before);

             // Collections: ids 1 and 2, at 100 coins, the first picture of each free.
             std::vector<std::string> collectionNames;
             for (auto& r : pictures.rows)
                 if (r.role == "collection" &&
                     std::find(collectionNames.begin(), collectionNames.end(), r.roleName) == collectionNames.end())
                     collectionNames.push_back(r.roleName);
             Table coll("NewCollectionLevels", {"Id", "Valid", "Name", "Desc", "IconPicture", "DisplayArea", "Price",
                                                "StartDisplayDate", "EndDisplayDate"});
             for (size_t c = 0; c < collectionNames.size(); ++c) {
                 bool firstOne = true;
                 std::string icon;
                 for (auto& r : pictures.rows) {
                     if (r.role != "collection" || r.roleName != collectionNames[c]) continue;
                     // The first picture listed is both the collection's icon and the one given
                     // free.
                     if (icon.empty()) icon = r.name;
                     level(r.name, "2", int(c) + 1, 0, firstOne ? 1 : 0, 0, before);
                     firstOne = false;
                 }
                 std::string name = "Collection_" + collectionNames[c];
                 coll.Row({std::to_string(c + 1), "1", name, name + "_desc", icon, "0", "100", Date(first - 31),
                           Date(last + 1)});
                 needText(coll, name);
                 needText(coll, name + "_desc");
             }

             // The library: one row a day, rotating, every fifth picture priced 20 to 50 coins.
             auto price = [](size_t i) { return i % 5 == 4 ? 20 + int((i / 5) % 4) * 10 : 0; };
             for (int day = cycleStart; day <= last; ++day) {
                 // The rotation starts at library picture 0 on cycleStart, so the first day itself
                 // gets the last picture of the library.
                 size_t i = size_t(day - cycleStart) % library.size();
                 auto* r = library[i];
                 level(r->name, fmt::format("1,{}", categoryId[r->category]), 0, 0, 0, price(i), day);
             }

             // Postcards: one event a month, back to back, alternating the listed sets; each event has a
             // postcard of its own whose levels have names of their own sharing the listed files.
             std::vector<std::string> sets;
             for (auto& r : pictures.rows)
                 if (r.role == "postcard" && std::find(sets.begin(), sets.end(), r.roleName) == sets.end())
                     sets.push_back(r.roleName);
             Table cards("Postcards", {"Id", "Valid", "Name", "DisplayPicture", "LevelNames", "LevelPieceCounts"});
             Table events("PostcardsEvents", {"Id", "Valid", "Name", "IconPictureName", "Postcards", "StartDisplayDate",
                                              "EndDisplayDate"});
             // Holds pointers into the job's own copy of the picture list, which does not change
             // while the job runs.
             std::map<std::string, std::vector<const PictureRow*>> setRows;
             for (auto& r : pictures.rows)
                 if (r.role == "postcard") setRows[r.roleName].push_back(&r);
             // Each set's display picture (its four pictures, two by two, as the page's buttons lie) and
             // its event banner (the four in a row).
             std::map<std::string, std::pair<std::string, std::string>> displays;
             // Each set is drawn once here; the monthly events below reuse the encoded bytes.
             for (auto& [set, rows] : setRows) {
                 std::string lower = set;
                 // The cast matters: tolower is undefined for a negative char, which a byte beyond
                 // ASCII can be.
                 for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                 Surface grid = NewSurface(PictureSize, PictureSize);
                 Surface banner = NewSurface(1035, 560);
                 {
                     // The contexts live in a block of their own, so that drawing has ended before
                     // the surfaces are read and encoded.
                     Cairo g = NewCairo(grid), b = NewCairo(banner);
                     cairo_set_source_rgb(g.get(), 1, 1, 1);
                     cairo_paint(g.get());
                     SetColour(b.get(), "#FFF1F5");
                     cairo_paint(b.get());
                     // Only the first four pictures of a set are shown; a shorter set leaves the
                     // remaining places blank.
                     for (size_t i = 0; i < rows.size() && i < 4; ++i) {
                         Surface pic = ToSurface(LoadSquare(pictures.SourceOf(*rows[i]), rows[i]->focus, 720));
                         double half = PictureSize / 2.0, gap = 12;
                         cairo_save(g.get());
                         // i % 2 is the column and i / 2 the row, so picture 2 lies at the bottom
                         // left. Half the gap on each side leaves 12 pixels between pictures and 6
                         // at the outer edge.
                         cairo_translate(g.get(), (i % 2) * half + gap / 2, (i / 2) * half + gap / 2);
                         cairo_scale(g.get(), (half - gap) / 720, (half - gap) / 720);
                         cairo_set_source_surface(g.get(), pic.get(), 0, 0);
                         cairo_paint(g.get());
                         cairo_restore(g.get());
                         // Five gaps of 24 and four cells share the width: (1035 - 120) / 4 =
                         // 228.75. Picture 1 therefore starts at 24 + 252.75 = 276.75.
                         double cell = (1035 - 5 * 24) / 4.0;
                         cairo_save(b.get());
                         cairo_translate(b.get(), 24 + i * (cell + 24), (560 - cell) / 2);
                         // Tilts the pictures alternately by 0.04 radians, a little over two
                         // degrees. It follows the translate, so each turns about its own top-left
                         // corner and not the banner's.
                         cairo_rotate(b.get(), (int(i % 2) * 2 - 1) * 0.04);
                         // The white frame is drawn before the scale below, so that its 8 pixels
                         // are banner pixels.
                         cairo_rectangle(b.get(), -8, -8, cell + 16, cell + 16);
                         cairo_set_source_rgb(b.get(), 1, 1, 1);
                         cairo_fill(b.get());
                         cairo_scale(b.get(), cell / 720, cell / 720);
                         cairo_set_source_surface(b.get(), pic.get(), 0, 0);
                         cairo_paint(b.get());
                         cairo_restore(b.get());
                     }
                 }
                 Surface small = NewSurface(IconSize, IconSize);
                 {
                     Cairo c = NewCairo(small);
                     cairo_scale(c.get(), double(IconSize) / PictureSize, double(IconSize) / PictureSize);
                     cairo_set_source_surface(c.get(), grid.get(), 0, 0);
                     // The filter belongs to the current source pattern, so it has to be set after
                     // the source; set earlier, it would be lost.
                     cairo_pattern_set_filter(cairo_get_source(c.get()), CAIRO_FILTER_BEST);
                     cairo_paint(c.get());
                 }
                 displays[set] = {EncodeJpeg(grid, 90), EncodeJpeg(small, 85)};
                 // The PostcardsEvents rows name this file without folder and ending, and
                 // CheckTableReferences looks for it under this key.
                 out.push_back({fmt::format("Assets/UI/UISprites/postcardBanners/postcard-{}.png", lower), "Base",
                                EncodePng(banner)});
             }
             int eventId = 1;
             // Without any postcard set the loop is skipped, which also avoids dividing by zero
             // below; both tables then hold just their header.
             for (int y = FirstYear; y <= LastYear && !sets.empty(); ++y) {
                 for (int m = 1; m <= 12; ++m, ++eventId) {
                     // Sets take turns by event, not by calendar month: with three sets, January,
                     // April, July and October of the first year share one.
                     const std::string& set = sets[size_t(eventId - 1) % sets.size()];
                     std::string lower = set;
                     for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                     std::vector<std::string> names;
                     for (auto* r : setRows[set]) {
                         // A picture "p-rose" becomes "p-rose-202403" in March 2024, so each month
                         // has levels of its own. Every picture of the set gets one, even those
                         // beyond the four drawn on the display.
                         std::string name = fmt::format("{}-{:04}{:02}", r->name, y, m);
                         names.push_back(name);
                         level(name, "", 0, 8, 0, 0, before);
                         AliasPicture(out, name, r->name);
                     }
                     std::string display = fmt::format("postcard-{}-{:04}{:02}", lower, y, m);
                     out.push_back({LevelTextureKey(display), display, displays[set].first});
                     out.push_back({LevelIconKey(display), "Base", displays[set].second});
                     std::string title = "Postcard_" + set;
                     std::vector<std::string> counts;
                     static const char* pieceCounts[] = {"36", "64", "64", "100"};
                     // Runs parallel to `names`: the first level has 36 pieces, the second and
                     // third 64, the fourth and any later one 100.
                     for (size_t i = 0; i < names.size(); ++i) counts.push_back(pieceCounts[std::min<size_t>(i, 3)]);
                     cards.Row({std::to_string(eventId), "1", title, display, Join(names), Join(counts)});
                     needText(cards, title);
                     int start = DaysFromCivil(y, m, 1);
                     // The end is the first day of the next month, the same date on which the next
                     // event starts. December passes over into January of the following year.
                     int end = m == 12 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, m + 1, 1);
                     events.Row({std::to_string(eventId), "1", title, "postcard-" + lower, std::to_string(eventId),
                                 Date(start), Date(end)});
                     needText(events, title);
                     needText(events, title + "_desc");
                 }
             }

             // Bonus pictures: the listed ones, then a year of names of their own on library files.
             Table rewards("DailyReward", {"Id", "Valid", "PictureUniqueName", "CategoriesIds"});
             int rewardId = 1;
             for (auto* r : bonus) rewards.Row({std::to_string(rewardId++), "1", r->name, std::to_string(bonusId)});
             for (int i = 1; i <= 365; ++i) {
                 // Steps through the library by seven, so neighbouring rewards differ: with ten
                 // pictures, rewards 1, 2 and 3 use pictures 7, 4 and 1.
                 auto* r = library[size_t(i * 7) % library.size()];
                 std::string name = fmt::format("bonus-{:03}", i);
                 rewards.Row({std::to_string(rewardId++), "1", name, std::to_string(bonusId)});
                 AliasPicture(out, name, r->name);
             }

             // Daily puzzles: every day, id 1 first; no picture twice within a month.
             Table daily("DailyPuzzles",
                         {"Id", "Valid", "PictureUniqueName", "DisplayArea", "CategoriesIds", "DisplayDate"});
             int dailyId = 1, monthIndex = 0, lastMonth = 0;
             for (int day = first; day <= last; ++day) {
                 int y, m, d;
                 CivilFromDays(day, y, m, d);
                 // lastMonth starts at 0, which is no month, so the very first day already raises
                 // monthIndex to 1. It keeps counting across years and does not restart in
                 // January.
                 if (m != lastMonth) ++monthIndex, lastMonth = m;
                 // One picture further each day, and each month begins 11 further than the one
                 // before. With 40 pictures, the first month runs from 11 to 39 and on through 0
                 // to 1, and the second starts at 22. A picture repeats within a month only if the
                 // library is shorter than the month.
                 auto* r = library[size_t(monthIndex * 11 + d - 1) % library.size()];
                 std::string name = "daily-" + Compact(day);
                 // The puzzle has a name of its own but keeps the category of the library picture
                 // it shows.
                 daily.Row(
                     {std::to_string(dailyId++), "1", name, "0", std::to_string(categoryId[r->category]), Date(day)});
                 AliasPicture(out, name, r->name);
             }

             // One ad banner over the whole range, its cover a level name.
             Table banners("NewAdBanner", {"Id", "IconPicture", "DisplayArea", "Name", "Desc", "LevelNames",
                                           "StartDisplayDate", "EndDisplayDate"});
             std::vector<std::string> art;
             for (auto* r : library)
                 if (r->category == "Art") art.push_back(r->name);
             // The banner needs a cover and at least one level, so the first library picture steps
             // in when no picture has the category "Art".
             if (art.empty()) art.push_back(library.front()->name);
             banners.Row(
                 {"1", art.front(), "0", "Banner_Art", "Banner_Art_desc", Join(art), Date(first - 31), Date(last + 1)});
             needText(banners, "Banner_Art");
             needText(banners, "Banner_Art_desc");

             // Pictures shipped with the app: every listed one (the package holds them all).
             Table local("LocalLevelData", {"Id", "PictureUniqueName"});
             int localId = 1;
             for (auto& r : pictures.rows) local.Row({std::to_string(localId++), r.name});

             // Finished last, since `levels` collects rows from several sections above; Finish
             // copies the text, and a row added afterwards would be missing from the asset.
             for (auto* t : {&levels, &daily, &rewards, &cards, &events, &banners, &local}) out.push_back(t->Finish());
             out.push_back(coll.Finish());
             return out;
         }});
}

}  // namespace tess::bake
