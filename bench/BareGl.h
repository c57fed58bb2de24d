// The plainest GL loop that draws a picture: its meshes, in order, copied into one vertex buffer
// each frame and sent in as few calls as eight samplers allow, with no masks, materials or state
// kept between frames. What the game's renderer is measured against.
#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tess {
class Node;
}

namespace bench {

struct BarePicture {
    struct Mesh {
        unsigned texture = 0;  // a GL texture name; 0 draws white
        std::vector<tess::Vertex> vertices;
        std::vector<uint16_t> indices;
    };
    std::vector<Mesh> meshes;
    void AddQuad(unsigned texture, const tess::Corners& corners);
    // Every graphic the scene would draw under `root`, in tree order, as it lies in the world.
    static BarePicture Of(tess::Node& root);
};

class BareGl {
public:
    // Needs a current GL context.
    BareGl();
    ~BareGl();
    BareGl(const BareGl&) = delete;
    BareGl& operator=(const BareGl&) = delete;

    // Draws the picture over the default framebuffer of `pixels`, which shows `world` units.
    void Draw(const BarePicture& picture, glm::ivec2 pixels, glm::vec2 world);
    int DrawCalls() const { return m_drawCalls; }

private:
    static constexpr int kSamplers = 8;
    struct V {
        glm::vec2 position, uv;
        glm::vec4 color;
        float texture;
    };
    struct Program {
        unsigned id = 0;
        int scale = -1, samplers = -1;
    };
    // The program for that many textures, built when first needed.
    const Program& ProgramFor(int textures);
    void Send();

    Program m_programs[kSamplers];
    glm::vec2 m_scale{1};
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0, m_white = 0;
    std::vector<V> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<unsigned> m_textures;
    int m_drawCalls = 0;
};

}  // namespace bench
