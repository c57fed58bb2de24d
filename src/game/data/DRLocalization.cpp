#include "game/data/DRLocalization.h"

#include <charconv>

namespace Tessary2 {

std::vector<std::pair<std::string, std::string>> DRLocalization::Columns() const
{
    std::vector<std::pair<std::string, std::string>> out{{"Id", std::to_string(Id())}, {"Key", Key}, {"Desc", Desc}};
    for (size_t i = 0; i < kLanguageColumns.size(); ++i) out.emplace_back(kLanguageColumns[i], Texts[i]);
    return out;
}

bool DRLocalization::ParseDataRow(std::string_view row, const tess::UserData&)
{
    std::vector<std::string_view> cells;
    size_t pos = 0;
    for (size_t tab; (tab = row.find('\t', pos)) != std::string_view::npos; pos = tab + 1)
        cells.push_back(row.substr(pos, tab - pos));
    cells.push_back(row.substr(pos));
    if (cells.size() < 4 + Texts.size()) return false;
    auto [end, ec] = std::from_chars(cells[1].data(), cells[1].data() + cells[1].size(), m_Id);
    if (ec != std::errc() || end != cells[1].data() + cells[1].size()) return false;
    Key = std::string(cells[2]);
    Desc = std::string(cells[3]);
    for (size_t i = 0; i < Texts.size(); ++i) Texts[i] = std::string(cells[4 + i]);
    return true;
}

}  // namespace Tessary2
