// The game's storage helper: every setting lives in the framework's settings (objects as JSON
// values). Deleting all settings also deletes the local level database file.
#pragma once

#include "game/data/SettingHelperBase.h"

namespace tess {
class SettingComponent;
}

namespace Tessary2 {

class YRMCloudBackupSettingHelper final : public CloudBackup::Runtime::SettingHelperBase {
public:
    static constexpr const char* kFullTypeName = "Tessary2.YRMCloudBackupSettingHelper";
    // Makes the type known by its full name, so that the store's configuration can name it.
    static void RegisterType();

    using SettingHelperBase::GetBool;
    using SettingHelperBase::GetFloat;
    using SettingHelperBase::GetInt;
    using SettingHelperBase::GetObject;
    using SettingHelperBase::GetString;
    using SettingHelperBase::SetObject;

    int Count() const override;
    bool Save() override;
    // The framework's settings written by a pool thread after this frame's database commit.
    bool SaveInBackground() override;
    std::optional<std::vector<std::string>> GetAllSettingNames() const override;
    void GetAllSettingNames(std::vector<std::string>* results) const override;
    bool HasSetting(const std::string& name) const override;
    bool RemoveSetting(const std::string& name) override;
    void RemoveAllSettings() override;
    bool GetBool(const std::string& name, bool defaultValue) const override;
    void SetBool(const std::string& name, bool value) override;
    int GetInt(const std::string& name, int defaultValue) const override;
    void SetInt(const std::string& name, int value) override;
    float GetFloat(const std::string& name, float defaultValue) const override;
    void SetFloat(const std::string& name, float value) override;
    std::string GetString(const std::string& name, const std::string& defaultValue) const override;
    void SetString(const std::string& name, const std::string& value) override;
    std::optional<tess::Json> GetObjectJson(const std::string& name) const override;
    // Objects of a type known only at run time are not supported: throws Error(NotSupported).
    std::optional<tess::Json> GetObject(const CloudBackup::Runtime::ValueType& objectType,
                                        const std::string& name) const override;
    tess::Json GetObject(const CloudBackup::Runtime::ValueType& objectType, const std::string& name,
                         const tess::Json& defaultObj) const override;
    void SetObject(const std::string& name, const tess::Json& obj) override;
    void DeleteAll() override;

private:
    tess::SettingComponent& Settings() const;
};

}  // namespace Tessary2
