/*
 * Keeps accounts, device records and social profiles as one JSON object per file, and hands out
 * the tokens that sign an install in. The object holds nothing but the root path, so each call
 * goes to the disk and a caller works on its own copy of a record. A change lasts only once the
 * matching save is called: Reissue alters just the record passed to it, and CreateAccount stores
 * the next id but leaves saving the new account to its caller.
 */
#include "device/services/CloudStore.h"

#include "device/Device.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <random>

namespace tess::device {

CloudStore::CloudStore(std::filesystem::path root) : m_root(std::move(root))
{
    for (auto* sub : {"accounts", "devices", "social"}) File::CreateDirectories(m_root / sub);
}

std::filesystem::path CloudStore::RootFor(const DesktopDevice& device)
{
    // The device file wins over the environment. An empty variable counts as unset, and without
    // HOME the path is relative to the working directory.
    if (!device.Config().cloudFolder.empty()) return device.Config().cloudFolder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tessary-cloud";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tessary-cloud";
}

std::string CloudStore::Hash(const std::string& text) { return Codec::Sha256Hex(text); }

std::string CloudStore::NewToken()
{
    std::random_device rd;
    Bytes bytes(24);
    for (auto& b : bytes) b = static_cast<uint8_t>(rd());
    return Codec::Hex(bytes);
}

std::optional<Json> CloudStore::Read(const std::filesystem::path& path) const
{
    if (!File::Exists(path)) return std::nullopt;
    auto json = Json::TryParse(File::ReadText(path));
    // JSON that parses but is no object is treated as unreadable too, so callers may look up
    // members unchecked. To them a bad record looks the same as a missing one.
    if (!json || !json->IsObject()) {
        // Set aside, so that a new record written in its place leaves the old bytes readable.
        Log::Warn("device: cloud record {} is unreadable; kept as {}", path.filename().string(),
                  File::SetAside(path).filename().string());
        return std::nullopt;
    }
    return json;
}

void CloudStore::Write(const std::filesystem::path& path, const Json& value) const
{
    File::WriteAtomic(path, value.Dump(2));
}

std::optional<Json> CloudStore::Account(int64_t uid) const
{
    return Read(m_root / "accounts" / (std::to_string(uid) + ".json"));
}

void CloudStore::SaveAccount(const Json& account) const
{
    Write(m_root / "accounts" / (std::to_string(account.GetInt64("uid")) + ".json"), account);
}

std::pair<Json, std::string> CloudStore::CreateAccount(const std::string& kind) const
{
    auto meta = Read(m_root / "meta.json").value_or(Json::Object());
    // Past every account there is, should the count have been lost with an unreadable meta.json.
    int64_t uid = meta.GetInt64("nextUid", kFirstUid);
    for (auto& name : File::ListDirectory(m_root / "accounts")) {
        int64_t taken = 0;
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), taken);
        // Only a number followed by exactly ".json" counts. With the count lost and 100001.json
        // and 100004.json present, uid becomes 100005 and nextUid 100006; a stored count that is
        // already higher stays.
        if (error == std::errc() && std::string_view(end) == ".json") uid = std::max(uid, taken + 1);
    }
    meta["nextUid"] = uid + 1;
    Write(m_root / "meta.json", meta);
    Json account{{"uid", uid}, {"kind", kind}, {"status", 0}, {"deleteAt", 0.0}, {"bakupId", 0}};
    std::string token = Reissue(account);
    return {account, token};
}

std::string CloudStore::Reissue(Json& account) const
{
    // One token a signed-in install; the oldest lapse once there are too many.
    constexpr size_t kSessions = 8;
    std::string token = NewToken();
    Json hashes = Json::Array();
    // Keeps the newest seven hashes to leave room for the new one: with 8 stored, i starts at 1.
    // The size test comes first because the unsigned subtraction would wrap for a short list.
    if (const Json* old = account.Find("tokenHashes"); old && old->IsArray())
        for (size_t i = old->Size() >= kSessions ? old->Size() - kSessions + 1 : 0; i < old->Size(); ++i)
            hashes.Push((*old)[i]);
    hashes.Push(Json(Hash(token)));
    account["tokenHashes"] = hashes;
    return token;
}

bool CloudStore::TokenMatches(const Json& account, const std::string& token)
{
    const Json* hashes = account.Find("tokenHashes");
    // An account without a hash list matches no token, and an empty token is refused before it is
    // hashed.
    if (token.empty() || !hashes || !hashes->IsArray()) return false;
    std::string hash = Hash(token);
    for (size_t i = 0; i < hashes->Size(); ++i)
        if ((*hashes)[i].IsString() && (*hashes)[i].AsString() == hash) return true;
    return false;
}

std::optional<Json> CloudStore::Device(const std::string& deviceId) const
{
    // The hash gives a file name of fixed length whatever characters the id holds, slashes
    // included.
    return Read(m_root / "devices" / (Hash(deviceId) + ".json"));
}

void CloudStore::SaveDevice(const std::string& deviceId, const Json& record) const
{
    Write(m_root / "devices" / (Hash(deviceId) + ".json"), record);
}

std::optional<Json> CloudStore::Social(const std::string& userId) const
{
    return Read(m_root / "social" / (Hash(userId) + ".json"));
}

void CloudStore::SaveSocial(const std::string& userId, const Json& record) const
{
    Write(m_root / "social" / (Hash(userId) + ".json"), record);
}

}  // namespace tess::device
