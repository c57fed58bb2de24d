#include "engine/ui/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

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
Rect Union(const Rect& a, const Rect& b);
void Subtract(const Rect& rect, const Rect& hole, std::vector<Rect>& out);
float Area(const Rect& r) { return r.width > 0 && r.height > 0 ? r.width * r.height : 0; }
SceneRenderer* s_current = nullptr;
// Larger than any screen.
constexpr Rect kEverything{-1e9f, -1e9f, 2e9f, 2e9f};
// The signature of an item that sends nothing.
constexpr uint64_t kEmptySignature = 0x5bd1e9955bd1e995ull;

uint64_t s_frame = 1;
// Records of nodes not seen for this many frames (gone, or hidden for a while) are let go.
constexpr uint64_t kRunFrames = 600;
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

// The layers' command lists keep their room from frame to frame.
void SceneRenderer::ResetLayers(int rootOrder)
{
    m_layerCount = 0;
    AddLayer(rootOrder);
}

size_t SceneRenderer::AddLayer(int order)
{
    if (m_layerCount == m_layers.size()) m_layers.emplace_back();
    Layer& layer = m_layers[m_layerCount];
    layer.order = order;
    layer.commands.clear();
    return m_layerCount++;
}

void SceneRenderer::Draw(Scene& scene)
{
    Node& root = scene.Root();
    ResetLayers(Canvas::EffectiveOrder(root));
    m_drawn = 0;
    m_kept = 0;
    // Only a kept frame compares what it sends with the last one.
    m_signing = m_renderer.InKeptFrame();
    if (glm::ivec2 pass = m_renderer.PassPixels(); root.WorldRect().width > 0 && root.WorldRect().height > 0)
        m_pixels = glm::vec2(pass) / root.WorldRect().Size();
    // What the last frame made ready serves this one where it was made the same way, and whole.
    if (!std::exchange(m_lastWhole, false) || m_lastSigned != m_signing) m_subtrees.clear();
    ++m_frame;
    m_place = nullptr;
    m_caching = true;
    try {
        Collect(root, 1, 0);
        Prepare();
    } catch (...) {
        m_caching = false;
        throw;
    }
    m_caching = false;
    m_lastItems.assign(m_items.begin(), m_items.end());
    m_lastGroups.assign(m_groups.begin(), m_groups.end());
    m_lastShapes.swap(m_shapes);
    m_picturesDrawn = 0;
    m_picturesMade = 0;
    if (m_signing) UsePictures(root.WorldRect());
    m_firstShown = FirstShown(root.WorldRect());
    if (m_signing) {
        ClipToMasks();
        // Text is rasterised at the pixel scale: a new scale changes glyphs whose quads stay.
        bool all = m_renderer.KeptPixelsLost() || Text::RenderScale() != m_lastKeptScale;
        m_areas.clear();
        if (all) {
            m_areas.push_back(kEverything);
        } else {
            Changed();
        }
        m_redrawn = {};
        for (const Rect& area : m_areas) m_redrawn = Union(m_redrawn, area);
        m_lastKept.clear();
        for (size_t i = 0; i < m_items.size(); ++i)
            m_lastKept.push_back({m_items[i].signature, m_items[i].bounds, i < m_firstShown});
        m_lastKeptScale = Text::RenderScale();
        // Each area apart is drawn again on its own: the scene is sent once for each, and what
        // cannot reach it is not.
        size_t cover = TranslucentCover(root.WorldRect());
        if (cover > m_firstShown)
            m_underHidden = false;  // the cover is fading: its picture is the one to check
        else
            PrepareUnderOpaqueCover(root.WorldRect());
        m_drewKeptUnder = false;
        m_drewKeptLayer = false;
        m_drewStillUnder = 0;
        if (all) m_changed.assign(m_items.size(), true);
        m_stillSeenNow.clear();
        if (m_areas.empty()) m_renderer.RedrawOnly({});
        // Over an opaque page every pixel of an area is set by what is drawn there (the page, or
        // a kept picture of what lies over it): the area is not cleared first.
        const bool covered = OpaquePage(root.WorldRect());
        // `RedrawOnly` takes in the pixels the area's edges cross and one more all round: three
        // pixels more hold them, as a rectangle mask rounds its edges to the nearest.
        const Rect screen = root.WorldRect();
        const glm::vec2 margin = 3.0f / glm::max(m_pixels, glm::vec2(1e-6f));
        for (const Rect& area : m_areas) {
            m_renderer.RedrawOnly(area, covered);
            m_openArea = {area.x - margin.x, area.y - margin.y, area.width + 2 * margin.x, area.height + 2 * margin.y};
            try {
                PlayKept(cover, screen, area);
            } catch (...) {
                m_openArea = {};
                throw;
            }
            m_openArea = {};
        }
        m_stillSeen.swap(m_stillSeenNow);
    } else {
        m_drewKeptUnder = false;
        m_drewKeptLayer = false;
        m_drewStillUnder = 0;
        m_underHidden = false;
        Play(m_firstShown, m_items.size());
    }
    scene.ClearVisualDirty();
    if (++s_frame % kRunFrames == 0) {
        std::erase_if(m_seen, [](auto& r) { return r.second.frame + kRunFrames < s_frame; });
        std::erase_if(m_subtrees, [](auto& r) { return r.second.seen + kRunFrames < s_frame; });
    }
    LetGoUnused();
    // This frame's vertices are the next one's to send again; what the pictures added after them
    // goes with them, unread.
    m_lastVertices.swap(m_vertices);
    m_lastSigned = m_signing;
    m_lastWhole = true;
}

float SceneRenderer::KeptPicture::Pixels() const
{
    return target ? float(target->Width()) * float(target->Height()) : 0;
}

float SceneRenderer::StillPicturePixels() const
{
    float pixels = 0;
    for (const StillPicture& p : m_still) pixels += p.kept.Pixels();
    return pixels;
}

template <class Send>
bool SceneRenderer::MakePicture(KeptPicture& picture, const Rect& world, glm::ivec2 size, glm::vec2 pixels,
                                uint64_t signature, const char* name, Send&& draw)
{
    if (picture.target && (picture.target->Width() != size.x || picture.target->Height() != size.y))
        picture.target.reset();
    bool open = false;
    // The picture's pass clips to its own rectangle, not to the screen's area.
    const Rect area = std::exchange(m_openArea, Rect{});
    try {
        if (!picture.target) picture.target = std::make_unique<RenderTarget>(size.x, size.y, name);
        m_renderer.BeginTarget(*picture.target, world);
        open = true;
        draw();
        open = false;
        m_renderer.EndTarget();
        m_openArea = area;
    } catch (const std::exception& e) {
        m_openArea = area;
        // The pass ends here: what the frame draws next goes to the screen, not to the picture.
        if (open) m_renderer.EndTarget();
        Log::Exception(e, std::string("SceneRenderer.") + name);
        LetGo(picture);
        return false;
    }
    picture.signature = signature;
    picture.rect = world;
    picture.scale = pixels;
    picture.used = s_frame;
    return true;
}

void SceneRenderer::LetGo(KeptPicture& picture)
{
    picture.target.reset();
    picture.signature = 0;
}

bool SceneRenderer::MakeRoom(float pixels, glm::ivec2 pass, const KeptPicture* replacing)
{
    const float most = kPictureScreens * float(pass.x) * float(pass.y);
    float kept = 0;
    for (auto& [node, picture] : m_pictures)
        if (&picture.kept != replacing) kept += picture.kept.Pixels();
    while (kept + pixels > most) {
        KeptPicture* oldest = nullptr;
        for (auto& [node, picture] : m_pictures) {
            KeptPicture& k = picture.kept;
            if (k.target && &k != replacing && k.used < s_frame && (!oldest || k.used < oldest->used)) oldest = &k;
        }
        if (!oldest) return false;
        kept -= oldest->Pixels();
        LetGo(*oldest);
    }
    return true;
}

// What lies still under a change is let go once no area drew from it for a few seconds of frames;
// a moving subtree's picture, and the record of it, once its subtree was not walked for ten.
void SceneRenderer::LetGoUnused()
{
    constexpr uint64_t kStillFrames = 120;
    std::erase_if(m_still, [](const StillPicture& p) { return p.kept.used + kStillFrames < s_frame; });
    if (s_frame % kRunFrames == 0)
        std::erase_if(m_pictures, [](auto& r) { return r.second.kept.used + kRunFrames < s_frame; });
}

