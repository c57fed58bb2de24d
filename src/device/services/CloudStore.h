// The desktop's stand-in for the cloud service: a folder outside the data folder, so that two
// installs can share it. Every file is written atomically and readable by its owner only; ids are
// hashed before they become file names, and only hashes of tokens are kept, so a token cannot be
// read back from the folder.
//
//   accounts/<uid>.json        an account: its token hashes, status, deletion time, last backup
//   devices/<sha256(id)>.json  the guest account of a device id
//   social/<sha256(id)>.json   a social profile: its display name, issued token hashes, bound account
//   meta.json                  the next account id
#pragma once

#include "engine/core/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tess::device {

class DesktopDevice;

class CloudStore {
public:
    // Seconds between a deletion request and the deletion taking effect.
    static constexpr int64_t kDeletionGraceSeconds = 7 * 24 * 3600;
    static constexpr int64_t kFirstUid = 100001;

    explicit CloudStore(std::filesystem::path root);
    // The device file's folder, else `$XDG_DATA_HOME/tessary-cloud` (~/.local/share by default).
    static std::filesystem::path RootFor(const DesktopDevice& device);

    static std::string Hash(const std::string& text);
    // A fresh random token.
    static std::string NewToken();

    // An account record, or none; `Save` writes it back.
    std::optional<Json> Account(int64_t uid) const;
    void SaveAccount(const Json& account) const;
    // A new account with a fresh token; returns the record and the token itself.
    std::pair<Json, std::string> CreateAccount(const std::string& kind) const;
    // Issues the account one more token (for one more signed-in install); returns it.
    std::string Reissue(Json& account) const;
    static bool TokenMatches(const Json& account, const std::string& token);

    std::optional<Json> Device(const std::string& deviceId) const;
    void SaveDevice(const std::string& deviceId, const Json& record) const;

    std::optional<Json> Social(const std::string& userId) const;
    void SaveSocial(const std::string& userId, const Json& record) const;

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::optional<Json> Read(const std::filesystem::path& path) const;
    void Write(const std::filesystem::path& path, const Json& value) const;
    std::filesystem::path m_root;
};

}  // namespace tess::device
