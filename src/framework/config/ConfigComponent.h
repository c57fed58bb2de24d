// Read-only configuration: hosts, app ids, keys and other values that differ between builds.
// A config file is a JSON object; nested objects are read with dotted names ("Resource.Server").
// Values that are not text are kept as they are (arrays of hosts, numbers).
#pragma once

#include "engine/core/Json.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tess {

class ConfigComponent final : public FrameworkComponent {
public:
    // Adds the values of a file, replacing those of the same name. Throws Error (I/O, JSON) naming
    // the file.
    void LoadFile(const std::filesystem::path& file);
    // The same from text; `origin` names it in errors.
    void ParseData(std::string_view json, std::string_view origin = "config");
    // Reads a config asset through the resource system and adds its values; a success or failure
    // event (`ConfigEvents.h`) with the user data follows.
    void ReadData(const std::string& configAssetName, int priority = 0, const UserData& userData = {});

    bool HasConfig(const std::string& name) const { return Find(name) != nullptr; }
    bool GetBool(const std::string& name, bool def = false) const;
    int GetInt(const std::string& name, int def = 0) const;
    float GetFloat(const std::string& name, float def = 0) const;
    std::string GetString(const std::string& name, const std::string& def = {}) const;
    std::vector<std::string> GetStrings(const std::string& name) const;
    bool RemoveConfig(const std::string& name);
    size_t Count() const { return m_values.Size(); }

private:
    const Json* Find(const std::string& name) const;
    void Merge(const Json& object, const std::string& prefix);

    Json m_values = Json::Object();  // flat: dotted name -> value
};

}  // namespace tess
