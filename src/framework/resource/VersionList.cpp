/*
 * Turns the tab-separated list text into a vector of entries sorted by key, and back. `Parse`
 * appends checked lines and `Set` inserts or replaces one entry; both go through `Store`, which
 * copies the text into blocks obtained from `Room` and returns views of the copy. The sort order
 * carries the rest: `Find` searches by halves and `Write` gives equal lists equal bytes.
 * `ReadPackage` puts a process-wide cache, guarded by a mutex, in front of `Parse`. The version
 * record is converted to and from JSON apart from the list.
 */
#include "framework/resource/VersionList.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "engine/io/FileTime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <zlib.h>

namespace tess {

namespace {

constexpr std::string_view Magic = "TessaryVersionList";
constexpr int FormatVersion = 1;

// A line's cells, cut at its tabs. A list has ten thousand lines and more, read as the game
// starts: the cells are views into the text, and past the five an entry has they are only counted.
struct Cells {
    static constexpr size_t kMost = 5;
    std::array<std::string_view, kMost> cell;
    // May be larger than `kMost`: a line of seven cells gives 7 with five of them kept. Check
    // `size()` before indexing, as `operator[]` does not.
    size_t count = 0;
    size_t size() const { return count; }
    std::string_view operator[](size_t i) const { return cell[i]; }
};

// There is one cell more than there are tabs, and cells may be empty: "a\t" gives "a" and "", and
// an empty line gives one empty cell.
Cells SplitTabs(std::string_view line)
{
    Cells cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        if (cells.count < Cells::kMost)
            cells.cell[cells.count] =
                line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        ++cells.count;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return cells;
}

// Succeeds just when the whole text is the number: "12" passes, while "", "12x", " 12", "+12" and
// a value too large for T fail. `from_chars` also ignores the locale.
template <class T> bool ParseNumber(std::string_view text, T& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Upper case is refused, so a digest has one spelling and can be compared as text.
bool IsHexDigest(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsPlainName(std::string_view text)
{
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be
    // negative there, and so count as below 0x20.
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

// The views cannot be copied as they stand, since they point into the other list's blocks. Storing
// each entry anew gives this list its own text, and leaves behind what replaced entries still took
// up in the old blocks. The order is already right, so appending is enough.
VersionList::VersionList(const VersionList& other) : internalResourceVersion(other.internalResourceVersion)
{
    m_entries.reserve(other.m_entries.size());
    for (auto& e : other.m_entries) m_entries.push_back(Store(e));
}

VersionList& VersionList::operator=(const VersionList& other)
{
    // The copy is finished before anything here changes: if it throws, this list keeps its
    // contents.
    if (this != &other) *this = VersionList(other);
    return *this;
}

// The blocks change owner without their bytes moving, so the moved views stay valid. The free
// pointer, the bytes left and the last group are reset in `other`, which would otherwise write
// into, or point at, a block it no longer owns.
VersionList::VersionList(VersionList&& other) noexcept
    : internalResourceVersion(other.internalResourceVersion), m_entries(std::move(other.m_entries)),
      m_blocks(std::move(other.m_blocks)), m_free(std::exchange(other.m_free, nullptr)),
      m_blockLeft(std::exchange(other.m_blockLeft, 0)), m_lastGroup(std::exchange(other.m_lastGroup, {}))
{
    other.m_entries.clear();
    other.m_blocks.clear();
}

VersionList& VersionList::operator=(VersionList&& other) noexcept
{
    // Without this, the clearing at the end would empty a list assigned to itself.
    if (this == &other) return *this;
    internalResourceVersion = other.internalResourceVersion;
    m_entries = std::move(other.m_entries);
    m_blocks = std::move(other.m_blocks);
    m_free = std::exchange(other.m_free, nullptr);
    m_blockLeft = std::exchange(other.m_blockLeft, 0);
    m_lastGroup = std::exchange(other.m_lastGroup, {});
    // A vector that was moved from by assignment is promised to be valid, not empty. Views left in
    // it would point into blocks that this list now owns.
    other.m_entries.clear();
    other.m_blocks.clear();
    return *this;
}

// Hands out bytes from the front of the last block. A request that does not fit starts a new block
// and gives up the rest of the old one: with 100 bytes left, asking for 150 leaves those 100
// unused. Nothing is given back singly; the blocks go when the list is destroyed or assigned.
char* VersionList::Room(size_t size)
{
    // Blocks below the allocator's large ones, so they come from the heap and not a mapping each.
    constexpr size_t kBlock = 64 * 1024;
    if (size > m_blockLeft) {
        // A text longer than a block gets a block of its exact size: 70,000 bytes are allocated
        // for 70,000, and nothing is left over.
        size_t block = std::max(kBlock, size);
        // The bytes start uninitialised, as the caller fills them. When the vector grows it moves
        // the pointers and not the blocks, so earlier views hold.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_free = m_blocks.back().get();
        m_blockLeft = block;
    }
    char* at = m_free;
    m_free += size;
    m_blockLeft -= size;
    return at;
}

// Works out the size of the text first, so that one call to `Room` covers the entry, then copies
// the parts one behind the other. The views returned stay good while later entries are stored.
VersionEntryView VersionList::Store(const VersionEntryView& entry)
{
    // The bake names a stored file after its digest, which then need not be copied again.
    bool digestInFile = !entry.sha256.empty() && entry.file.ends_with(entry.sha256);
    bool sameGroup = !m_lastGroup.empty() && entry.group == m_lastGroup;
    // With a key of 20 bytes, a file of 73 that ends in its digest and the group of the entry
    // before, 93 bytes are taken; without the sharing it would be 64 more and the group's own.
    size_t size = entry.key.size() + entry.file.size() + (digestInFile ? 0 : entry.sha256.size()) +
                  (sameGroup ? 0 : entry.group.size());
    char* at = size ? Room(size) : nullptr;
    auto copy = [&at](std::string_view text) {
        // An empty text takes no room and yields an empty view, so `memcpy` is not reached with
        // the null pointer that `at` is when the size is 0.
        if (text.empty()) return std::string_view();
        std::memcpy(at, text.data(), text.size());
        std::string_view copied(at, text.size());
        at += text.size();
        return copied;
    };
    VersionEntryView stored;
    stored.key = copy(entry.key);
    stored.file = copy(entry.file);
    stored.length = entry.length;
    // Needs `stored.file` set already, as the digest is cut from the end of that copy: 73 - 64
    // puts it at offset 9.
    stored.sha256 = digestInFile ? stored.file.substr(stored.file.size() - entry.sha256.size()) : copy(entry.sha256);
    stored.group = sameGroup ? m_lastGroup : copy(entry.group);
    if (!stored.group.empty()) m_lastGroup = stored.group;
    return stored;
}

VersionEntry VersionEntryView::Owned() const
{
    return {std::string(key), std::string(file), length, std::string(sha256), std::string(group)};
}

// Inserting shifts the entries behind it and may move the whole vector, so pointers from `Find`
// and `EntriesOfGroup` do not outlast it. Replacing leaves the old text in its block, so a list
// that is changed over and over grows.
void VersionList::Set(const VersionEntryView& entry)
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry.key,
                               [](const VersionEntryView& e, std::string_view key) { return e.key < key; });
    // Stored before the entry goes in, since `entry` may be a view of this list's own entries.
    VersionEntryView stored = Store(entry);
    // `it` is still valid here: `Store` adds blocks but does not touch `m_entries`.
    if (it != m_entries.end() && it->key == stored.key)
        *it = stored;
    else
        m_entries.insert(it, stored);
}

// The pointer leads into the vector of entries and is good until that changes. Null when the key
// is absent.
const VersionEntryView* VersionList::Find(std::string_view key) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const VersionEntryView& e, std::string_view k) { return e.key < k; });
    return it != m_entries.end() && it->key == key ? &*it : nullptr;
}

