/*
 * Turns a table row into typed values, from text or from bytes. The text reader splits the row up
 * front and each `Read` takes the next cell; the binary reader decodes straight from its position.
 * Neither form is checked for field names or types, so the caller's sequence of reads must match
 * the columns. Malformed or short rows throw a Format error.
 */
#include "game/data/tables/DataRow.h"

#include "game/data/tables/DataTableExtension.h"

#include <bit>
#include <cstring>
#include <fmt/format.h>

namespace Tessary2 {

// -- text rows --

TextRowReader::TextRowReader(std::string_view row)
{
    // Cells are views into `row`, whose characters must outlive the reader. Two adjacent
    // separators give an empty cell, and an empty row gives one empty cell.
    size_t pos = 0;
    while (true) {
        size_t tab = row.find(DataTableExtension::DataSplitSeparators, pos);
        std::string_view cell = row.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
        while (!cell.empty() && cell.front() == DataTableExtension::DataTrimSeparators) cell.remove_prefix(1);
        while (!cell.empty() && cell.back() == DataTableExtension::DataTrimSeparators) cell.remove_suffix(1);
        m_cells.push_back(cell);
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
}

std::string_view TextRowReader::Next()
{
    // Cells count from 0: with three cells, the fourth call reports cell 3 as missing.
    if (m_next >= m_cells.size()) Fail("is missing");
    return m_cells[m_next++];
}

void TextRowReader::Fail(std::string_view why) const
{
    tess::Throw(tess::ErrorKind::Format, "DataRow", fmt::format("cell {} {}", m_next, why));
}

namespace {
// Runs a cell parser, naming the cell when it fails.
template <class F> auto Cell(std::string_view text, size_t cell, F&& parse)
{
    try {
        return parse(text);
    } catch (const tess::Error& e) {
        tess::Throw(tess::ErrorKind::Format, "DataRow", fmt::format("cell {}: {}", cell, e.Message()));
    }
}
}  // namespace

void TextRowReader::Read(int& out) { out = Cell(Next(), m_next - 1, DataTableExtension::ParseInt); }
void TextRowReader::Read(float& out) { out = Cell(Next(), m_next - 1, DataTableExtension::ParseFloat); }
void TextRowReader::Read(bool& out) { out = Cell(Next(), m_next - 1, DataTableExtension::ParseBool); }
void TextRowReader::Read(std::string& out) { out = std::string(Next()); }
void TextRowReader::Read(tess::DateTime& out) { out = Cell(Next(), m_next - 1, DataTableExtension::ParseDateTime); }
void TextRowReader::Read(IntList& out) { out = Cell(Next(), m_next - 1, DataTableExtension::ParseInt32Array); }
void TextRowReader::Read(StringList& out) { out = DataTableExtension::ParseStringArray(Next()); }

// -- binary rows --

uint8_t BinaryRowReader::Byte()
{
    if (m_at >= m_bytes.size()) tess::Throw(tess::ErrorKind::Format, "DataRow", "the binary row ends early");
    return m_bytes[m_at++];
}

// Seven bits per byte, lowest group first; a set high bit means more follow. Bytes AC 02 give 44 +
// (2 << 7) = 300. Negative values take five bytes, the most allowed.
void BinaryRowReader::Read(int& out)
{
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28) tess::Throw(tess::ErrorKind::Format, "DataRow", "a 7-bit encoded int is too long");
        uint8_t b = Byte();
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    out = static_cast<int>(value);
}

int BinaryRowReader::Count()
{
    int n = 0;
    Read(n);
    // Stops a negative count from turning into a huge unsigned size in the list readers.
    if (n < 0) tess::Throw(tess::ErrorKind::Format, "DataRow", "a negative length");
    return n;
}

void BinaryRowReader::Read(float& out)
{
    uint32_t bits = 0;
    // Low byte first, whatever the host's byte order: 00 00 80 3F becomes 0x3F800000, which is
    // 1.0.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    out = std::bit_cast<float>(bits);
}

void BinaryRowReader::Read(bool& out) { out = Byte() != 0; }

void BinaryRowReader::Read(std::string& out)
{
    // The length counts bytes, not characters; they are copied without decoding.
    int n = Count();
    out.clear();
    for (int i = 0; i < n; ++i) out += static_cast<char>(Byte());
}

void BinaryRowReader::Read(tess::DateTime& out)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte()) << (8 * i);
    // The top two bits carry the kind; the rest are ticks.
    out = tess::DateTime(static_cast<int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFull));
}

void BinaryRowReader::Read(IntList& out)
{
    // Filled aside and moved at the end, so a row that ends early leaves `out` unchanged.
    std::vector<int> values(Count());
    for (auto& v : values) Read(v);
    out = std::move(values);
}

void BinaryRowReader::Read(StringList& out)
{
    std::vector<std::string> values(Count());
    for (auto& v : values) Read(v);
    out = std::move(values);
}

}  // namespace Tessary2
