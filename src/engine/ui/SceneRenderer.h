// Draws a scene with the renderer. Siblings draw in order, children over their parent; a nested
// canvas that overrides sorting draws its subtree at its order (equal orders keep tree order).
// Rectangle masks clip by scissor (or a quad when rotated), shape masks by the stencil; canvas
// groups multiply their alpha into everything below. Inactive nodes, disabled graphics and
// scale 0 draw nothing.
#pragma once

#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace tess {

class Node;
class Scene;
class Graphic;

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The one made last and still alive: what the game draws with, and so what may render a
    // subtree off screen for it. Null where nothing draws.
    static SceneRenderer* Current();

    // Pixels per canvas unit of what is drawn; text is rendered at that scale to stay sharp.
    void SetPixelScale(float scale);

    // Draws the whole scene into the current frame or off-screen pass, and clears its dirty mark.
    void Draw(Scene& scene);
    // Draws one subtree as it lies in the world, `root` included.
    void DrawSubtree(Node& root);
    // Renders a subtree off-screen (the node's world rectangle, `pixelScale` pixels a unit) and
    // reads the pixels back.
    Bitmap Capture(Node& root, float pixelScale = 1, glm::vec4 clear = {0, 0, 0, 0});

    // Graphics drawn by the last call, for tests and statistics.
    int GraphicsDrawn() const { return m_drawn; }

private:
    struct Command {
        enum class Kind { Draw, PushMask, PopMask } kind;
        Graphic* graphic = nullptr;
        float alpha = 1;
        const Node* mask = nullptr;
    };
    struct Layer {
        int order = 0;
        std::vector<Command> commands;
    };
    void Collect(Node& node, float alpha, size_t layer);
    void PushMaskFor(const Node& node);
    void DrawGraphic(Graphic& graphic, float alpha);
    void Play();

    Renderer& m_renderer;
    std::vector<Layer> m_layers;
    std::vector<Vertex> m_vertices;
    int m_drawn = 0;
};

}  // namespace tess
