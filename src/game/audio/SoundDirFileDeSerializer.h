// The CDN's listing of the sound root as a tree: directories before files, each level sorted by
// name, every node carrying its path below the listed folder. The two configuration files stay
// out of the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Rizuvuvidi::AudioPlugin::Runtime {

struct DirectoryInfo {
    std::optional<std::string> name;
    std::optional<std::string> path;
};

struct FileInfo {
    std::optional<std::string> name;
    std::optional<std::string> path;
    int64_t size = 0;
    std::optional<std::string> modifiedTime;
};

// The listing service's answer: every directory and file below `path`, at every depth.
struct DirectoryJsonData {
    std::optional<std::string> path;
    std::optional<std::vector<DirectoryInfo>> directories;
    std::optional<std::vector<FileInfo>> files;
};

struct DirNode {
    std::string name;
    bool isDir = false;
    std::string relativePath;  // below the listed folder, no leading "/"; empty for the root
    int64_t size = 0;
    int64_t mtime = 0;  // Unix seconds; 0 when unknown
    DirNode* parent = nullptr;
    // Present for directories (perhaps empty), absent for files.
    std::optional<std::vector<std::shared_ptr<DirNode>>> children;

    size_t ChildCount() const { return children ? children->size() : 0; }
};

struct DirectoryTree {
    std::shared_ptr<DirNode> root;
};

class SoundDirFileDeSerializer {
public:
    // None when the text is not a listing that can be made into a tree.
    static std::optional<DirectoryTree> DeserializeNewFormat(const std::string& jsonStr);
    static DirectoryTree BuildTreeFromFlatData(const DirectoryJsonData& jsonData);
    static void SortChildrenRecursive(DirNode* node);
    // Logs the root and two levels below it.
    static void PrintTree(const DirNode* node, int depth);
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
