// The data tables: levels, daily puzzles, bonus pictures, categories, collections, postcards and their
// events, banners, frames, difficulty templates, local levels, the UI form and group tables, the
// localization table and the language dictionaries (both from "texts.tsv"), the ad configuration and
// the background list. Dated rows cover 2026-01-01 to 2036-12-31 whatever the day of the bake.
//
// A table is tab-separated text: a "#" header line, then one row a line; cell 0 is empty, cell 1 the
// id, and the five tables with a comment cell carry a note in cell 2.
#pragma once

#include "bake/Baker.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tess::bake {

struct PictureList;

// Days since 1970-01-01 of a civil date, and back.
int DaysFromCivil(int year, int month, int day);
void CivilFromDays(int days, int& year, int& month, int& day);

inline constexpr int FirstYear = 2026;
inline constexpr int LastYear = 2036;

struct Texts {
    std::vector<std::string> languages;                       // the 17 language columns, in table order
    std::map<std::string, std::vector<std::string>> entries;  // key → description, then one text a language
    std::vector<std::string> order;                           // keys in file order
};
// Throws Error(Format) "texts.tsv:N: why" for a line with a cell missing or empty.
Texts ReadTexts(const std::filesystem::path& path);

std::string DataTableKey(std::string_view table);
std::string TextTableText(const Texts& texts);
// The language terms the framework's localization reads (`PackageKeys::Terms`).
std::string TermsText(const Texts& texts);

// Adds the table jobs. `sounds` are the interface sound rows (name, priority, volume) for "UISound".
struct SoundRow {
    std::string name;
    int priority;
    double volume;
};
// Checks that every picture, tile, banner and sound a baked table names is in the list; a miss throws
// "Table.txt:N: why". `read` gives the bytes of a listed key.
void CheckTableReferences(const VersionList& list, const std::function<std::string(const VersionEntryView&)>& read);

void AddTableJobs(Baker& baker, const PictureList& pictures, const std::vector<SoundRow>& sounds,
                  const std::string& musicName);

}  // namespace tess::bake
