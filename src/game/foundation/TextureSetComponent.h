// Puts textures onto raw-image elements from game assets, from web addresses and from its own
// container file in the player's data folder. Every texture is kept in the shared pool
// "TexturePool" under its request's key, so elements showing one picture share one texture; a
// release check every 30 seconds of real time, and at every frame while the pool holds more than
// its capacity, hands back the textures of elements that moved on; the pool frees a texture idle
// for 60 seconds, and the oldest idle ones above its capacity at once. Reached through `GameEntry::TextureSet`.
//
// The container is the file named by the framework setting "TextureFileSystemFullPath" (default
// "TextureFileSystem") plus ".dat"; when full it is copied into a container of twice the files
// under the other of the two names "TextureFileSystem" and "TextureFileSystemNew". Nothing is
// ever evicted from it. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/io/Bytes.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/ReferencePool.h"
#include "framework/pool/ObjectPool.h"
#include "framework/resource/Asset.h"

#include <list>
#include <memory>
#include <set>
#include <span>
#include <string>

namespace tess {
class Texture;
class RawImage;
class ResourceComponent;
class WebRequestComponent;
class FileSystemComponent;
class FileSystem;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

// A request to show a texture; its key is an asset name, a URL or a file name in the container.
class ISetTexture2dObject : public tess::IReference {
public:
    virtual const std::string& Texture2dFilePath() const = 0;
    virtual void SetTexture(const std::shared_ptr<tess::Texture>& texture) = 0;
    // The element no longer needs the texture it was given.
    virtual bool IsCanRelease() const = 0;
};

// The request of a raw-image element.
class SetRawImage final : public ISetTexture2dObject {
public:
    static std::unique_ptr<SetRawImage> Create(tess::RawImage* rawImage, std::string texture2dFilePath);

    const std::string& Texture2dFilePath() const override { return m_Texture2dFilePath; }
    void SetTexture(const std::shared_ptr<tess::Texture>& texture) override;
    // The element is gone, shows nothing, or shows another texture than the one given.
    bool IsCanRelease() const override;
    void Clear() override;

    tess::Ref<tess::RawImage> m_RawImage;
    std::shared_ptr<tess::Texture> Texture2D;

private:
    std::string m_Texture2dFilePath;
};

enum class TextureLoad { FromFileSystem = 0, FromNet = 1, FromResource = 2 };

// A pooled texture, dropped on release. It holds the texture alone: the file its picture was
// decoded from is let go once the texture is made (a picture loaded again is read again).
class TextureItemObject final : public tess::PoolObject {
public:
    TextureItemObject(std::string key, std::shared_ptr<tess::Texture> texture, TextureLoad origin);
    const std::shared_ptr<tess::Texture>& Texture() const { return m_Texture; }
    TextureLoad Origin() const { return m_TextureLoad; }

protected:
    void Release(bool isShutdown) override;

private:
    std::shared_ptr<tess::Texture> m_Texture;
    TextureLoad m_TextureLoad;
};

class TextureSetComponent final : public tess::FrameworkComponent {
public:
    using Request = std::unique_ptr<ISetTexture2dObject>;

    TextureSetComponent();
    ~TextureSetComponent() override;

    // Tuning, before the component starts.
    float m_CheckCanReleaseInterval = 30;  // seconds of real time between release checks
    float m_AutoReleaseInterval = 60;      // the pool's auto-release interval
    int m_FileSystemMaxFileLength = 64;    // files of a new container
    int m_InitBufferLength = 65536;        // bytes of the first read buffer

