/*
 * Forwards the store's operations to the framework's settings component, looked up afresh for each
 * call, so the helper keeps no state of its own. Objects travel as JSON values; the overloads that
 * take a run-time type descriptor throw instead of reading. Two operations go beyond forwarding:
 * registration, which lets the store create this class from a configured name, and the full wipe,
 * which also reaches the level database.
 */
#include "game/data/YRMCloudBackupSettingHelper.h"

#include "engine/core/Error.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SqlManager.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
// Shared by both run-time-type `GetObject` overloads. Being `[[noreturn]]`, it lets them end
// without a return value.
[[noreturn]] void RunTimeTypeUnsupported()
{
    tess::Throw(tess::ErrorKind::NotSupported, "YRMCloudBackupSettingHelper", "ToObject(Type objectType, string json)");
}
}  // namespace

// Has to run before the store starts with this name configured, because the store makes its helper
// at that moment.
void YRMCloudBackupSettingHelper::RegisterType()
{
    CloudBackup::Runtime::CloudBackupUtility::Assembly::RegisterComponent<YRMCloudBackupSettingHelper>(kFullTypeName);
}

tess::SettingComponent& YRMCloudBackupSettingHelper::Settings() const
{
    // The game's own pointer wins; the framework lookup covers calls made while that pointer is
    // null. With neither, the call throws InvalidOperation, so callers can use the reference
    // unchecked.
    auto* settings = GameEntry::Setting ? GameEntry::Setting : tess::Framework::Get<tess::SettingComponent>();
    if (!settings)
        tess::Throw(tess::ErrorKind::InvalidOperation, "YRMCloudBackupSettingHelper", "the framework has no settings");
    return *settings;
}

int YRMCloudBackupSettingHelper::Count() const { return static_cast<int>(Settings().Count()); }

bool YRMCloudBackupSettingHelper::Save()
{
    Settings().Save();
    return true;
}

bool YRMCloudBackupSettingHelper::SaveInBackground()
{
    // True here means the save was handed over, not that the file is already written.
    Settings().SaveInBackground();
    return true;
}

std::optional<std::vector<std::string>> YRMCloudBackupSettingHelper::GetAllSettingNames() const
{
    return Settings().GetAllSettingNames();
}

void YRMCloudBackupSettingHelper::GetAllSettingNames(std::vector<std::string>* results) const
{
    // Checked before the settings are looked up, so a null target throws Argument even when no
    // settings component exists. Earlier contents of the vector are replaced, not appended to.
    if (!results) tess::Throw(tess::ErrorKind::Argument, "YRMCloudBackupSettingHelper", "Results is invalid.");
    *results = Settings().GetAllSettingNames();
}

bool YRMCloudBackupSettingHelper::HasSetting(const std::string& name) const { return Settings().HasSetting(name); }

bool YRMCloudBackupSettingHelper::RemoveSetting(const std::string& name)
{
    // The result is true whether or not the name was stored.
    Settings().RemoveSetting(name);
    return true;
}

void YRMCloudBackupSettingHelper::RemoveAllSettings() { Settings().RemoveAllSettings(); }

bool YRMCloudBackupSettingHelper::GetBool(const std::string& name, bool defaultValue) const
{
    return Settings().GetBool(name, defaultValue);
}
void YRMCloudBackupSettingHelper::SetBool(const std::string& name, bool value) { Settings().SetBool(name, value); }
int YRMCloudBackupSettingHelper::GetInt(const std::string& name, int defaultValue) const
{
    return Settings().GetInt(name, defaultValue);
}
void YRMCloudBackupSettingHelper::SetInt(const std::string& name, int value) { Settings().SetInt(name, value); }
float YRMCloudBackupSettingHelper::GetFloat(const std::string& name, float defaultValue) const
{
    return Settings().GetFloat(name, defaultValue);
}
void YRMCloudBackupSettingHelper::SetFloat(const std::string& name, float value) { Settings().SetFloat(name, value); }
std::string YRMCloudBackupSettingHelper::GetString(const std::string& name, const std::string& defaultValue) const
{
    return Settings().GetString(name, defaultValue);
}
void YRMCloudBackupSettingHelper::SetString(const std::string& name, const std::string& value)
{
    Settings().SetString(name, value);
}

std::optional<tess::Json> YRMCloudBackupSettingHelper::GetObjectJson(const std::string& name) const
{
    // Tells a missing setting (nullopt) apart from a stored one, which a plain read could not
    // promise.
    if (!Settings().HasSetting(name)) return std::nullopt;
    return Settings().GetObject(name);
}

std::optional<tess::Json> YRMCloudBackupSettingHelper::GetObject(const CloudBackup::Runtime::ValueType&,
                                                                 const std::string&) const
{
    RunTimeTypeUnsupported();
}

tess::Json YRMCloudBackupSettingHelper::GetObject(const CloudBackup::Runtime::ValueType&, const std::string&,
                                                  const tess::Json&) const
{
    RunTimeTypeUnsupported();
}

void YRMCloudBackupSettingHelper::SetObject(const std::string& name, const tess::Json& obj)
{
    Settings().SetObject(name, obj);
}

void YRMCloudBackupSettingHelper::DeleteAll()
{
    // Settings go first, then the database file. The data manager is preferred for the file;
    // without one the oldest live SqlManager deletes it, and with neither only the settings are
    // cleared.
    Settings().RemoveAllSettings();
    if (GameEntry::DataManager)
        GameEntry::DataManager->DeleteLocalDataBaseFile();
    else if (auto* sql = SqlManager::Current())
        sql->DeleteLocalDataBaseFile();
}

}  // namespace Tessary2
