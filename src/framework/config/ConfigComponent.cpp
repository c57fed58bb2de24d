/*
 * Flattens JSON objects into one table of dotted names and reads typed values from it. Files and
 * text take the same path through parsing and merging, so later data replaces earlier values of
 * the same name. The getters convert leniently and fall back to the caller's default.
 */
#include "framework/config/ConfigComponent.h"

#include "engine/core/Error.h"

#include <fstream>
#include <sstream>

namespace tess {

void ConfigComponent::LoadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Throw(ErrorKind::FileNotFound, "ConfigComponent::LoadFile", "Can not read config '" + file.string() + "'.");
    std::ostringstream text;
    text << in.rdbuf();
    ParseData(text.str(), file.string());
}

void ConfigComponent::ParseData(std::string_view json, std::string_view origin)
{
    // Parsing and the object check finish before anything is merged, so malformed text leaves the
    // existing values untouched.
    Json parsed = Json::Parse(json, origin);
    if (!parsed.IsObject()) Throw(ErrorKind::Format, std::string(origin), "A config is a JSON object.");
    Merge(parsed, "");
}

// Recurses with the path so far as prefix: {"Resource": {"Server": "a"}} stores "a" under
// "Resource.Server". An empty object adds no entry, and arrays are stored whole.
void ConfigComponent::Merge(const Json& object, const std::string& prefix)
{
    object.ForEachMember([&](const std::string& key, const Json& value) {
        std::string name = prefix.empty() ? key : prefix + "." + key;
        if (value.IsObject()) {
            Merge(value, name);
        } else {
            m_values[name] = value;
        }
    });
}

const Json* ConfigComponent::Find(const std::string& name) const { return m_values.Find(name); }

bool ConfigComponent::GetBool(const std::string& name, bool def) const
{
    auto* v = Find(name);
    if (!v) return def;
    if (v->IsBool()) return v->AsBool();
    if (v->IsNumber()) return v->AsDouble() != 0;
    // Any other text, such as "yes", gives false and not the default.
    if (v->IsString()) return v->AsString() == "true" || v->AsString() == "True" || v->AsString() == "1";
    return def;
}

int ConfigComponent::GetInt(const std::string& name, int def) const
{
    auto* v = Find(name);
    if (!v) return def;
    if (v->IsNumber()) return v->AsInt();
    if (v->IsString()) {
        try {
            // stoi accepts trailing text, so "12px" gives 12; text without a leading number, or
            // out of range, throws and gives the default.
            return std::stoi(v->AsString());
        } catch (const std::exception&) {
            return def;
        }
    }
    return def;
}

float ConfigComponent::GetFloat(const std::string& name, float def) const
{
    auto* v = Find(name);
    if (!v) return def;
    // Unlike GetInt, text is not converted: a stored "1.5" in quotes gives the default.
    if (v->IsNumber()) return v->AsFloat();
    return def;
}

std::string ConfigComponent::GetString(const std::string& name, const std::string& def) const
{
    auto* v = Find(name);
    if (!v || v->IsNull()) return def;
    if (v->IsString()) return v->AsString();
    // Other values come back as JSON text, so the number 8080 gives "8080".
    return v->Dump();
}

// A single string counts as a list of one. In an array, items that are not text are skipped: ["a",
// 1, "b"] gives "a" and "b".
std::vector<std::string> ConfigComponent::GetStrings(const std::string& name) const
{
    std::vector<std::string> out;
    auto* v = Find(name);
    if (!v) return out;
    if (v->IsString()) out.push_back(v->AsString());
    v->ForEach([&](const Json& item) {
        if (item.IsString()) out.push_back(item.AsString());
    });
    return out;
}

bool ConfigComponent::RemoveConfig(const std::string& name) { return m_values.Erase(name); }

}  // namespace tess
