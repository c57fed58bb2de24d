/*
 * Parses tab-separated UI-form and UI-group rows: Cells splits the row, and ToInt and ToBool
 * convert single cells and fail the parse on bad text.
 */
#include "game/data/DRUIForm.h"

#include <charconv>
#include <vector>

namespace Tessary2 {

namespace {
// Empty cells are kept, so two tabs in a row do not shift the later columns. The views point into
// row and must not outlive it.
std::vector<std::string_view> Cells(std::string_view row)
{
    std::vector<std::string_view> cells;
    size_t pos = 0;
    for (size_t tab; (tab = row.find('\t', pos)) != std::string_view::npos; pos = tab + 1)
        cells.push_back(row.substr(pos, tab - pos));
    cells.push_back(row.substr(pos));
    return cells;
}

bool ToInt(std::string_view text, int& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ToBool(std::string_view text, bool& out)
{
    // The comma assigns out first and then returns true for success, whichever value was read.
    if (text == "True" || text == "true") return out = true, true;
    if (text == "False" || text == "false") return out = false, true;
    return false;
}
}  // namespace

bool DRUIForm::ParseDataRow(std::string_view dataRowString, const tess::UserData&)
{
    auto c = Cells(dataRowString);
    if (c.size() < 8) return false;
    Name = std::string(c[3]);
    // The chain stops at the first bad cell and leaves the later fields as they were.
    return ToInt(c[1], m_Id) && ToInt(c[4], UIGroupId) && ToInt(c[5], AssetId) && ToBool(c[6], AllowMultiInstance) &&
           ToBool(c[7], PauseCoveredUIForm);
}

bool DRUIGroup::ParseDataRow(std::string_view dataRowString, const tess::UserData&)
{
    auto c = Cells(dataRowString);
    if (c.size() < 5) return false;
    Name = std::string(c[3]);
    return ToInt(c[1], m_Id) && ToInt(c[4], Depth);
}

}  // namespace Tessary2
