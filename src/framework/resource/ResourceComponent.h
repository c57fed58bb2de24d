// The resource system. Asset keys are looked up in a version list that names, for each key, a
// stored file (by content hash, so many keys may share one), its length, SHA-256 and group.
//
// Package mode (the default): the list and files of the installed package; every group is ready.
// Updatable mode (the config names a server): the list and the groups' files are fetched from any
// static HTTP server below the update prefix, with retries. Every download is checked for length
// and SHA-256 before it is used, and installed atomically in the read-write folder: a group's
// files and its entries in the local list are written only once all of them checked out, so a
// failed update writes nothing and leaves what was installed usable. A list that does not check
// out, or names a path outside the folder, is a failed update.
//
// Read-write folder: "VersionList.txt" (the server's list last fetched), "ReadWriteList.txt"
// (what is installed there) and "files/…".
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"
#include "framework/resource/Asset.h"
#include "framework/resource/VersionList.h"

#include "engine/core/Task.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tess {

class ConfigComponent;

enum class ResourceMode { Package, Updatable };
enum class CheckVersionListResult { Updated = 0, NeedUpdate = 1 };
enum class HasAssetResult { NotExist, AssetOnDisk, NotReady };
enum class LoadResourceStatus { Success, NotExist, NotReady, AssetError };

struct ResourceGroupInfo {
    std::string name;
    bool ready = false;
    int totalCount = 0;
    int readyCount = 0;
    int64_t totalLength = 0;
    int64_t readyLength = 0;
    // Files are stored as they are: the compressed lengths equal the lengths.
    int64_t totalCompressedLength = 0;
    int64_t readyCompressedLength = 0;
    float Progress() const { return totalLength > 0 ? static_cast<float>(readyLength) / totalLength : 1.0f; }
};

struct LoadAssetCallbacks {
    std::function<void(const std::string& assetName, const AssetRef& asset, float duration, const UserData&)> success;
    std::function<void(const std::string& assetName, LoadResourceStatus status, const std::string& error,
                       const UserData&)>
        failure;
    std::function<void(const std::string& assetName, float progress, const UserData&)> update;
};

struct UpdateVersionListCallbacks {
    std::function<void(const std::string& downloadPath, const std::string& downloadUri)> success;
    std::function<void(const std::string& downloadUri, const std::string& errorMessage)> failure;
};

struct CheckResourcesResult {
    int movedCount = 0;
    int removedCount = 0;
    int updateCount = 0;
    int64_t updateTotalLength = 0;
    int64_t updateTotalCompressedLength = 0;
};

class ResourceComponent final : public FrameworkComponent {
public:
    static constexpr const char* kReadWriteListName = "ReadWriteList.txt";
    static constexpr int kDefaultUpdateRetryCount = 3;

    ResourceComponent();

    // Config: "ResourceServers" (base addresses; "{0}" stands for the platform folder) makes the
    // mode updatable with the first as update prefix; "Resource.UpdateRetryCount"; "Resource.Timeout".
    void Configure(const ConfigComponent& config);

    ResourceMode Mode() const { return m_mode; }
    void SetResourceMode(ResourceMode mode)
    {
        m_mode = mode;
        m_listsLoaded = false;
    }
    // Where the installed package is (its "VersionList.txt" and "files/").
    const std::filesystem::path& ReadOnlyPath() const { return m_readOnly; }
    void SetReadOnlyPath(std::filesystem::path path)
    {
        m_readOnly = std::move(path);
        m_listsLoaded = false;
    }
    // Below the data folder: "resources".
    const std::filesystem::path& ReadWritePath() const { return m_readWrite; }
    void SetReadWritePath(std::filesystem::path path)
    {
        m_readWrite = std::move(path);
        m_listsLoaded = false;
    }
    // The base address the list and files are fetched below (ends in '/').
    const std::string& UpdatePrefixUri() const { return m_updatePrefix; }
    void SetUpdatePrefixUri(std::string uri);
    int UpdateRetryCount() const { return m_retryCount; }
    // Set by the shell when the server's version record could not be fetched.
    bool RemoteVersionRequestFailed() const { return m_remoteFailed; }
    void SetRemoteVersionRequestFailed(bool failed) { m_remoteFailed = failed; }

