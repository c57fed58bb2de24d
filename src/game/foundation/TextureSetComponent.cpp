/*
 * Brings asset and web pictures to elements along one path: ask the pool for the key, else load,
 * decode, pool the result and apply it. Container pictures are read and decoded within the call
 * instead. A pool use taken by TakeFromPool or PoolLoaded is recorded by SetTexture in the applied
 * list and given back by ReleaseUnused, so these steps must stay paired. Loads suspend between the
 * first pool lookup and the pooling, which is why the pool is asked again after the decode. Calls
 * that load or store reach EnsureReady first, since the regular setup waits for the end of a
 * frame.
 */
#include "game/foundation/TextureSetComponent.h"

#include "game/foundation/Awaitable.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/web/WebRequestComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tessary2 {

namespace {
constexpr const char* kPoolName = "TexturePool";
constexpr const char* kFullPathSetting = "TextureFileSystemFullPath";
constexpr const char* kFirstName = "TextureFileSystem";
constexpr const char* kSecondName = "TextureFileSystemNew";
constexpr int kPoolCapacity = 16;
constexpr float kPoolExpireTime = 60;

// Takes the request by value, so the caller's pointer is empty afterwards and the record cannot be
// used again by mistake.
void Recycle(std::unique_ptr<ISetTexture2dObject> request) { tess::ReferencePool::Release(std::move(request)); }

// Nothing for bytes that are no image.
std::shared_ptr<tess::Texture> DecodeNow(std::span<const uint8_t> bytes, const std::string& name)
{
    // Only tess::Error becomes a null result; other exceptions pass through to the caller.
    try {
        return tess::Texture::Create(tess::DecodeImage(bytes, name), name);
    } catch (const tess::Error&) {
        return nullptr;
    }
}

// How far the element of a request lies from the screen, in canvas units: the pictures in view
// reach the GPU first, then those about to scroll in. An element that does not show comes last.
std::function<float()> DistanceFromView(const ISetTexture2dObject& request)
{
    // Only SetRawImage exposes an element to measure. Other kinds of request get an empty
    // function, so they carry no distance.
    auto* raw = dynamic_cast<const SetRawImage*>(&request);
    if (!raw) return nullptr;
    // The lambda holds its own reference to the element, not to the request, because the request
    // may be moved or recycled before the distance is asked for. The position is read at each
    // call, so scrolling during the wait changes the answer.
    return [image = raw->m_RawImage] {
        auto* element = image.Get();
        if (!element || !element->GetNode().ActiveInScene()) return std::numeric_limits<float>::max();
        tess::Node& node = element->GetNode();
        tess::Scene* scene = node.GetScene();
        glm::vec2 screen = scene ? scene->CanvasSize() : glm::vec2(0);
        tess::Rect r = node.WorldRect();
        // At most one of the two differences is positive for a rectangle beside the screen, and
        // none for one that overlaps it. On a screen 1000 wide, a rectangle from x 1300 to 1400
        // gives max(0, -1400, 300) = 300; with a dy of 400 the distance is 500.
        float dx = std::max({0.f, -r.XMax(), r.x - screen.x});
        float dy = std::max({0.f, -r.YMax(), r.y - screen.y});
        return std::sqrt(dx * dx + dy * dy);
    };
}

// Nothing for bytes that are no image, and for a request given up on (`token`).
tess::Task<std::shared_ptr<tess::Texture>> DecodeLater(std::vector<uint8_t> bytes, std::string name,
                                                       std::function<float()> distance,
                                                       tess::CancellationToken token = {}, int largest = 0)
{
    // The parameters are taken by value because the coroutine outlives the call that started it; a
    // reference to a caller's temporary would dangle after the first suspension.
    try {
        co_return co_await tess::Texture::DecodeAsync(std::move(bytes), std::move(name),
                                                      {token, std::move(distance), largest});
    } catch (const tess::Error& e) {
        // A cancellation that did not come from this request's own token is passed on. The
        // caller's own cancellation and decode errors both end as a null texture, which callers
        // treat as nothing to show.
        if (e.Kind() == tess::ErrorKind::Cancelled && !token.IsCancelled()) throw;
        co_return nullptr;
    }
}
}  // namespace

// -- records --

