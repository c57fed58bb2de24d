// The common reader of the game's data-table rows. A row class lists its properties once, in
// `Fields`, and `DataRow<T>` reads them from both row forms:
//
// - text: cells split at tabs, every cell stripped of leading and trailing double quotes (blanks
//   stay); cell 0 is not read, cell 1 is the id, the properties follow from cell 2 (cell 3 in the
//   tables with a comment cell). A missing or bad cell throws Error(Format) naming the cell.
// - binary: the id and the properties in the same order; ints (and list and string lengths)
//   7-bit encoded, floats 4-byte little-endian, strings UTF-8, date-times 64-bit ticks.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "framework/datatable/DataTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tessary2 {

using IntList = std::optional<std::vector<int>>;  // null for "null" or an empty cell
using StringList = std::optional<std::vector<std::string>>;

// Typed cells of one text row.
class TextRowReader {
public:
    explicit TextRowReader(std::string_view row);
    // Moves to `cell` (the next read takes it).
    void Seek(size_t cell) { m_next = cell; }

    void Read(int& out);
    void Read(float& out);
    void Read(bool& out);
    void Read(std::string& out);
    void Read(tess::DateTime& out);
    void Read(IntList& out);
    void Read(StringList& out);

private:
    std::string_view Next();
    [[noreturn]] void Fail(std::string_view why) const;

    std::vector<std::string_view> m_cells;
    size_t m_next = 0;
};

// Typed values of one binary row.
class BinaryRowReader {
public:
    explicit BinaryRowReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    void Read(int& out);
    void Read(float& out);
    void Read(bool& out);
    void Read(std::string& out);
    void Read(tess::DateTime& out);
    void Read(IntList& out);
    void Read(StringList& out);

private:
    uint8_t Byte();
    int Count();

    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

template <class T> class DataRow : public tess::DataRowBase {
public:
    using tess::DataRowBase::ParseDataRow;
    bool ParseDataRow(std::string_view dataRowString, const tess::UserData&) override
    {
        TextRowReader reader(dataRowString);
        reader.Seek(1);
        reader.Read(m_Id);
        reader.Seek(T::kHasCommentCell ? 3 : 2);
        static_cast<T*>(this)->Fields([&](auto& field) { reader.Read(field); });
        return true;
    }
    bool ParseDataRow(std::span<const uint8_t> dataRowBytes, const tess::UserData&) override
    {
        BinaryRowReader reader(dataRowBytes);
        reader.Read(m_Id);
        static_cast<T*>(this)->Fields([&](auto& field) { reader.Read(field); });
        return true;
    }
};

}  // namespace Tessary2
