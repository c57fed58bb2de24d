// A JSON document kept in one file the safe way: written atomically with a copy of the last good
// write beside it ("NAME.bak"). A file that cannot be read or parsed is set aside under a new name,
// never overwritten, and the last good copy is used. The settings and preferences stores use it.
#pragma once

#include "engine/core/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tess {

class JsonFile {
public:
    struct Loaded {
        Json value;                      // an object; empty when there was nothing to load
        bool recovered = false;          // the file was unreadable and was set aside
        std::filesystem::path setAside;  // where the unreadable file went
    };

    // A missing file is an empty object. An unreadable one is renamed to
    // "NAME.unreadable-YYYYMMDD-HHMMSS[-N]" and the ".bak" copy is loaded instead (when it is
    // readable). Throws only when the unreadable file cannot be moved out of the way.
    static Loaded Load(const std::filesystem::path& path);
    // Writes `value` atomically (indented when `indent` >= 0), then refreshes the ".bak" copy.
    // Throws Error(IO) (full disk) or Error(Access); the old file is then left whole.
    static void Save(const std::filesystem::path& path, const Json& value, int indent = 1);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};

}  // namespace tess
