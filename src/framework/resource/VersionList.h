// The version list: for every asset key the stored file that holds it, its length, SHA-256 and
// resource group. The bake writes it into the package and the server tree; the resource system reads
// it in both modes. Files are stored by content hash, so several keys may name one file.
//
// Text form, UTF-8, "\n" line ends, one entry a line sorted by key (so equal lists are equal bytes):
//
//     TessaryVersionList<TAB>1
//     InternalResourceVersion<TAB><int>
//     <key><TAB><file><TAB><length><TAB><sha256 hex, lower case><TAB><group>
//
// A key is an asset path ("Assets/…"), a file a relative path below the resource folder
// ("files/ab/ab…"). Neither may be absolute, hold "..", "." or empty segments, a backslash or a control
// character: a list that does is refused whole, so no entry can reach outside the folder.
//
// A list keeps its entries' text in blocks of its own, one after another, and each entry as views
// of it: the package's list is ten thousand entries and more, resident for the whole run, where
// four strings of each entry took an allocation apiece. A digest that ends its entry's file name,
// as the bake names every stored file, is the same bytes.
#pragma once

#include "engine/core/Json.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

struct VersionEntry;

// An entry as a list holds it: views of the list's own text, valid while the list lives and
// holds the entry (until it is replaced, or the list is assigned or destroyed).
struct VersionEntryView {
    std::string_view key;
    std::string_view file;
    int64_t length = 0;
    std::string_view sha256;
    std::string_view group;

    // A copy of its own, to keep past the list.
    VersionEntry Owned() const;
    bool operator==(const VersionEntryView&) const = default;
};

// An entry of its own, to add to a list or to keep past it.
struct VersionEntry {
    std::string key;
    std::string file;
    int64_t length = 0;
    std::string sha256;  // 64 lower-case hex digits
    std::string group;

    operator VersionEntryView() const { return {key, file, length, sha256, group}; }
    bool operator==(const VersionEntry&) const = default;
};

class VersionList {
public:
    // File names in the package root and below the server's platform folder.
    static constexpr std::string_view FileName = "VersionList.txt";
    // The same list compressed as a zlib stream, fetched by updatable mode.
    static constexpr std::string_view CompressedFileName = "VersionList.txt.z";
    // The server's version record (see `VersionInfo`), next to the list.
    static constexpr std::string_view InfoFileName = "AssetsVersion.txt";
    static constexpr std::string_view PlatformDirectory = "Android";

    int internalResourceVersion = 0;

    VersionList() = default;
    VersionList(const VersionList& other);
    VersionList& operator=(const VersionList& other);
    VersionList(VersionList&& other) noexcept;
    VersionList& operator=(VersionList&& other) noexcept;

    // Adds or replaces the entry of `entry.key`, copying its text.
    void Set(const VersionEntryView& entry);
    const VersionEntryView* Find(std::string_view key) const;
    // Sorted by key.
    const std::vector<VersionEntryView>& Entries() const { return m_entries; }
    // Every group name once, sorted.
    std::vector<std::string> Groups() const;
    // The entries of one group, sorted by key.
    std::vector<const VersionEntryView*> EntriesOfGroup(std::string_view group) const;

    std::string Write() const;
    // Throws Error(Format) naming `origin` and the line for a malformed or unsafe list.
    static VersionList Parse(std::string_view text, std::string_view origin = "VersionList");

    // The list of a package folder, read and checked once a process however many components ask
    // (a package does not change while the game runs; a file rewritten since, with another size or
    // time, is read again). Nothing when the file is missing; errors as `File::ReadText` and `Parse`.
    static std::shared_ptr<const VersionList> ReadPackage(const std::filesystem::path& file);

    // True for a relative path of plain segments (see the file comment).
    static bool IsSafeRelativePath(std::string_view path);
    // The "hash code" of the version record: CRC-32 (zlib's) of the bytes, as a signed 32-bit value.
    static int32_t HashCode(std::string_view bytes);

    bool operator==(const VersionList& other) const
    {
        return internalResourceVersion == other.internalResourceVersion && m_entries == other.m_entries;
    }

private:
    // The entry's text copied into the blocks, as views of the copy.
    VersionEntryView Store(const VersionEntryView& entry);
    // `size` bytes that never move while the list holds them.
    char* Room(size_t size);

    std::vector<VersionEntryView> m_entries;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;        // the free end of the last block
    size_t m_blockLeft = 0;        // and its bytes
    std::string_view m_lastGroup;  // the group stored last, which the next entry mostly shares
};

// The server's version record, the JSON of "AssetsVersion.txt". Missing members keep their defaults.
struct VersionInfo {
    bool ForceUpdateGame = false;
    std::string LatestGameVersion;
    int InternalGameVersion = 0;
    int InternalResourceVersion = 0;
    std::string UpdatePrefixUri;
    int VersionListLength = 0;
    int VersionListHashCode = 0;
    int VersionListCompressedLength = 0;
    int VersionListCompressedHashCode = 0;

    Json ToJson() const;
    static VersionInfo FromJson(const Json& json);
};

}  // namespace tess