std::vector<std::string> VersionList::Groups() const
{
    std::vector<std::string> groups;
    for (auto& e : m_entries) groups.emplace_back(e.group);
    // Sorted first because `unique` drops neighbours alone: b, a, b becomes a, b, b and then a, b.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

// Looks at every entry, as there is no index by group; the result is in key order because the
// entries are.
std::vector<const VersionEntryView*> VersionList::EntriesOfGroup(std::string_view group) const
{
    std::vector<const VersionEntryView*> out;
    for (auto& e : m_entries)
        if (e.group == group) out.push_back(&e);
    return out;
}

// The last line gets its line end too, which `Parse` insists on. A list without entries is written
// as its two leading lines.
std::string VersionList::Write() const
{
    std::string out =
        fmt::format("{}\t{}\nInternalResourceVersion\t{}\n", Magic, FormatVersion, internalResourceVersion);
    for (auto& e : m_entries) out += fmt::format("{}\t{}\t{}\t{}\t{}\n", e.key, e.file, e.length, e.sha256, e.group);
    return out;
}

VersionList VersionList::Parse(std::string_view text, std::string_view origin)
{
    VersionList list;
    int lineNumber = 0;
    // Throws and so does not return; the code after a failed check counts on that.
    auto fail = [&](std::string_view why) {
        Throw(ErrorKind::Format, std::string(origin), fmt::format("line {}: {}", lineNumber, why));
    };
    size_t pos = 0;
    bool sawHeader = false, sawVersion = false;
    // An upper estimate, as the two leading lines are counted too: it spares the vector from
    // growing while it is filled.
    list.m_entries.reserve(size_t(std::count(text.begin(), text.end(), '\n')));
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        // Every line is written with its end: a last line without one is a list cut short, which
        // may still read as entries (its last cell cut to a shorter group name).
        if (end == std::string_view::npos) fail("truncated list: its last line has no end");
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are passed over wherever they stand, but still count towards the line number
        // in an error.
        if (line.empty()) continue;
        auto cells = SplitTabs(line);
        if (!sawHeader) {
            int format = 0;
            // The count is tested before the cells are read. "x" as the format fails here, while a
            // readable 2 goes on to "unknown format 2".
            if (cells.size() != 2 || cells[0] != Magic || !ParseNumber(cells[1], format)) fail("not a version list");
            if (format != FormatVersion) fail(fmt::format("unknown format {}", format));
            sawHeader = true;
            continue;
        }
        if (!sawVersion) {
            if (cells.size() != 2 || cells[0] != "InternalResourceVersion" ||
                !ParseNumber(cells[1], list.internalResourceVersion))
                fail("expected the internal resource version");
            sawVersion = true;
            continue;
        }
        if (cells.size() != 5) fail("an entry has five cells");
        // Still views of the caller's text, with the length filled in by the check below; `Store`
        // makes the copy once the entry has passed.
        VersionEntryView e{cells[0], cells[1], 0, cells[3], cells[4]};
        if (!IsSafeRelativePath(e.key)) fail(fmt::format("unsafe key \"{}\"", e.key));
        if (!IsSafeRelativePath(e.file)) fail(fmt::format("unsafe file \"{}\"", e.file));
        if (!ParseNumber(cells[2], e.length) || e.length < 0) fail("bad length");
        if (!IsHexDigest(e.sha256)) fail("bad SHA-256");
        if (!IsPlainName(e.group)) fail("bad group");
        // Each key must be greater than the one before, so "b" followed by "a" or by "b" is
        // refused. That keeps the entries sorted and unique, as the binary searches need, with a
        // plain append.
        if (!list.m_entries.empty() && list.m_entries.back().key >= e.key) fail("keys out of order or repeated");
        list.m_entries.push_back(list.Store(e));
    }
    if (!sawVersion) {
        lineNumber = std::max(lineNumber, 1);
        fail("truncated list");
    }
    return list;
}

