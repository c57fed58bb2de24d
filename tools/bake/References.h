// Checks that what the content's XML files name exists in the bake: an attribute value "@Key" is a text
// key of "texts.tsv"; the attributes sprite, image and icon name a sprite ("folder/name", or a name
// found in one folder); the attribute sound names an interface sound. A miss fails the bake with the
// file and line.
#pragma once

#include "framework/resource/VersionList.h"

#include <filesystem>
#include <set>
#include <string>

namespace tess::bake {

void CheckReferences(const std::filesystem::path& content, const VersionList& list,
                     const std::set<std::string>& textKeys);

}  // namespace tess::bake
