/*
 * Turns a table name into a created table whose asset is being read, and cell text into typed
 * values. A name goes through Resolve, which looks it up in a registry keyed by prefixed row class
 * name; the entry found holds one function to create and one to destroy a table of a concrete row
 * type, so the loaders need not know that type. The registry is a single map, filled on first use
 * and shared by lookup and registration. The parsers keep no state: the single-cell ones trim
 * blanks and throw on bad text, and the number lists, colours and vectors split at commas and pass
 * their parts to them.
 */
#include "game/data/tables/DataTableExtension.h"
#include "engine/core/Strings.h"

#include "game/data/DRLocalization.h"
#include "game/data/DRUIForm.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRAssetsPath.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDailyReward.h"
#include "game/data/tables/DRDifficultyTemplate.h"
#include "game/data/tables/DRJourneyLevels.h"
#include "game/data/tables/DRLevelCategories.h"
#include "game/data/tables/DRLocalLevelData.h"
#include "game/data/tables/DRMusic.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/data/tables/DRNewCollectionLevels.h"
#include "game/data/tables/DRPostcards.h"
#include "game/data/tables/DRPostcardsEvents.h"
#include "game/data/tables/DRRecommendRules.h"
#include "game/data/tables/DRUISound.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace Tessary2 {

namespace {

constexpr const char* kOrigin = "DataTableExtension";

// Captures the row type T in two plain functions, so that a name known only at run time can reach
// the templated calls of the component. "Music" is stored under "Tessary2.DRMusic", the same key
// that Resolve builds.
template <class T> void Add(std::map<std::string, DataTableExtension::RowClass, std::less<>>& classes, const char* name)
{
    classes[std::string(DataTableExtension::DataRowClassPrefixName) + name] = {
        [](tess::DataTableComponent& c, const std::string& table) -> tess::DataTableBase& {
            return c.CreateDataTable<T>(table);
        },
        [](tess::DataTableComponent& c, const std::string& table) { return c.DestroyDataTable<T>(table); }};
}

std::map<std::string, DataTableExtension::RowClass, std::less<>>& RowClasses()
{
    // The lambda runs once, on the first call, so the built-in rows are present before any lookup
    // or later registration touches the map.
    static auto classes = [] {
        std::map<std::string, DataTableExtension::RowClass, std::less<>> c;
        Add<DRAllLevelData>(c, "AllLevelData");
        Add<DRAssetsPath>(c, "AssetsPath");
        Add<DRCompletedFrame>(c, "CompletedFrame");
        Add<DRDailyPuzzles>(c, "DailyPuzzles");
        Add<DRDailyReward>(c, "DailyReward");
        Add<DRDifficultyTemplate>(c, "DifficultyTemplate");
        Add<DRJourneyLevels>(c, "JourneyLevels");
        Add<DRLevelCategories>(c, "LevelCategories");
        Add<DRLocalLevelData>(c, "LocalLevelData");
        Add<DRLocalization>(c, "Localization");
        Add<DRMusic>(c, "Music");
        Add<DRNewAdBanner>(c, "NewAdBanner");
        Add<DRNewCollectionLevels>(c, "NewCollectionLevels");
        Add<DRPostcards>(c, "Postcards");
        Add<DRPostcardsEvents>(c, "PostcardsEvents");
        Add<DRRecommendRules>(c, "RecommendRules");
        Add<DRUIForm>(c, "UIForm");
        Add<DRUIGroup>(c, "UIGroup");
        Add<DRUISound>(c, "UISound");
        return c;
    }();
    return classes;
}

// Returns a narrower view of the same characters, so the caller's text must outlive the result.
// The casts are needed because std::isspace is undefined for negative char values.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Never returns, which is why the parsers can end in a call to it without a return value.
[[noreturn]] void Bad(std::string_view what, std::string_view text)
{
    tess::Throw(tess::ErrorKind::Format, kOrigin, "\"" + std::string(text) + "\" is not " + std::string(what));
}

// The text is compared untrimmed: "NULL" is a null list, but " null" has five characters and is
// parsed as an ordinary list.
bool IsNullList(std::string_view value)
{
    if (value.empty()) return true;
    if (value.size() != 4) return false;
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "null";
}

// The first `count` numbers of a comma list.
std::vector<float> Floats(std::string_view value, size_t count, std::string_view what)
{
    auto parts = tess::SplitViews(value, ',');
    if (parts.size() < count) Bad(what, value);
    std::vector<float> out;
    // Parts past `count` are never parsed, so "1,2,x" still gives a two-element vector of 1 and 2.
    for (size_t i = 0; i < count; ++i) out.push_back(DataTableExtension::ParseFloat(parts[i]));
    return out;
}

// Splits a table name into its row class and its own name; false when it names nothing.
bool Resolve(const std::string& dataTableName, const DataTableExtension::RowClass*& rowClass, std::string& name)
{
    // "Music" gives the row class of DRMusic and an empty name; "Music_Extra" gives the same row
    // class and the name "Extra"; "Music_Extra_2" has three parts and is refused. `name` is
    // written only on success.
    if (dataTableName.empty()) return false;
    auto parts = tess::SplitViews(dataTableName, '_');
    if (parts.size() > 2) return false;
    rowClass = DataTableExtension::FindRowClass(std::string(DataTableExtension::DataRowClassPrefixName) +
                                                std::string(parts[0]));
    if (!rowClass) return false;
    name = parts.size() == 2 ? std::string(parts[1]) : std::string();
    return true;
}

constexpr int kReadPriority = 100;

}  // namespace

// -- loading --

