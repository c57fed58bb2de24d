#include "engine/io/JsonFile.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <utility>

namespace tess {

namespace fs = std::filesystem;

namespace {

// The object in the file, or nothing when it is missing; throws when it cannot be read or parsed.
std::optional<Json> Read(const fs::path& path)
{
    if (!fs::exists(fs::symlink_status(path))) return std::nullopt;
    Json value = Json::Parse(File::ReadText(path), path.filename().string());
    if (!value.IsObject()) Throw(ErrorKind::Json, path.filename().string(), "the file does not hold a JSON object");
    return value;
}

// The writes of one file: one at a time, each numbered as it is made, and none over a later one.
struct Writes {
    std::mutex writing;
    std::atomic<uint64_t> made{0};
    std::atomic<uint64_t> onDisk{0};  // the latest write on disk; changed under `writing`
    std::atomic<uint64_t> failed{0};  // the latest write left to the pool that failed; likewise
    std::atomic<int> pending{0};
};

std::shared_ptr<Writes> WritesOf(const fs::path& path)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Writes>> writes;
    std::error_code ec;
    fs::path whole = fs::absolute(path, ec);
    std::lock_guard lock(mutex);
    auto& w = writes[(ec ? path : whole).lexically_normal().string()];
    if (!w) w = std::make_shared<Writes>();
    return w;
}

void WriteWithCopy(const fs::path& path, const std::string& text)
{
    File::WriteAtomic(path, text);
    File::WriteAtomic(JsonFile::BackupPath(path), text);
}

}  // namespace

void JsonFile::Failures::Add(std::exception_ptr failure)
{
    std::lock_guard lock(m_mutex);
    m_failure = std::move(failure);
}

std::exception_ptr JsonFile::Failures::Take()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_failure, nullptr);
}

bool JsonFile::Failures::Any() const
{
    std::lock_guard lock(m_mutex);
    return m_failure != nullptr;
}

fs::path JsonFile::BackupPath(const fs::path& path)
{
    fs::path bak = path;
    bak += ".bak";
    return bak;
}

JsonFile::Loaded JsonFile::Load(const fs::path& path)
{
    Loaded loaded;
    loaded.value = Json::Object();
    std::string problem;
    try {
        if (auto value = Read(path)) {
            loaded.value = std::move(*value);
            return loaded;
        }
    } catch (const Error& e) {
        problem = e.what();
    }
    if (!problem.empty()) {
        loaded.recovered = true;
        loaded.setAside = File::SetAside(path);
        Log::Error("{} could not be read ({}); it was kept as {}", path.string(), problem,
                   loaded.setAside.filename().string());
    }
    // A missing or unreadable store falls back on the copy of the last good write.
    try {
        if (auto value = Read(BackupPath(path))) {
            loaded.value = std::move(*value);
            if (loaded.recovered)
                Log::Warn("{}: using the last good copy", path.string());
            else
                Log::Warn("{} was missing; using the last good copy", path.string());
        }
    } catch (const Error& e) {
        Log::Error("{} could not be read either ({}); starting empty", BackupPath(path).string(), e.what());
    }
    return loaded;
}

void JsonFile::Save(const fs::path& path, const Json& value, int indent)
{
    std::string text = value.Dump(indent);
    auto writes = WritesOf(path);
    uint64_t turn = ++writes->made;
    std::lock_guard lock(writes->writing);
    WriteWithCopy(path, text);
    writes->onDisk = std::max(writes->onDisk.load(), turn);
}

void JsonFile::SaveInBackground(const fs::path& path, const Json& value, int indent, std::shared_ptr<Failures> failures)
{
    auto text = std::make_shared<const std::string>(value.Dump(indent));
    auto writes = WritesOf(path);
    uint64_t turn = ++writes->made;
    ++writes->pending;
    detail::RunOnPool(
        [writes, turn, text, path, failures = std::move(failures)] {
            {
                std::lock_guard lock(writes->writing);
                if (writes->onDisk < turn) {
                    try {
                        WriteWithCopy(path, *text);
                        writes->onDisk = turn;
                    } catch (...) {
                        writes->failed = std::max(writes->failed.load(), turn);
                        if (failures) failures->Add(std::current_exception());
                    }
                }
            }
            --writes->pending;
        },
        PoolLane::Prompt);
}

bool JsonFile::WritePending(const fs::path& path)
{
    auto writes = WritesOf(path);
    // A failed one counts until a later write lands: what it held is on no disk yet.
    return writes->pending.load() > 0 || writes->failed.load() > writes->onDisk.load();
}

}  // namespace tess