std::unique_ptr<SetRawImage> SetRawImage::Create(tess::RawImage* rawImage, std::string texture2dFilePath)
{
    auto request = tess::ReferencePool::Acquire<SetRawImage>();
    request->m_RawImage = rawImage;
    request->m_Texture2dFilePath = std::move(texture2dFilePath);
    return request;
}

// Texture2D is set only when the element really received the texture. If the element is gone it
// stays as it was, and IsCanRelease then answers true because there is no element.
void SetRawImage::SetTexture(const std::shared_ptr<tess::Texture>& texture)
{
    auto* image = m_RawImage.Get();
    if (!image || !texture) return;
    image->SetTexture(texture);
    Texture2D = texture;
}

bool SetRawImage::IsCanRelease() const
{
    auto* image = m_RawImage.Get();
    // Compares texture identity, not content. If this request set A and another later set B on the
    // same element, B != A and this request can go. A request whose texture was never applied has
    // a null Texture2D, so it can go whatever the element shows.
    return !image || !image->GetTexture() || image->GetTexture() != Texture2D;
}

// Empties the record completely, so that a reused one holds neither an old element nor a share in
// an old texture.
void SetRawImage::Clear()
{
    m_RawImage.Reset();
    Texture2D.reset();
    m_Texture2dFilePath.clear();
}

// The base is initialised before the members, so texture.get() is read before the pointer is moved
// into m_Texture. That raw pointer is the target by which ReleaseUnused later names this item in
// Unspawn.
TextureItemObject::TextureItemObject(std::string key, std::shared_ptr<tess::Texture> texture, TextureLoad origin)
    : PoolObject(std::move(key), texture.get()), m_Texture(std::move(texture)), m_TextureLoad(origin)
{
}

// Drops only the pool item's share; the texture itself lives on while another shared pointer to it
// exists.
void TextureItemObject::Release(bool) { m_Texture.reset(); }

// Travels with a web request as its user data and comes back in the success or failure event. It
// is held by shared pointer, since the move-only request inside could not be copied along with the
// user data.
struct TextureSetComponent::WebGetTextureData {
    Request m_SetTexture2dObject;
    tess::Ref<TextureSetComponent> m_UserData;
    std::string m_FilePath;
    int m_SerialId = -1;
};

// -- start --

TextureSetComponent::TextureSetComponent() = default;
TextureSetComponent::~TextureSetComponent() = default;

void TextureSetComponent::OnStart() { StartWhenFrameEnds().Detach(); }

// A request that arrives before the frame ends runs EnsureReady itself; the call here then returns
// at its first test.
tess::Task<> TextureSetComponent::StartWhenFrameEnds()
{
    co_await tess::EndOfFrame();
    EnsureReady();
}

void TextureSetComponent::EnsureReady()
{
    if (m_Ready) return;
    // Set before the work, so setup is attempted once. A component that is not found now stays
    // null, and the later code takes its branch for a null pointer instead of looking again.
    m_Ready = true;
    if (auto* pools = tess::Framework::Get<tess::ObjectPoolComponent>()) {
        // A pool of this name that already exists is reused, and its own settings then apply; the
        // intervals and capacity below count only when the pool is created here.
        m_TexturePool = pools->GetObjectPool<TextureItemObject>(kPoolName);
        if (!m_TexturePool)
            m_TexturePool = &pools->CreateMultiSpawnObjectPool<TextureItemObject>(kPoolName, m_AutoReleaseInterval,
                                                                                  kPoolCapacity, kPoolExpireTime, 0);
    }
    InitFileSystem();
    m_ResourceComponent = tess::Framework::Get<tess::ResourceComponent>();
    m_WebRequestComponent = tess::Framework::Get<tess::WebRequestComponent>();
    if (auto* events = tess::Framework::Get<tess::EventComponent>()) {
        events->Subscribe(tess::WebRequestSuccessEventArgs::EventId(),
                          tess::EventHandler(this, &TextureSetComponent::OnWebRequestSuccess));
        events->Subscribe(tess::WebRequestFailureEventArgs::EventId(),
                          tess::EventHandler(this, &TextureSetComponent::OnWebRequestFailure));
    }
}

// -- the container --