void DataTableExtension::LoadDataTable(tess::DataTableComponent& component, const std::string& dataTableName,
                                       const std::string& dataTableAssetName, const tess::UserData& userData)
{
    const RowClass* rowClass = nullptr;
    std::string name;
    // An unknown name ends here without an error or a load event from this call, so the caller
    // gets no sign of it.
    if (!Resolve(dataTableName, rowClass, name)) return;
    component.ReadData(rowClass->create(component, name), dataTableAssetName, kReadPriority, userData);
}

void DataTableExtension::ReloadDataTable(tess::DataTableComponent& component, const std::string& dataTableName,
                                         const std::string& dataTableAssetName, const tess::UserData& userData)
{
    const RowClass* rowClass = nullptr;
    std::string name;
    if (!Resolve(dataTableName, rowClass, name)) return;
    // Runs before the create, since both use the same row type and name. The returned bool is
    // ignored, so a false result does not stop the new table from being created and read.
    rowClass->destroy(component, name);
    component.ReadData(rowClass->create(component, name), dataTableAssetName, kReadPriority, userData);
}

const DataTableExtension::RowClass* DataTableExtension::FindRowClass(std::string_view fullName)
{
    auto& classes = RowClasses();
    // The map's std::less<> comparator lets a string_view be looked up without building a string.
    // Map entries do not move on insertion, so the returned pointer stays good when more row
    // classes are added.
    auto it = classes.find(fullName);
    return it == classes.end() ? nullptr : &it->second;
}

void DataTableExtension::AddRowClass(std::string fullName, RowClass rowClass)
{
    // Registering a name again replaces the entry in place, built-in rows included; pointers
    // already handed out then see the new functions.
    RowClasses()[std::move(fullName)] = std::move(rowClass);
}

// -- cells --

int DataTableExtension::ParseInt(std::string_view cell)
{
    std::string_view text = TrimBlanks(cell);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12x" or "3.0", and the error code covers values
    // that overflow an int. The message quotes the cell as it came, before trimming.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) Bad("an int", cell);
    return value;
}

float DataTableExtension::ParseFloat(std::string_view cell)
{
    std::string_view text = TrimBlanks(cell);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    // std::from_chars ignores the locale, so "1.5" reads the same on every device; exponents such
    // as "1e3" are accepted too.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) Bad("a number", cell);
    return value;
}

bool DataTableExtension::ParseBool(std::string_view cell)
{
    std::string lower(TrimBlanks(cell));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the two words count, in any case: "TRUE" passes, while "1", "0" and an empty cell
    // throw.
    if (lower == "true") return true;
    if (lower == "false") return false;
    Bad("True or False", cell);
}

tess::DateTime DataTableExtension::ParseDateTime(std::string_view cell)
{
    std::string_view text = TrimBlanks(cell);
    if (auto iso = tess::DateTime::TryParse(text)) return *iso;
    // Tried only after the general parse has failed. The month comes first, so "3/4/2024" is 4
    // March.
    for (const char* format : {"M/d/yyyy", "M/d/yyyy H:mm", "M/d/yyyy H:mm:ss"})
        if (auto value = tess::DateTime::TryParseExact(text, format)) return *value;
    Bad("a date", cell);
}

IntList DataTableExtension::ParseInt32Array(std::string_view value)
{
    if (IsNullList(value)) return std::nullopt;
    std::vector<int> out;
    // ParseInt trims each part, so "1, 2" gives 1 and 2, but the empty part in "1,,2" throws.
    for (auto part : tess::SplitViews(value, ',')) out.push_back(ParseInt(part));
    return out;
}

StringList DataTableExtension::ParseStringArray(std::string_view value)
{
    if (IsNullList(value)) return std::nullopt;
    std::vector<std::string> out;
    // Parts are copied out of the row text but not trimmed: "a, b" gives "a" and " b".
    for (auto part : tess::SplitViews(value, ',')) out.emplace_back(part);
    return out;
}

glm::u8vec4 DataTableExtension::ParseColor32(std::string_view value)
{
    auto parts = tess::SplitViews(value, ',');
    if (parts.size() < 4) Bad("four bytes", value);
    glm::u8vec4 out;
    for (int i = 0; i < 4; ++i) {
        int b = ParseInt(parts[i]);
        // Checked while still an int, because the cast below would wrap 256 to 0.
        if (b < 0 || b > 255) Bad("a byte", parts[i]);
        out[i] = static_cast<uint8_t>(b);
    }
    return out;
}

glm::vec4 DataTableExtension::ParseColor(std::string_view value)
{
    // Components are taken as written, with no range check or scaling.
    auto f = Floats(value, 4, "a colour");
    return {f[0], f[1], f[2], f[3]};
}

glm::quat DataTableExtension::ParseQuaternion(std::string_view value)
{
    // The text order is x, y, z, w, so "0,0,0,1" is the identity rotation. The result is not
    // normalised.
    auto f = Floats(value, 4, "a quaternion");
    return glm::quat(f[3], f[0], f[1], f[2]);  // glm takes w first
}

tess::Rect DataTableExtension::ParseRect(std::string_view value)
{
    auto f = Floats(value, 4, "a rectangle");
    return {f[0], f[1], f[2], f[3]};
}

glm::vec2 DataTableExtension::ParseVector2(std::string_view value)
{
    auto f = Floats(value, 2, "a vector");
    return {f[0], f[1]};
}

glm::vec3 DataTableExtension::ParseVector3(std::string_view value)
{
    auto f = Floats(value, 3, "a vector");
    return {f[0], f[1], f[2]};
}

glm::vec4 DataTableExtension::ParseVector4(std::string_view value)
{
    auto f = Floats(value, 4, "a vector");
    return {f[0], f[1], f[2], f[3]};
}

}  // namespace Tessary2
