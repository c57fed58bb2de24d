#include "framework/resource/PackageAssets.h"

#include "engine/anim/Rig.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Material.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFile.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "framework/resource/PackageKeys.h"
#include "framework/resource/ResourceComponent.h"

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace tess {

namespace fs = std::filesystem;

namespace {

struct AtlasRegion {
    std::string atlasKey;  // the atlas picture
    Rect region;
    glm::vec4 border{0, 0, 0, 0};
};

struct Cache {
    fs::path package;  // the folder installed
    const ResourceComponent* owner = nullptr;
    int version = -1;
    // "folder/name" and, for the first atlas that has it, "name".
    std::map<std::string, AtlasRegion> regions;
    // Base name of every UI picture -> its key.
    std::map<std::string, std::string> pictures;
    std::map<std::string, std::weak_ptr<Texture>> textures;  // by stored file
    std::vector<std::shared_ptr<Texture>> held;              // across a change of scene
    std::map<std::string, std::shared_ptr<Material>> materials;
    // The text icons' pictures, by file: every scene registers them again.
    std::map<std::string, std::shared_ptr<const Bitmap>> icons;
};
Cache& TheCache()
{
    static Cache cache;
    return cache;
}

ResourceComponent& Resources(const char* origin)
{
    auto* resources = Framework::Get<ResourceComponent>();
    if (!resources) Throw(ErrorKind::FileNotFound, origin, "There is no resource component.");
    return *resources;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The indexes of the list in use, rebuilt when the list or the component changed.
Cache& Indexed(ResourceComponent& resources)
{
    Cache& c = TheCache();
    if (c.owner == &resources && c.version == resources.InternalResourceVersion()) return c;
    c.owner = &resources;
    c.version = resources.InternalResourceVersion();
    c.regions.clear();
    c.pictures.clear();
    const VersionList& list = resources.RemoteList() ? *resources.RemoteList() : resources.PackageList();
    for (auto& e : list.Entries()) {
        std::string_view key = e.key;
        if (key.starts_with(PackageKeys::UISprites) && EndsWith(key, ".png")) {
            c.pictures.emplace(fs::path(e.key).stem().string(), e.key);
        } else if (key.starts_with(PackageKeys::Atlases) && EndsWith(key, ".json")) {
            std::string folder(key.substr(PackageKeys::Atlases.size(), key.size() - PackageKeys::Atlases.size() - 5));
            std::string picture = std::string(PackageKeys::Atlases) + folder + ".png";
            std::string asset(e.key);
            fs::path path = resources.AssetPath(asset);
            if (path.empty() || !list.Find(picture)) continue;
            try {
                Json index = Json::Parse(File::ReadText(path), asset);
                index["sprites"].ForEachMember([&](const std::string& name, const Json& r) {
                    // A rectangle, then optionally the slice border (left, bottom, right, top).
                    if (!r.IsArray() || (r.Size() != 4 && r.Size() != 8))
                        Throw(ErrorKind::Format, asset, "'" + name + "' is no rectangle.");
                    AtlasRegion region{picture, {r[0].AsFloat(), r[1].AsFloat(), r[2].AsFloat(), r[3].AsFloat()}};
                    if (r.Size() == 8) region.border = {r[4].AsFloat(), r[5].AsFloat(), r[6].AsFloat(), r[7].AsFloat()};
                    c.regions.emplace(folder + "/" + name, region);
                    c.regions.emplace(name, region);
                });
            } catch (const Error& error) {
                Log::Exception(error, "PackageAssets");
            }
        }
    }
    return c;
}

// The width and height a PNG file's header gives, read from its first bytes; none when the file
// does not start as a PNG.
std::optional<glm::ivec2> PngSize(const fs::path& path)
{
    // The signature, then the header chunk: its length, "IHDR", the width and the height.
    unsigned char head[24] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
    auto big = [&](int at) {
        return int64_t(head[at]) << 24 | int64_t(head[at + 1]) << 16 | int64_t(head[at + 2]) << 8 | head[at + 3];
    };
    int64_t width = big(16), height = big(20);
    if (width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return glm::ivec2(int(width), int(height));
}

// The packed form of a picture beside it, when the package has one that reads whole; a damaged
// one is told and left for the picture itself. Both must be the ones the list in force names: a
// list made before the packed form, or an update not yet come, would pair the picture with the
// packed pixels of another version of it. A packed form of another size than its picture is
// left too: the sprites' rectangles are the picture's.
std::shared_ptr<Texture> PackedTexture(ResourceComponent& resources, const std::string& key, const std::string& name)
{
    if (!EndsWith(key, ".png")) return nullptr;
    fs::path picture = resources.CurrentAssetPath(key);
    if (picture.empty()) return nullptr;
    std::string packedKey = key.substr(0, key.size() - 4) + std::string(PackageKeys::PackedTexture);
    fs::path path = resources.CurrentAssetPath(packedKey);
    if (path.empty()) return nullptr;
    try {
        auto texture = LoadTextureFile(File::ReadBytes(path), packedKey, name);
        std::optional<glm::ivec2> size = PngSize(picture);
        if (size && *size != texture->Size())
            Throw(ErrorKind::Format, "PackageAssets",
                  fmt::format("'{}' is {}x{}, its picture {}x{}", packedKey, texture->Width(), texture->Height(),
                              size->x, size->y));
        return texture;
    } catch (const Error& e) {
        Log::Warn("PackageAssets: {}; the picture '{}' is decoded instead", e.Message(), key);
        return nullptr;
    }
}

std::shared_ptr<Texture> TextureOf(ResourceComponent& resources, Cache& c, const std::string& key)
{
    fs::path path = resources.AssetPath(key);
    if (path.empty()) Throw(ErrorKind::FileNotFound, "PackageAssets", "Asset '" + key + "' is not ready.");
    auto& slot = c.textures[path.string()];
    if (auto texture = slot.lock()) return texture;
    std::string name = fs::path(key).stem().string();
    auto texture = PackedTexture(resources, key, name);
    if (!texture) texture = Texture::Create(DecodeImage(File::ReadBytes(path), key), name);
    slot = texture;
    return texture;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& name)
{
    auto& resources = Resources("Sprite::Load");
    Cache& c = Indexed(resources);
    if (auto it = c.regions.find(name); it != c.regions.end()) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = TextureOf(resources, c, it->second.atlasKey);
        sprite->region = it->second.region;
        sprite->border = it->second.border;
        sprite->textureSize = {sprite->texture->Width(), sprite->texture->Height()};
        return sprite;
    }
    std::string key;
    if (resources.HasAsset(name) != HasAssetResult::NotExist) {
        key = name;
    } else if (name.find('/') != std::string::npos) {
        key = std::string(PackageKeys::UISprites) + name + ".png";
    } else if (auto it = c.pictures.find(name); it != c.pictures.end()) {
        key = it->second;
    }
    if (key.empty() || resources.HasAsset(key) == HasAssetResult::NotExist)
        Throw(ErrorKind::FileNotFound, "Sprite::Load", "The package has no sprite '" + name + "'.");
    auto texture = TextureOf(resources, c, key);
    return Sprite::FromTexture(texture, {texture->Width(), texture->Height()}, name);
}

std::shared_ptr<const Rig> LoadRig(const std::string& name)
{
    auto& resources = Resources("Rig::Load");
    std::string key = std::string(PackageKeys::Rigs) + name + ".json";
    fs::path path = resources.AssetPath(key);
    if (path.empty()) Throw(ErrorKind::FileNotFound, "Rig::Load", "The package has no rig '" + name + "'.");
    return Rig::Parse(std::string_view(File::ReadText(path)), key);
}

std::shared_ptr<Material> LoadMaterial(const std::string& name)
{
    // One material a shader name, so that graphics naming it batch together.
    auto& slot = TheCache().materials[name];
    if (!slot) {
        if (!Material::HasShader(name))
            Throw(ErrorKind::FileNotFound, "Graphic", "There is no material '" + name + "'.");
        slot = std::make_shared<Material>(name);
    }
    return slot;
}

// The icon's picture, or none (the icon then keeps its place as an empty square).
std::shared_ptr<const Bitmap> IconPicture(const std::string& name)
{
    try {
        auto& resources = Resources("TextLayout::RegisterIcon");
        fs::path path = resources.AssetPath(std::string(PackageKeys::UISprites) + name + ".png");
        if (path.empty()) return nullptr;
        auto& slot = TheCache().icons[path.string()];
        if (!slot) slot = std::make_shared<Bitmap>(DecodeImage(File::ReadBytes(path), name));
        return slot;
    } catch (const Error& e) {
        Log::Exception(e, "PackageAssets");
        return nullptr;
    }
}

}  // namespace

void PackageAssets::Install(const fs::path& packageFolder)
{
    // The pictures of the package's files stay theirs from scene to scene; only the indexes are
    // made again, for the new scene's resource component.
    Cache& c = TheCache();
    if (c.package != packageFolder) {
        ClearCache();
        c.package = packageFolder;
    }
    c.owner = nullptr;
    c.version = -1;
    Sprite::SetLoader(LoadSprite);
    Rig::SetLoader(LoadRig);
    Graphic::SetMaterialLoader(LoadMaterial);
    fs::path layouts = packageFolder / PackageKeys::LayoutsFolder;
    if (File::DirectoryExists(layouts)) {
        Layout::SetLayoutsFolder(layouts);
        Layout::LoadDefaultTheme();
    }
    // The coin in colour, as everywhere; the video mark in white, as on the video buttons.
    TextLayout::RegisterIcon("coin", IconPicture("common/coin"));
    TextLayout::RegisterIcon("video", IconPicture("icons-white/video"));
}

void PackageAssets::ClearCache() { TheCache() = Cache(); }

void PackageAssets::HoldTextures()
{
    Cache& c = TheCache();
    for (auto& [file, texture] : c.textures)
        if (auto alive = texture.lock()) c.held.push_back(std::move(alive));
}

void PackageAssets::LetHeldTexturesGo() { TheCache().held.clear(); }

}  // namespace tess
