// The package that the test build bakes: the real piece layouts, shapes and pictures.
#pragma once

#include "engine/core/Json.h"
#include "engine/io/File.h"
#include "engine/render/Bitmap.h"
#include "framework/resource/VersionList.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>

namespace tess::test {

struct BakedPackage {
    std::filesystem::path root;
    VersionList list;

    // Built at the first call and shared by later ones in the same process, so the environment
    // variable must be set before then.
    static const BakedPackage& Get()
    {
        static const BakedPackage package;
        return package;
    }
    BakedPackage()
    {
        const char* build = std::getenv("TESSARY_BUILD_DIR");
        root = std::filesystem::path(build ? build : ".") / "package";
        list = VersionList::Parse(File::ReadText(root / VersionList::FileName), "VersionList");
    }
    bool Has(const std::string& key) const { return list.Find(key) != nullptr; }
    std::filesystem::path PathOf(const std::string& key) const
    {
        const VersionEntryView* entry = list.Find(key);
        // ADD_FAILURE marks the test as failed but does not return, so the next line still has to
        // cope with a null entry and falls back to the root folder.
        if (!entry) ADD_FAILURE() << "the baked package has no " << key;
        return entry ? root / entry->file : root;
    }
    std::string Text(const std::string& key) const { return File::ReadText(PathOf(key)); }
    Bitmap Image(const std::string& key) const
    {
        auto bytes = File::ReadBytes(PathOf(key));
        return DecodeImage(bytes, key);
    }
    // Square layouts only: 6 columns read Generator_6x6.prefab. The text is read and parsed anew
    // at each call.
    Json Layout(int columns) const
    {
        return Json::Parse(Text("Assets/PuzzleGenerators/Generator_" + std::to_string(columns) + "x" +
                                std::to_string(columns) + ".prefab"));
    }
};

}  // namespace tess::test
