// Keeps a second process off one data folder: an exclusive lock on "FOLDER/.lock", held for the
// life of this object and dropped by the system if the process dies.
#pragma once

#include <filesystem>

namespace tess {

class DataFolderLock {
public:
    // Creates the folder when missing. Throws Error(IO) naming the folder when another process
    // holds it.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    int m_fd = -1;
};

}  // namespace tess
