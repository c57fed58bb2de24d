// A container: one file holding named files, with a maximum file count and a maximum number of
// 4 KiB blocks fixed at creation. Every change rewrites the container atomically, so a crash
// leaves the old one or the new one.
//
// Format (little-endian): "TSFS" u32 version(1) u32 maxFileCount u32 maxBlockCount u32 fileCount,
// then per file u32 nameLength, name (UTF-8), u64 offset, u64 length; then the files' bytes.
#pragma once

#include "engine/io/Bytes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tess {

enum class FileSystemAccess { Read = 1, Write = 2, ReadWrite = 3 };

class FileSystem {
public:
    static constexpr int64_t kBlockSize = 4096;

    // Throws Error(IO, Format) naming the file.
    static std::unique_ptr<FileSystem> Create(const std::filesystem::path& fullPath, FileSystemAccess access,
                                              int maxFileCount, int maxBlockCount);
    static std::unique_ptr<FileSystem> Load(const std::filesystem::path& fullPath, FileSystemAccess access);

    const std::filesystem::path& FullPath() const { return m_path; }
    FileSystemAccess Access() const { return m_access; }
    int FileCount() const { return static_cast<int>(m_files.size()); }
    int MaxFileCount() const { return m_maxFiles; }
    int BlockCount() const;
    int MaxBlockCount() const { return m_maxBlocks; }

    bool HasFile(const std::string& name) const { return m_files.count(name) > 0; }
    std::vector<std::string> GetAllFileNames() const;
    // None for a missing file.
    std::optional<Bytes> ReadFile(const std::string& name) const;
    // False when the container is full (files or blocks) or not writable; replaces a file of the
    // same name.
    bool WriteFile(const std::string& name, std::span<const uint8_t> data);
    bool RenameFile(const std::string& oldName, const std::string& newName);
    bool DeleteFile(const std::string& name);

private:
    FileSystem(std::filesystem::path path, FileSystemAccess access, int maxFiles, int maxBlocks)
        : m_path(std::move(path)), m_access(access), m_maxFiles(maxFiles), m_maxBlocks(maxBlocks)
    {
    }
    static int Blocks(int64_t length) { return static_cast<int>((length + kBlockSize - 1) / kBlockSize); }
    bool Writable() const { return static_cast<int>(m_access) & static_cast<int>(FileSystemAccess::Write); }
    void Save();

    std::filesystem::path m_path;
    FileSystemAccess m_access;
    int m_maxFiles;
    int m_maxBlocks;
    std::map<std::string, Bytes> m_files;
};

}  // namespace tess
