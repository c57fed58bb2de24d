// Sets sprites on image elements from sprite-collection assets. A request names a collection and
// a sprite in it; the collection loads once through the resource system, however many requests
// arrive while it loads, and stays in the shared pool "SpriteCollection" while any element shows
// one of its sprites. A release check every 30 seconds of real time hands back the collections
// of elements that moved on; the pool unloads one idle for 60 seconds. Reached through
// `GameEntry::SpriteCollection`. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/ReferencePool.h"
#include "framework/pool/ObjectPool.h"
#include "framework/resource/Asset.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tess {
struct Sprite;
class Image;
class ResourceComponent;
}  // namespace tess

namespace Tessary2 {

// A collection asset: sprites by path. Stored as a JSON object from each sprite's path in the
// collection to the name of the sprite it stands for; keys end in ".sprites".
class SpriteCollection final : public tess::Asset {
public:
    static constexpr const char* kExtension = ".sprites";
    // Reads the stored object; an unknown sprite name is an Error(FileNotFound).
    SpriteCollection(std::string key, tess::Bytes bytes);
    std::shared_ptr<tess::Sprite> GetSprite(const std::string& path) const;
    // Lets the resource system decode collection assets.
    static void RegisterDecoder();

    std::map<std::string, std::shared_ptr<tess::Sprite>> m_Sprites;
};

class ISetSpriteObject : public tess::IReference {
public:
    virtual const std::string& SpritePath() const = 0;
    virtual const std::string& CollectionPath() const = 0;
    virtual void SetSprite(const std::shared_ptr<tess::Sprite>& sprite) = 0;
    virtual bool IsCanRelease() const = 0;
};

// The request of an image element.
class WaitSetImage final : public ISetSpriteObject {
public:
    static std::unique_ptr<WaitSetImage> Create(tess::Image* image, std::string collection, std::string spriteName);

    const std::string& SpritePath() const override { return m_SpritePath; }
    const std::string& CollectionPath() const override { return m_CollectionPath; }
    void SetSprite(const std::shared_ptr<tess::Sprite>& sprite) override;
    // The element is gone, or shows another sprite than the one this request set.
    bool IsCanRelease() const override;
    void Clear() override;

    tess::Ref<tess::Image> m_Image;
    std::shared_ptr<tess::Sprite> CurSprite;

private:
    std::string m_SpritePath;
    std::string m_CollectionPath;
};

// A pooled collection; released, it is unloaded through the resource system.
class SpriteCollectionItemObject final : public tess::PoolObject {
public:
    SpriteCollectionItemObject(std::string collectionPath, std::shared_ptr<SpriteCollection> collection,
                               tess::ResourceComponent* resourceComponent);
    const std::shared_ptr<SpriteCollection>& Collection() const { return m_Collection; }

protected:
    void Release(bool isShutdown) override;

private:
    std::shared_ptr<SpriteCollection> m_Collection;
    tess::Ref<tess::ResourceComponent> m_ResourceComponent;
};

class SpriteCollectionComponent final : public tess::FrameworkComponent {
public:
    using Request = std::unique_ptr<ISetSpriteObject>;

    float m_CheckCanReleaseInterval = 30;
    float m_AutoReleaseInterval = 60;

    // A request passed in belongs to the component from then on.
    void SetSprite(Request request);
    // Done once the sprite is set, or the request waits for a load already running. A failed load
    // fails the task.
    tess::Task<> SetSpriteAsync(Request request, tess::CancellationToken token = {});
    // Takes a waiting request out (and lets it go).
    void RemoveLoadingSetSprite(const ISetSpriteObject* request);
    void RemoveAllLoadingSetSprite();

    // -- state, for tests --
    tess::ObjectPool<SpriteCollectionItemObject>* Pool() const { return m_SpriteCollectionPool; }
    bool IsLoading(const std::string& collectionPath) const
    {
        return m_SpriteCollectionBeingLoaded.count(collectionPath) > 0;
    }
    size_t WaitingCount(const std::string& collectionPath) const;
    size_t AppliedCount() const { return m_LoadedSpriteObjectsLinkedList.size(); }
    void ReleaseUnused();

protected:
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override;

private:
    struct LoadSpriteObject {
        Request SpriteObject;
        std::shared_ptr<SpriteCollection> Collection;
    };
    void EnsureReady();
    // Hands out one use of the pooled collection and sets the request's sprite from it.
    void Apply(Request request, SpriteCollectionItemObject& item);
    // Puts the request in its collection's waiting set; the ticket names that wait.
    uint64_t Wait(Request request);
    // Takes the request of that wait out, when it still waits.
    void RemoveWaiting(const std::string& collectionPath, uint64_t ticket);
    void StartLoad(const std::string& path);
    void OnLoaded(const std::string& path, const tess::AssetRef& asset);
    // The load ended without a collection: the mark goes and the waiting requests are let go.
    void OnLoadFailed(const std::string& path);

    bool m_Ready = false;
    tess::ObjectPool<SpriteCollectionItemObject>* m_SpriteCollectionPool = nullptr;
    float m_CheckCanReleaseTime = 0;
    double m_releaseCheckedAt = 0;  // real time of the last release check
    std::list<LoadSpriteObject> m_LoadedSpriteObjectsLinkedList;
    std::set<std::string> m_SpriteCollectionBeingLoaded;
    struct Waiting {
        Request request;
        uint64_t ticket = 0;
    };
    std::map<std::string, std::vector<Waiting>> m_WaitSetObjects;
    uint64_t m_lastTicket = 0;
    tess::ResourceComponent* m_ResourceComponent = nullptr;
};

}  // namespace Tessary2