void SceneRenderer::DrawSubtree(Node& root)
{
    ResetLayers(Canvas::EffectiveOrder(root));
    m_drawn = 0;
    m_kept = 0;
    m_signing = false;
    m_caching = false;
    float alpha = root.Parent() ? CanvasGroup::GroupAlpha(*root.Parent()) : 1;
    Collect(root, alpha, 0);
    Prepare();
    m_firstShown = 0;
    Play(0, m_items.size());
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

namespace {
// Whether anything in the subtree may send a draw or a mask, kept in the node until something
// there changes: on a board most nodes are invisible hit areas, whole subtrees of them.
bool Draws(const Node& node)
{
    Node::SubtreeSummary& s = node.Summary();
    if (s.drawKept) return s.draws;
    s.draws = false;
    const RectTransform& rect = node.Rect();
    if (node.ActiveSelf() && !node.IsDestroyQueued() && rect.scale.x != 0 && rect.scale.y != 0) {
        using Role = Component::Role;
        for (auto& c : node.Components()) {
            if (!c->Enabled()) continue;
            Role role = c->GetRole();
            if (role == Role::Mask || role == Role::RectMask ||
                (role == Role::Graphic && !(static_cast<const Graphic*>(c.get())->Color().a <= 0))) {
                s.draws = true;
                break;
            }
        }
        for (size_t i = 0; !s.draws && i < node.ChildCount(); ++i) s.draws = Draws(*node.Child(i));
    }
    s.drawKept = true;
    return s.draws;
}
}  // namespace

void SceneRenderer::Collect(Node& node, float alpha, size_t layer, bool parentChanged)
{
    bool unchanged = node.Summary().drawKept;
    if (!Draws(node)) return;
    bool moved = false;
    if (m_signing && PictureWanted(node, unchanged, parentChanged, moved)) {
        // The subtree goes as a group, which the picture may stand for; one that sorts a canvas of
        // its own into another layer cannot.
        size_t layers = m_layerCount;
        size_t begin = m_layers[layer].commands.size();
        m_layers[layer].commands.push_back({.kind = Command::Kind::BeginPicture, .mask = &node, .moved = moved});
        m_inPicture = true;
        try {
            Send(node, alpha, layer, false);
        } catch (...) {
            m_inPicture = false;
            throw;
        }
        m_inPicture = false;
        std::vector<Command>& after = m_layers[layer].commands;
        if (m_layerCount != layers)
            after[begin].kind = Command::Kind::None;
        else
            after.push_back({.kind = Command::Kind::EndPicture, .mask = &node});
        return;
    }
    Send(node, alpha, layer, !unchanged);
}

bool SceneRenderer::Kept::Holds(const Node& node, uint64_t transformNow, float alphaNow, float textScaleNow) const
{
    return keepable && changes == node.ChangeCount() && transform == transformNow && alpha == alphaNow &&
           textScale == textScaleNow;
}

void SceneRenderer::Send(Node& node, float alpha, size_t layer, bool changed)
{
    if (!m_caching) {
        CollectNode(node, alpha, layer, changed);
        return;
    }
    const uint64_t transform = node.TransformVersion();
    const float textScale = Text::RenderScale();
    const Kept* parent = m_place ? m_place->kept : nullptr;
    Kept& kept = m_subtrees[&node];
    kept.seen = s_frame;
    // Where it lay in the last frame: within its parent as the parent was laid out then, or in
    // that frame itself.
    Place place{&kept, false, kept.span, kept.layout};
    if (kept.layout != 0 && kept.relative && m_place && m_place->known && kept.placed == m_place->layout) {
        const Span& base = m_place->last;
        place.known = true;
        place.last.item += base.item;
        place.last.vertex += base.vertex;
        place.last.group += base.group;
        place.last.shape += base.shape;
    } else if (kept.layout != 0 && !kept.relative && kept.placed + 1 == m_frame) {
        place.known = true;
    }
    if (place.known && kept.Holds(node, transform, alpha, textScale)) {
        // A shape mask drawn from a sprite's texture is one while the sprite has it.
        bool holds = true;
        for (uint32_t i = place.last.shape; holds && i < place.last.shape + place.last.shapes; ++i) {
            const Item& mask = m_lastItems[m_lastShapes[i]];
            const auto* image = static_cast<const Image*>(mask.graphic);
            holds = image->GetSprite() && image->GetSprite()->texture.get() == mask.texture;
        }
        if (holds) {
            m_layers[layer].commands.push_back(
                {.kind = Command::Kind::Copy, .kept = &kept, .parent = parent, .last = place.last});
            return;
        }
    }
    kept.changes = node.ChangeCount();
    kept.transform = transform;
    kept.alpha = alpha;
    kept.textScale = textScale;
    kept.keepable = true;
    kept.layout = ++m_layouts;
    size_t layers = m_layerCount;
    m_layers[layer].commands.push_back({.kind = Command::Kind::BeginKeep, .kept = &kept, .parent = parent});
    const Place* outer = std::exchange(m_place, &place);
    try {
        CollectNode(node, alpha, layer, changed);
    } catch (...) {
        m_place = outer;
        throw;
    }
    m_place = outer;
    // A layer added below sends some of the subtree elsewhere in the frame.
    if (m_layerCount != layers) kept.keepable = false;
    m_layers[layer].commands.push_back({.kind = Command::Kind::EndKeep, .kept = &kept});
}

void SceneRenderer::CollectNode(Node& node, float alpha, size_t layer, bool changed)
{
    // Every node of the scene passes here each frame: components are told apart by their role,
    // not by casts.
    using Role = Component::Role;
    const Mask* shapeMask = nullptr;
    const RectMask* rectMask = nullptr;
    bool graphics = false;
    for (auto& c : node.Components()) {
        if (!c->Enabled()) continue;
        switch (c->GetRole()) {
        case Role::CanvasGroup: {
            auto* g = static_cast<const CanvasGroup*>(c.get());
            alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
            break;
        }
        case Role::Canvas:
            if (static_cast<const Canvas*>(c.get())->OverrideSorting() && node.Parent())
                layer = AddLayer(static_cast<const Canvas*>(c.get())->SortOrder());
            break;
        case Role::Mask: shapeMask = static_cast<const Mask*>(c.get()); break;
        case Role::RectMask: rectMask = static_cast<const RectMask*>(c.get()); break;
        case Role::Graphic: graphics = true; break;
        default: break;
        }
    }
    // A group at alpha 0 hides everything below; nothing there needs drawing.
    if (alpha <= 0) return;

    if (graphics) {
        for (auto& c : node.Components()) {
            if (c->GetRole() != Role::Graphic || !c->Enabled()) continue;
            auto* g = static_cast<Graphic*>(c.get());
            // Invisible graphics (hit areas) cost nothing to draw.
            if (g->Color().a * alpha <= 0) continue;
            if (shapeMask && !shapeMask->ShowMaskGraphic() && shapeMask->MaskGraphic() == g) continue;
            m_layers[layer].commands.push_back({Command::Kind::Draw, g, alpha, nullptr});
        }
    }
    bool masked = shapeMask || rectMask;
    if (masked) m_layers[layer].commands.push_back({Command::Kind::PushMask, nullptr, 1, &node});
    for (size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), alpha, layer, changed);
    if (masked) m_layers[layer].commands.push_back({Command::Kind::PopMask, nullptr, 1, &node});
}

namespace {

// Bytes mixed into a signature, eight at a time.
uint64_t Mix(uint64_t h, const void* data, size_t size)
{
    constexpr uint64_t kPrime = 0x100000001b3ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; size -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    }
    for (; size > 0; --size, ++p) h = (h ^ *p) * kPrime;
    return h;
}

template <class T> uint64_t MixValue(uint64_t h, const T& value) { return Mix(h, &value, sizeof value); }

uint64_t MixTexture(uint64_t h, const Texture* texture)
{
    h = MixValue(h, texture ? texture->Handle() : 0u);
    return MixValue(h, texture ? texture->Version() : 0ull);
}

uint64_t MixMaterial(uint64_t h, const Material* material)
{
    if (!material) return MixValue(h, 0);
    h = Mix(h, material->Shader().data(), material->Shader().size());
    h = MixValue(h, Material::ShaderGeneration());
    for (const auto& [name, param] : material->Params()) {
        h = Mix(h, name.data(), name.size());
        if (auto* f = std::get_if<float>(&param))
            h = MixValue(h, *f);
        else if (auto* v = std::get_if<glm::vec4>(&param))
            h = MixValue(h, *v);
        else if (auto* t = std::get_if<std::shared_ptr<Texture>>(&param))
            h = MixTexture(h, t->get());
    }
    return h;
}

