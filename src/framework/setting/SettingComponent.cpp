/*
 * Keeps the settings as one JSON object in memory and writes it to a file some time after a
 * change. Changes mark the object dirty and note the time; `OnLateUpdate` saves once
 * `kSaveDelaySeconds` have passed, and the application's quit and flush hooks can save sooner. A
 * write goes out at once or through a background pool, whose failures come back by way of
 * `m_poolFailures`. Failed writes are logged and tried again.
 */
#include "framework/setting/SettingComponent.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/JsonFile.h"

#include <utility>

namespace tess {

namespace {
// One flag for the process, not for each component. While it is set, changes and writes are
// ignored, but reading still works.
bool g_frozen = false;
}

SettingComponent::SettingComponent()
{
    m_path = std::filesystem::path(Framework::PersistentDataPath()) / kFileName;
    // After every component's quit hook: the settings are the last store to be written.
    if (auto* app = Application::Current()) {
        m_quit = app->OnQuit.Connect(*this, [this] { SaveQuietly(); });
        m_flush = app->OnFlush.Connect(*this, [this] {
            // The request is cleared as it is read, so it leads to one attempt. If that succeeds,
            // `m_dirty` is false and the background request below has nothing to do.
            if (std::exchange(m_saveAtEndOfFrame, false) && m_dirty) SaveQuietly();
            if (std::exchange(m_saveInBackground, false) && m_dirty) HandToPool();
        });
    }
}

SettingComponent::~SettingComponent() = default;

void SettingComponent::OnCreate() { Load(); }

bool SettingComponent::Load()
{
    auto loaded = JsonFile::Load(m_path);
    if (loaded.recovered)
        Log::Warn("Velmo Settings '{}' were unreadable and set aside as '{}'.", m_path.string(),
                  loaded.setAside.string());
    // A file holding something other than an object counts as empty, since the settings are looked
    // up by name.
    m_values = loaded.value.IsObject() ? std::move(loaded.value) : Json::Object();
    m_dirty = false;
    return true;
}

void SettingComponent::Save()
{
    // What the pool is writing is written again here, so that the file holds it when this returns.
    if (g_frozen || (!m_dirty && !JsonFile::WritePending(m_path))) return;
    std::filesystem::create_directories(m_path.parent_path());
    JsonFile::Save(m_path, m_values);
    // Reached only if the write did not throw; otherwise the changes stay due.
    m_dirty = false;
}

void SettingComponent::HandToPool()
{
    if (g_frozen || !m_dirty) return;
    try {
        std::filesystem::create_directories(m_path.parent_path());
        JsonFile::SaveInBackground(m_path, m_values, 1, m_poolFailures);
        // Cleared on handing over, before the write is known to have worked; `OnLateUpdate` sets
        // it again if the pool reports a failure.
        m_dirty = false;
    } catch (const std::exception& e) {
        m_changedAt = Time::RealTime();
        Log::Exception(e, "SettingComponent.Save");
    }
}

bool SettingComponent::HasUnsavedChanges() const { return m_dirty || JsonFile::WritePending(m_path); }

double SettingComponent::NextUpdate() const
{
    if (m_dirty) return m_changedAt + kSaveDelaySeconds;
    // A failure waiting to be taken asks for an update at once.
    return m_poolFailures->Any() ? Time::RealTime() : Time::kNever;
}

void SettingComponent::SaveQuietly()
{
    try {
        Save();
    } catch (const std::exception& e) {
        // Tried again a second later, not every frame: a full disk stays full for a while.
        m_changedAt = Time::RealTime();
        Log::Exception(e, "SettingComponent.Save");
    }
}

void SettingComponent::OnLateUpdate(float)
{
    if (auto failure = m_poolFailures->Take()) {
        // Tried again a second later, as a write made here.
        m_dirty = true;
        m_changedAt = Time::RealTime();
        Log::Exception(failure, "SettingComponent.Save");
    }
    if (m_dirty && Time::RealTime() - m_changedAt >= kSaveDelaySeconds) SaveQuietly();
}

void SettingComponent::Write(const std::string& name, Json value)
{
    if (g_frozen) return;
    if (auto* old = m_values.Find(name); old && *old == value) return;
    m_values[name] = std::move(value);
    // The delay runs from the first unsaved change: with changes at 10.0 and 10.4, both are due at
    // 10.0 plus the delay, so steady changes cannot put off the save.
    if (!m_dirty) m_changedAt = Time::RealTime();
    m_dirty = true;
}

void SettingComponent::RemoveSetting(const std::string& name)
{
    if (g_frozen) return;
    if (m_values.Erase(name)) {
        if (!m_dirty) m_changedAt = Time::RealTime();
        m_dirty = true;
    }
}

void SettingComponent::RemoveAllSettings()
{
    if (g_frozen) return;
    m_values = Json::Object();
    m_changedAt = Time::RealTime();
    m_dirty = true;
}

// Accepts a whole number too, 0 as false and 5 as true; any other kind gives the default.
bool SettingComponent::GetBool(const std::string& name, bool def) const
{
    auto* v = m_values.Find(name);
    if (!v) return def;
    if (v->IsBool()) return v->AsBool();
    if (v->IsInt()) return v->AsInt64() != 0;
    return def;
}

int SettingComponent::GetInt(const std::string& name, int def) const
{
    auto* v = m_values.Find(name);
    // A number beyond 32 bits, such as 3,000,000,000, gives the default and is not cut down.
    return v && v->IsInt32() ? v->AsInt() : def;
}

float SettingComponent::GetFloat(const std::string& name, float def) const
{
    auto* v = m_values.Find(name);
    return v && v->IsNumber() ? v->AsFloat() : def;
}

std::string SettingComponent::GetString(const std::string& name, const std::string& def) const
{
    auto* v = m_values.Find(name);
    return v && v->IsString() ? v->AsString() : def;
}

Json SettingComponent::GetObject(const std::string& name) const
{
    auto* v = m_values.Find(name);
    return v ? *v : Json();
}

void SettingComponent::SetFrozen(bool frozen) { g_frozen = frozen; }
}  // namespace tess
