#include "engine/ui/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace tess {

namespace {
Corners WorldCorners(const Node& node)
{
    Rect r = node.LocalRect();
    return {node.LocalToWorld(r.Min()), node.LocalToWorld({r.XMax(), r.y}), node.LocalToWorld(r.Max()),
            node.LocalToWorld({r.x, r.YMax()})};
}

bool AxisAligned(const Corners& c)
{
    constexpr float kEps = 1e-3f;
    return std::abs(c[0].y - c[1].y) < kEps && std::abs(c[1].x - c[2].x) < kEps;
}
}  // namespace

namespace {
SceneRenderer* s_current = nullptr;
}  // namespace

SceneRenderer::SceneRenderer(Renderer& renderer) : m_renderer(renderer) { s_current = this; }

SceneRenderer::~SceneRenderer()
{
    if (s_current == this) s_current = nullptr;
}

SceneRenderer* SceneRenderer::Current() { return s_current; }

void SceneRenderer::SetPixelScale(float scale)
{
    if (scale != Text::RenderScale()) Text::SetRenderScale(scale);
}

void SceneRenderer::Draw(Scene& scene)
{
    DrawSubtree(scene.Root());
    scene.ClearVisualDirty();
}

void SceneRenderer::DrawSubtree(Node& root)
{
    m_layers.clear();
    m_layers.push_back({Canvas::EffectiveOrder(root), {}});
    m_drawn = 0;
    float alpha = root.Parent() ? CanvasGroup::GroupAlpha(*root.Parent()) : 1;
    Collect(root, alpha, 0);
    Play();
}

Bitmap SceneRenderer::Capture(Node& root, float pixelScale, glm::vec4 clear)
{
    Rect world = root.WorldRect();
    int w = std::max(1, static_cast<int>(std::ceil(world.width * pixelScale)));
    int h = std::max(1, static_cast<int>(std::ceil(world.height * pixelScale)));
    RenderTarget target(w, h, "Capture");
    float before = Text::RenderScale();
    SetPixelScale(pixelScale);
    m_renderer.BeginTarget(target, world, clear);
    try {
        DrawSubtree(root);
    } catch (...) {
        m_renderer.EndTarget();
        SetPixelScale(before);
        throw;
    }
    m_renderer.EndTarget();
    SetPixelScale(before);
    return target.ReadPixels();
}

void SceneRenderer::Collect(Node& node, float alpha, size_t layer)
{
    if (!node.ActiveSelf() || node.IsDestroyQueued()) return;
    const RectTransform& rect = static_cast<const Node&>(node).Rect();
    if (rect.scale.x == 0 || rect.scale.y == 0) return;

    const Mask* shapeMask = nullptr;
    const RectMask* rectMask = nullptr;
    for (auto& c : node.Components()) {
        if (!c->Enabled()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
            alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
        else if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->OverrideSorting() && node.Parent()) {
            m_layers.push_back({canvas->SortOrder(), {}});
            layer = m_layers.size() - 1;
        } else if (auto* m = dynamic_cast<Mask*>(c.get()))
            shapeMask = m;
        else if (auto* m = dynamic_cast<RectMask*>(c.get()))
            rectMask = m;
    }
    // A group at alpha 0 hides everything below; nothing there needs drawing.
    if (alpha <= 0) return;

    for (auto& c : node.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->Enabled()) continue;
        if (shapeMask && !shapeMask->ShowMaskGraphic() && shapeMask->MaskGraphic() == g) continue;
        m_layers[layer].commands.push_back({Command::Kind::Draw, g, alpha, nullptr});
    }
    bool masked = shapeMask || rectMask;
    if (masked) m_layers[layer].commands.push_back({Command::Kind::PushMask, nullptr, 1, &node});
    for (size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), alpha, layer);
    if (masked) m_layers[layer].commands.push_back({Command::Kind::PopMask, nullptr, 1, &node});
}

void SceneRenderer::Play()
{
    std::vector<size_t> order(m_layers.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return m_layers[a].order != m_layers[b].order ? m_layers[a].order < m_layers[b].order : a < b;
    });
    for (size_t li : order) {
        int depth = 0;
        for (auto& cmd : m_layers[li].commands) {
            switch (cmd.kind) {
            case Command::Kind::Draw: try { DrawGraphic(*cmd.graphic, cmd.alpha);
                } catch (const std::exception& e) {
                    // One bad graphic (a texture that failed) must not blank the frame.
                    Log::Exception(e, "SceneRenderer.Draw");
                }
                break;
            case Command::Kind::PushMask:
                PushMaskFor(*cmd.mask);
                ++depth;
                break;
            case Command::Kind::PopMask:
                m_renderer.PopMask();
                --depth;
                break;
            }
        }
        while (depth-- > 0) m_renderer.PopMask();
    }
}

// A mask's edge lies where its image is half covered, as the image itself would be seen.
constexpr float kShapeThreshold = 0.5f;

void SceneRenderer::PushMaskFor(const Node& node)
{
    Corners corners = WorldCorners(node);
    const Mask* shape = node.GetComponent<Mask>();
    if (shape && shape->Enabled()) {
        // The mask's own image gives the shape when it has a texture; otherwise its rectangle.
        if (auto* image = dynamic_cast<Image*>(shape->MaskGraphic());
            image && image->GetSprite() && image->GetSprite()->texture) {
            const Sprite& s = *image->GetSprite();
            // The image's own triangles give the shape, so a sliced sprite keeps its corners.
            const Mesh& mesh = image->GetMesh();
            if (!mesh.Empty()) {
                const glm::mat3& world = node.WorldMatrix();
                m_vertices.resize(mesh.vertices.size());
                for (size_t i = 0; i < mesh.vertices.size(); ++i)
                    m_vertices[i] = {
                        glm::vec2(world * glm::vec3(mesh.vertices[i].position, 1)), mesh.vertices[i].uv, {1, 1, 1, 1}};
                m_renderer.PushShapeMask(s.texture.get(), m_vertices, mesh.indices, kShapeThreshold);
                return;
            }
            glm::vec2 uvTopLeft = s.UvAt({0, 1}), uvBottomRight = s.UvAt({1, 0});
            m_renderer.PushShapeMask(s.texture.get(), corners,
                                     {uvTopLeft.x, uvTopLeft.y, uvBottomRight.x, uvBottomRight.y}, kShapeThreshold);
            return;
        }
        if (AxisAligned(corners))
            m_renderer.PushClipRect(node.WorldRect());
        else
            m_renderer.PushClipQuad(corners);
        return;
    }
    auto* rectMask = node.GetComponent<RectMask>();
    if (AxisAligned(corners))
        m_renderer.PushClipRect(rectMask ? rectMask->ClipRect() : node.WorldRect());
    else
        m_renderer.PushClipQuad(corners);
}

void SceneRenderer::DrawGraphic(Graphic& graphic, float alpha)
{
    if (graphic.Color().a * alpha <= 0) return;
    Texture* texture = graphic.MainTexture();
    const Mesh& mesh = graphic.GetMesh();
    if (mesh.Empty()) return;
    const glm::mat3& world = graphic.GetNode().WorldMatrix();
    m_vertices.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const UIVertex& v = mesh.vertices[i];
        glm::vec4 color = v.color;
        color.a *= alpha;
        m_vertices[i] = {glm::vec2(world * glm::vec3(v.position, 1)), v.uv, color};
    }
    m_renderer.DrawMesh(texture, m_vertices, mesh.indices, graphic.GetMaterial().get());
    ++m_drawn;
}

}  // namespace tess