Rect Union(const Rect& a, const Rect& b)
{
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    glm::vec2 lo = glm::min(a.Min(), b.Min()), hi = glm::max(a.Max(), b.Max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Empty where they do not overlap.
Rect Intersection(const Rect& a, const Rect& b)
{
    glm::vec2 lo = glm::max(a.Min(), b.Min()), hi = glm::min(a.Max(), b.Max());
    if (hi.x <= lo.x || hi.y <= lo.y) return {};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

void SceneRenderer::Prepare()
{
    m_order.resize(m_layerCount);
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    std::sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
        return m_layers[a].order != m_layers[b].order ? m_layers[a].order < m_layers[b].order : a < b;
    });
    m_items.clear();
    m_vertices.clear();
    m_groups.clear();
    m_groupStarts.clear();
    m_shapes.clear();
    m_open.clear();
    for (size_t li : m_order) {
        int depth = 0;
        for (auto& cmd : m_layers[li].commands) {
            switch (cmd.kind) {
            case Command::Kind::Draw: try { PrepareGraphic(*cmd.graphic, cmd.alpha);
                } catch (const std::exception& e) {
                    // One bad graphic (a texture that failed) must not blank the frame; it is
                    // tried again next time.
                    Log::Exception(e, "SceneRenderer.Draw");
                    ++m_unkeepable;
                }
                break;
            case Command::Kind::BeginKeep:
                m_open.push_back({cmd.kept,
                                  cmd.parent,
                                  {.item = uint32_t(m_items.size()),
                                   .vertex = uint32_t(m_vertices.size()),
                                   .group = uint32_t(m_groups.size()),
                                   .shape = uint32_t(m_shapes.size())},
                                  m_unkeepable});
                break;
            case Command::Kind::EndKeep: {
                if (m_open.empty() || m_open.back().kept != cmd.kept) break;
                const Open open = m_open.back();
                m_open.pop_back();
                Kept& kept = *open.kept;
                kept.keepable = kept.keepable && m_unkeepable == open.unkeepable;
                Span now = open.start;
                now.items = uint32_t(m_items.size()) - now.item;
                now.vertices = uint32_t(m_vertices.size()) - now.vertex;
                now.groups = uint32_t(m_groups.size()) - now.group;
                now.shapes = uint32_t(m_shapes.size()) - now.shape;
                Placed(kept, now, open.parent);
                break;
            }
            case Command::Kind::Copy: Copy(cmd.last, *cmd.kept, cmd.parent); break;
            case Command::Kind::BeginPicture:
                m_groupStarts.push_back({cmd.mask, m_items.size(), 0, cmd.moved, {}});
                break;
            case Command::Kind::EndPicture:
                // Its masks open and close within it, in the same layer.
                if (!m_groupStarts.empty()) {
                    m_groups.push_back(m_groupStarts.back());
                    m_groups.back().end = m_items.size();
                    m_groupStarts.pop_back();
                }
                break;
            case Command::Kind::None: break;
            case Command::Kind::PushMask:
                PrepareMask(*cmd.mask);
                ++depth;
                break;
            case Command::Kind::PopMask:
                if (depth == 0) break;
                m_items.push_back({.kind = Item::Kind::Pop});
                Finish(m_items.back());
                --depth;
                break;
            }
        }
        for (; depth > 0; --depth) {
            m_items.push_back({.kind = Item::Kind::Pop});
            Finish(m_items.back());
        }
    }
}

namespace {
Rect BoundsOf(const Vertex* vertices, size_t count)
{
    if (count == 0) return {};
    glm::vec2 lo = vertices[0].position, hi = lo;
    for (size_t i = 1; i < count; ++i) {
        lo = glm::min(lo, vertices[i].position);
        hi = glm::max(hi, vertices[i].position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

uint64_t SceneRenderer::Geometry(const Item& item, const Vertex* vertices)
{
    uint64_t h = MixValue(0xcbf29ce484222325ull, item.kind);
    h = MixValue(h, item.threshold);
    h = MixValue(h, item.rect);
    if (item.count > 0) h = Mix(h, vertices, item.count * sizeof(Vertex));
    if (item.indices) h = Mix(h, item.indices, item.indexCount * sizeof(uint16_t));
    return h;
}

// The item's signature, from its geometry's and what it is drawn with.
void SceneRenderer::Sign(Item& item) const
{
    item.signature = MixMaterial(MixTexture(item.geometry, item.texture), item.material);
}

// The item's signature and bounds, from what it will send.
void SceneRenderer::Finish(Item& item)
{
    if (!m_signing) return;
    item.geometry = Geometry(item, m_vertices.data() + item.first);
    Sign(item);
    if (item.kind == Item::Kind::ClipRect) {
        item.bounds = item.rect;
    } else if (item.count > 0) {
        item.bounds = BoundsOf(m_vertices.data() + item.first, item.count);
    }
}

// Where the subtree lies in this frame: from the start of its parent's span while that is open
// (the parent walked, in the same layer), else from the frame's start.
void SceneRenderer::Placed(Kept& kept, Span now, const Kept* parent)
{
    const Open* open = !m_open.empty() && parent && m_open.back().kept == parent ? &m_open.back() : nullptr;
    kept.relative = open != nullptr;
    if (open) {
        now.item -= open->start.item;
        now.vertex -= open->start.vertex;
        now.group -= open->start.group;
        now.shape -= open->start.shape;
        kept.placed = parent->layout;
    } else {
        kept.placed = m_frame;
    }
    kept.span = now;
}

// Sends again what the subtree sent in the last frame, its items, vertices and signatures as they
// were. The texture and material are asked for anew: a sprite's texture may arrive later, and a
// material's parameters change without the node knowing. A group within it that its picture
// stands for still goes as one, as a walk would send it; one that goes as it is now changes the
// subtree's layout, and the records below it are let go.
void SceneRenderer::Copy(const Span& last, Kept& kept, const Kept* parent)
{
    Span now{.item = uint32_t(m_items.size()),
             .items = last.items,
             .vertex = uint32_t(m_vertices.size()),
             .vertices = last.vertices,
             .group = uint32_t(m_groups.size()),
             .shape = uint32_t(m_shapes.size()),
             .shapes = last.shapes};
    m_vertices.insert(m_vertices.end(), m_lastVertices.begin() + std::ptrdiff_t(last.vertex),
                      m_lastVertices.begin() + std::ptrdiff_t(last.vertex + last.vertices));
    m_items.insert(m_items.end(), m_lastItems.begin() + std::ptrdiff_t(last.item),
                   m_lastItems.begin() + std::ptrdiff_t(last.item + last.items));
    for (size_t i = now.item; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        if (item.count > 0) item.first = item.first - last.vertex + now.vertex;
        if (item.kind != Item::Kind::Draw || !item.graphic) continue;
        try {
            item.texture = item.graphic->MainTexture();
        } catch (const std::exception& e) {
            // As a graphic that fails as it is made ready: left out of this frame, its place kept,
            // and the subtree, with what holds it, walked again next time.
            Log::Exception(e, "SceneRenderer.Draw");
            item = {.kind = Item::Kind::Draw, .signature = kEmptySignature};
            kept.keepable = false;
            kept.layout = ++m_layouts;  // what lies below it is not what its records say
            ++m_unkeepable;
            continue;
        }
        item.material = item.graphic->GetMaterial().get();
        if (m_signing) Sign(item);
        ++m_kept;
    }
    for (uint32_t i = last.shape; i < last.shape + last.shapes; ++i)
        m_shapes.push_back(m_lastShapes[i] - last.item + now.item);
    for (uint32_t g = last.group; g < last.group + last.groups; ++g) {
        const PictureGroup& group = m_lastGroups[g];
        auto picture = m_pictures.find(group.node);
        if (!m_groupStarts.empty() || picture == m_pictures.end() || !picture->second.kept.Made()) continue;
        m_groups.push_back(
            {group.node, group.first - last.item + now.item, group.end - last.item + now.item, false, {}});
    }
    now.groups = uint32_t(m_groups.size()) - now.group;
    if (now.groups != last.groups) kept.layout = ++m_layouts;
    Placed(kept, now, parent);
}

// What an item can show lies within the masks around it: its bounds are cut to theirs (a mask's
// own too, to the masks around it), so that what changes under a mask counts only where it can
// show. A page that slides out of its carousel, or under the card that clips its picture, then
// counts for the part still in view, and one wholly outside for nothing.
void SceneRenderer::ClipToMasks()
{
    m_clips.clear();
    int shapes = 0;  // masks around the item that are not rectangles
    std::vector<bool>& shaped = m_clipShaped;
    shaped.clear();
    for (Item& item : m_items) {
        if (item.kind == Item::Kind::Pop) {
            if (!m_clips.empty()) {
                m_clips.pop_back();
                if (shaped.back()) --shapes;
                shaped.pop_back();
            }
            continue;
        }
        if (!m_clips.empty()) item.bounds = Intersection(item.bounds, m_clips.back());
        item.rectClipped = shapes == 0;
        if (item.kind != Item::Kind::Draw) {
            m_clips.push_back(item.bounds);
            shaped.push_back(item.kind != Item::Kind::ClipRect);
            if (shaped.back()) ++shapes;
        }
    }
}

// The rectangles within which the item covers what lies under it with opaque pixels, into `out`:
// its quads that are axis-aligned, of an opaque colour and drawn from an opaque part of their
// texture, or the largest part cut from one side, or from two opposite sides alike, that is (a
// card's sides, a rounded tile), those side by side joined; none where a mask other than a
// rectangle's may keep it from being drawn. What `RedrawOnly` adds round a part drawn again
// takes in the pixels along a cover's edge.
void SceneRenderer::OpaqueRects(const Item& item, std::vector<Rect>& out)
{
    if (item.kind != Item::Kind::Draw || item.material || !item.rectClipped || item.bounds.width <= 0) return;
    // The same item in the same place finds the same: what it found is kept while it stays so.
    uint64_t key = MixValue(MixValue(MixValue(item.signature, item.bounds), m_lastKeptScale), item.count);
    if (auto found = m_opaqueFound.find(key); found != m_opaqueFound.end()) {
        out.insert(out.end(), found->second.begin(), found->second.end());
        return;
    }
    size_t from = out.size();
    FindOpaqueRects(item, out);
    constexpr size_t kMostKept = 4096;
    if (m_opaqueFound.size() >= kMostKept) m_opaqueFound.clear();
    m_opaqueFound.emplace(key, std::vector<Rect>(out.begin() + std::ptrdiff_t(from), out.end()));
}

void SceneRenderer::FindOpaqueRects(const Item& item, std::vector<Rect>& out) const
{
    float scale = std::max(m_lastKeptScale, 1e-3f);
    const Vertex* v = m_vertices.data() + item.first;
    std::span<const uint16_t> indices =
        item.indices ? std::span(item.indices, item.indexCount) : std::span(kQuadIndices);
    const float pixel = 1 / scale;
    size_t first = out.size();
    auto keep = [&](const Rect& rect) {
        Rect r = Intersection(rect, item.bounds);
        if (r.width > pixel && r.height > pixel) out.push_back(r);
    };
    for (size_t q = 0; q + 6 <= indices.size(); q += 6) {
        // Two triangles over four corners of a rectangle, on either side of one diagonal.
        uint16_t corner[4];
        int corners = 0;
        for (size_t k = 0; k < 6; ++k) {
            uint16_t index = indices[q + k];
            if (index >= item.count) return;
            if (std::find(corner, corner + corners, index) == corner + corners) {
                if (corners == 4) goto next;
                corner[corners++] = index;
            }
        }
        if (corners != 4) continue;
        {
            glm::vec2 lo = v[corner[0]].position, hi = lo;
            glm::vec2 uvLo = v[corner[0]].uv, uvHi = uvLo;
            for (uint16_t c : corner) {
                if (v[c].color.a < 1) goto next;
                lo = glm::min(lo, v[c].position);
                hi = glm::max(hi, v[c].position);
                uvLo = glm::min(uvLo, v[c].uv);
                uvHi = glm::max(uvHi, v[c].uv);
            }
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            int at[4];  // which corner of the rectangle each vertex lies on: bit 0 right, bit 1 top
            for (int k = 0; k < 4; ++k) {
                glm::vec2 p = v[corner[k]].position;
                bool x = p.x == hi.x, y = p.y == hi.y;
                if ((!x && p.x != lo.x) || (!y && p.y != lo.y)) goto next;
                at[k] = int(x) | int(y) << 1;
            }
            if ((at[0] | at[1] | at[2] | at[3]) != 3 || at[0] == at[1] || at[0] == at[2] || at[0] == at[3] ||
                at[1] == at[2] || at[1] == at[3] || at[2] == at[3])
                continue;
            // The corners the two triangles share lie opposite each other.
            int shared[2], count = 0;
            for (int k = 0; k < 4 && count < 2; ++k) {
                bool first = false, second = false;
                for (size_t t = 0; t < 3; ++t) {
                    first = first || indices[q + t] == corner[k];
                    second = second || indices[q + 3 + t] == corner[k];
                }
                if (first && second) shared[count++] = at[k];
            }
            if (count != 2 || (shared[0] ^ shared[1]) != 3) continue;
            Rect rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            if (!item.texture) {
                keep(rect);
                continue;
            }
            // The texture coordinates at the rectangle's left and right, bottom and top.
            glm::vec2 uvAtLo, uvAtHi;
            for (int k = 0; k < 4; ++k) {
                const glm::vec2& uv = v[corner[k]].uv;
                (at[k] & 1 ? uvAtHi : uvAtLo).x = uv.x;
                (at[k] & 2 ? uvAtHi : uvAtLo).y = uv.y;
            }
            float texels = std::max((uvHi.x - uvLo.x) * float(item.texture->Width()) / (rect.width * scale),
                                    (uvHi.y - uvLo.y) * float(item.texture->Height()) / (rect.height * scale));
            // The part from `f0` to `f1` of the rectangle, as fractions of its sides.
            auto opaque = [&](glm::vec2 f0, glm::vec2 f1) {
                glm::vec2 a = uvAtLo + (uvAtHi - uvAtLo) * f0, b = uvAtLo + (uvAtHi - uvAtLo) * f1;
                return item.texture->Opaque(
                    {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, texels);
            };
            glm::vec2 f0{0, 0}, f1{1, 1};
            if (!opaque(f0, f1)) {
                // A slice along an edge (a card's side) is opaque but for its outer part, a rounded
                // tile but for its ends: the largest part of it cut from one side, or from two
                // opposite sides alike, that is.
                float bestArea = 0;
                glm::vec2 b0{0, 0}, b1{0, 0};
                for (int cut = 0; cut < 6; ++cut) {
                    int axis = cut < 4 ? cut / 2 : cut - 4;
                    auto part = [&](float kept, glm::vec2& a, glm::vec2& b) {
                        a = {0, 0};
                        b = {1, 1};
                        if (cut >= 4) {
                            a[axis] = (1 - kept) / 2;
                            b[axis] = 1 - (1 - kept) / 2;
                        } else if (cut % 2 == 0) {
                            a[axis] = 1 - kept;  // cut away at the low end
                        } else {
                            b[axis] = kept;
                        }
                    };
                    float kept = 0, lost = 1;  // fractions kept that are, and are not, opaque
                    glm::vec2 a, b;
                    for (int step = 0; step < 8; ++step) {
                        float mid = (kept + lost) / 2;
                        part(mid, a, b);
                        (opaque(a, b) ? kept : lost) = mid;
                    }
                    if (kept > bestArea) {
                        bestArea = kept;
                        part(kept, b0, b1);
                    }
                }
                if (bestArea <= 0) continue;
                f0 = b0;
                f1 = b1;
            }
            keep({lo.x + f0.x * rect.width, lo.y + f0.y * rect.height, (f1.x - f0.x) * rect.width,
                  (f1.y - f0.y) * rect.height});
        }
    next:;
    }
    // Slices side by side along the same rows or columns (a card's middle and its sides) make one.
    // Rows first: the middle and the sides are the widest.
    const float near = pixel * 0.01f;
    auto same = [&](float a, float b) { return std::abs(a - b) < near; };
    for (bool rows : {true, false})
        for (size_t a = first; a < out.size(); ++a)
            for (size_t b = first; b < out.size(); ++b) {
                Rect &p = out[a], &q = out[b];
                bool joins =
                    rows
                        ? same(p.y, q.y) && same(p.height, q.height) && q.x <= p.XMax() + near && p.x <= q.XMax() + near
                        : same(p.x, q.x) && same(p.width, q.width) && q.y <= p.YMax() + near && p.y <= q.YMax() + near;
                if (a == b || !joins) continue;
                p = Union(p, q);
                out.erase(out.begin() + std::ptrdiff_t(b));
                a = first - 1;  // from the start again, with the larger one
                break;
            }
}

// A subtree is a candidate while it stays as it is: one with a picture kept, or one that moved
// since the frame before (found among the children of a node something changed under, which is
// where a move starts). The children of a node with many are drawn as they are.
bool SceneRenderer::PictureWanted(const Node& node, bool unchanged, bool parentChanged, bool& moved)
{
    if (!m_signing || m_inPicture || !node.Parent() || node.Parent()->ChildCount() >= kManySiblings) return false;
    auto picture = m_pictures.empty() ? m_pictures.end() : m_pictures.find(&node);
    if (parentChanged) {
        // Moved by whole pixels, neither turned nor scaled: a scroll flung by parts of a pixel, or
        // a form that grows in, is drawn as it is.
        auto [it, first] = m_seen.try_emplace(&node);
        Seen& seen = it->second;
        const glm::mat3& world = node.WorldMatrix();
        glm::vec2 origin(world[2]);
        glm::mat2 linear(world);
        glm::vec2 move = (origin - seen.origin) * m_pixels;
        // A node seen for the first time has not moved, whatever frame this is.
        bool now = !first && seen.frame + 1 == s_frame && seen.linear == linear && move != glm::vec2(0) &&
                   glm::all(glm::lessThan(glm::abs(move - glm::round(move)), glm::vec2(0.01f)));
        // A node that moves in two frames running goes on moving (a carousel's page as it turns);
        // one put in its place once (a page laid out) is drawn as it is.
        moved = now && seen.moved;
        seen.origin = origin;
        seen.linear = linear;
        seen.moved = now;
        seen.frame = s_frame;
    }
    if (!unchanged) {
        // Drawn as it is; a picture kept stands for it again while it sends what the picture
        // shows (a carousel's page placed anew a lap on, as it wraps around).
        moved = false;
        return false;
    }
    return moved || (picture != m_pictures.end() && picture->second.kept.Made());
}

uint64_t SceneRenderer::RelativeSignature(size_t first, size_t end, glm::vec2 origin, glm::vec2 pixels) const
{
    // Places are rounded to a 64th of a pixel: the same subtree placed anew by a whole move
    // lands on floats a rounding apart.
    auto place = [&](glm::vec2 p) {
        glm::vec2 q = glm::round((p - origin) * pixels * 64.0f);
        return glm::ivec2(q);
    };
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (size_t i = first; i < end; ++i) {
        const Item& item = m_items[i];
        h = MixValue(h, item.kind);
        h = MixValue(h, item.threshold);
        if (item.kind == Item::Kind::ClipRect) {
            h = MixValue(h, place(item.rect.Min()));
            h = MixValue(h, place(item.rect.Max()));
        }
        for (size_t v = item.first; v < item.first + item.count; ++v) {
            const Vertex& x = m_vertices[v];
            h = MixValue(h, place(x.position));
            h = MixValue(h, x.uv);
            h = MixValue(h, x.color);
        }
        if (item.indices) h = Mix(h, item.indices, item.indexCount * sizeof(uint16_t));
        h = MixMaterial(MixTexture(h, item.texture), item.material);
    }
    return h;
}

namespace {
// Whether what a material draws shows the same drawn into a picture that is then drawn over what
// lies under it, wherever the picture goes: one that blends over what lies under it and shades
// alike wherever it lies. Light added to what lies under it (a glow), or a ring round a point of
// the world, would not.
bool Movable(const Material* material)
{
    if (!material) return true;
    try {
        const ShaderSource& source = Material::GetShader(material->Shader());
        auto reads = [&](std::string_view what) {
            return source.declarations.find(what) != std::string::npos ||
                   source.shadeBody.find(what) != std::string::npos;
        };
        return source.blend == BlendMode::Alpha && !reads("v_world") && !reads("gl_FragCoord");
    } catch (const std::exception&) {
        return false;
    }
}

// The rectangle on whole pixels of the pass (`pixels` a world unit, from the corner of `screen`)
// that holds `world`, and its size in pixels: a picture of it has the screen's very pixels.
Rect OnPixels(const Rect& world, const Rect& screen, glm::vec2 pixels, glm::ivec2& size)
{
    glm::vec2 lo = glm::floor((world.Min() - screen.Min()) * pixels);
    glm::vec2 hi = glm::ceil((world.Max() - screen.Min()) * pixels);
    size = glm::ivec2(hi - lo);
    return {screen.x + lo.x / pixels.x, screen.y + lo.y / pixels.y, float(size.x) / pixels.x, float(size.y) / pixels.y};
}
}  // namespace

void SceneRenderer::UsePictures(const Rect& screen)
{
    if (m_groups.empty()) return;
    glm::ivec2 pass = m_renderer.PassPixels();
    if (pass.x <= 0 || pass.y <= 0 || screen.width <= 0 || screen.height <= 0) return;
    glm::vec2 pixels(float(pass.x) / screen.width, float(pass.y) / screen.height);
    // The bounds of each group, cut to the masks within it only: the part of the subtree out of
    // view now may come into view as it moves.
    std::vector<Rect> clips;
    for (PictureGroup& group : m_groups) {
        clips.clear();
        group.bounds = {};
        for (size_t i = group.first; i < group.end; ++i) {
            const Item& item = m_items[i];
            if (item.kind == Item::Kind::Draw && !Movable(item.material)) group.movable = false;
            if (item.kind == Item::Kind::Pop) {
                if (!clips.empty()) clips.pop_back();
                continue;
            }
            Rect bounds = clips.empty() ? item.bounds : Intersection(item.bounds, clips.back());
            if (item.kind != Item::Kind::ClipRect) group.layers += Area(bounds);  // a scissor costs no pixels
            if (item.kind == Item::Kind::Draw)
                group.bounds = Union(group.bounds, bounds);
            else
                clips.push_back(bounds);
        }
    }
    // Whether each is in view: its items cut to every mask around them.
    ClipToMasks();
    for (size_t g = m_groups.size(); g-- > 0;) {
        const PictureGroup& group = m_groups[g];
        const Node& node = *group.node;
        const glm::mat3& world = node.WorldMatrix();
        glm::vec2 origin(world[2]);
        glm::mat2 linear(world);
        uint64_t signature = RelativeSignature(group.first, group.end, origin, pixels);
        Picture& picture = m_pictures[&node];
        KeptPicture& kept = picture.kept;
        uint64_t last = std::exchange(picture.last, signature);
        kept.used = s_frame;
        glm::vec2 move = (origin - picture.origin) * pixels;
        glm::vec2 whole = glm::round(move);
        bool same = kept.Holds(signature, pixels) && picture.linear == linear;
        if (!same || !glm::all(glm::lessThan(glm::abs(move - whole), glm::vec2(0.01f)))) {
            if (same) continue;  // a move by part of a pixel: drawn as it is, the picture kept
            LetGo(kept);
            // Made where it moves, is in view, has stayed as it is since the frame before (or is
            // seen for the first time) and costs more drawn as it is than as one picture.
            bool inView = false;
            for (size_t i = group.first; i < group.end && !inView; ++i)
                inView = m_items[i].kind != Item::Kind::Pop && Intersection(m_items[i].bounds, screen).width > 0;
            Rect b = group.bounds;
            if (!group.moved || !group.movable || !inView || (last != 0 && last != signature) || Area(b) <= 0 ||
                group.layers < 2 * Area(b))
                continue;
            glm::ivec2 size;
            Rect rect = OnPixels(b, screen, pixels, size);
            float area = float(size.x) * float(size.y);
            // A whole page is kept under a translucent cover in its own way; a picture here is
            // for a part of the screen.
            if (size.x <= 0 || size.y <= 0 || area > 0.5f * float(pass.x) * float(pass.y)) continue;
            if (!MakeRoom(area, pass, &kept)) continue;
            // Drawn whole: what lies outside the masks around the subtree now may show later.
            bool made = MakePicture(kept, rect, size, pixels, signature, "KeptPicture", [&] {
                m_signing = false;
                Play(group.first, group.end);
            });
            m_signing = true;
            if (!made) continue;
            picture.origin = origin;
            picture.linear = linear;
            ++picture.generation;
            ++m_picturesMade;
            move = whole = {0, 0};
        }
        // The group's items give way to the picture, moved by whole pixels.
        Rect at = kept.rect;
        at.x += whole.x / pixels.x;
        at.y += whole.y / pixels.y;
        Item item;
        item.kind = Item::Kind::Draw;
        item.texture = kept.target->ColorTexture().get();
        item.first = m_vertices.size();
        item.count = 4;
        Corners corners = CornersOf(at);
        // Bottom-left, bottom-right, top-right, top-left; v runs down the picture.
        constexpr glm::vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (size_t k = 0; k < 4; ++k) m_vertices.push_back({corners[k], kUvs[k], {1, 1, 1, 1}});
        Finish(item);
        item.signature = MixValue(item.signature, picture.generation);
        // The rest of the group's places stay, empty: the items after it keep theirs, so that a
        // frame that makes the picture, or draws the group as it is again, is compared with the
        // one before item by item, not as everything between its first and last change.
        m_items[group.first] = item;
        for (size_t i = group.first + 1; i < group.end; ++i)
            m_items[i] = {.kind = Item::Kind::Draw, .signature = kEmptySignature};
        ++m_picturesDrawn;
    }
}

namespace {
// `rect` less `hole`, as up to four rectangles, into `out`.
void Subtract(const Rect& rect, const Rect& hole, std::vector<Rect>& out)
{
    Rect cut = Intersection(rect, hole);
    if (cut.width <= 0) {
        out.push_back(rect);
        return;
    }
    auto add = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    add(rect.x, rect.y, rect.XMax(), cut.y);            // below
    add(rect.x, cut.YMax(), rect.XMax(), rect.YMax());  // above
    add(rect.x, cut.y, cut.x, cut.YMax());              // left
    add(cut.XMax(), cut.y, rect.XMax(), cut.YMax());    // right
}
}  // namespace

// Where this frame's items differ from the last kept frame's, as a few areas apart (`m_areas`):
// those sent in the same place are compared one by one; where items came or went, everything
// between the first and the last difference counts.
//
// Items under one that covers the screen count for nothing, this frame's or the last one's.
void SceneRenderer::Changed()
{
    const std::vector<Drawn>& old = m_lastKept;
    size_t n = m_items.size();
    // What stayed the same and covers what lies under it: the items above a change that hide a
    // part of it, in this frame's order, found once something changed below them.
    struct Cover {
        size_t index;
        Rect rect;
    };
    std::vector<Cover> covers;
    std::vector<Rect> rects;
    size_t coversFrom = n;  // items from here on were looked at
    auto unchanged = [&](size_t i) { return old.size() == n ? old[i].signature == m_items[i].signature : false; };
    // The largest first: a change cut by them falls into the fewest pieces.
    auto sortCovers = [&] {
        std::stable_sort(covers.begin(), covers.end(), [](const Cover& a, const Cover& b) {
            return a.rect.width * a.rect.height > b.rect.width * b.rect.height;
        });
    };
    auto findCovers = [&](size_t from) {
        if (from >= coversFrom) return;
        std::vector<Cover> found;
        for (size_t j = std::max(from, m_firstShown); j < coversFrom; ++j)
            if (unchanged(j)) {
                rects.clear();
                OpaqueRects(m_items[j], rects);
                for (const Rect& r : rects) found.push_back({j, r});
            }
        found.insert(found.end(), covers.begin(), covers.end());
        covers = std::move(found);
        sortCovers();
        coversFrom = from;
    };
    // A change at `i`, or between the items before `above`, shows only where nothing that stayed
    // the same above it covers it.
    std::vector<Rect> pieces, next;
    auto add = [&](const Rect& rect, size_t above) {
        if (rect.width <= 0 || rect.height <= 0) return;
        findCovers(above);
        pieces.assign(1, rect);
        constexpr size_t kMostPieces = 16;
        for (const Cover& cover : covers) {
            if (cover.index < above) continue;
            next.clear();
            for (const Rect& piece : pieces) Subtract(piece, cover.rect, next);
            if (next.size() > kMostPieces) break;
            pieces.swap(next);
            if (pieces.empty()) return;
        }
        for (const Rect& piece : pieces) AddArea(piece);
    };
    m_changed.assign(n, false);
    if (old.size() == n) {
        for (size_t i = 0; i < n; ++i)
            if (old[i].signature != m_items[i].signature) {
                m_changed[i] = true;
                if (!old[i].hidden) add(old[i].bounds, i + 1);
                if (i >= m_firstShown) add(m_items[i].bounds, i + 1);
            }
        return;
    }
    // What lies under an opaque cover in either frame did not show and cannot: the items each
    // frame drew are matched from the cover up, so that a page built under a cover that stays as
    // it was (the splash over a scene just loaded) changes nothing on the screen.
    const size_t first = m_firstShown;
    size_t oldFirst = 0;
    while (oldFirst < old.size() && old[oldFirst].hidden) ++oldFirst;
    for (size_t i = 0; i < first; ++i) m_changed[i] = true;
    size_t head = 0;
    while (first + head < n && oldFirst + head < old.size() &&
           old[oldFirst + head].signature == m_items[first + head].signature)
        ++head;
    size_t tail = 0;
    while (tail < n - first - head && tail < old.size() - oldFirst - head &&
           old[old.size() - 1 - tail].signature == m_items[n - 1 - tail].signature)
        ++tail;
    // Only the last items, the same in both frames, are known to lie above what changed.
    for (size_t j = n - tail; j < n; ++j) {
        rects.clear();
        OpaqueRects(m_items[j], rects);
        for (const Rect& r : rects) covers.push_back({j, r});
    }
    sortCovers();
    coversFrom = 0;
    for (size_t i = first + head; i < n - tail; ++i) {
        m_changed[i] = true;
        add(m_items[i].bounds, n - tail);
    }
    for (size_t i = oldFirst + head; i < old.size() - tail; ++i) add(old[i].bounds, n - tail);
}

// Adds a changed rectangle to the areas drawn again. Two areas whose union is not much larger
// than the two become one: the scene is sent once for each area, so a pulse in a corner and a
// banner's turn at the top stay two small areas, not the window between them; one that overlaps
// an area otherwise adds what lies outside it. Past `kMostAreas` the two that grow least by it
// are joined.
void SceneRenderer::AddArea(Rect rect, int split)
{
    if (Area(rect) <= 0) return;
    constexpr float kGrowth = 1.5f;  // the union may cover this much more than the two
    for (size_t i = 0; i < m_areas.size();) {
        Rect joined = Union(m_areas[i], rect);
        if ((split <= 0 && Intersection(m_areas[i], rect).width > 0) ||
            Area(joined) <= kGrowth * (Area(m_areas[i]) + Area(rect))) {
            rect = joined;
            m_areas.erase(m_areas.begin() + std::ptrdiff_t(i));
            i = 0;  // the larger one may now meet another
            continue;
        }
        ++i;
    }
    // One that overlaps an area it is not joined to adds only what lies outside it: a strip along
    // the top of the screen and one down its side stay two, not the rectangle around both.
    for (size_t i = 0; split > 0 && i < m_areas.size(); ++i)
        if (Intersection(m_areas[i], rect).width > 0) {
            std::vector<Rect> pieces;
            Subtract(rect, m_areas[i], pieces);
            for (const Rect& piece : pieces) AddArea(piece, split - 1);
            return;
        }
    m_areas.push_back(rect);
    while (m_areas.size() > kMostAreas) {
        size_t a = 0, b = 1;
        float least = std::numeric_limits<float>::max();
        for (size_t i = 0; i < m_areas.size(); ++i)
            for (size_t j = i + 1; j < m_areas.size(); ++j) {
                float growth = Area(Union(m_areas[i], m_areas[j])) - Area(m_areas[i]) - Area(m_areas[j]);
                if (growth < least) {
                    least = growth;
                    a = i;
                    b = j;
                }
            }
        Rect joined = Union(m_areas[a], m_areas[b]);
        m_areas.erase(m_areas.begin() + std::ptrdiff_t(b));
        m_areas.erase(m_areas.begin() + std::ptrdiff_t(a));
        AddArea(joined, 0);
    }
}

namespace {

// An opaque plain quad, axis-aligned and covering `screen`: nothing drawn before it can show.
// With `translucent`, one of a single alpha between 0 and 1 instead: what is drawn before it
// shows through it everywhere alike.
bool CoversScreen(std::span<const Vertex> v, std::span<const uint16_t> indices, const Rect& screen,
                  bool translucent = false)
{
    // Two triangles over the corners in turn: (0, 1, 2) and (0, 2, 3), or (0, 1, 2) and (2, 3, 0).
    static constexpr uint16_t kFan[6] = {0, 1, 2, 0, 2, 3};
    if (v.size() != 4) return false;
    if (!std::ranges::equal(indices, kFan) && !std::ranges::equal(indices, kQuadIndices)) return false;
    glm::vec2 lo = v[0].position, hi = lo;
    for (const Vertex& x : v) {
        if (translucent ? x.color.a != v[0].color.a || x.color.a <= 0 || x.color.a >= 1 : x.color.a < 1) return false;
        lo = glm::min(lo, x.position);
        hi = glm::max(hi, x.position);
    }
    for (const Vertex& x : v)
        if ((x.position.x != lo.x && x.position.x != hi.x) || (x.position.y != lo.y && x.position.y != hi.y))
            return false;
    // Corners in turn: each lies opposite the one two places on.
    auto opposite = [](glm::vec2 a, glm::vec2 b) { return a.x != b.x && a.y != b.y; };
    if (!opposite(v[0].position, v[2].position) || !opposite(v[1].position, v[3].position)) return false;
    return lo.x <= screen.x && lo.y <= screen.y && hi.x >= screen.x + screen.width && hi.y >= screen.y + screen.height;
}

}  // namespace

// The last plain quad outside every mask that covers the screen, of the items before `end`, or
// the first item.
size_t SceneRenderer::FirstShown(const Rect& screen, size_t end) const
{
    size_t first = 0;
    int depth = 0;
    for (size_t i = 0; i < std::min(end, m_items.size()); ++i) {
        const Item& item = m_items[i];
        switch (item.kind) {
        case Item::Kind::Draw:
            if (depth == 0 && !item.texture && !item.material &&
                CoversScreen(std::span(m_vertices.data() + item.first, item.count),
                             item.indices ? std::span(item.indices, item.indexCount) : std::span(kQuadIndices), screen))
                first = i;
            break;
        case Item::Kind::Pop: depth = std::max(0, depth - 1); break;
        default: ++depth; break;
        }
    }
    return first;
}

// The last translucent plain quad outside every mask that covers the screen, after the first item
// shown; 0 when there is none.
size_t SceneRenderer::TranslucentCover(const Rect& screen) const
{
    size_t cover = 0;
    int depth = 0;
    for (size_t i = m_firstShown; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        switch (item.kind) {
        case Item::Kind::Draw:
            if (depth == 0 && i > m_firstShown && !item.texture && !item.material &&
                CoversScreen(std::span(m_vertices.data() + item.first, item.count),
                             item.indices ? std::span(item.indices, item.indexCount) : std::span(kQuadIndices), screen,
                             true))
                cover = i;
            break;
        case Item::Kind::Pop: depth = std::max(0, depth - 1); break;
        default: ++depth; break;
        }
    }
    return cover;
}

// Whether the first item shown is an opaque plain quad over the whole screen (a page's
// background): what is drawn from it on sets every pixel of an area it draws.
bool SceneRenderer::OpaquePage(const Rect& screen) const
{
    if (m_firstShown >= m_items.size()) return false;
    const Item& page = m_items[m_firstShown];
    return page.kind == Item::Kind::Draw && !page.texture && !page.material &&
           CoversScreen(std::span(m_vertices.data() + page.first, page.count),
                        page.indices ? std::span(page.indices, page.indexCount) : std::span(kQuadIndices), screen);
}

uint64_t SceneRenderer::UnderSignature(size_t cover) const
{
    uint64_t signature = MixValue(MixValue(0x84222325cbf29ce4ull, m_firstShown), cover);
    signature = MixValue(MixValue(signature, m_renderer.PassPixels()), Text::RenderScale());
    for (size_t i = m_firstShown; i < cover; ++i) signature = MixValue(signature, m_items[i].signature);
    return signature;
}

// Plays a kept frame's items within the area last given to `RedrawOnly`: what lies under a
// translucent cover from its kept picture where it can.
void SceneRenderer::PlayKept(size_t cover, const Rect& screen, const Rect& area)
{
    if (cover > m_firstShown) {
        PlayOverKeptUnder(cover, screen, area);
    } else if (m_under.Made() && UnderSignature(m_items.size()) == m_under.signature) {
        // The cover has gone and left what lay under it as it was: its picture is the frame.
        m_renderer.DrawRect(m_under.target->ColorTexture().get(), screen);
        m_renderer.Flush();
        m_drewKeptUnder = true;
        LetGoUnder();
    } else {
        // A picture made under an opaque cover waits for the cover to fade.
        if (!m_underHidden) LetGoUnder();
        PlayArea(area, screen);
    }
}

void SceneRenderer::LetGoUnder()
{
    LetGo(m_under);
    m_underSeen = 0;
    LetGo(m_layer);
    m_layerSeen = 0;
}

uint64_t SceneRenderer::LayerSignature(size_t i, const Rect& screen) const
{
    if (i >= m_items.size()) return 0;
    const Item& item = m_items[i];
    // A quarter of the screen at least: a picture of less costs about what it saves.
    constexpr float kLeastShare = 0.25f;
    if (item.kind != Item::Kind::Draw || item.count == 0 || !item.texture || item.material ||
        Area(Intersection(item.bounds, screen)) < kLeastShare * Area(screen))
        return 0;
    // A quad that copies the whole of its texture texel on pixel already (a flattened stack of
    // layers) is drawn as it is: its picture would be the same copy once more.
    if (item.count == 4 && !item.texture->Mipmapped()) {
        const glm::vec2 texels = item.bounds.Size() * m_pixels;
        glm::vec2 lo = m_vertices[item.first].uv, hi = lo;
        for (size_t v = item.first; v < item.first + 4; ++v) {
            lo = glm::min(lo, m_vertices[v].uv);
            hi = glm::max(hi, m_vertices[v].uv);
        }
        if (lo == glm::vec2(0) && hi == glm::vec2(1) &&
            glm::all(glm::lessThan(glm::abs(texels - glm::vec2(item.texture->Size())), glm::vec2(1.0f / 64))))
            return 0;
    }
    const float alpha = m_vertices[item.first].color.a;
    uint64_t h = MixValue(MixValue(0x3c6ef372fe94f82bull, i), item.count);
    h = MixValue(MixValue(h, m_renderer.PassPixels()), Text::RenderScale());
    h = MixTexture(h, item.texture);
    for (size_t v = item.first; v < item.first + item.count; ++v) {
        const Vertex& x = m_vertices[v];
        if (x.color.a != alpha) return 0;
        h = MixValue(MixValue(h, x.position), x.uv);
        h = MixValue(h, glm::vec3(x.color));
    }
    if (item.indices) h = Mix(h, item.indices, item.indexCount * sizeof(uint16_t));
    return alpha > 0 ? h : 0;
}

// Under an opaque plain cover of one colour over an opaque page (a splash over the page it will
// fade from), the page is drawn into the kept picture once it has stayed the same for two kept
// frames, as the cover's first translucent frame would draw it: that frame then finds it made,
// and the work of the page's first picture, with the rasteriser's first sight of the states it
// draws with, is done while the cover stands still instead of stalling its fade.
void SceneRenderer::PrepareUnderOpaqueCover(const Rect& screen)
{
    bool had = m_underHidden;
    m_underHidden = false;
    size_t cover = m_firstShown;
    glm::ivec2 pixels = m_renderer.PassPixels();
    auto plain = [&](size_t i) {
        const Item& item = m_items[i];
        return item.kind == Item::Kind::Draw && !item.texture && !item.material;
    };
    size_t first = cover > 0 ? FirstShown(screen, cover) : 0;
    bool fits = cover > 0 && first < cover && plain(cover) && plain(first) && pixels.x > 0 && pixels.y > 0 &&
                CoversScreen(std::span(m_vertices.data() + m_items[first].first, m_items[first].count),
                             m_items[first].indices ? std::span(m_items[first].indices, m_items[first].indexCount)
                                                    : std::span(kQuadIndices),
                             screen);
    if (fits) {
        std::span<const Vertex> v(m_vertices.data() + m_items[cover].first, m_items[cover].count);
        fits = std::ranges::all_of(v, [&](const Vertex& x) { return x.color == v[0].color; });
    }
    if (!fits) {
        m_hiddenSignature = 0;
        if (had) LetGoUnder();
        return;
    }
    // What lies right over the cover, for its first translucent frame to find it the same.
    m_layerSeen = LayerSignature(cover + 1, screen);
    // The signature the cover's first translucent frame will find.
    size_t shown = m_firstShown;
    m_firstShown = first;
    uint64_t signature = UnderSignature(cover);
    m_firstShown = shown;
    if (m_under.Made() && signature == m_under.signature) {
        m_underHidden = true;
        return;
    }
    if (had) {
        LetGo(m_under);
        m_underSeen = 0;
    }
    if (signature != m_hiddenSignature) {
        m_hiddenSignature = signature;
        return;
    }
    // Drawn where nothing shows it: the frame's count is of what it shows.
    int drawn = m_drawn;
    bool made = MakePicture(m_under, screen, pixels, glm::vec2(pixels) / screen.Size(), signature, "KeptUnder",
                            [&] { Play(first, cover); });
    m_drawn = drawn;
    if (!made) return;
    m_underSeen = signature;
    m_underHidden = true;
}

// Draws what lies under the cover from its kept picture while it stays the same, then the cover
// and what lies above. The picture is made in a frame that redraws the whole screen. Over an
// opaque page, a cover of one colour is filled in and the picture drawn over it at what the cover
// leaves of it: the same pixels as the picture and the cover blended over it, for one screen of
// blending in place of two, so a picture made in that frame costs no more than the page drawn as
// it is, and is made at once, again each time what lies under changes. Under another cover the
// picture is made once what lies under has stayed the same since the frame before: what changes
// at every frame is drawn as it is, and costs no picture.
void SceneRenderer::PlayOverKeptUnder(size_t cover, const Rect& screen, const Rect& area)
{
    glm::ivec2 pixels = m_renderer.PassPixels();
    uint64_t signature = UnderSignature(cover);
    bool whole = m_redrawn.x <= screen.x && m_redrawn.y <= screen.y &&
                 m_redrawn.x + m_redrawn.width >= screen.x + screen.width &&
                 m_redrawn.y + m_redrawn.height >= screen.y + screen.height;
    bool opaque = OpaquePage(screen);
    const Item& item = m_items[cover];
    std::span<const Vertex> v(m_vertices.data() + item.first, item.count);
    bool fills = opaque && std::ranges::all_of(v, [&](const Vertex& x) { return x.color == v[0].color; });
    bool remake = !m_under.Made();
    if (signature != m_underSeen) {
        m_underSeen = signature;
        if (!fills || !whole || pixels.x <= 0 || pixels.y <= 0) {
            LetGo(m_under);
            PlayArea(area, screen);
            return;
        }
        remake = true;
    }
    if (remake && whole && pixels.x > 0 && pixels.y > 0)
        MakePicture(m_under, screen, pixels, glm::vec2(pixels) / screen.Size(), signature, "KeptUnder",
                    [&] { Play(m_firstShown, cover); });
    if (!m_under.Made()) {
        PlayArea(area, screen);
        return;
    }
    m_drewKeptUnder = true;
    const Texture* under = m_under.target->ColorTexture().get();
    if (fills) {
        const bool layer = LayerFromPicture(cover + 1, screen, whole);
        m_renderer.Fill({glm::vec3(v[0].color), 1});
        // What a full drawing leaves of the page: the cover's alpha is sent as a byte.
        m_renderer.DrawOpaqueAt(*under, screen, 1 - std::round(255 * std::clamp(v[0].color.a, 0.0f, 1.0f)) / 255);
        if (layer) {
            m_renderer.DrawRect(m_layer.target->ColorTexture().get(), m_layer.rect, {},
                                {1, 1, 1, m_vertices[m_items[cover + 1].first].color.a});
            m_drewKeptLayer = true;
        }
        Play(cover + (layer ? 2 : 1), m_items.size());
        return;
    }
    m_renderer.DrawRect(under, screen);
    Play(cover, m_items.size());
}

// The layer right over a cover of one colour (a splash's glow) that stayed the same but for its
// alpha since the frame before is drawn once, opaque where its texture is, into a picture on the
// screen's pixels, and each frame draws that picture in its place at the layer's alpha, at its
// nearest texel: a layer magnified and filtered becomes a copy at an alpha, the same pixels to
// within a rounding. Made in a frame that redraws the whole screen.
bool SceneRenderer::LayerFromPicture(size_t next, const Rect& screen, bool whole)
{
    const glm::ivec2 pixels = m_renderer.PassPixels();
    const uint64_t layer = LayerSignature(next, screen);
    const glm::vec2 scale = glm::vec2(pixels) / screen.Size();
    if (layer != 0 && layer == m_layerSeen && whole && !m_layer.Holds(layer, scale)) {
        const Item& item = m_items[next];
        glm::ivec2 size;
        const Rect held = OnPixels(Intersection(item.bounds, screen), screen, scale, size);
        std::vector<Vertex> own(m_vertices.begin() + std::ptrdiff_t(item.first),
                                m_vertices.begin() + std::ptrdiff_t(item.first + item.count));
        for (Vertex& x : own) x.color.a = 1;
        const std::span<const uint16_t> indices =
            item.indices ? std::span(item.indices, item.indexCount) : std::span(kQuadIndices);
        if (size.x > 0 && size.y > 0)
            MakePicture(m_layer, held, size, scale, layer, "KeptLayer",
                        [&] { m_renderer.DrawMesh(item.texture, own, indices); });
    }
    m_layerSeen = layer;
    if (layer == 0 || !m_layer.Holds(layer, scale)) {
        LetGo(m_layer);
        return false;
    }
    m_layer.used = s_frame;
    return true;
}

namespace {
bool Contains(const Rect& outer, const Rect& inner)
{
    return outer.x <= inner.x && outer.y <= inner.y && outer.XMax() >= inner.XMax() && outer.YMax() >= inner.YMax();
}
bool Meets(const Rect& a, const Rect& b) { return a.width > 0 && a.height > 0 && a.Overlaps(b); }
// A change needs this many graphics still under it for their picture to pay.
constexpr int kLeastStillUnder = 3;
}  // namespace

uint64_t SceneRenderer::StillUnder(size_t first, const Rect& box) const
{
    uint64_t signature = MixValue(MixValue(0x2325cbf29ce48422ull, m_firstShown), first);
    signature = MixValue(MixValue(signature, m_renderer.PassPixels()), Text::RenderScale());
    int draws = 0;
    for (size_t i = m_firstShown; i < first; ++i) {
        const Item& item = m_items[i];
        if (item.kind == Item::Kind::Pop || !Meets(item.bounds, box)) continue;
        draws += item.kind == Item::Kind::Draw;
        signature = MixValue(MixValue(signature, i), item.signature);
    }
    return draws >= kLeastStillUnder ? signature : 0;
}

// What lies under the first item that changed within the area, and stayed the same, is drawn
// from a picture of it, made once it stayed the same for two kept frames within a box somewhat
// larger than the area: a pulse or a small thing that moves over a stack of layers costs its own
// layers and one picture. The picture is drawn where the frame is, over an opaque page, so that it
// holds the very pixels the items would draw.
void SceneRenderer::PlayArea(const Rect& area, const Rect& screen)
{
    const size_t n = m_items.size();
    glm::ivec2 pixels = m_renderer.PassPixels();
    // `RedrawOnly` takes in the pixels the area's edges cross and one more all round.
    const float margin = pixels.x > 0 ? 3 * screen.width / float(pixels.x) : 0;
    const Rect box{area.x - margin, area.y - margin, area.width + 2 * margin, area.height + 2 * margin};
    size_t first = n;
    if (m_changed.size() == n && margin > 0 && area.width < screen.width)
        for (size_t i = m_firstShown + 1; i < n && first == n; ++i)
            if (m_changed[i] && m_items[i].kind != Item::Kind::Pop && Meets(m_items[i].bounds, box)) first = i;
    uint64_t seen = first < n && OpaquePage(screen) ? StillUnder(first, box) : 0;
    if (seen == 0) {
        Play(m_firstShown, n);
        return;
    }
    m_stillSeenNow.push_back(seen);
    const glm::vec2 scale = glm::vec2(pixels) / screen.Size();
    StillPicture* picture = nullptr;
    for (StillPicture& p : m_still)
        if (p.first == first && Contains(p.box, box) && p.kept.Holds(StillUnder(first, p.box), scale)) picture = &p;
    if (!picture && std::ranges::find(m_stillSeen, seen) != m_stillSeen.end()) {
        // A box round the area with room for it to grow a little, as a pulse does.
        const float room = std::max(8 * margin / 3, 0.25f * std::max(area.width, area.height));
        Rect grown = Intersection({box.x - room, box.y - room, box.width + 2 * room, box.height + 2 * room}, screen);
        uint64_t signature = StillUnder(first, grown);
        if (signature != 0) {
            if (m_still.size() < kMostStillPictures) m_still.emplace_back();
            StillPicture& slot =
                *std::ranges::min_element(m_still, {}, [](const StillPicture& p) { return p.kept.used; });
            slot.first = first;
            slot.box = grown;
            // A target of the box's own pixels, on the screen's: what lies round it may change as
            // it will, and the picture holds the very pixels the items draw there.
            glm::ivec2 size;
            const Rect held = OnPixels(grown, screen, scale, size);
            if (size.x > 0 && size.y > 0 && MakePicture(slot.kept, held, size, scale, signature, "KeptStill", [&] {
                    m_renderer.PushClipRect(grown);
                    Play(m_firstShown, first);
                }))
                picture = &slot;
        }
    }
    if (!picture) {
        Play(m_firstShown, n);
        return;
    }
    picture->kept.used = s_frame;
    ++m_drewStillUnder;
    m_renderer.DrawRect(picture->kept.target->ColorTexture().get(), picture->kept.rect);
    Play(m_firstShown, n, first);
}

void SceneRenderer::Play(size_t from, size_t to, size_t shown)
{
    // Past the end of the mask that opens at `i`, or `to`.
    auto maskEnd = [&](size_t i) {
        for (int depth = 1; depth > 0 && ++i < to;)
            depth += m_items[i].kind == Item::Kind::Pop ? -1 : m_items[i].kind == Item::Kind::Draw ? 0 : 1;
        return i;
    };
    // For each mask opened here, whether it was left out as clipping nothing: its pop is too.
    // A pop with none open here closes a mask opened before `from`.
    std::vector<bool> leftOut;
    const bool open = m_openArea.width > 0 && m_openArea.height > 0;
    for (size_t i = from; i < to; ++i) {
        const Item& item = m_items[i];
        if (item.kind == Item::Kind::Draw && item.count == 0) continue;  // a place a picture left
        // In a kept frame, what cannot reach the pixels drawn again is not sent: a mask with all
        // it holds, or a graphic (their bounds lie within the masks around them).
        if (m_signing && item.kind != Item::Kind::Pop && !m_renderer.Reaches(item.bounds)) {
            if (item.kind != Item::Kind::Draw) i = maskEnd(i);
            continue;
        }
        // Before `shown` only the masks still open at it are sent, for what it holds.
        if (i < shown && item.kind != Item::Kind::Pop) {
            if (item.kind == Item::Kind::Draw) continue;
            if (size_t end = maskEnd(i); end < shown) {
                i = end;
                continue;
            }
        }
        std::span<const Vertex> vertices(m_vertices.data() + item.first, item.count);
        std::span<const uint16_t> indices(kQuadIndices);
        if (item.indices) indices = {item.indices, item.indexCount};
        switch (item.kind) {
        case Item::Kind::Draw:
            try {
                m_renderer.DrawMesh(item.texture, vertices, indices, item.material);
                ++m_drawn;
            } catch (const std::exception& e) {
                Log::Exception(e, "SceneRenderer.Draw");
            }
            break;
        case Item::Kind::ClipRect:
            // The scissor would stay as it is: every pixel drawn again lies within the mask.
            leftOut.push_back(open && Contains(item.rect, m_openArea));
            if (!leftOut.back()) m_renderer.PushClipRect(item.rect);
            break;
        case Item::Kind::ClipQuad:
            leftOut.push_back(false);
            m_renderer.PushClipQuad(
                {vertices[0].position, vertices[1].position, vertices[2].position, vertices[3].position});
            break;
        case Item::Kind::Shape:
            leftOut.push_back(false);
            m_renderer.PushShapeMask(item.texture, vertices, indices, item.threshold);
            break;
        case Item::Kind::Pop:
            if (!leftOut.empty()) {
                bool out = leftOut.back();
                leftOut.pop_back();
                if (out) break;
            }
            m_renderer.PopMask();
            break;
        }
    }
}

// A mask's edge lies where its image is half covered, as the image itself would be seen.
constexpr float kShapeThreshold = 0.5f;

void SceneRenderer::PrepareMask(const Node& node)
{
    Corners corners = WorldCorners(node);
    Item item;
    auto addQuad = [&](const Corners& c, const UvRect& uv) {
        // Bottom-left, bottom-right, top-right, top-left; v runs down the image.
        glm::vec2 uvs[4] = {{uv.u0, uv.v1}, {uv.u1, uv.v1}, {uv.u1, uv.v0}, {uv.u0, uv.v0}};
        item.first = m_vertices.size();
        item.count = 4;
        for (size_t i = 0; i < 4; ++i) m_vertices.push_back({c[i], uvs[i], {1, 1, 1, 1}});
    };
    const Mask* shape = node.GetComponent<Mask>();
    auto* rectMask = shape && shape->Enabled() ? nullptr : node.GetComponent<RectMask>();
    auto* image = shape && shape->Enabled() ? dynamic_cast<Image*>(shape->MaskGraphic()) : nullptr;
    // A sprite still without its texture gives the rectangle for now: what holds it is walked
    // again next time.
    if (image && image->GetSprite() && !image->GetSprite()->texture) ++m_unkeepable;
    if (image && image->GetSprite() && image->GetSprite()->texture) {
        // The mask's own image gives the shape when it has a texture; otherwise its rectangle.
        const Sprite& s = *image->GetSprite();
        item.kind = Item::Kind::Shape;
        item.texture = s.texture.get();
        item.graphic = image;  // whose sprite a copy of it checks
        m_shapes.push_back(uint32_t(m_items.size()));
        item.threshold = kShapeThreshold;
        // The image's own triangles give the shape, so a sliced sprite keeps its corners.
        const Mesh& mesh = image->GetMesh();
        if (!mesh.Empty()) {
            const glm::mat3& world = node.WorldMatrix();
            item.first = m_vertices.size();
            item.count = mesh.vertices.size();
            item.indices = mesh.indices.data();
            item.indexCount = mesh.indices.size();
            for (const UIVertex& v : mesh.vertices)
                m_vertices.push_back({glm::vec2(world * glm::vec3(v.position, 1)), v.uv, {1, 1, 1, 1}});
        } else {
            glm::vec2 uvTopLeft = s.UvAt({0, 1}), uvBottomRight = s.UvAt({1, 0});
            addQuad(corners, {uvTopLeft.x, uvTopLeft.y, uvBottomRight.x, uvBottomRight.y});
        }
    } else if (AxisAligned(corners)) {
        item.kind = Item::Kind::ClipRect;
        item.rect = rectMask ? rectMask->ClipRect() : node.WorldRect();
    } else {
        item.kind = Item::Kind::ClipQuad;
        addQuad(corners, {});
    }
    m_items.push_back(item);
    Finish(m_items.back());
}

void SceneRenderer::PrepareGraphic(Graphic& graphic, float alpha)
{
    if (graphic.Color().a * alpha <= 0) return;
    Texture* texture = graphic.MainTexture();
    const Mesh& mesh = graphic.GetMesh();
    if (mesh.Empty()) return;
    const glm::mat3& world = graphic.GetNode().WorldMatrix();
    Item item;
    item.kind = Item::Kind::Draw;
    item.texture = texture;
    item.material = graphic.GetMaterial().get();
    item.graphic = &graphic;
    item.first = m_vertices.size();
    item.count = mesh.vertices.size();
    item.indices = mesh.indices.data();
    item.indexCount = mesh.indices.size();
    for (const UIVertex& v : mesh.vertices) {
        glm::vec4 color = v.color;
        color.a *= alpha;
        m_vertices.push_back({glm::vec2(world * glm::vec3(v.position, 1)), v.uv, color});
    }
    m_items.push_back(item);
    Finish(m_items.back());
}

SceneRenderer::Flattened SceneRenderer::Flatten(Node& root, const Rect& screen)
{
    ResetLayers(Canvas::EffectiveOrder(root));
    m_drawn = 0;
    m_kept = 0;
    m_signing = false;
    m_caching = false;
    Collect(root, 1, 0);
    Prepare();
    // What it draws may reach past the masks round it: the target holds the whole of it.
    Rect bounds;
    for (const Item& item : m_items)
        if (item.kind == Item::Kind::Draw && item.count > 0)
            bounds = Union(bounds, BoundsOf(m_vertices.data() + item.first, item.count));
    Flattened out;
    glm::ivec2 size;
    const Rect rect = OnPixels(Intersection(bounds, screen), screen, m_pixels, size);
    if (Area(bounds) <= 0 || size.x <= 0 || size.y <= 0) return out;
    out.target = std::make_unique<RenderTarget>(size.x, size.y, "Flattened");
    m_renderer.BeginTarget(*out.target, rect);
    try {
        m_firstShown = 0;
        Play(0, m_items.size());
    } catch (...) {
        m_renderer.EndTarget();
        throw;
    }
    m_renderer.EndTarget();
    out.rect = rect;
    return out;
}

}  // namespace tess
