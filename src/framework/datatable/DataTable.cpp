/*
 * Turns the text of a table, given as lines or as a JSON array, into row objects and hands them to
 * the table in one batch. `ParseData` picks the form by the first character that is not blank,
 * gets blank rows from the typed table through `NewRow` and lets them parse themselves. Finished
 * rows gather in a local list, and `AddRows` runs only once the whole input is read, so a throw
 * midway leaves the table as it was.
 */
#include "framework/datatable/DataTable.h"

#include "engine/core/TypeName.h"

#include <set>

namespace tess {

namespace {
std::string TypeName(std::type_index type)
{
    std::string name = ReadableTypeName(type);
    for (size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    return name;
}
}  // namespace

std::string DataTableBase::FullName() const
{
    auto type = TypeName(m_rowType);
    return m_name.empty() ? type : type + "." + m_name;
}

void DataTableBase::ParseData(std::string_view text, const UserData& userData, std::string_view origin)
{
    std::string where = origin.empty() ? FullName() : std::string(origin);
    std::vector<std::unique_ptr<DataRowBase>> rows;
    std::set<int> ids;
    auto add = [&](std::unique_ptr<DataRowBase> row, const std::string& at) {
        // The set catches an id repeated within this input, `HasDataRow` one the table held
        // before; rows read so far are not in the table yet.
        if (!ids.insert(row->Id()).second || HasDataRow(row->Id()))
            Throw(ErrorKind::Format, where, at + ": the id " + std::to_string(row->Id()) + " is already in the table.");
        rows.push_back(std::move(row));
    };

    size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start != std::string_view::npos && text[start] == '[') {
        Json parsed = Json::Parse(text, where);
        for (size_t i = 0; i < parsed.Size(); ++i) {
            auto row = NewRow();
            std::string at = where + ": row " + std::to_string(i + 1);
            if (!parsed[i].IsObject() || !row->ParseDataRow(parsed[i], userData))
                Throw(ErrorKind::Format, where, at + " can not be read.");
            add(std::move(row), at);
        }
    } else {
        size_t pos = 0;
        int line = 0;
        // When no break is left, `end` is the text's size and `pos` goes one past it, which ends
        // the loop.
        while (pos <= text.size()) {
            size_t end = text.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view row = text.substr(pos, end - pos);
            ++line;
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
            pos = end + 1;
            if (line == 1 && row.starts_with("\xEF\xBB\xBF")) row.remove_prefix(3);
            if (row.empty() || row[0] == '#') continue;
            auto r = NewRow();
            std::string at = where + ":" + std::to_string(line);
            bool ok = false;
            try {
                ok = r->ParseDataRow(row, userData);
            } catch (const std::exception& e) {
                Throw(ErrorKind::Format, where, at + ": " + e.what());
            }
            if (!ok) Throw(ErrorKind::Format, where, at + ": the row can not be read.");
            add(std::move(r), at);
        }
    }
    AddRows(std::move(rows));
}

}  // namespace tess
