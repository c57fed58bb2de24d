// A JSON document kept in one file the safe way: written atomically with a copy of the last good
// write beside it ("NAME.bak"). A file that cannot be read or parsed is set aside under a new name,
// never overwritten, and the last good copy is used. The settings and preferences stores use it.
// The writes of one file land in the order they were made, whether made here or on a pool thread:
// none is ever written over a later one.
#pragma once

#include "engine/core/Json.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tess {

class JsonFile {
public:
    struct Loaded {
        Json value;                      // an object; empty when there was nothing to load
        bool recovered = false;          // the file was unreadable and was set aside
        std::filesystem::path setAside;  // where the unreadable file went
    };

    // A missing file is an empty object. An unreadable one is renamed to
    // "NAME.unreadable-YYYYMMDD-HHMMSS[-N]" and the ".bak" copy is loaded instead (when it is
    // readable). Throws only when the unreadable file cannot be moved out of the way.
    static Loaded Load(const std::filesystem::path& path);
    // Writes `value` atomically (indented when `indent` >= 0), then refreshes the ".bak" copy.
    // Throws Error(IO) (full disk) or Error(Access); the old file is then left whole.
    static void Save(const std::filesystem::path& path, const Json& value, int indent = 1);

    // What the writes a store handed to the pool came to, for the store to see on the main thread.
    class Failures {
    public:
        void Add(std::exception_ptr failure);
        // The last failure since the last call, or nothing.
        std::exception_ptr Take();
        bool Any() const;

    private:
        mutable std::mutex m_mutex;
        std::exception_ptr m_failure;
    };
    // Writes as `Save` does, on a pool thread, so that the frame does not wait for the disk: the
    // text is taken now, and a later write of the file, here or by `Save`, is never overwritten by
    // it. A failure is added to `failures` (full disk) and the old file is left whole.
    static void SaveInBackground(const std::filesystem::path& path, const Json& value, int indent,
                                 std::shared_ptr<Failures> failures);
    // Whether a write handed to the pool for the file has not ended yet, or failed with no later
    // write of the file landed since: the file does not hold it.
    static bool WritePending(const std::filesystem::path& path);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};

}  // namespace tess
