// The picture list: one line a picture (name, package, file under the share folder, focus along the
// long side, category, role). Each picture is baked as a square of at most 1440 and a 480 icon; a
// credits file names every source and carries its package's copyright file.
#pragma once

#include "bake/Baker.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tess::bake {

struct PictureRow {
    std::string name;
    std::string package;
    std::string file;  // below the share folder
    double focus = 0.5;
    std::string category;
    std::string role;      // "tutorial", "library", "bonus", "collection" or "postcard"
    std::string roleName;  // the collection or postcard a picture belongs to
    int line = 0;
};

struct PictureList {
    std::vector<PictureRow> rows;
    std::filesystem::path share;

    std::filesystem::path SourceOf(const PictureRow& row) const { return share / row.file; }
    const PictureRow* Find(std::string_view name) const;
    std::vector<const PictureRow*> WithRole(std::string_view role) const;
};

inline constexpr int PictureSize = 1440;
inline constexpr int IconSize = 480;

// Throws Error(Format) "file:line: why" for a bad line. A row whose source is missing is left out,
// with a warning.
PictureList ReadPictureList(const std::filesystem::path& path, const std::filesystem::path& share = "/usr/share");

// A picture name up to its last "-" (its folder).
std::string PictureFolder(std::string_view name);
std::string LevelTextureKey(std::string_view name);
std::string LevelIconKey(std::string_view name);

// The picture and icon of every row, and the credits file.
void AddPictureJobs(Baker& baker, const PictureList& list, const std::filesystem::path& listPath);

}  // namespace tess::bake
