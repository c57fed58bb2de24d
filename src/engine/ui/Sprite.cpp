/*
 * Turns a sprite name into a Sprite through one loader shared by the whole program, or reads the
 * name as an image file when no loader is set.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Error.h"
#include "engine/render/Texture.h"

namespace tess {

namespace {
Sprite::Loader& LoaderSlot()
{
    static Sprite::Loader loader;
    return loader;
}
}  // namespace

void Sprite::SetLoader(Loader loader) { LoaderSlot() = std::move(loader); }

std::shared_ptr<Sprite> Sprite::Load(const std::string& name)
{
    std::shared_ptr<Sprite> sprite;
    if (auto& loader = LoaderSlot()) {
        sprite = loader(name);
    } else {
        // No asset system: the name is an image file.
        auto texture = Texture::Load(name);
        sprite = FromTexture(texture, glm::vec2(texture->Size()), name);
    }
    // A loader reports an unknown name by returning null, and that becomes the error here.
    if (!sprite) Throw(ErrorKind::FileNotFound, "Sprite::Load", "no sprite named \"" + name + "\"");
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, glm::vec2 size, std::string name)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->texture = std::move(texture);
    sprite->region = {0, 0, size.x, size.y};
    // Kept at 1 or more per axis because UvAt divides by it; region keeps the size as given.
    sprite->textureSize = glm::max(size, glm::vec2(1));
    return sprite;
}

}  // namespace tess
