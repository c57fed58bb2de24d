// A row of the localization table: a key and its text in each language. Text rows are
// tab-separated with an unread first cell: "Id, Key, Desc", then one text a language in the
// order of `kLanguageColumns`.
#pragma once

#include "framework/datatable/DataTable.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Tessary2 {

class DRLocalization final : public tess::DataRowBase {
public:
    static constexpr std::array<const char*, 17> kLanguageColumns = {
        "English",    "Chinese", "Spanish", "French",    "Portuguese",        "German",
        "Russian",    "Swedish", "Italian", "Norwegian", "Finnish",           "Dutch",
        "Vietnamese", "Turkish", "Korean",  "Japanese",  "ChineseTraditional"};

    std::string Key;
    std::string Desc;
    std::array<std::string, 17> Texts;  // by `kLanguageColumns`

    // Every column by name with its text, in declaration order: "Id", "Key", "Desc", the languages.
    std::vector<std::pair<std::string, std::string>> Columns() const;

    bool ParseDataRow(std::string_view dataRowString, const tess::UserData& userData) override;
};

}  // namespace Tessary2
