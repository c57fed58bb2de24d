/*
 * Appends, reads and sorts line-based text files, and reads text assets from the package. Reading
 * and sorting share one line splitter, and sorting orders lines by the last integer of the JSON
 * array on each. A failed file read is logged and becomes an empty result, while failed writes and
 * malformed lines throw.
 */
#include "game/foundation/FileMgr.h"

#include "game/foundation/Utils.h"

#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Strings.h"
#include "engine/io/File.h"
#include "framework/resource/ResourceComponent.h"

#include <algorithm>
#include <fstream>

namespace {

// A final newline adds no empty last line, but blank lines inside the text are kept: "a\r\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The line [3, "x", 17] gives 17. An empty array has no last element, so it is refused before the
// index is computed.
int LastInt(const std::string& line)
{
    const tess::Json json = tess::Json::Parse(line, "FileMgr");
    if (!json.IsArray() || json.Empty())
        tess::Throw(tess::ErrorKind::Format, "FileMgr", "a line is not a JSON array: " + line);
    return json[json.Size() - 1].AsInt();
}

}  // namespace

void FileMgr::WriteFile(const std::string& path, const std::string& name, const std::string& info)
{
    std::ofstream out(Join(path, name), std::ios::app | std::ios::binary);
    if (!out) tess::Throw(tess::ErrorKind::IO, "FileMgr", "cannot open " + name + " for writing");
    out << info << '\n';
    if (!out) tess::Throw(tess::ErrorKind::IO, "FileMgr", "cannot write " + name);
}

std::optional<std::vector<std::string>> FileMgr::ReadFile(const std::string& path, const std::string& name)
{
    try {
        return SplitLines(tess::File::ReadText(Join(path, name)));
    } catch (const std::exception& e) {
        Utils::Log(std::string("Exception: ") + e.what());
        return std::nullopt;
    }
}

void FileMgr::DeleteFile(const std::string& path, const std::string& name) { tess::File::Delete(Join(path, name)); }

void FileMgr::SortWinData(const std::string& path, const std::string& name)
{
    auto lines = ReadFile(path, name);
    if (!lines) return;
    // Keys first, so that a bad line stops the sort before anything is touched.
    std::vector<std::pair<int, std::string>> keyed;
    keyed.reserve(lines->size());
    // std::move is only a cast here; the string is moved when the pair is built, after LastInt has
    // read it.
    for (auto& line : *lines) keyed.emplace_back(LastInt(line), std::move(line));
    // Stable, so lines with equal keys keep their order in the file.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (auto& [key, line] : keyed) text += line + '\n';
    tess::File::WriteAtomic(Join(path, name), text, 0644);
}

int FileMgr::SortFunc(const std::string& a, const std::string& b)
{
    const int x = LastInt(a);
    const int y = LastInt(b);
    // Comparing instead of subtracting avoids integer overflow for keys far apart.
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::optional<std::string> FileMgr::ReadResourceText(const std::string& path)
{
    auto* resource = tess::Framework::Get<tess::ResourceComponent>();
    if (!resource) return std::nullopt;
    const auto file = resource->AssetPath(path);
    if (file.empty() || !tess::File::Exists(file)) return std::nullopt;
    return tess::File::ReadText(file);
}

std::optional<std::vector<std::string>> FileMgr::ReadResourcesFile(const std::string& path, char separator)
{
    const auto read = ReadResourceText(path);
    if (!read) return std::nullopt;
    std::vector<std::string> parts = tess::Split(*read, separator);
    // Only the first empty entry goes: "a", "", "b", "" becomes "a", "b", "".
    if (auto empty = std::find(parts.begin(), parts.end(), std::string()); empty != parts.end()) parts.erase(empty);
    return parts;
}
