// The engine's key-value preferences: named int, float and string entries in one JSON file
// (mode 0600). Values are visible at once; they reach the disk on `Save`, at the end of a frame
// within a second of any change, so that a crash costs a second at most, and from a pool thread
// after the end of the frame in which that was asked (`SaveInBackground`).
// Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class Preferences {
public:
    static constexpr double kSaveDelaySeconds = 1.0;

    // Loads the store (see `JsonFile` for an unreadable one). Until opened the store lives in memory.
    static void Open(const std::filesystem::path& file);
    // Saves pending changes and forgets the store.
    static void Close();
    static bool IsOpen();

    // A missing key, or one stored as another type, gives the default.
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static std::vector<std::string> Keys();

    // Writes now when anything changed. Throws Error(IO) or Error(Access); the old file stays whole.
    static void Save();
    // Called by the frame loop after each frame: saves when a change has waited long enough.
    // Never throws; a failure is logged and retried.
    static void EndOfFrame();
    // The changes so far are handed, at the end of this frame, to a pool thread that writes them,
    // so that the frame does not wait for the disk: for copies of what the frame's database rows
    // already keep. A later `Save` is never overwritten by it; a failed one is retried a second
    // later.
    static void SaveInBackground();
    // A write handed to the pool counts until it has ended.
    static bool HasUnsavedChanges();
    // When `EndOfFrame` next writes (`Time::RealTime`), or `Time::kNever` with nothing to write.
    static double NextSaveDue();

    // While frozen, changes and saves are dropped (an in-process restart, so that stale values
    // cannot overwrite a wipe).
    static void SetFrozen(bool frozen);
};

}  // namespace tess
