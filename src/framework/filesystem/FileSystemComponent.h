// Opens and keeps containers (see FileSystem) by their full path.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/filesystem/FileSystem.h"

#include <map>
#include <memory>

namespace tess {

class FileSystemComponent final : public FrameworkComponent {
public:
    // Throws when one is open at the path already, or the file can not be made or read.
    FileSystem& CreateFileSystem(const std::string& fullPath, FileSystemAccess access, int maxFileCount,
                                 int maxBlockCount);
    FileSystem& LoadFileSystem(const std::string& fullPath, FileSystemAccess access);
    bool HasFileSystem(const std::string& fullPath) const { return m_open.count(Key(fullPath)) > 0; }
    FileSystem* GetFileSystem(const std::string& fullPath) const;
    // Closes it (the file stays).
    void DestroyFileSystem(FileSystem& fileSystem, bool deletePhysicalFile = false);
    size_t Count() const { return m_open.size(); }

private:
    static std::string Key(const std::string& fullPath);
    std::map<std::string, std::unique_ptr<FileSystem>> m_open;
};

}  // namespace tess
