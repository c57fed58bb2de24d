/*
 * Packs many named files into one container file and keeps a registry of the open containers.
 * `Load` reads the whole container into a map from name to bytes; reads are then answered from
 * that map, and a change to it is followed by `Save`, which rewrites the container in full. On
 * disk come a header, a table of names with offsets and lengths, then the contents.
 * `FileSystemComponent` owns the open containers under a normalized path and lends out references
 * that last until the container is destroyed.
 */
#include "framework/filesystem/FileSystem.h"
#include "framework/filesystem/FileSystemComponent.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"

#include <cstring>

namespace tess {

namespace {
constexpr char kMagic[4] = {'T', 'S', 'F', 'S'};
// `Load` accepts this number only, so a change to the layout written by `Save` needs a new one.
constexpr uint32_t kVersion = 1;

void Put32(Bytes& out, uint32_t v)
{
    // Lowest byte first, whatever the machine's own order: 258 is written as 2, 1, 0, 0.
    // `Reader::Get` must mirror this.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(Bytes& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Holds a reference to the bytes, so they must outlive it.
struct Reader {
    const Bytes& data;
    size_t at = 0;
    std::string origin;
    uint64_t Get(int bytes)
    {
        // Tested before any byte is touched, so a truncated container ends in a Format error and
        // not in a read past the end.
        if (at + bytes > data.size()) Throw(ErrorKind::Format, origin, "The container '" + origin + "' is cut short.");
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(data[at + i]) << (8 * i);
        at += bytes;
        return v;
    }
};
}  // namespace

std::unique_ptr<FileSystem> FileSystem::Create(const std::filesystem::path& fullPath, FileSystemAccess access,
                                               int maxFileCount, int maxBlockCount)
{
    if (maxFileCount <= 0 || maxBlockCount <= 0)
        Throw(ErrorKind::Framework, "FileSystem::Create", "Max file count and max block count must be above 0.");
    if (access == FileSystemAccess::Read)
        Throw(ErrorKind::Framework, "FileSystem::Create", "A new file system must be writable.");
    std::unique_ptr<FileSystem> fs(new FileSystem(fullPath, access, maxFileCount, maxBlockCount));
    File::CreateDirectories(fullPath.parent_path());
    // Writes an empty container of 20 bytes at once, so the path exists on disk before the caller
    // stores a file. If that throws, no object is returned.
    fs->Save();
    return fs;
}

std::unique_ptr<FileSystem> FileSystem::Load(const std::filesystem::path& fullPath, FileSystemAccess access)
{
    Bytes data = File::ReadBytes(fullPath);
    std::string origin = fullPath.string();
    // The size is tested first so that the comparison has four bytes to look at.
    if (data.size() < 4 || std::memcmp(data.data(), kMagic, 4) != 0)
        Throw(ErrorKind::Format, origin, "'" + origin + "' is no file system.");
    Reader r{data, 4, origin};
    if (r.Get(4) != kVersion) Throw(ErrorKind::Format, origin, "'" + origin + "' is of an unknown version.");
    int maxFiles = static_cast<int>(r.Get(4));
    int maxBlocks = static_cast<int>(r.Get(4));
    uint32_t count = static_cast<uint32_t>(r.Get(4));
    if (count > static_cast<uint32_t>(maxFiles))
        Throw(ErrorKind::Format, origin, "'" + origin + "' holds too many files.");
    std::unique_ptr<FileSystem> fs(new FileSystem(fullPath, access, maxFiles, maxBlocks));
    struct Entry {
        std::string name;
        uint64_t offset, length;
    };
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t nameLength = r.Get(4);
        if (r.at + nameLength > data.size())
            Throw(ErrorKind::Format, origin, "The container '" + origin + "' is cut short.");
        std::string name(reinterpret_cast<const char*>(data.data() + r.at), nameLength);
        r.at += nameLength;
        uint64_t offset = r.Get(8), length = r.Get(8);
        entries.push_back({std::move(name), offset, length});
    }
    for (auto& e : entries) {
        // Written as a subtraction because `offset + length` could wrap around; the first test
        // keeps the subtraction from going below zero. With 100 bytes, offset 90 and length 20, 20
        // is more than the 10 left and the load fails.
        if (e.offset > data.size() || e.length > data.size() - e.offset)
            Throw(ErrorKind::Format, origin, "The container '" + origin + "' is cut short.");
        // The bytes are copied out, so `data` can go when this returns. If a name occurs twice,
        // the later entry wins.
        fs->m_files[e.name] = Bytes(data.begin() + e.offset, data.begin() + e.offset + e.length);
    }
    return fs;
}

int FileSystem::BlockCount() const
{
    int blocks = 0;
    // Recounted from the files on each call, so there is no running total to keep in step with
    // writes and deletes.
    for (auto& [name, bytes] : m_files) blocks += Blocks(static_cast<int64_t>(bytes.size()));
    return blocks;
}

std::vector<std::string> FileSystem::GetAllFileNames() const
{
    std::vector<std::string> out;
    for (auto& [name, bytes] : m_files) out.push_back(name);
    return out;
}

std::optional<Bytes> FileSystem::ReadFile(const std::string& name) const
{
    auto it = m_files.find(name);
    if (it == m_files.end()) return std::nullopt;
    // Returns a copy, which later writes do not touch. An empty file gives an empty value, a
    // missing one gives `nullopt`.
    return it->second;
}

bool FileSystem::WriteFile(const std::string& name, std::span<const uint8_t> data)
{
    if (!Writable() || name.empty()) return false;
    auto it = m_files.find(name);
    // A replaced file gives its blocks back before the new ones count: with 9 in use, an old size
    // of 4 and a new one of 5, the result is 10, which fits a limit of 10.
    int blocks = BlockCount() - (it != m_files.end() ? Blocks(static_cast<int64_t>(it->second.size())) : 0) +
                 Blocks(static_cast<int64_t>(data.size()));
    // The file limit applies to new names only; replacing a file works even when the container is
    // full.
    if (it == m_files.end() && FileCount() >= m_maxFiles) return false;
    if (blocks > m_maxBlocks) return false;
    Bytes old;
    bool had = it != m_files.end();
    // Kept until the save succeeds, so that a failed write can put the map back as it was. A
    // refused write returns false, a failed save throws.
    if (had) old = std::move(it->second);
    m_files[name] = Bytes(data.begin(), data.end());
    try {
        Save();
    } catch (...) {
        if (had) {
            m_files[name] = std::move(old);
        } else {
            m_files.erase(name);
        }
        throw;
    }
    return true;
}

bool FileSystem::RenameFile(const std::string& oldName, const std::string& newName)
{
    // An existing target is never overwritten; renaming a file to its own name is refused by the
    // same test.
    if (!Writable() || newName.empty() || HasFile(newName)) return false;
    auto it = m_files.find(oldName);
    if (it == m_files.end()) return false;
    // Moving the map node changes the key without copying the file's bytes.
    auto node = m_files.extract(it);
    node.key() = newName;
    m_files.insert(std::move(node));
    Save();
    return true;
}

bool FileSystem::DeleteFile(const std::string& name)
{
    // The order matters: the erase must not run when the container is read-only.
    if (!Writable() || !m_files.erase(name)) return false;
    Save();
    return true;
}

void FileSystem::Save()
{
    Bytes out(kMagic, kMagic + 4);
    Put32(out, kVersion);
    Put32(out, static_cast<uint32_t>(m_maxFiles));
    Put32(out, static_cast<uint32_t>(m_maxBlocks));
    Put32(out, static_cast<uint32_t>(m_files.size()));
    size_t header = out.size();
    // Adds 4 bytes for the name's length, the name, and 16 for offset and length. Files "a" of 3
    // bytes and "bc" of 5 give 20 + 21 + 22 = 63, so their contents start at 63 and 66.
    for (auto& [name, bytes] : m_files) header += 4 + name.size() + 16;
    uint64_t offset = header;
    for (auto& [name, bytes] : m_files) {
        Put32(out, static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        Put64(out, offset);
        Put64(out, bytes.size());
        offset += bytes.size();
    }
    // Must walk the map in the same order as the loop above, since the offsets were added up in
    // that order.
    for (auto& [name, bytes] : m_files) out.insert(out.end(), bytes.begin(), bytes.end());
    File::WriteAtomic(m_path, out);
}

// -- component --

std::string FileSystemComponent::Key(const std::string& fullPath)
{
    // Spellings such as "a/./b" and "a/x/../b" share the key "a/b". The work is on the text alone:
    // the disk is not asked, so a relative and an absolute path to one file stay different keys.
    return std::filesystem::path(fullPath).lexically_normal().string();
}

FileSystem& FileSystemComponent::CreateFileSystem(const std::string& fullPath, FileSystemAccess access,
                                                  int maxFileCount, int maxBlockCount)
{
    // Two objects on one container would each hold their own map, and a save by one would
    // overwrite the changes of the other.
    if (HasFileSystem(fullPath))
        Throw(ErrorKind::Framework, "FileSystemComponent", "File system '" + fullPath + "' is already exist.");
    auto fs = FileSystem::Create(fullPath, access, maxFileCount, maxBlockCount);
    auto& ref = *fs;
    m_open[Key(fullPath)] = std::move(fs);
    return ref;
}

FileSystem& FileSystemComponent::LoadFileSystem(const std::string& fullPath, FileSystemAccess access)
{
    if (HasFileSystem(fullPath))
        Throw(ErrorKind::Framework, "FileSystemComponent", "File system '" + fullPath + "' is already exist.");
    auto fs = FileSystem::Load(fullPath, access);
    // Taken before the pointer moves into the map; the object itself stays where it is, so the
    // reference remains good.
    auto& ref = *fs;
    m_open[Key(fullPath)] = std::move(fs);
    return ref;
}

FileSystem* FileSystemComponent::GetFileSystem(const std::string& fullPath) const
{
    auto it = m_open.find(Key(fullPath));
    return it == m_open.end() ? nullptr : it->second.get();
}

void FileSystemComponent::DestroyFileSystem(FileSystem& fileSystem, bool deletePhysicalFile)
{
    // Copied first, because the erase destroys `fileSystem`; the caller's reference is dead after
    // this call.
    auto path = fileSystem.FullPath();
    m_open.erase(Key(path.string()));
    if (deletePhysicalFile) File::Delete(path);
}

}  // namespace tess
