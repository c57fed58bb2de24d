/*
 * Reads, writes, renames and lists files through POSIX calls, turning each errno it reports into
 * an Error by way of `ThrowFromErrno`. Reads open a descriptor and collect chunks until the end.
 * Writes fill a temporary beside the target, sync and close it, rename it over the target and then
 * sync the folder; that order is what keeps the old file whole on failure. The state shared
 * between calls is the temporary-name counter and the replaceable write function, the latter
 * behind a mutex.
 */
#include "engine/io/File.h"

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace fs = std::filesystem;

namespace {

std::mutex g_writeMutex;
File::WriteFunction g_write;

ssize_t WriteSome(int fd, const void* data, size_t size)
{
    // Copied under the lock and called outside it, so a slow write holds up neither other writers
    // nor `SetWriteFunction`.
    File::WriteFunction write;
    {
        std::lock_guard lock(g_writeMutex);
        write = g_write;
    }
    return write ? write(fd, data, size) : ::write(fd, data, size);
}

// Owns one descriptor and closes it on every way out, exceptions included. Copying is forbidden
// because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    // Closes now and reports the error of close itself.
    int Close()
    {
        int rc = ::close(m_fd);
        // Cleared even when close failed, so the destructor does not close a number that another
        // thread may have been given since.
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

Fd OpenForRead(const fs::path& path, const char* origin)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) File::ThrowFromErrno(errno, origin, path);
    struct stat st{};
    // Opening a folder read-only succeeds and only the later read would fail, so folders are
    // turned away here with a clearer error.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Throw(ErrorKind::FileNotFound, origin, fmt::format("\"{}\" is a folder, not a file", path.string()));
    }
    return Fd(fd);
}

// Reads until `read` returns 0 instead of trusting a size taken beforehand, so a file that grows
// meanwhile is still read to its end. A file of 150000 bytes may arrive as 65536, 65536 and 18928.
template <class Buffer> Buffer ReadAll(const fs::path& path, const char* origin)
{
    Fd fd = OpenForRead(path, origin);
    Buffer out;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the read before any data came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            File::ThrowFromErrno(errno, origin, path);
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

std::atomic<uint64_t> g_tempCounter{0};

}  // namespace

void File::ThrowFromErrno(int error, std::string_view origin, const fs::path& path)
{
    std::string text = fmt::format("{}: \"{}\"", std::strerror(error), path.string());
    switch (error) {
    case ENOENT: {
        // Tell a missing folder from a missing file.
        auto parent = path.parent_path();
        std::error_code ec;
        // For "a/b.txt" with no folder "a" this gives DirectoryNotFound; with the folder there,
        // FileNotFound. A bare name has an empty parent and always counts as a missing file.
        if (!parent.empty() && !fs::is_directory(parent, ec))
            Throw(ErrorKind::DirectoryNotFound, std::string(origin),
                  fmt::format("Could not find a part of the path \"{}\"", path.string()));
        Throw(ErrorKind::FileNotFound, std::string(origin), fmt::format("Could not find file \"{}\"", path.string()));
    }
    case ENOTDIR:
        Throw(ErrorKind::DirectoryNotFound, std::string(origin),
              fmt::format("Could not find a part of the path \"{}\"", path.string()));
    case EACCES:
    case EPERM:
    case EROFS: Throw(ErrorKind::Access, std::string(origin), fmt::format("Access denied: \"{}\"", path.string()));
    default: Throw(ErrorKind::IO, std::string(origin), text);
    }
}

std::string File::ReadText(const fs::path& path) { return ReadAll<std::string>(path, "File::ReadText"); }
Bytes File::ReadBytes(const fs::path& path) { return ReadAll<Bytes>(path, "File::ReadBytes"); }

bool File::Exists(const fs::path& path)
{
    // With an error code the query does not throw: a path that cannot be examined simply answers
    // false.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool File::DirectoryExists(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

int64_t File::Size(const fs::path& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) ThrowFromErrno(errno, "File::Size", path);
    return st.st_size;
}

bool File::Delete(const fs::path& path)
{
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    ThrowFromErrno(errno, "File::Delete", path);
}

std::vector<std::string> File::ListDirectory(const fs::path& path)
{
    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(path, ec);
    // A missing folder is passed on as ENOTDIR, since ENOENT would be reported as a missing file
    // whenever the parent exists.
    if (ec) ThrowFromErrno(ec.value() == ENOENT ? ENOTDIR : ec.value(), "File::ListDirectory", path);
    for (const auto& entry : it) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void File::CreateDirectories(const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) ThrowFromErrno(ec.value(), "File::CreateDirectories", path);
}

fs::path File::TemporaryBeside(const fs::path& path)
{
    // The process id keeps processes apart and the atomic counter keeps threads apart: for "a.txt"
    // in process 42 the first name is ".a.txt.42-1.tmp". Staying in the same folder lets the later
    // rename work within one file system.
    auto name = fmt::format(".{}.{}-{}.tmp", path.filename().string(), ::getpid(), ++g_tempCounter);
    return path.parent_path() / name;
}

fs::path File::SetAside(const fs::path& path)
{
    fs::path base = path;
    base += ".unreadable-" + WallClock::UtcNow().ToString("yyyyMMdd-HHmmss");
    fs::path candidate = base;
    // The link itself is examined, not its target, so a dangling link counts as a taken name and
    // is not replaced by the rename.
    for (int n = 2; fs::exists(fs::symlink_status(candidate)); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    Move(path, candidate);
    SyncDirectory(path.parent_path());
    return candidate;
}

void File::SyncDirectory(const fs::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are not reported: the rename has already taken place, and only its durability
    // is in question.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void File::WriteAtomic(const fs::path& path, std::span<const uint8_t> data, unsigned mode)
{
    constexpr const char* kOrigin = "File::WriteAtomic";
    fs::path temp = TemporaryBeside(path);
    // O_EXCL refuses a name that already exists, so a file or link already there is never written
    // through.
    int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (raw < 0) ThrowFromErrno(errno, kOrigin, path);
    Fd fd(raw);
    // Takes the error by value, because `unlink` may overwrite errno before the Error is raised.
    // It does not return, as `ThrowFromErrno` always throws.
    auto fail = [&](int error) {
        ::unlink(temp.c_str());
        ThrowFromErrno(error, kOrigin, path);
    };
    ::fchmod(fd.Get(), mode);  // the umask may have narrowed or the caller widened it
    size_t done = 0;
    while (done < data.size()) {
        // A write may take only part of the data: if 4 of 10 bytes go through, the next round
        // offers the remaining 6 from offset 4.
        ssize_t n = WriteSome(fd.Get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // No progress without an error would loop forever, so it is treated as a full disk and
        // ends as an IO error.
        if (n == 0) fail(ENOSPC);
        done += static_cast<size_t>(n);
    }
    // Must come before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (::fsync(fd.Get()) != 0) fail(errno);
    if (fd.Close() != 0) fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
    SyncDirectory(path.parent_path());
}

void File::Copy(const fs::path& from, const fs::path& to, unsigned mode)
{
    // The whole source is held in memory and read before the target is touched. The copy gets
    // `mode`, not the source's permissions.
    Bytes data = ReadBytes(from);
    WriteAtomic(to, data, mode);
}

void File::Move(const fs::path& from, const fs::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowFromErrno(errno, "File::Move", from);
    SyncDirectory(to.parent_path());
}

void File::SetWriteFunction(WriteFunction write)
{
    std::lock_guard lock(g_writeMutex);
    g_write = std::move(write);
}

}  // namespace tess
