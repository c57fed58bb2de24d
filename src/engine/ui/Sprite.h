// A region of a texture, with the border that a sliced image keeps unstretched.
// Sprites are named in layouts; the loader that turns a name into a sprite is set once by whoever
// owns the assets (the resource manager), and by tests.
#pragma once

#include "engine/scene/RectTransform.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace tess {

class Texture;

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect region;                   // in texture pixels; x, y: its top-left corner from the image's top-left
    glm::vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels
    glm::vec2 textureSize{1, 1};   // the whole texture, in pixels
    float pixelsPerUnit = 1;
    // Multiplies the colour of whatever draws the sprite: the colour of a shape cut from an
    // alpha-only texture, which draws white.
    glm::vec4 color{1, 1, 1, 1};

    glm::vec2 Size() const { return region.Size() / pixelsPerUnit; }
    // The UV (origin top-left) of a point given as a fraction of the region, (0,0) = lower-left.
    glm::vec2 UvAt(glm::vec2 fraction) const
    {
        return {(region.x + fraction.x * region.width) / textureSize.x,
                (region.y + (1 - fraction.y) * region.height) / textureSize.y};
    }
    bool HasBorder() const { return border != glm::vec4(0); }

    using Loader = std::function<std::shared_ptr<Sprite>(const std::string& name)>;
    // Throws `Error` (FileNotFound) for a name nobody knows.
    static std::shared_ptr<Sprite> Load(const std::string& name);
    static void SetLoader(Loader loader);
    // A sprite covering all of `texture`.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, glm::vec2 size, std::string name = {});
};

}  // namespace tess
