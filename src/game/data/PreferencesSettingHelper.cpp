/*
 * Forwards the store's settings calls to the engine's preferences, one preferences entry per
 * setting under the setting's own name, with no state of its own. Numbers, floats and texts pass
 * straight through, while bools and objects are converted on the way. GetObjectJson is the one
 * place where object text is parsed, and both run-time-typed GetObject calls go through it.
 */
#include "game/data/PreferencesSettingHelper.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"

namespace CloudBackup::Runtime {

using tess::Preferences;

namespace {
// Shared by both GetAllSettingNames overloads: one then returns nothing, the other leaves the
// caller's list as it was.
void NotListable() { tess::Log::Warn("<color=#cf41f2>VelmoCloudBackup</color> GetAllSettingNames is not supported."); }

// Normalize is optional in a type; a type without it gets the parsed JSON back unchanged.
tess::Json Typed(const ValueType& type, tess::Json json) { return type.Normalize ? type.Normalize(json) : json; }
}  // namespace

bool PreferencesSettingHelper::Save()
{
    Preferences::Save();
    return true;
}

std::optional<std::vector<std::string>> PreferencesSettingHelper::GetAllSettingNames() const
{
    NotListable();
    return std::nullopt;
}

void PreferencesSettingHelper::GetAllSettingNames(std::vector<std::string>*) const { NotListable(); }

bool PreferencesSettingHelper::HasSetting(const std::string& name) const { return Preferences::HasKey(name); }

bool PreferencesSettingHelper::RemoveSetting(const std::string& name)
{
    // The check tells the caller whether there was anything to remove: false means that the name
    // had no entry.
    if (!Preferences::HasKey(name)) return false;
    Preferences::DeleteKey(name);
    return true;
}

// Clears the whole preferences store, not just entries written through this helper. The backup
// registry that SettingMgr keeps in the same preferences goes with it.
void PreferencesSettingHelper::RemoveAllSettings() { Preferences::DeleteAll(); }

bool PreferencesSettingHelper::GetBool(const std::string& name, bool defaultValue) const
{
    return Preferences::GetInt(name, defaultValue ? 1 : 0) != 0;
}
void PreferencesSettingHelper::SetBool(const std::string& name, bool value)
{
    Preferences::SetInt(name, value ? 1 : 0);
}
int PreferencesSettingHelper::GetInt(const std::string& name, int defaultValue) const
{
    return Preferences::GetInt(name, defaultValue);
}
void PreferencesSettingHelper::SetInt(const std::string& name, int value) { Preferences::SetInt(name, value); }
float PreferencesSettingHelper::GetFloat(const std::string& name, float defaultValue) const
{
    return Preferences::GetFloat(name, defaultValue);
}
void PreferencesSettingHelper::SetFloat(const std::string& name, float value) { Preferences::SetFloat(name, value); }
std::string PreferencesSettingHelper::GetString(const std::string& name, const std::string& defaultValue) const
{
    return Preferences::GetString(name, defaultValue);
}
void PreferencesSettingHelper::SetString(const std::string& name, const std::string& value)
{
    Preferences::SetString(name, value);
}

std::optional<tess::Json> PreferencesSettingHelper::GetObjectJson(const std::string& name) const
{
    // An empty text counts as a missing object and is not given to the parser. A stored "null" is
    // different: it comes back as a JSON null, which the typed GetObject template of the base
    // class then treats as missing.
    std::string text = Preferences::GetString(name);
    if (text.empty()) return std::nullopt;
    return tess::Json::Parse(text, "PreferencesSettingHelper");
}

std::optional<tess::Json> PreferencesSettingHelper::GetObject(const ValueType& objectType,
                                                              const std::string& name) const
{
    auto json = GetObjectJson(name);
    if (!json) return std::nullopt;
    return Typed(objectType, std::move(*json));
}

tess::Json PreferencesSettingHelper::GetObject(const ValueType& objectType, const std::string& name,
                                               const tess::Json& defaultObj) const
{
    // The default is returned as given, without passing through Normalize.
    auto value = GetObject(objectType, name);
    return value ? *value : defaultObj;
}

void PreferencesSettingHelper::SetObject(const std::string& name, const tess::Json& obj)
{
    Preferences::SetString(name, obj.Dump(2));
}

void PreferencesSettingHelper::DeleteAll() { Preferences::DeleteAll(); }

}  // namespace CloudBackup::Runtime