// The cache goes by the path as it is spelled, so two spellings of one file are read separately. A
// caller's list stays alive after a newer one has replaced it in the cache.
std::shared_ptr<const VersionList> VersionList::ReadPackage(const std::filesystem::path& file)
{
    struct Read {
        uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::filesystem::file_time_type readAt;
        std::shared_ptr<const VersionList> list;
    };
    static std::mutex mutex;
    static std::map<std::string, Read> lists;
    // Taken before the file is looked at, so the recorded time of reading is not later than the
    // read itself.
    auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // Skipped after an error, since a call that succeeds would clear `ec` and hide it.
    auto time = ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(file, ec);
    if (ec) {
        if (!File::Exists(file)) return nullptr;
        Throw(ErrorKind::IO, "VersionList", fmt::format("'{}' cannot be read: {}", file.string(), ec.message()));
    }
    // Held while reading and parsing too: a second caller waits and then finds the finished list.
    std::lock_guard lock(mutex);
    auto& read = lists[file.string()];
    // A list rewritten at the same size within a tick of the last read may keep its time: it is
    // read again until its time is older than a read (or ahead of the clock, where no rewrite since
    // could have left it).
    if (!read.list || read.size != size || read.time != time || !FileTimeSettled(time, read.readAt, now)) {
        // Dropped before the read: if reading or parsing throws, no outdated list is left and the
        // next call tries again.
        read.list.reset();
        read.list = std::make_shared<const VersionList>(Parse(File::ReadText(file), file.string()));
        read.size = size;
        read.time = time;
        read.readAt = now;
    }
    return read.list;
}

