/*
 * Parses a localization row into its fields and lists them again under their column names; both
 * follow the order of the header's language list.
 */
#include "game/data/DRLocalization.h"

#include "game/data/tables/DataRow.h"

namespace Tessary2 {

std::vector<std::pair<std::string, std::string>> DRLocalization::Columns() const
{
    std::vector<std::pair<std::string, std::string>> out{{"Id", std::to_string(Id())}, {"Key", Key}, {"Desc", Desc}};
    for (size_t i = 0; i < kLanguageColumns.size(); ++i) out.emplace_back(kLanguageColumns[i], Texts[i]);
    return out;
}

bool DRLocalization::ParseDataRow(std::string_view row, const tess::UserData&)
{
    TextRowReader reader(row);
    // Cell 0 is skipped, so the Id comes from cell 1.
    reader.Seek(1);
    reader.Read(m_Id);
    reader.Read(Key);
    reader.Read(Desc);
    for (auto& text : Texts) reader.Read(text);
    return true;
}

}  // namespace Tessary2
