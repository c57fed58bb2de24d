/*
 * Turns the text of a flat folder listing into a tree of nodes. The text is parsed into plain
 * records, then directories and after them files are hung under their parents through a map from
 * full path to node, and finally each level is sorted and the top of the tree is logged. Children
 * are owned by their parent's list, while the link back to the parent is a raw pointer that is
 * valid only as long as that parent lives. Errors thrown along the way are caught in
 * DeserializeNewFormat; a direct caller of BuildTreeFromFlatData receives them itself.
 */
#include "game/audio/SoundDirFileDeSerializer.h"

#include "game/audio/AudioPluginLogger.h"

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Unicode.h"

#include <algorithm>
#include <map>

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {

std::optional<std::string> OptionalText(const tess::Json& node, std::string_view key)
{
    const tess::Json* v = node.Find(key);
    if (!v || v->IsNull()) return std::nullopt;
    return v->AsString();
}

DirectoryJsonData ReadListing(const tess::Json& json)
{
    if (!json.IsObject())
        tess::Throw(tess::ErrorKind::Json, "SoundDirFileDeSerializer", "the listing is not an object");
    DirectoryJsonData data;
    data.path = OptionalText(json, "path");
    // A missing or null list stays absent and an empty one becomes an empty vector; the tree
    // builder adds nothing for either.
    if (const tess::Json* dirs = json.Find("directories"); dirs && !dirs->IsNull()) {
        data.directories.emplace();
        dirs->ForEach([&](const tess::Json& d) {
            data.directories->push_back({OptionalText(d, "name"), OptionalText(d, "path")});
        });
    }
    if (const tess::Json* files = json.Find("files"); files && !files->IsNull()) {
        data.files.emplace();
        files->ForEach([&](const tess::Json& f) {
            FileInfo info;
            info.name = OptionalText(f, "name");
            info.path = OptionalText(f, "path");
            if (const tess::Json* size = f.Find("size"); size && !size->IsNull()) info.size = size->AsInt64();
            info.modifiedTime = OptionalText(f, "modifiedTime");
            data.files->push_back(std::move(info));
        });
    }
    return data;
}

// Counts path segments: "sound" gives 1 and "sound/ui" gives 2. An empty path also gives 1, which
// does no harm as the result serves only to order directories.
size_t Depth(const std::string& path) { return size_t(std::count(path.begin(), path.end(), '/')) + 1; }

std::string Relative(const std::string& path, const std::string& rootPath)
{
    if (path.size() < rootPath.size())
        tess::Throw(tess::ErrorKind::Argument, "SoundDirFileDeSerializer",
                    "an entry lies outside the listing: " + path);
    std::string relative = path.substr(rootPath.size());
    // With root "sound", "sound/ui/a.mp3" is cut to "/ui/a.mp3" and then to "ui/a.mp3". If nothing
    // but slashes is left, the search returns npos and the whole text is erased.
    relative.erase(0, relative.find_first_not_of('/'));
    return relative;
}

// "sound/ui/a.mp3" gives "sound/ui". A path without a slash gives an empty key, which finds the
// root when the listing's own path is empty.
std::string ParentKey(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string key = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

// Letters compare without case first, then a lower-case letter before its capital.
bool NameBefore(const std::string& a, const std::string& b) { return tess::CompareIgnoringCase(a, b) < 0; }

// An absent, empty or unreadable time becomes 0, so a bad date does not cost the file its place in
// the tree.
int64_t ModifiedSeconds(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return 0;
    auto when = tess::DateTime::TryParse(*text);
    if (!when) return 0;
    return static_cast<int64_t>(when->ToUnixSeconds());
}

}  // namespace

// Failures come in two grades. A malformed member, or an entry whose path is shorter than the
// root's, throws and discards the whole listing; an entry whose parent is unknown is logged and
// left out, and the rest of the tree is still returned.
std::optional<DirectoryTree> SoundDirFileDeSerializer::DeserializeNewFormat(const std::string& jsonStr)
{
    try {
        const tess::Json json = tess::Json::Parse(jsonStr, "SoundDirFileDeSerializer");
        // The text "null" is valid JSON and parses without an error, so it is caught here with a
        // message of its own.
        if (json.IsNull()) {
            AudioPluginLogger::LogError("Failed to parse JSON: jsonData is null");
            return std::nullopt;
        }
        const DirectoryJsonData data = ReadListing(json);
        AudioPluginLogger::Log("Parsed JSON: root path = " + data.path.value_or("") +
                               ", directories = " + std::to_string(data.directories ? data.directories->size() : 0) +
                               ", files = " + std::to_string(data.files ? data.files->size() : 0));
        return BuildTreeFromFlatData(data);
    } catch (const std::exception& e) {
        const auto* err = dynamic_cast<const tess::Error*>(&e);
        AudioPluginLogger::LogError("JSON parsing error: " + (err ? err->Message() : std::string(e.what())) + "\n");
        return std::nullopt;
    }
}

DirectoryTree SoundDirFileDeSerializer::BuildTreeFromFlatData(const DirectoryJsonData& jsonData)
{
    if (!jsonData.path)
        tess::Throw(tess::ErrorKind::Argument, "SoundDirFileDeSerializer", "the listing names no folder");
    const std::string& rootPath = *jsonData.path;
    auto root = std::make_shared<DirNode>();
    const size_t slash = rootPath.rfind('/');
    // The root is named after its last segment: "cdn/sound" becomes "sound".
    root->name = slash == std::string::npos ? rootPath : rootPath.substr(slash + 1);
    root->isDir = true;
    root->children.emplace();
    // Seeded with the root so that top-level entries find a parent. The map also keeps detached
    // nodes alive until the build ends; they are freed with it.
    std::map<std::string, std::shared_ptr<DirNode>> index{{rootPath, root}};

    if (jsonData.directories) {
        std::vector<const DirectoryInfo*> dirs;
        for (auto& d : *jsonData.directories) dirs.push_back(&d);
        // Shallow paths go first because a directory's parent must already be in the index when it
        // is looked up. A listing that names "sound/ui/click" before "sound/ui" therefore still
        // builds correctly.
        std::stable_sort(dirs.begin(), dirs.end(), [](const DirectoryInfo* a, const DirectoryInfo* b) {
            return Depth(a->path.value_or("")) < Depth(b->path.value_or(""));
        });
        for (const DirectoryInfo* d : dirs) {
            const std::string path = d->path.value_or("");
            // The listing may include the root folder itself. Adding it would replace the root in
            // the index, and everything below would hang from a node outside the returned tree.
            if (path == rootPath) continue;
            auto node = std::make_shared<DirNode>();
            node->name = d->name.value_or("");
            node->isDir = true;
            node->relativePath = Relative(path, rootPath);
            node->children.emplace();
            // Indexed before the parent is looked up, so if the parent is missing, entries below
            // this directory still attach to it. The whole branch then stays out of the tree with
            // one warning for its top directory.
            index[path] = node;
            auto parent = index.find(ParentKey(path));
            if (parent == index.end()) {
                AudioPluginLogger::LogWarning("Parent directory not found for: " + path);
                continue;
            }
            node->parent = parent->second.get();
            parent->second->children->push_back(node);
        }
    }
    if (jsonData.files) {
        for (const FileInfo& f : *jsonData.files) {
            const std::string name = f.name.value_or("");
            // Compared by exact name and without regard to the folder, so files with these names
            // are left out at any depth.
            if (name == "SoundGroupConfigs.json" || name == "SoundAssetConfigs.json") continue;
            const std::string path = f.path.value_or("");
            // isDir stays false and children stays absent, which is how the sort and the log
            // recognise a file.
            auto node = std::make_shared<DirNode>();
            node->name = name;
            node->relativePath = Relative(path, rootPath);
            node->size = f.size;
            node->mtime = ModifiedSeconds(f.modifiedTime);
            auto parent = index.find(ParentKey(path));
            if (parent == index.end()) {
                AudioPluginLogger::LogWarning("Parent directory not found for file: " + path);
                continue;
            }
            node->parent = parent->second.get();
            parent->second->children->push_back(node);
        }
    }
    // Sorting has to wait until the files are attached, since directories and files share one
    // list.
    SortChildrenRecursive(root.get());
    AudioPluginLogger::Log("Built tree with root: " + root->name + ", children: " + std::to_string(root->ChildCount()));
    PrintTree(root.get(), 0);
    return DirectoryTree{root};
}

void SoundDirFileDeSerializer::SortChildrenRecursive(DirNode* node)
{
    if (!node || !node->children || node->children->empty()) return;
    // A directory "ui" comes before the files "a.mp3" and "B.mp3", which follow in that order. The
    // sort is stable, so entries whose names compare equal keep the order in which they were
    // attached.
    std::stable_sort(node->children->begin(), node->children->end(), [](const auto& a, const auto& b) {
        if (a->isDir != b->isDir) return a->isDir;
        return NameBefore(a->name, b->name);
    });
    for (auto& child : *node->children)
        if (child->isDir) SortChildrenRecursive(child.get());
}

void SoundDirFileDeSerializer::PrintTree(const DirNode* node, int depth)
{
    if (!node) return;
    AudioPluginLogger::Log(std::string(size_t(depth) * 2, ' ') + (node->isDir ? "📁" : "📄") + " " + node->name +
                           " (children: " + std::to_string(node->ChildCount()) + ")");
    // Tested after the node is logged, so nodes at depth 2 are printed but not expanded. For
    // "ui/click/a.mp3" below the root, "ui" and "click" appear, while the file shows up only in
    // the child count of "click".
    if (depth > 1 || !node->children) return;
    for (auto& child : *node->children) PrintTree(child.get(), depth + 1);
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
