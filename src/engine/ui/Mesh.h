// The vertices a UI graphic hands to the renderer, in its node's local space (pivot at 0,0).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace tess {

struct UIVertex {
    glm::vec2 position{0, 0};
    glm::vec2 uv{0, 0};           // 0..1 over the whole texture, origin at the image's top-left
    glm::vec4 color{1, 1, 1, 1};  // straight (not premultiplied) RGBA, 0..1
};

struct Mesh {
    std::vector<UIVertex> vertices;
    std::vector<uint16_t> indices;  // triangles

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
    // Two triangles: lower-left, lower-right, upper-right, upper-left.
    void AddQuad(const UIVertex& ll, const UIVertex& lr, const UIVertex& ur, const UIVertex& ul)
    {
        auto base = static_cast<uint16_t>(vertices.size());
        vertices.insert(vertices.end(), {ll, lr, ur, ul});
        indices.insert(indices.end(),
                       {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    }
    // An axis-aligned quad; `uvLow` is the UV at `min` (the lower-left corner), `uvHigh` at `max`.
    void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvLow, glm::vec2 uvHigh, glm::vec4 color)
    {
        AddQuad({min, uvLow, color}, {{max.x, min.y}, {uvHigh.x, uvLow.y}, color}, {max, uvHigh, color},
                {{min.x, max.y}, {uvLow.x, uvHigh.y}, color});
    }
};

}  // namespace tess
