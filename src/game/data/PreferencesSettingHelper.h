// The cloud-backup package's default storage helper: every setting is an entry of the engine's
// key-value preferences. The preferences cannot list their names (listing warns and gives
// nothing) and have no bool, which is stored as the int 1 or 0. Objects are indented JSON text.
#pragma once

#include "game/data/SettingHelperBase.h"

namespace CloudBackup::Runtime {

class PreferencesSettingHelper final : public SettingHelperBase {
public:
    static constexpr const char* kFullTypeName = "CloudBackup.Runtime.PreferencesSettingHelper";
    using SettingHelperBase::GetBool;
    using SettingHelperBase::GetFloat;
    using SettingHelperBase::GetInt;
    using SettingHelperBase::GetObject;
    using SettingHelperBase::GetString;
    using SettingHelperBase::SetObject;

    int Count() const override { return -1; }
    bool Save() override;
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
    std::optional<tess::Json> GetObject(const ValueType& objectType, const std::string& name) const override;
    tess::Json GetObject(const ValueType& objectType, const std::string& name,
                         const tess::Json& defaultObj) const override;
    void SetObject(const std::string& name, const tess::Json& obj) override;
    void DeleteAll() override;
};

}  // namespace CloudBackup::Runtime