// Checks the path segment by segment. "a/b" and "..a" pass; "/a", "a//b", "a/", "a/./b" and "../a"
// do not.
bool VersionList::IsSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        // Control characters, DEL, backslashes and colons are refused.
        static constexpr auto kRefused = [] {
            std::array<bool, 256> refused{};
            for (int c = 0; c < 0x20; ++c) refused[c] = true;
            refused[0x7f] = refused['\\'] = refused[':'] = true;
            return refused;
        }();
        for (char c : segment)
            if (kRefused[static_cast<unsigned char>(c)]) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

int32_t VersionList::HashCode(std::string_view bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    // Keeps the low 32 bits and reads them as signed: "123456789" has the CRC 0xCBF43926, which
    // comes out as -873187034.
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

// The member names are the record's format: they must stay spelled as in `FromJson`, or a value
// written here is not found on reading.
Json VersionInfo::ToJson() const
{
    return Json{{"ForceUpdateGame", ForceUpdateGame},
                {"LatestGameVersion", LatestGameVersion},
                {"InternalGameVersion", InternalGameVersion},
                {"InternalResourceVersion", InternalResourceVersion},
                {"UpdatePrefixUri", UpdatePrefixUri},
                {"VersionListLength", VersionListLength},
                {"VersionListHashCode", VersionListHashCode},
                {"VersionListCompressedLength", VersionListCompressedLength},
                {"VersionListCompressedHashCode", VersionListCompressedHashCode}};
}

VersionInfo VersionInfo::FromJson(const Json& json)
{
    VersionInfo info;
    info.ForceUpdateGame = json.GetBool("ForceUpdateGame");
    info.LatestGameVersion = json.GetString("LatestGameVersion");
    info.InternalGameVersion = json.GetInt("InternalGameVersion");
    info.InternalResourceVersion = json.GetInt("InternalResourceVersion");
    info.UpdatePrefixUri = json.GetString("UpdatePrefixUri");
    info.VersionListLength = json.GetInt("VersionListLength");
    info.VersionListHashCode = json.GetInt("VersionListHashCode");
    info.VersionListCompressedLength = json.GetInt("VersionListCompressedLength");
    info.VersionListCompressedHashCode = json.GetInt("VersionListCompressedHashCode");
    return info;
}

}  // namespace tess
