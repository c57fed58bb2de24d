/*
 * Keeps a set of keyed values in memory as one JSON object and writes them to a file some time
 * after they change. `Open` fills the store, setters and deletions mark it dirty, and `EndOfFrame`
 * decides when to write, either directly through `Save` or by handing the text to the pool. All of
 * it works on one global store without a lock, so calls must not overlap between threads.
 */
#include "engine/io/Preferences.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/JsonFile.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tess {

namespace {

struct Store {
    std::filesystem::path path;
    Json values = Json::Object();
    bool dirty = false;
    bool frozen = false;
    double changedAt = 0;     // real time of the first unsaved change
    double lastAttempt = -1;  // real time of the last failed save
    bool handOver = false;    // to the pool at the end of the frame
    // Shared with the pool job, which may outlive this store. After `Close` or a new `Open`, a
    // late failure lands in the old object and is not taken for one of the new store.
    std::shared_ptr<JsonFile::Failures> poolFailures = std::make_shared<JsonFile::Failures>();
};
Store g;

const Json* Find(std::string_view key) { return g.values.Find(key); }

void Set(std::string_view key, Json value)
{
    if (g.frozen) return;
    Json& slot = g.values[key];
    // The type is compared too, so replacing a number with an equal one of another type still
    // counts as a change. Setting the same value again causes no write.
    if (slot == value && slot.GetType() == value.GetType()) return;
    slot = std::move(value);
    // Only the first unsaved change starts the clock; restarting it on each one would let a value
    // that changes every frame put off the save for ever.
    if (!g.dirty) g.changedAt = Time::RealTime();
    g.dirty = true;
}

void MarkDirty()
{
    if (!g.dirty) g.changedAt = Time::RealTime();
    g.dirty = true;
}

}  // namespace

void Preferences::Open(const std::filesystem::path& file)
{
    // Loaded before the store is touched, so if this throws the current one stays as it was.
    auto loaded = JsonFile::Load(file);
    g = Store{};
    g.path = file;
    g.values = std::move(loaded.value);
}

void Preferences::Close()
{
    // If this throws, the store stays open with its changes still dirty. A frozen store is not
    // written, and its unsaved changes go with the reset below.
    if (!g.path.empty()) Save();
    g = Store{};
}

bool Preferences::IsOpen() { return !g.path.empty(); }
int Preferences::GetInt(std::string_view key, int def)
{
    auto* v = Find(key);
    return v && v->IsInt32() ? v->AsInt() : def;
}

float Preferences::GetFloat(std::string_view key, float def)
{
    auto* v = Find(key);
    return v && v->IsDouble() ? v->AsFloat() : def;
}

std::string Preferences::GetString(std::string_view key, std::string_view def)
{
    auto* v = Find(key);
    return v && v->IsString() ? v->AsString() : std::string(def);
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, Json(value)); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, Json(value)); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, Json(value)); }

bool Preferences::HasKey(std::string_view key) { return g.values.Contains(key); }

void Preferences::DeleteKey(std::string_view key)
{
    if (g.frozen) return;
    if (g.values.Erase(key)) MarkDirty();
}

void Preferences::DeleteAll()
{
    if (g.frozen) return;
    if (g.values.Empty()) return;
    g.values = Json::Object();
    MarkDirty();
}

std::vector<std::string> Preferences::Keys() { return g.values.Keys(); }

void Preferences::Save()
{
    // What the pool is writing is written again here, so that the file holds it when this returns.
    if (g.frozen || g.path.empty() || (!g.dirty && !JsonFile::WritePending(g.path))) return;
    try {
        JsonFile::Save(g.path, g.values);
    } catch (...) {
        // `dirty` stays set, so `EndOfFrame` tries again after the delay, while the caller still
        // gets the error.
        g.lastAttempt = Time::RealTime();
        throw;
    }
    g.dirty = false;
    g.lastAttempt = -1;
}

// Only leaves a request, so several calls in one frame make a single write.
void Preferences::SaveInBackground() { g.handOver = true; }

void Preferences::EndOfFrame()
{
    if (auto failure = g.poolFailures->Take()) {
        // Handing over cleared the flag, so a failed pool write has to set it again for the values
        // to be retried.
        g.dirty = true;
        g.lastAttempt = Time::RealTime();
        Log::Exception(failure, "Preferences.Save");
    }
    // Cleared before the checks below, so a request made with nothing to save does not carry over
    // to a later change.
    bool handOver = std::exchange(g.handOver, false);
    if (!g.dirty || g.frozen || g.path.empty()) return;
    double now = Time::RealTime();
    if (handOver) {
        try {
            JsonFile::SaveInBackground(g.path, g.values, 1, g.poolFailures);
            g.dirty = false;
        } catch (const std::exception& e) {
            g.lastAttempt = now;
            Log::Exception(e, "Preferences.Save");
        }
        return;
    }
    // Within a second of the first change; after a failure, at most once a second.
    if (now - g.changedAt < kSaveDelaySeconds - Time::kFrameSeconds / 2) return;
    if (g.lastAttempt >= 0 && now - g.lastAttempt < kSaveDelaySeconds) return;
    try {
        Save();
    } catch (const std::exception& e) {
        Log::Exception(e, "Preferences.Save");
    }
}

bool Preferences::HasUnsavedChanges() { return g.dirty || (!g.path.empty() && JsonFile::WritePending(g.path)); }

double Preferences::NextSaveDue()
{
    // Due at once, because `EndOfFrame` has to run to collect the failure and mark the store dirty
    // again.
    if (g.poolFailures->Any()) return Time::RealTime();
    if (!g.dirty || g.frozen || g.path.empty()) return Time::kNever;
    double due = g.changedAt + kSaveDelaySeconds - Time::kFrameSeconds / 2;
    // Mirrors the two waits in `EndOfFrame`. With a one-second delay, a change at 10.0 is due half
    // a frame before 11.0; a save that fails at 11.0 moves that to 12.0.
    if (g.lastAttempt >= 0) due = std::max(due, g.lastAttempt + kSaveDelaySeconds);
    return due;
}

// Changes made before freezing stay dirty and can be saved once it is lifted.
void Preferences::SetFrozen(bool frozen) { g.frozen = frozen; }

}  // namespace tess
