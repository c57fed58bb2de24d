/*
 * Takes an flock on a file in the data folder and keeps its descriptor for as long as the object
 * lives. A moved-from object holds -1 and releases nothing.
 */
#include "engine/io/DataFolderLock.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

namespace tess {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : m_folder(folder)
{
    File::CreateDirectories(folder);
    auto lockFile = folder / ".lock";
    // O_CLOEXEC keeps the descriptor from programs started by this process, which could otherwise
    // hold the lock after it ends.
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, File::kPrivateMode);
    if (m_fd < 0) File::ThrowFromErrno(errno, "DataFolderLock", lockFile);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno. The destructor does not run when a
        // constructor throws, so the descriptor is closed here.
        int error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (error == EWOULDBLOCK)
            Throw(ErrorKind::IO, "DataFolderLock",
                  fmt::format("The data folder \"{}\" is in use by another running copy of the game; "
                              "close it first or choose another folder with --data-dir",
                              folder.string()));
        File::ThrowFromErrno(error, "DataFolderLock", lockFile);
    }
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0) ::close(m_fd);  // closing drops the lock
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_fd(std::exchange(other.m_fd, -1))
{
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other) {
        // Drops the lock held so far before taking over the other one.
        if (m_fd >= 0) ::close(m_fd);
        m_folder = std::move(other.m_folder);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

}  // namespace tess