std::string TextureSetComponent::ContainerPath(const std::string& name) const
{
    std::string path = tess::Framework::PersistentDataPath() + "/" + name + ".dat";
    // Gives the path one spelling with forward slashes, so that the lookups of an open container
    // and the file checks all use the same string.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void TextureSetComponent::InitFileSystem()
{
    m_FileSystemComponent = tess::Framework::Get<tess::FileSystemComponent>();
    auto* settings = tess::Framework::Get<tess::SettingComponent>();
    m_Buffer.assign(static_cast<size_t>(m_InitBufferLength), 0);
    m_FullPath = ContainerPath(settings ? settings->GetString(kFullPathSetting, kFirstName) : kFirstName);
    // With no file yet, the container stays null and reads find nothing; CheckFileSystem creates
    // it at the first store.
    if (!m_FileSystemComponent || !tess::File::Exists(m_FullPath)) return;
    try {
        // A container already open under this path is used as it is rather than loaded a second
        // time.
        if (auto* open = m_FileSystemComponent->GetFileSystem(m_FullPath))
            m_TextureFileSystem = open;
        else
            m_TextureFileSystem = &m_FileSystemComponent->LoadFileSystem(m_FullPath, tess::FileSystemAccess::ReadWrite);
    } catch (const tess::Error& e) {
        // An unreadable container is set aside, never deleted; a new one is begun when a texture
        // is next stored.
        if (!m_TextureFileSystem)
            tess::Log::Error("{}; it was kept as {}", e.Message(),
                             tess::File::SetAside(m_FullPath).filename().string());
        else
            tess::Log::Error("{}", e.Message());
    }
}

// Grows the read buffer by doubling and never shrinks it: from 65536 bytes, a length of 200000
// passes 131072 and ends at 262144. Growing clears the contents, so this must run before bytes are
// copied in.
void TextureSetComponent::CheckBuffer(int64_t length)
{
    // Starting from at least 1 keeps the doubling from looping forever on an empty buffer.
    size_t size = std::max<size_t>(m_Buffer.size(), 1);
    while (static_cast<int64_t>(size) < length) size *= 2;
    if (size != m_Buffer.size()) m_Buffer.assign(size, 0);
}

// Run before a write: it returns with a container that has room by file count, or throws.
void TextureSetComponent::CheckFileSystem()
{
    if (!m_FileSystemComponent)
        tess::Throw(tess::ErrorKind::Framework, "TextureSetComponent", "File system component is invalid.");
    if (!m_TextureFileSystem) {
        m_TextureFileSystem = &m_FileSystemComponent->CreateFileSystem(
            m_FullPath, tess::FileSystemAccess::ReadWrite, m_FileSystemMaxFileLength, m_FileSystemMaxFileLength * 8);
        return;
    }
    if (m_TextureFileSystem->FileCount() < m_TextureFileSystem->MaxFileCount()) return;

    auto* settings = tess::Framework::Get<tess::SettingComponent>();
    std::string current = settings ? settings->GetString(kFullPathSetting, kFirstName) : kFirstName;
    // The two names alternate, so the new container never shares a path with the full one still
    // being read. A name other than the first, even an unfamiliar one from the settings, leads
    // back to the first.
    std::string next = current != kFirstName ? kFirstName : kSecondName;
    m_FullPath = ContainerPath(next);
    if (settings) {
        settings->SetString(kFullPathSetting, next);
        settings->Save();
    }
    int maxFiles = m_TextureFileSystem->MaxFileCount();
    // A container still open under the target path has to be let go before a new one is created
    // there.
    if (auto* stale = m_FileSystemComponent->GetFileSystem(m_FullPath))
        m_FileSystemComponent->DestroyFileSystem(*stale);
    // Twice the files with the same proportion of eight between the last two arguments: a full
    // container of 64 files, created with 512, is followed by one of 128 with 1024.
    auto& grown = m_FileSystemComponent->CreateFileSystem(m_FullPath, tess::FileSystemAccess::ReadWrite, maxFiles * 2,
                                                          maxFiles * 16);
    for (auto& name : m_TextureFileSystem->GetAllFileNames()) {
        auto bytes = m_TextureFileSystem->ReadFile(name);
        // A file that cannot be read is skipped, and the copy goes on with the rest.
        if (!bytes) continue;
        CheckBuffer(static_cast<int64_t>(bytes->size()));
        grown.WriteFile(name, *bytes);
    }
    // The old container is the source of the copy, so it is destroyed only after the loop, and the
    // member is pointed at the new one last.
    m_FileSystemComponent->DestroyFileSystem(*m_TextureFileSystem, true);
    m_TextureFileSystem = &grown;
}

std::shared_ptr<tess::Texture> TextureSetComponent::GetTextureFromFileSystem(const std::string& fileName)
{
    EnsureReady();
    if (!m_TextureFileSystem || !m_TextureFileSystem->HasFile(fileName)) return nullptr;
    auto bytes = m_TextureFileSystem->ReadFile(fileName);
    if (!bytes) return nullptr;
    CheckBuffer(static_cast<int64_t>(bytes->size()));
    std::copy(bytes->begin(), bytes->end(), m_Buffer.begin());
    // Only the bytes stored: what earlier, longer reads left in the buffer is not part of the image.
    return DecodeNow(std::span<const uint8_t>(m_Buffer.data(), bytes->size()), fileName);
}

bool TextureSetComponent::SaveTexture(const std::string& fileName, const tess::Texture& texture)
{
    // Reads the pixels back and encodes them; the overload for bytes stores what it is given
    // without encoding.
    auto png = tess::EncodePng(texture.ReadPixels());
    return SaveTexture(fileName, png);
}

bool TextureSetComponent::SaveTexture(const std::string& fileName, std::span<const uint8_t> bytes)
{
    EnsureReady();
    // After this call the container pointer is not null, which the write below relies on.
    CheckFileSystem();
    return m_TextureFileSystem->WriteFile(fileName, bytes);
}

// Does not trigger setup, so before the component is ready the answer is false even if the file is
// in the container on disk.
bool TextureSetComponent::HasFile(const std::string& fileName) const
{
    return m_TextureFileSystem && m_TextureFileSystem->HasFile(fileName);
}

bool TextureSetComponent::DeleteFile(const std::string& fileName)
{
    // Without a container there is nothing to delete, and that counts as success.
    return !m_TextureFileSystem || m_TextureFileSystem->DeleteFile(fileName);
}

// -- the pool and applying --

std::shared_ptr<tess::Texture> TextureSetComponent::TakeFromPool(const std::string& key)
{
    if (!m_TexturePool || !m_TexturePool->CanSpawn(key)) return nullptr;
    // Each successful spawn adds one use. The caller has to pass the texture on to SetTexture,
    // whose list entry is what gives the use back later.
    auto* item = m_TexturePool->Spawn(key);
    return item ? item->Texture() : nullptr;
}

std::shared_ptr<tess::Texture>
TextureSetComponent::PoolLoaded(const std::string& key, std::shared_ptr<tess::Texture> texture, TextureLoad origin)
{
    // Another load of the key finished first: its texture is the one shared, this one goes.
    if (auto pooled = TakeFromPool(key)) return pooled;
    // The final true registers the item as already in use, matching the use a spawn would have
    // taken, so both ways out of this method owe exactly one Unspawn.
    if (m_TexturePool) m_TexturePool->Register(std::make_unique<TextureItemObject>(key, texture, origin), true);
    return texture;
}

std::vector<uint8_t> TextureSetComponent::TakeBytes(tess::AssetRef asset)
{
    // The bytes are copied out before the asset is unloaded, so the decode does not depend on the
    // asset staying loaded.
    std::vector<uint8_t> bytes = asset->Data();
    if (m_ResourceComponent) m_ResourceComponent->UnloadAsset(asset);
    return bytes;
}

void TextureSetComponent::SetTexture(Request request, const std::shared_ptr<tess::Texture>& texture, int serialId)
{
    // Kept because the request is moved into the list on the next line; the move changes the
    // owner, not the address of the object.
    auto* raw = request.get();
    m_LoadTextureObjectsLinkedList.push_back({std::move(request), texture});
    // A cancelled load is still listed, since its pool use must be returned: its record never
    // received the texture, so the next walk releases it. Erasing the id also uses up the
    // cancellation. Pool hits pass -1, which CancelSetTexture never stores, so they are always
    // applied.
    if (m_CancelId.erase(serialId) > 0) return;
    raw->SetTexture(texture);
}

void TextureSetComponent::CancelSetTexture(int serialId)
{
    if (serialId >= 0) m_CancelId.insert(serialId);
}

// -- assets --

int TextureSetComponent::SetTextureByResources(Request request, int priority)
{
    EnsureReady();
    const std::string key = request->Texture2dFilePath();
    if (auto pooled = TakeFromPool(key)) {
        SetTexture(std::move(request), pooled, -1);
        return -1;
    }
    // Ids start at 0 and are used up only on a pool miss, which leaves -1 free to mean served at
    // once.
    int serialId = m_SerialId++;
    if (!m_ResourceComponent) {
        Recycle(std::move(request));
        return serialId;
    }
    // Both callbacks need the one request, and whichever runs moves it out. The weak-style
    // reference beside it lets the success callback notice that the component is gone and recycle
    // the request instead.
    auto shared = std::make_shared<Request>(std::move(request));
    tess::Ref<TextureSetComponent> self(this);
    tess::LoadAssetCallbacks callbacks;
    callbacks.success = [self, shared, serialId](const std::string&, const tess::AssetRef& asset, float,
                                                 const tess::UserData&) {
        if (auto* c = self.Get())
            c->ApplyResource(std::move(*shared), asset, serialId).Detach();
        else
            Recycle(std::move(*shared));
    };
    callbacks.failure = [shared](const std::string&, tess::LoadResourceStatus, const std::string&,
                                 const tess::UserData&) { Recycle(std::move(*shared)); };
    m_ResourceComponent->LoadAsset(key, priority, std::move(callbacks));
    return serialId;
}

tess::Task<> TextureSetComponent::ApplyResource(Request request, tess::AssetRef asset, int serialId)
{
    const std::string key = request->Texture2dFilePath();
    // The name is read first because the asset is moved away in the next statement.
    std::string name = asset->Name();
    auto texture = co_await DecodeLater(TakeBytes(std::move(asset)), std::move(name), DistanceFromView(*request));
    if (!texture) {
        // Not an image: nothing to show.
        Recycle(std::move(request));
        co_return;
    }
    auto applied = PoolLoaded(key, texture, TextureLoad::FromResource);
    SetTexture(std::move(request), applied, serialId);
}

tess::Task<std::shared_ptr<tess::Texture>>
TextureSetComponent::SetTextureByResourcesAsync(Request request, int priority, int updateRetryCount,
                                                tess::CancellationToken token, int largest)
{
    EnsureReady();
    const std::string key = request->Texture2dFilePath();
    // The reduced picture gets a pool key of its own, so that an element wanting it in full is not
    // handed the small one: key "a" with largest 256 is pooled as "a@256". The asset itself is
    // still loaded by the plain key.
    const std::string pooledAs = largest > 0 ? key + "@" + std::to_string(largest) : key;
    if (auto pooled = TakeFromPool(pooledAs)) {
        SetTexture(std::move(request), pooled, -1);
        co_return pooled;
    }
    int serialId = m_SerialId++;
    tess::AssetRef asset;
    try {
        if (m_ResourceComponent)
            asset = co_await Awaitable::LoadAssetAsync(m_ResourceComponent, key, priority, token, updateRetryCount);
    } catch (const tess::Error&) {
        // Cancelled, failed, or of another class: nothing is shown.
    }
    std::shared_ptr<tess::Texture> texture;
    if (asset) {
        std::string name = asset->Name();
        texture = co_await DecodeLater(TakeBytes(std::move(asset)), std::move(name), DistanceFromView(*request), token,
                                       largest);
    }
    // The decode takes frames of its own: a requester that gave up meanwhile (a dialog closed, a
    // tile recycled) gets nothing, or its element would show a picture it no longer asked for.
    if (!texture || token.IsCancelled()) {
        // Leaves before PoolLoaded, so no pool use is taken that no list entry would return.
        Recycle(std::move(request));
        co_return nullptr;
    }
    auto applied = PoolLoaded(pooledAs, texture, TextureLoad::FromResource);
    SetTexture(std::move(request), applied, serialId);
    co_return applied;
}

// -- the web --

int TextureSetComponent::SetTextureByNetwork(Request request, const std::string& saveFileName)
{
    EnsureReady();
    // A copy, not a reference: the path belongs to the request, which is moved away before the
    // address is last used.
    const std::string url = request->Texture2dFilePath();
    if (auto pooled = TakeFromPool(url)) {
        SetTexture(std::move(request), pooled, -1);
        return -1;
    }
    int serialId = m_SerialId++;
    if (!m_WebRequestComponent) {
        Recycle(std::move(request));
        return serialId;
    }
    auto data = std::make_shared<WebGetTextureData>();
    data->m_SetTexture2dObject = std::move(request);
    data->m_UserData = this;
    data->m_FilePath = saveFileName;
    data->m_SerialId = serialId;
    m_WebRequestComponent->AddWebRequest(url, std::nullopt, {}, 0, tess::UserData::Value(data));
    return serialId;
}

void TextureSetComponent::OnWebRequestSuccess(tess::Object*, tess::GameEventArgs& args)
{
    auto& e = static_cast<tess::WebRequestSuccessEventArgs&>(args);
    auto* data = e.Data.ValueAs<std::shared_ptr<WebGetTextureData>>();
    // The event is raised for web requests in general, so the handler picks out its own: the user
    // data must be of this type, belong to this component and still hold its request. Moving the
    // request out below makes a second delivery do nothing.
    if (!data || !*data || (*data)->m_UserData.Get() != this || !(*data)->m_SetTexture2dObject) return;
    auto& d = **data;
    // ApplyWeb takes the bytes by value, so its coroutine keeps a copy that does not depend on the
    // event arguments.
    ApplyWeb(std::move(d.m_SetTexture2dObject), e.Bytes, d.m_FilePath, d.m_SerialId).Detach();
}

void TextureSetComponent::OnWebRequestFailure(tess::Object*, tess::GameEventArgs& args)
{
    auto& e = static_cast<tess::WebRequestFailureEventArgs&>(args);
    auto* data = e.Data.ValueAs<std::shared_ptr<WebGetTextureData>>();
    if (!data || !*data || (*data)->m_UserData.Get() != this) return;
    if ((*data)->m_SetTexture2dObject) Recycle(std::move((*data)->m_SetTexture2dObject));
}

tess::Task<> TextureSetComponent::ApplyWeb(Request request, std::string bytes, std::string saveFileName, int serialId)
{
    const std::string url = request->Texture2dFilePath();
    auto texture =
        co_await DecodeLater(std::vector<uint8_t>(bytes.begin(), bytes.end()), url, DistanceFromView(*request));
    // Tested before anything is stored, so a reply that is no image, such as an error page, enters
    // neither the container nor the pool.
    if (!texture) {
        Recycle(std::move(request));
        co_return;
    }
    // Stores the bytes as they were received, without encoding them again; the decode worked on a
    // copy.
    if (!saveFileName.empty()) SaveTexture(saveFileName, tess::AsBytes(bytes));
    auto applied = PoolLoaded(url, texture, TextureLoad::FromNet);
    SetTexture(std::move(request), applied, serialId);
}

tess::Task<std::shared_ptr<tess::Texture>>
TextureSetComponent::SetTextureByNetworkAsync(Request request, std::string saveFileName, tess::CancellationToken token)
{
    EnsureReady();
    const std::string url = request->Texture2dFilePath();
    if (auto pooled = TakeFromPool(url)) {
        SetTexture(std::move(request), pooled, -1);
        co_return pooled;
    }
    int serialId = m_SerialId++;
    std::optional<WebRequestResult> result;
    try {
        if (m_WebRequestComponent)
            result = co_await Awaitable::WebRequestAsync(m_WebRequestComponent, url, std::nullopt, {}, 0, token);
    } catch (const tess::Error&) {
    }
    std::shared_ptr<tess::Texture> texture;
    // A failed or cancelled request leaves no usable result, skips the decode and ends in the same
    // null branch as a picture that cannot be decoded.
    if (result && !result->IsError)
        texture = co_await DecodeLater(std::vector<uint8_t>(result->Bytes.begin(), result->Bytes.end()), url,
                                       DistanceFromView(*request), token);
    if (!texture || token.IsCancelled()) {
        Recycle(std::move(request));
        co_return nullptr;
    }
    if (!saveFileName.empty()) SaveTexture(saveFileName, tess::AsBytes(result->Bytes));
    auto applied = PoolLoaded(url, texture, TextureLoad::FromNet);
    SetTexture(std::move(request), applied, serialId);
    co_return applied;
}

// -- the container as a source --

void TextureSetComponent::SetTextureByFileSystem(Request request)
{
    EnsureReady();
    const std::string name = request->Texture2dFilePath();
    // Nothing here suspends between the lookup and the registration, so no other load of the name
    // can slip in and the second lookup of PoolLoaded is not needed.
    auto texture = TakeFromPool(name);
    if (!texture) {
        texture = GetTextureFromFileSystem(name);
        if (texture && m_TexturePool)
            m_TexturePool->Register(std::make_unique<TextureItemObject>(name, texture, TextureLoad::FromFileSystem),
                                    true);
    }
    if (texture)
        SetTexture(std::move(request), texture, -1);
    else
        Recycle(std::move(request));
}

// Chosen by the static type of the pointer: the result of SetRawImage::Create passed directly
// comes here, while the same object held as a Request takes the pooled overload. Each call reads
// and decodes again.
void TextureSetComponent::SetTextureByFileSystem(std::unique_ptr<SetRawImage> request)
{
    if (auto texture = GetTextureFromFileSystem(request->Texture2dFilePath())) request->SetTexture(texture);
    tess::ReferencePool::Release(std::move(request));
}

// -- releasing --

// The next release check, or every frame while the pool holds more than its capacity and has
// changed since the last walk: a pool over its capacity with every texture still shown (a level
// played over the main page's pictures) has nothing to hand back, and asks for no frame until a
// texture comes or goes; what an element stops showing meanwhile goes at the next frame that runs.
double TextureSetComponent::NextUpdate() const
{
    // With a capacity of 16 and 20 textures all shown, a walk leaves 20 and records 20, so the
    // next update waits for the interval. A 21st texture makes the counts differ and asks for
    // every frame until a walk records 21.
    if (m_TexturePool && m_TexturePool->Count() > size_t(m_TexturePool->Capacity()) &&
        m_TexturePool->Count() != m_countAfterWalk)
        return tess::Time::kEveryFrame;
    return m_releaseCheckedAt + m_CheckCanReleaseInterval;
}

void TextureSetComponent::OnUpdate(float)
{
    // By the clock: frames the loop slept through count too.
    m_CheckCanReleaseTime = static_cast<float>(tess::Time::RealTime() - m_releaseCheckedAt);
    // A pool over its capacity may hold the textures of elements that moved on since the last
    // check, such as the tiles of a list flung past many pictures: they are handed back at once,
    // so that the pool keeps at most its capacity of what nothing shows, not every picture of the
    // last half minute.
    bool over = m_TexturePool && m_TexturePool->Count() > size_t(m_TexturePool->Capacity());
    if (!over && m_CheckCanReleaseTime < m_CheckCanReleaseInterval) return;
    ReleaseUnused();
    // Recorded after the walk, because NextUpdate compares against what the walk could not free.
    m_countAfterWalk = m_TexturePool ? m_TexturePool->Count() : 0;
    // An early walk caused by a full pool does not move the schedule: one made 12 seconds after
    // the last check still leaves the regular one due at 30.
    if (m_CheckCanReleaseTime >= m_CheckCanReleaseInterval) {
        m_CheckCanReleaseTime = 0;
        m_releaseCheckedAt = tess::Time::RealTime();
    }
}

void TextureSetComponent::ReleaseIdle()
{
    // The walk has to come first: it returns the uses of elements that moved on, and only then do
    // their textures count as unused for the next call.
    ReleaseUnused();
    if (m_TexturePool) m_TexturePool->ReleaseAllUnused();
}

void TextureSetComponent::ReleaseUnused()
{
    try {
        for (auto it = m_LoadTextureObjectsLinkedList.begin(); it != m_LoadTextureObjectsLinkedList.end();) {
            if (!it->Texture2dObject->IsCanRelease()) {
                ++it;
                continue;
            }
            // Returns one use for each entry, so a texture applied to three elements needs three
            // entries released before it is idle. The entry still owns the texture here, which
            // keeps the raw pointer valid; erasing it must come after.
            if (m_TexturePool) m_TexturePool->Unspawn(it->Texture2D.get());
            Recycle(std::move(it->Texture2dObject));
            it = m_LoadTextureObjectsLinkedList.erase(it);
        }
    } catch (const std::exception& e) {
        tess::Throw(tess::ErrorKind::Framework, "TextureSetComponent",
                    fmt::format("TextureSetComponent ReleaseUnused error:'{}'.", e.what()));
    }
}

}  // namespace Tessary2