    // A request passed in belongs to the component from then on.
    // The serial id of the load started, or -1 when the pool served it at once.
    int SetTextureByResources(Request request, int priority);
    // None when cancelled or failed; a cancellation at any point, the decode included, leaves the
    // element as it was. With `largest`, the most pixels a side the picture is ever drawn at, it
    // keeps only the copies that a drawing of that size reads (see `tess::DecodeOptions`), pooled
    // apart from the picture in full.
    tess::Task<std::shared_ptr<tess::Texture>> SetTextureByResourcesAsync(Request request, int priority,
                                                                          int updateRetryCount = 3,
                                                                          tess::CancellationToken token = {},
                                                                          int largest = 0);
    int SetTextureByNetwork(Request request, const std::string& saveFileName = {});
    tess::Task<std::shared_ptr<tess::Texture>> SetTextureByNetworkAsync(Request request, std::string saveFileName = {},
                                                                        tess::CancellationToken token = {});
    void SetTextureByFileSystem(Request request);
    // Straight onto the element, without pool or tracking.
    void SetTextureByFileSystem(std::unique_ptr<SetRawImage> request);
    // The load of that id keeps its texture in the pool but does not apply it. Negative ids are ignored.
    void CancelSetTexture(int serialId);
    void SetTexture(Request request, const std::shared_ptr<tess::Texture>& texture, int serialId);

    std::shared_ptr<tess::Texture> GetTextureFromFileSystem(const std::string& fileName);
    // Stored as PNG.
    bool SaveTexture(const std::string& fileName, const tess::Texture& texture);
    bool SaveTexture(const std::string& fileName, std::span<const uint8_t> bytes);
    bool HasFile(const std::string& fileName) const;
    bool DeleteFile(const std::string& fileName);

    // -- state, for tests and tools --
    tess::ObjectPool<TextureItemObject>* TexturePool() const { return m_TexturePool; }
    size_t AppliedCount() const { return m_LoadTextureObjectsLinkedList.size(); }
    const std::string& FullPath() const { return m_FullPath; }
    tess::FileSystem* Container() const { return m_TextureFileSystem; }
    size_t BufferLength() const { return m_Buffer.size(); }
    bool IsReady() const { return m_Ready; }
    // One release walk now, as the periodic check runs it.
    void ReleaseUnused();
    // The release walk, then every texture of the pool that no element shows goes at once
    // instead of after its idle time: for a screen that has just let its pictures go.
    void ReleaseIdle();

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override;

private:
    struct LoadTextureObject {
        Request Texture2dObject;
        std::shared_ptr<tess::Texture> Texture2D;
    };
    struct WebGetTextureData;

    tess::Task<> StartWhenFrameEnds();
    // Sets everything up the first time it is needed.
    void EnsureReady();
    void InitFileSystem();
    void CheckBuffer(int64_t length);
    void CheckFileSystem();
    std::string ContainerPath(const std::string& name) const;
    // A pooled texture of the key, taken (one more hand-out), or null.
    std::shared_ptr<tess::Texture> TakeFromPool(const std::string& key);
    // Applies the pooled texture of `key` when there is one (another load of it finished first),
    // else pools `texture` as handed out; gives what was applied.
    std::shared_ptr<tess::Texture> PoolLoaded(const std::string& key, std::shared_ptr<tess::Texture> texture,
                                              TextureLoad origin);
    // The bytes of an asset to decode, the resource system's hold on it dropped: the pool keeps
    // the texture, and the file's bytes are not kept beside it.
    std::vector<uint8_t> TakeBytes(tess::AssetRef asset);
    tess::Task<> ApplyResource(Request request, tess::AssetRef asset, int serialId);
    tess::Task<> ApplyWeb(Request request, std::string bytes, std::string saveFileName, int serialId);
    void OnWebRequestSuccess(tess::Object* sender, tess::GameEventArgs& e);
    void OnWebRequestFailure(tess::Object* sender, tess::GameEventArgs& e);

    bool m_Ready = false;
    float m_CheckCanReleaseTime = 0;
    double m_releaseCheckedAt = 0;  // real time of the last release check
    size_t m_countAfterWalk = 0;    // the pool's count after the last release walk
    std::list<LoadTextureObject> m_LoadTextureObjectsLinkedList;
    tess::ObjectPool<TextureItemObject>* m_TexturePool = nullptr;
    int m_SerialId = 0;
    std::set<int> m_CancelId;
    tess::FileSystemComponent* m_FileSystemComponent = nullptr;
    tess::FileSystem* m_TextureFileSystem = nullptr;
    std::string m_FullPath;
    std::vector<uint8_t> m_Buffer;
    tess::WebRequestComponent* m_WebRequestComponent = nullptr;
    tess::ResourceComponent* m_ResourceComponent = nullptr;
};

}  // namespace Tessary2
