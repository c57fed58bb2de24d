#include "engine/io/JsonFile.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"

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

}  // namespace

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
    File::WriteAtomic(path, text);
    File::WriteAtomic(BackupPath(path), text);
}

}  // namespace tess