    // The version of the list in use (the fetched one, else the package's).
    int InternalResourceVersion() const;
    // -- start-up, in the order the shell calls them --
    // Package mode: reads the package's list. Calls back next frame with success.
    void InitResources(std::function<void(bool)> done);
    // Checks every installed file's length and SHA-256; drops the entries of bad ones.
    void VerifyResources(std::function<void(bool)> done);
    CheckVersionListResult CheckVersionList(int latestInternalResourceVersion);
    // Fetches the server's list below the update prefix, checks it against the record's values
    // (a length or hash of 0 is not checked) and keeps it. Nothing is written on failure.
    void UpdateVersionList(int length, int hashCode, int compressedLength, int compressedHashCode,
                           UpdateVersionListCallbacks callbacks);
    // Sorts what the list in use asks for into ready and to-update; calls back next frame.
    void CheckResources(std::function<void(const CheckResourcesResult&)> done);

    // -- groups --
    std::optional<ResourceGroupInfo> GetResourceGroup(const std::string& name) const;
    // Fetches the group's missing files; `done` is told the group's state and success once.
    void UpdateResources(const std::string& groupName, std::function<void(const ResourceGroupInfo&, bool)> done);
    bool IsUpdating(const std::string& groupName) const { return m_updatingGroups.count(groupName) > 0; }

    // -- assets --
    HasAssetResult HasAsset(const std::string& assetName) const;
    // Reads (and decodes, off the main thread) the asset; the callbacks come on the main thread.
    void LoadAsset(const std::string& assetName, int priority, LoadAssetCallbacks callbacks,
                   const UserData& userData = {});
    void LoadAsset(const std::string& assetName, LoadAssetCallbacks callbacks, const UserData& userData = {})
    {
        LoadAsset(assetName, 0, std::move(callbacks), userData);
    }
    // The asset, or an Error naming the key (FileNotFound when unknown or not ready, Format when
    // its decoder refused it).
    Task<AssetRef> LoadAssetAsync(std::string assetName);
    // Drops the cache's hold; the asset goes when its last user lets go.
    void UnloadAsset(const AssetRef& asset);
    // Where the key's bytes are read from now, or empty.
    std::filesystem::path AssetPath(const std::string& assetName) const;
    // The same, only when those bytes are the ones the list in force names: empty while an update
    // of the key has not come (an older copy serves meanwhile) or when the list does not name it.
    // Two keys read this way come from one list, so a file made from another matches it.
    std::filesystem::path CurrentAssetPath(const std::string& assetName) const;
    // Turns stored bytes into an asset of the right class, by the key's extension (".png").
    using Decoder = std::function<AssetRef(const std::string& key, Bytes bytes)>;
    static void RegisterDecoder(const std::string& extension, Decoder decoder);

    // The lists, for tests and tools.
    const VersionList& PackageList() const { return *m_package; }
    const VersionList* RemoteList() const { return m_remote ? &*m_remote : nullptr; }
    const VersionList& ReadWriteList() const { return m_local; }

private:
    struct Resolved {
        const VersionEntryView* entry = nullptr;
        std::filesystem::path path;
        bool current = false;  // the entry of the list in force, not an older copy
    };
    const VersionList& Target() const { return m_remote ? *m_remote : *m_package; }
    // Reads the lists on first use: asking for an asset may come before any start-up step.
    void LoadLists() const;
    std::optional<Resolved> Resolve(const std::string& key) const;
    void SaveLocalList();

    Task<> RunLoad(std::string assetName, LoadAssetCallbacks callbacks, UserData userData);
    Task<> RunUpdateVersionList(int length, int hashCode, int compressedLength, int compressedHashCode,
                                UpdateVersionListCallbacks callbacks);
    Task<> RunUpdateResources(std::string groupName, std::function<void(const ResourceGroupInfo&, bool)> done);
    Task<> RunVerify(std::function<void(bool)> done);
    Task<> After(std::function<void()> work);
    void FireEvent(std::unique_ptr<GameEventArgs> e);

    ResourceMode m_mode = ResourceMode::Package;
    std::filesystem::path m_readOnly;
    std::filesystem::path m_readWrite;
    std::string m_updatePrefix;
    int m_retryCount = kDefaultUpdateRetryCount;
    double m_timeout = 30;
    bool m_remoteFailed = false;
    mutable bool m_listsLoaded = false;
    bool m_updatingList = false;

    // Shared with every component reading the same package (see `VersionList::ReadPackage`).
    mutable std::shared_ptr<const VersionList> m_package = std::make_shared<const VersionList>();
    mutable std::optional<VersionList> m_remote;
    mutable VersionList m_local;
    std::set<std::string> m_updatingGroups;
    std::map<std::string, std::weak_ptr<Asset>> m_cache;
};

}  // namespace tess
