// The key-value store behind the player's data. Every operation goes to a storage helper (made at
// start from `m_settingHelperTypeName`, or the preset `m_settingBase`); the store adds the backup
// flag, a throttled save on focus loss and pause, a save at quit, and the backup snapshot.
//
// Backup registry: a setter with `isBackup` records the setting's name and value type; only
// recorded settings enter the snapshot. A name is recorded once (a new type replaces the old);
// nothing removes a record. The registry is kept in the engine preference
// "CloudBackupBackupValueTypesCacheDataKey" as a compact JSON object of name -> type token,
// written whenever it changes and on every `Save`. Main thread only.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/data/PlayerBackupData.h"
#include "game/data/SettingHelperBase.h"

#include <functional>
#include <optional>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

namespace CloudBackup::Runtime {

class SettingMgr final : public tess::Component {
public:
    static constexpr const char* kRegistryKey = "CloudBackupBackupValueTypesCacheDataKey";
    static constexpr const char* kInvalidHelper = "Setting helper is invalid.";
    static constexpr double kPauseSaveInterval = 5.0;  // seconds of game time

    SettingMgr();
    ~SettingMgr() override;

    // The store of the cloud-backup manager of the scene, or null.
    static SettingMgr* Instance();
    // Set by the cloud-backup manager: logs every snapshot that is applied.
    static inline bool LogAppliedSnapshots = false;

    // Scene settings, read at start: the helper's registered type name (empty for the preset).
    std::string m_settingHelperTypeName = "CloudBackup.Runtime.PreferencesSettingHelper";
    SettingHelperBase* m_settingBase = nullptr;

    // Every operation below but `IsRecordedBackupValue` throws kInvalidHelper without a helper.
    int Count() const;
    bool Save();
    // `Save` with the helper's writing left to a pool thread where it can: for what the frame's
    // database rows already keep.
    bool SaveInBackground();
    std::optional<std::vector<std::string>> GetAllSettingNames() const;
    void GetAllSettingNames(std::vector<std::string>* results) const;
    bool HasSetting(const std::string& settingName) const;
    bool RemoveSetting(const std::string& settingName);
    void RemoveAllSettings();

    bool GetBool(const std::string& settingName) const;
    bool GetBool(const std::string& settingName, bool defaultValue) const;
    int GetInt(const std::string& settingName) const;
    int GetInt(const std::string& settingName, int defaultValue) const;
    float GetFloat(const std::string& settingName) const;
    float GetFloat(const std::string& settingName, float defaultValue) const;
    std::string GetString(const std::string& settingName) const;
    std::string GetString(const std::string& settingName, const std::string& defaultValue) const;
    std::optional<tess::Json> GetObject(const ValueType& objectType, const std::string& settingName) const;
    tess::Json GetObject(const ValueType& objectType, const std::string& settingName,
                         const tess::Json& defaultObj) const;
    template <class T> std::optional<T> GetObject(const std::string& settingName) const
    {
        return Helper().template GetObject<T>(settingName);
    }
    template <class T> T GetObject(const std::string& settingName, const T& defaultObj) const
    {
        return Helper().template GetObject<T>(settingName, defaultObj);
    }

    void SetBool(const std::string& settingName, bool value, bool isBackup);
    void SetInt(const std::string& settingName, int value, bool isBackup);
    void SetFloat(const std::string& settingName, float value, bool isBackup);
    void SetString(const std::string& settingName, const std::string& value, bool isBackup);
    // The elements joined with `separator`, stored as one string.
    void SetStringArray(const std::string& settingName, const std::vector<std::string>& stringArray, char separator,
                        bool isBackup);
    // Split at every separator, empty parts kept; a missing setting reads as its own name.
    std::vector<std::string> GetStringArray(const std::string& settingName, char separator) const;
    // A general object: registered as "System.Object".
    void SetObject(const std::string& settingName, const tess::Json& obj, bool isBackup);
    // A typed object: registered under `type` (a date-time as "System.DateTime").
    template <class T>
    void SetObject(const std::string& settingName, const T& obj, const ValueType& type, bool isBackup)
    {
        Helper().SetObject(settingName, JsonConvert<T>::ToJson(obj));
        if (isBackup) Register(settingName, type);
    }
    void DeleteAll();

    bool IsRecordedBackupValue(const std::string& settingName) const;
    // The registered names with their types, in the order they were first registered.
    const tsl::ordered_map<std::string, const ValueType*>& BackupValueTypes() const { return m_backupValueTypes; }

    // The snapshot of every registered setting that the store holds, without its version and time.
    tess::Json GetBackupDataJson() const;
    // Writes a snapshot into the store and saves. Every entry is converted first: an entry that
    // does not fit its type throws and nothing is changed.
    void ApplyPlayerBackupData(const PlayerBackupData* playerBackupData);
    // Whether every entry of a snapshot converts to its type; changes nothing.
    bool CheckPlayerBackupData(const PlayerBackupData& playerBackupData);

    // The throttled save of the app events (focus loss, pause) at game time `now`.
    void PauseSave(double now);

protected:
    void OnCreate() override;
    void OnFocus(bool focused) override;
    void OnPause(bool paused) override;

private:
    SettingHelperBase& Helper() const;
    std::vector<std::function<void()>> PrepareWrites(const PlayerBackupData& data);
    void Register(const std::string& settingName, const ValueType& type);
    void LoadRegistry();
    void WriteRegistry() const;
    void SaveAtQuit();

    tsl::ordered_map<std::string, const ValueType*> m_backupValueTypes;
    double m_fPauseSaveSettingTime = 0;
    tess::Connection m_quit;
};

}  // namespace CloudBackup::Runtime
