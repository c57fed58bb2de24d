/*
 * Puts sprites from collection assets on images, loading each collection on demand and sharing it
 * through an object pool. A request is served at once when the pool has its collection; otherwise
 * it waits under the collection's path, and one load serves those waiting there. A served request
 * moves to a second list that holds one pool use for it, and a periodic check returns that use
 * when the image is gone or shows something else. EnsureReady has to run before the pool or the
 * resource component is used, so both ways of setting a sprite start with it.
 */
#include "game/foundation/SpriteCollectionComponent.h"

#include "game/foundation/Awaitable.h"

#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"

#include <algorithm>

namespace Tessary2 {

namespace {
constexpr const char* kPoolName = "SpriteCollection";
constexpr int kPoolCapacity = 16;
constexpr float kPoolExpireTime = 60;

void Recycle(std::unique_ptr<ISetSpriteObject> request) { tess::ReferencePool::Release(std::move(request)); }
}  // namespace

// -- the collection asset --

SpriteCollection::SpriteCollection(std::string key, tess::Bytes bytes) : Asset(std::move(key), std::move(bytes))
{
    auto json = tess::Json::Parse(Text(), Key());
    // Each member maps a sprite's path to the text it is loaded from. All sprites are loaded here,
    // so GetSprite is a plain lookup that returns null for an unknown path.
    json.ForEachMember([this](const std::string& path, const tess::Json& sprite) {
        m_Sprites[path] = tess::Sprite::Load(sprite.AsString());
    });
}

std::shared_ptr<tess::Sprite> SpriteCollection::GetSprite(const std::string& path) const
{
    auto it = m_Sprites.find(path);
    return it == m_Sprites.end() ? nullptr : it->second;
}

void SpriteCollection::RegisterDecoder()
{
    tess::ResourceComponent::RegisterDecoder(kExtension, [](const std::string& key, tess::Bytes bytes) {
        return std::make_shared<SpriteCollection>(key, std::move(bytes));
    });
}

// -- records --

std::unique_ptr<WaitSetImage> WaitSetImage::Create(tess::Image* image, std::string collection, std::string spriteName)
{
    auto request = tess::ReferencePool::Acquire<WaitSetImage>();
    request->m_Image = image;
    request->m_CollectionPath = std::move(collection);
    request->m_SpritePath = std::move(spriteName);
    return request;
}

void WaitSetImage::SetSprite(const std::shared_ptr<tess::Sprite>& sprite)
{
    auto* image = m_Image.Get();
    // The image may have been destroyed while the collection loaded. CurSprite then stays unset,
    // and the record can be released at the next check.
    if (!image) return;
    image->SetSprite(sprite);
    CurSprite = sprite;
}

// Tells whether the record's pool use can be given back: the image is gone, or it shows a sprite
// other than the one set here. If the collection had no such sprite, CurSprite is null and the
// record stays until the image is gone.
bool WaitSetImage::IsCanRelease() const
{
    auto* image = m_Image.Get();
    if (!image) return true;
    return CurSprite && image->GetSprite() != CurSprite;
}

void WaitSetImage::Clear()
{
    m_Image.Reset();
    m_SpritePath.clear();
    m_CollectionPath.clear();
    // Create does not set this field, so a sprite left here would carry over into the record's
    // next use.
    CurSprite.reset();
}

// The base is initialised before the members, so collection.get() is read before the pointer is
// moved from. That raw pointer is the target by which the pool's Find and Unspawn recognise the
// item.
SpriteCollectionItemObject::SpriteCollectionItemObject(std::string collectionPath,
                                                       std::shared_ptr<SpriteCollection> collection,
                                                       tess::ResourceComponent* resourceComponent)
    : PoolObject(std::move(collectionPath), collection.get()), m_Collection(std::move(collection)),
      m_ResourceComponent(resourceComponent)
{
}

void SpriteCollectionItemObject::Release(bool)
{
    // The asset is handed back while m_Collection still holds it; the references are dropped only
    // afterwards.
    if (auto* resource = m_ResourceComponent.Get(); resource && m_Collection) resource->UnloadAsset(m_Collection);
    m_ResourceComponent.Reset();
    m_Collection.reset();
}

// -- the component --

void SpriteCollectionComponent::EnsureReady()
{
    if (m_Ready) return;
    // The lookups below run once: a framework component absent at this moment is not looked for
    // again.
    m_Ready = true;
    SpriteCollection::RegisterDecoder();
    if (auto* pools = tess::Framework::Get<tess::ObjectPoolComponent>()) {
        // A pool already registered under this name is reused, and one is created only when there
        // is none.
        m_SpriteCollectionPool = pools->GetObjectPool<SpriteCollectionItemObject>(kPoolName);
        if (!m_SpriteCollectionPool)
            m_SpriteCollectionPool = &pools->CreateMultiSpawnObjectPool<SpriteCollectionItemObject>(
                kPoolName, m_AutoReleaseInterval, kPoolCapacity, kPoolExpireTime, 0);
    }
    m_ResourceComponent = tess::Framework::Get<tess::ResourceComponent>();
}

size_t SpriteCollectionComponent::WaitingCount(const std::string& collectionPath) const
{
    auto it = m_WaitSetObjects.find(collectionPath);
    return it == m_WaitSetObjects.end() ? 0 : it->second.size();
}

// Serves one request. The Spawn takes a pool use that belongs to the list entry added below, and
// ReleaseUnused gives it back, so the two must stay paired.
void SpriteCollectionComponent::Apply(Request request, SpriteCollectionItemObject& item)
{
    m_SpriteCollectionPool->Spawn(item.Name());
    request->SetSprite(item.Collection()->GetSprite(request->SpritePath()));
    m_LoadedSpriteObjectsLinkedList.push_back({std::move(request), item.Collection()});
}

uint64_t SpriteCollectionComponent::Wait(Request request)
{
    // Copied out first, because the request is moved away two lines further on.
    auto path = request->CollectionPath();
    uint64_t ticket = ++m_lastTicket;
    m_WaitSetObjects[path].push_back({std::move(request), ticket});
    return ticket;
}

void SpriteCollectionComponent::SetSprite(Request request)
{
    EnsureReady();
    const std::string path = request->CollectionPath();
    if (m_SpriteCollectionPool && m_SpriteCollectionPool->CanSpawn(path)) {
        // This use only fetches the item. Counting from zero, it makes 1, Apply makes 2, and the
        // Unspawn brings it back to 1, the use held for the image.
        auto* item = m_SpriteCollectionPool->Spawn(path);
        Apply(std::move(request), *item);
        m_SpriteCollectionPool->Unspawn(item->Target());  // Apply counted the use
        return;
    }
    Wait(std::move(request));
    // A load under way will serve this request too, so no second one is started.
    if (m_SpriteCollectionBeingLoaded.count(path)) return;
    StartLoad(path);
}

void SpriteCollectionComponent::StartLoad(const std::string& path)
{
    // Marked before anything can finish, since both OnLoaded and OnLoadFailed remove the mark.
    m_SpriteCollectionBeingLoaded.insert(path);
    if (!m_ResourceComponent) return OnLoadFailed(path);
    // The callbacks hold a reference rather than a bare this, so a result arriving after the
    // component is destroyed is ignored.
    tess::Ref<SpriteCollectionComponent> self(this);
    tess::LoadAssetCallbacks callbacks;
    callbacks.success = [self, path](const std::string&, const tess::AssetRef& asset, float, const tess::UserData&) {
        if (auto* c = self.Get()) c->OnLoaded(path, asset);
    };
    callbacks.failure = [self, path](const std::string&, tess::LoadResourceStatus, const std::string&,
                                     const tess::UserData&) {
        if (auto* c = self.Get()) c->OnLoadFailed(path);
    };
    m_ResourceComponent->LoadAsset(path, std::move(callbacks));
}

void SpriteCollectionComponent::OnLoaded(const std::string& path, const tess::AssetRef& asset)
{
    auto collection = std::dynamic_pointer_cast<SpriteCollection>(asset);
    if (!collection) {
        // An asset of another type is given back before the waiting requests are dropped.
        if (asset && m_ResourceComponent) m_ResourceComponent->UnloadAsset(asset);
        return OnLoadFailed(path);
    }
    if (!m_SpriteCollectionPool) return OnLoadFailed(path);
    // Registered with no use counted; each Apply below adds its own, so three waiting requests
    // leave a count of 3. If every request was let go meanwhile, the collection simply stays in
    // the pool for later ones.
    m_SpriteCollectionPool->Register(
        std::make_unique<SpriteCollectionItemObject>(path, collection, m_ResourceComponent), false);
    m_SpriteCollectionBeingLoaded.erase(path);
    auto it = m_WaitSetObjects.find(path);
    if (it == m_WaitSetObjects.end() || it->second.empty()) return;
    // Every request still waiting is served, whether or not the one that started the load is.
    auto waiting = std::move(it->second);
    it->second.clear();
    auto* item = m_SpriteCollectionPool->Find(collection.get());
    for (auto& entry : waiting) Apply(std::move(entry.request), *item);
}

void SpriteCollectionComponent::OnLoadFailed(const std::string& path)
{
    m_SpriteCollectionBeingLoaded.erase(path);
    auto it = m_WaitSetObjects.find(path);
    if (it == m_WaitSetObjects.end()) return;
    // Every waiting request is dropped and its image left as it is. With the loading mark gone as
    // well, the next request for this path starts a new load.
    for (auto& entry : it->second) Recycle(std::move(entry.request));
    it->second.clear();
}

tess::Task<> SpriteCollectionComponent::SetSpriteAsync(Request request, tess::CancellationToken token)
{
    EnsureReady();
    if (token.IsCancelled()) {
        Recycle(std::move(request));
        co_return;
    }
    const std::string path = request->CollectionPath();
    if (m_SpriteCollectionPool && m_SpriteCollectionPool->CanSpawn(path)) {
        auto* item = m_SpriteCollectionPool->Spawn(path);
        Apply(std::move(request), *item);
        m_SpriteCollectionPool->Unspawn(item->Target());
        co_return;
    }
    // Known by its ticket: while the load runs the request may be let go and its record handed out
    // again, even for the same collection.
    uint64_t mine = Wait(std::move(request));
    // A request that joins a running load ends its task here, before its sprite is set, and its
    // token is not looked at again.
    if (m_SpriteCollectionBeingLoaded.count(path)) co_return;
    m_SpriteCollectionBeingLoaded.insert(path);

    std::shared_ptr<SpriteCollection> collection;
    bool cancelled = false;
    try {
        if (!m_ResourceComponent)
            tess::Throw(tess::ErrorKind::Framework, "SpriteCollectionComponent", "Resource component is invalid.");
        collection = co_await Awaitable::LoadAssetAsync<SpriteCollection>(m_ResourceComponent, path, 0, token, 3);
    } catch (const tess::Error& e) {
        if (e.Kind() != tess::ErrorKind::Cancelled) {
            // A real failure ends the wait for everyone on this path, but only the caller that
            // started the load receives the error.
            OnLoadFailed(path);
            throw;
        }
        cancelled = true;
    }
    if (cancelled) {
        // Cancelling withdraws only this caller's request. The mark must go too, or later requests
        // for the path would wait on a load that no longer runs. If A started the load and B
        // joined it, cancelling A removes A's ticket and leaves a count of 1, so a new load starts
        // for B.
        RemoveWaiting(path, mine);
        m_SpriteCollectionBeingLoaded.erase(path);
        // Others still wait for this collection: they get a load of their own.
        if (WaitingCount(path) > 0) StartLoad(path);
        co_return;
    }
    OnLoaded(path, collection);
}

// Matches by address, so the pointer must belong to a request that is still waiting; one already
// served is not found and nothing happens.
void SpriteCollectionComponent::RemoveLoadingSetSprite(const ISetSpriteObject* request)
{
    if (!request) return;
    auto it = m_WaitSetObjects.find(request->CollectionPath());
    if (it == m_WaitSetObjects.end()) return;
    auto& waiting = it->second;
    auto found = std::find_if(waiting.begin(), waiting.end(),
                              [request](const Waiting& w) { return w.request.get() == request; });
    if (found == waiting.end()) return;
    Recycle(std::move(found->request));
    waiting.erase(found);
}

void SpriteCollectionComponent::RemoveWaiting(const std::string& collectionPath, uint64_t ticket)
{
    auto it = m_WaitSetObjects.find(collectionPath);
    if (it == m_WaitSetObjects.end()) return;
    auto& waiting = it->second;
    auto found =
        std::find_if(waiting.begin(), waiting.end(), [ticket](const Waiting& w) { return w.ticket == ticket; });
    if (found == waiting.end()) return;
    Recycle(std::move(found->request));
    waiting.erase(found);
}

void SpriteCollectionComponent::RemoveAllLoadingSetSprite()
{
    // Loads under way are not stopped: their collections still reach the pool, with no request
    // left to serve.
    for (auto& [path, waiting] : m_WaitSetObjects) {
        for (auto& entry : waiting) Recycle(std::move(entry.request));
        waiting.clear();
    }
}

// The same deadline OnUpdate tests: with a last check at 100 and an interval of 30, nothing is due
// before 130.
double SpriteCollectionComponent::NextUpdate() const { return m_releaseCheckedAt + m_CheckCanReleaseInterval; }

void SpriteCollectionComponent::OnUpdate(float)
{
    // By the clock: frames the loop slept through count too.
    m_CheckCanReleaseTime = static_cast<float>(tess::Time::RealTime() - m_releaseCheckedAt);
    if (m_CheckCanReleaseTime < m_CheckCanReleaseInterval) return;
    ReleaseUnused();
    m_CheckCanReleaseTime = 0;
    m_releaseCheckedAt = tess::Time::RealTime();
}

void SpriteCollectionComponent::ReleaseUnused()
{
    for (auto it = m_LoadedSpriteObjectsLinkedList.begin(); it != m_LoadedSpriteObjectsLinkedList.end();) {
        if (!it->SpriteObject->IsCanRelease()) {
            ++it;
            continue;
        }
        // Gives back the use Apply took, and does so before the erase, which drops the entry's
        // hold on the collection. Erase returns the following entry, so the iterator is advanced
        // by hand only for entries that are kept.
        if (m_SpriteCollectionPool) m_SpriteCollectionPool->Unspawn(it->Collection.get());
        Recycle(std::move(it->SpriteObject));
        it = m_LoadedSpriteObjectsLinkedList.erase(it);
    }
}

}  // namespace Tessary2
