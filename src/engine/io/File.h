// Files and folders. Failures are Errors: a missing file is FileNotFound, a missing folder
// DirectoryNotFound, a refused permission Access, and anything else (a full disk) IO.
//
// Writes are atomic: the data goes to a temporary file in the same folder, is synced, and is
// renamed over the target, so a reader sees the old file or the new one, never a part. A failed
// write leaves the old file whole.
#pragma once

#include "engine/io/Bytes.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tess {

class File {
public:
    static constexpr unsigned kPrivateMode = 0600;

    static std::string ReadText(const std::filesystem::path& path);
    static Bytes ReadBytes(const std::filesystem::path& path);

    static bool Exists(const std::filesystem::path& path);  // a regular file
    static bool DirectoryExists(const std::filesystem::path& path);
    static int64_t Size(const std::filesystem::path& path);

    // True when there was a file to delete; a missing one is no error.
    static bool Delete(const std::filesystem::path& path);
    // Names of the entries, sorted.
    static std::vector<std::string> ListDirectory(const std::filesystem::path& path);
    static void CreateDirectories(const std::filesystem::path& path);

    // Atomic writes; the parent folder must exist. `mode` applies to the new file.
    static void WriteAtomic(const std::filesystem::path& path, std::span<const uint8_t> data,
                            unsigned mode = kPrivateMode);
    static void WriteAtomic(const std::filesystem::path& path, std::string_view text, unsigned mode = kPrivateMode)
    {
        WriteAtomic(path, AsBytes(text), mode);
    }
    // An atomic copy of a whole file over `to`.
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to, unsigned mode = kPrivateMode);
    // Renames within one file system, replacing `to`.
    static void Move(const std::filesystem::path& from, const std::filesystem::path& to);
    // Moves an unreadable file out of the way, never deleting it: renames it beside itself to
    // "NAME.unreadable-YYYYMMDD-HHMMSS" (UTC, with "-2", "-3", ... when that name is taken) and
    // returns the new path.
    static std::filesystem::path SetAside(const std::filesystem::path& path);
    // Makes a rename or a new file in `folder` durable.
    static void SyncDirectory(const std::filesystem::path& folder);

    // The name of a temporary beside `path` for writing it atomically.
    static std::filesystem::path TemporaryBeside(const std::filesystem::path& path);

    // Raises the Error for a failed call on `path` from its errno.
    [[noreturn]] static void ThrowFromErrno(int error, std::string_view origin, const std::filesystem::path& path);

    // For tests: replaces the write(2) call of atomic writes (null restores it), to stand in for
    // a full disk.
    using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;
    static void SetWriteFunction(WriteFunction write);
};

}  // namespace tess
