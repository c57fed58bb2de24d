// A package folder of a few assets for the resource system, written to a temporary folder.
#pragma once

#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "framework/resource/VersionList.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tess::test {

// Owns its folder: the constructor empties it and the destructor deletes it, so a copy going out
// of scope would remove the original's files.
struct Package {
    std::filesystem::path root;
    VersionList list;

    explicit Package(const std::string& name) : root(TestFolder(name))
    {
        std::filesystem::remove_all(root);
        File::CreateDirectories(root);
    }
    ~Package() { std::filesystem::remove_all(root); }

    void Add(const std::string& key, std::string_view bytes)
    {
        std::string sha = Codec::Sha256Hex(bytes);
        // Named by content hash, so equal bytes under two keys share one file.
        std::string file = "files/" + sha.substr(0, 2) + "/" + sha;
        File::CreateDirectories(root / "files" / sha.substr(0, 2));
        File::WriteAtomic(root / file, bytes);
        list.Set({key, file, static_cast<int64_t>(bytes.size()), sha, "Base"});
        // Rewritten after each file, so the list on disk names only files already written.
        File::WriteAtomic(root / "VersionList.txt", list.Write());
    }
};

}  // namespace tess::test
