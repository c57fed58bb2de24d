// The framework's settings: typed values by name in "settings.json" of the data folder (mode
// 0600, written atomically with a copy of the last good write). Changes reach the disk on
// `Save`, at the end of a frame within a second of any change (after a failed write, a second
// after it), at the end of the frame of a change asked to be saved at once
// (`SaveAtEndOfFrame`, after the database's commit of that frame), from a pool thread after
// that commit when asked (`SaveInBackground`), and at quit after everything else. While frozen
// (an in-process restart until the splash scene is up) changes are dropped.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "engine/io/JsonFile.h"
#include "framework/base/FrameworkComponent.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tess {

class SettingComponent final : public FrameworkComponent {
public:
    static constexpr double kSaveDelaySeconds = 1.0;
    static constexpr const char* kFileName = "settings.json";

    SettingComponent();
    ~SettingComponent() override;

    // Reads the file (`Framework::PersistentDataPath()/settings.json` unless `SetPath` chose
    // another). Called when the component is created.
    bool Load();
    // Writes now when anything changed. Throws Error(IO) or Error(Access); the old file stays.
    void Save();
    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    const std::filesystem::path& Path() const { return m_path; }
    // A write handed to the pool counts until it has ended.
    bool HasUnsavedChanges() const;
    // The changes so far are written at the end of this frame, with the rest of the frame's
    // changes, instead of a second after the first of them: for values that a record written in
    // the same frame pays for or is paid with, such as a balance.
    void SaveAtEndOfFrame() { m_saveAtEndOfFrame = true; }
    // The changes so far are handed, at the end of this frame and after its database commit, to
    // a pool thread that writes them, so that the frame does not wait for the disk: for values
    // that the frame's database rows already keep, such as a level's progress saved beside its
    // pieces' rows. A later `Save` or write is never overwritten by it; a failed one is written
    // again a second later.
    void SaveInBackground() { m_saveInBackground = true; }

    bool HasSetting(const std::string& name) const { return m_values.Contains(name); }
    void RemoveSetting(const std::string& name);
    void RemoveAllSettings();
    size_t Count() const { return m_values.Size(); }
    // In the order they were first written.
    std::vector<std::string> GetAllSettingNames() const { return m_values.Keys(); }

    // A missing setting, or one of another type, gives the default.
    bool GetBool(const std::string& name, bool def = false) const;
    int GetInt(const std::string& name, int def = 0) const;
    float GetFloat(const std::string& name, float def = 0) const;
    std::string GetString(const std::string& name, const std::string& def = {}) const;
    Json GetObject(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { Write(name, Json(value)); }
    void SetInt(const std::string& name, int value) { Write(name, Json(value)); }
    void SetFloat(const std::string& name, float value) { Write(name, Json(value)); }
    void SetString(const std::string& name, const std::string& value) { Write(name, Json(value)); }
    void SetObject(const std::string& name, Json value) { Write(name, std::move(value)); }

    // Process-wide: every settings component drops changes while frozen.
    static void SetFrozen(bool frozen);

protected:
    void OnCreate() override;
    void OnLateUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override;

private:
    void Write(const std::string& name, Json value);
    void SaveQuietly();
    void HandToPool();

    std::filesystem::path m_path;
    Json m_values = Json::Object();
    bool m_dirty = false;
    double m_changedAt = 0;
    Connection m_quit;
    Connection m_flush;
    bool m_saveAtEndOfFrame = false;
    bool m_saveInBackground = false;
    std::shared_ptr<JsonFile::Failures> m_poolFailures = std::make_shared<JsonFile::Failures>();
};

}  // namespace tess
