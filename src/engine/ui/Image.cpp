/*
 * Builds the mesh for a sprite, or for a plain coloured rectangle when there is none, in one of
 * four ways: whole, nine-sliced, tiled or partly filled. Setters store a value and mark the mesh
 * dirty, and Graphic::GetMesh later calls OnPopulateMesh, which picks the builder. The builders
 * work in fractions of the sprite from 0 to 1, turned into positions by the rectangle and into
 * texture coordinates by Sprite::UvAt. They append to the mesh and leave the component unchanged.
 */
#include "engine/ui/Image.h"

#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

#include <array>
#include <cmath>

namespace tess {

namespace {
constexpr float kPi = 3.14159265358979f;

glm::vec2 Lerp(const Rect& r, glm::vec2 f) { return r.Min() + f * r.Size(); }
}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite)
{
    if (sprite == m_sprite) return;
    m_sprite = std::move(sprite);
    SetMeshDirty();
}

void Image::SetType(Type type)
{
    m_type = type;
    SetMeshDirty();
}

void Image::SetFillAmount(float amount)
{
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == m_fillAmount) return;
    m_fillAmount = amount;
    SetMeshDirty();
}

void Image::SetFillMethod(FillMethod method)
{
    m_fillMethod = method;
    SetMeshDirty();
}

void Image::SetFillOrigin(FillOrigin origin)
{
    m_fillOrigin = origin;
    SetMeshDirty();
}

void Image::SetFillClockwise(bool clockwise)
{
    m_fillClockwise = clockwise;
    SetMeshDirty();
}

void Image::SetFillCenter(bool fill)
{
    m_fillCenter = fill;
    SetMeshDirty();
}

void Image::SetPreserveAspect(bool preserve)
{
    m_preserveAspect = preserve;
    SetMeshDirty();
}

Texture* Image::MainTexture() const { return m_sprite ? m_sprite->texture.get() : nullptr; }

glm::vec4 Image::VertexColor() const { return m_sprite ? Color() * m_sprite->color : Color(); }

void Image::SetNativeSize()
{
    // Without a sprite there is no size to take, so the nativeSize attribute has an effect only
    // once a sprite is set.
    if (!m_sprite || !NodeOrNull()) return;
    GetNode().EditRect().sizeDelta = m_sprite->Size();
    SetMeshDirty();
}

// Shrinks one side and centres the result. A square sprite in a 200x100 rectangle compares 2 with
// 1, so the width becomes 100 and x moves in by 50.
Rect Image::AspectRect(const Rect& rect) const
{
    if (!m_preserveAspect || !m_sprite || m_sprite->region.width <= 0 || m_sprite->region.height <= 0) return rect;
    float aspect = m_sprite->region.width / m_sprite->region.height;
    Rect r = rect;
    if (rect.width / std::max(rect.height, 1e-6f) > aspect) {
        r.width = rect.height * aspect;
        r.x = rect.x + (rect.width - r.width) / 2;
    } else {
        r.height = rect.width / aspect;
        r.y = rect.y + (rect.height - r.height) / 2;
    }
    return r;
}

void Image::OnPopulateMesh(Mesh& mesh, const Rect& rect)
{
    // Sliced and Tiled dereference the sprite, so without one those types are drawn by Simple.
    if (!m_sprite) {
        if (m_type == Type::Filled)
            Filled(mesh, rect);
        else
            Simple(mesh, rect);
        return;
    }
    switch (m_type) {
    case Type::Simple: Simple(mesh, rect); break;
    case Type::Sliced: m_sprite->HasBorder() ? Sliced(mesh, rect, m_fillCenter) : Simple(mesh, rect); break;
    case Type::Tiled: Tiled(mesh, rect); break;
    case Type::Filled: Filled(mesh, rect); break;
    }
}

void Image::Simple(Mesh& mesh, const Rect& rect) const
{
    Rect r = AspectRect(rect);
    glm::vec2 uvLow = m_sprite ? m_sprite->UvAt({0, 0}) : glm::vec2(0, 1);
    glm::vec2 uvHigh = m_sprite ? m_sprite->UvAt({1, 1}) : glm::vec2(1, 0);
    mesh.AddQuad(r.Min(), r.Max(), uvLow, uvHigh, VertexColor());
}

// Border x and z are the low and high sides across, y and w the low and high sides upwards. The
// four cuts on each axis make nine cells, with corners keeping their size while the middle
// stretches.
void Image::Sliced(Mesh& mesh, const Rect& rect, bool center) const
{
    const Sprite& s = *m_sprite;
    // Borders in local units; shrunk evenly when the rectangle is smaller than both together.
    glm::vec4 b = s.border / s.pixelsPerUnit;
    // Borders of 30 and 30 in a width of 40 give 40/60, so each is drawn 20 wide and the middle
    // column vanishes.
    float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1;
    float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1;
    std::array<float, 4> xs{rect.x, rect.x + b.x * sx, rect.XMax() - b.z * sx, rect.XMax()};
    std::array<float, 4> ys{rect.y, rect.y + b.y * sy, rect.YMax() - b.w * sy, rect.YMax()};
    // Texture cuts use the unshrunk border, so a narrow frame is squeezed rather than cropped.
    std::array<float, 4> fx{0, s.border.x / s.region.width, 1 - s.border.z / s.region.width, 1};
    std::array<float, 4> fy{0, s.border.y / s.region.height, 1 - s.border.w / s.region.height, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !center) continue;
            // Drops the empty cells left by a zero border or by shrinking.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, s.UvAt({fx[i], fy[j]}), s.UvAt({fx[i + 1], fy[j + 1]}),
                         VertexColor());
        }
}

void Image::Tiled(Mesh& mesh, const Rect& rect) const
{
    const Sprite& s = *m_sprite;
    glm::vec4 b = s.border / s.pixelsPerUnit;
    if (s.HasBorder()) {
        // The frame as sliced, the middle tiled.
        Sliced(mesh, rect, false);
        if (!m_fillCenter) return;
    }
    // Uses the full borders; when they take up the whole rectangle this is empty or negative, and
    // the check below leaves just the frame.
    Rect inner{rect.x + b.x, rect.y + b.y, rect.width - b.x - b.z, rect.height - b.y - b.w};
    glm::vec2 f0{s.border.x / s.region.width, s.border.y / s.region.height};
    glm::vec2 f1{1 - s.border.z / s.region.width, 1 - s.border.w / s.region.height};
    glm::vec2 tile = (f1 - f0) * s.Size();
    if (tile.x <= 0 || tile.y <= 0 || inner.width <= 0 || inner.height <= 0) return;
    // Never more than a few thousand tiles, whatever the sizes.
    constexpr float kMaxTiles = 4096;
    // Growing both sides by the square root keeps the tile's shape: 10x10 tiles over 1000x1000
    // would be 10000, so they grow by 1.5625 to 15.625, which is 64 by 64.
    float count = std::ceil(inner.width / tile.x) * std::ceil(inner.height / tile.y);
    if (count > kMaxTiles) tile *= std::sqrt(count / kMaxTiles);
    // The tolerance keeps rounding in the repeated additions from adding a sliver of a tile at the
    // far edge.
    for (float y = inner.y; y < inner.YMax() - 1e-4f; y += tile.y)
        for (float x = inner.x; x < inner.XMax() - 1e-4f; x += tile.x) {
            glm::vec2 lo{x, y};
            glm::vec2 hi = glm::min(lo + tile, inner.Max());
            // Cuts the texture by the same share as the tile: tiles of 40 across 100 end with one
            // of 20, which shows half the middle instead of squeezing it.
            glm::vec2 part = (hi - lo) / tile;
            mesh.AddQuad(lo, hi, s.UvAt(f0), s.UvAt(f0 + (f1 - f0) * part), VertexColor());
        }
}

// Horizontal and vertical fills cut one quad; radial fills build a triangle fan. Position and
// texture come from the same fraction, so a partial fill reveals the picture rather than scaling
// it.
void Image::Filled(Mesh& mesh, const Rect& rect) const
{
    if (m_fillAmount <= 0) return;
    Rect r = AspectRect(rect);
    auto uv = [&](glm::vec2 f) { return m_sprite ? m_sprite->UvAt(f) : glm::vec2(f.x, 1 - f.y); };
    auto vertex = [&](glm::vec2 f) { return UIVertex{Lerp(r, f), uv(f), VertexColor()}; };
    float a = m_fillAmount;

    if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
        glm::vec2 f0{0, 0}, f1{1, 1};
        int axis = m_fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Origin 1 fills from the high side: an amount of 0.25 keeps 0.75 to 1. Other origins fill
        // from the low side.
        if (m_fillOrigin == 1)
            f0[axis] = 1 - a;
        else
            f1[axis] = a;
        mesh.AddQuad(vertex(f0), vertex({f1.x, f0.y}), vertex(f1), vertex({f0.x, f1.y}));
        return;
    }

    // Radial: a fan from the centre c over the part of the rectangle that the sweep covers.
    // Angles are taken in a space where the rectangle reaches 1 from c in each direction, so a
    // quarter of a square fill is a quarter of any rectangle.
    glm::vec2 c{0.5f, 0.5f};
    float start = 0, sweep = 0;  // degrees, counter-clockwise positive
    // Wraps any number into 0..3, negatives too: -1 becomes 3 and 5 becomes 1, so the tables below
    // are never overrun.
    int origin = ((m_fillOrigin % 4) + 4) % 4;
    if (m_fillMethod == FillMethod::Radial90) {
        static const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float bisector[4] = {45, -45, 225, 135};
        c = corners[origin];
        // Starts on one edge of the quarter and sweeps to the other. At corner (0, 0) a clockwise
        // fill runs from 90 to 0 degrees, the other way from 0 to 90.
        start = bisector[origin] + (m_fillClockwise ? 45.0f : -45.0f);
        sweep = 90;
    } else {
        static const glm::vec2 sides[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float inward[4] = {90, 0, -90, 180};
        static const float outward[4] = {-90, 180, 90, 0};
        if (m_fillMethod == FillMethod::Radial180) {
            c = sides[origin];
            // Starts along the side that holds the centre: for origin 0 a clockwise half turn runs
            // from 180 through 90 to 0.
            start = inward[origin] + (m_fillClockwise ? 90.0f : -90.0f);
            sweep = 180;
        } else {
            start = outward[origin];
            sweep = 360;
        }
    }
    // A centre at 0.5 has only half the rectangle on each side, so that axis is doubled and spans
    // -1 to 1; from an edge it spans 0 to 1 or -1 to 0.
    glm::vec2 k{c.x == 0.5f ? 2.0f : 1.0f, c.y == 0.5f ? 2.0f : 1.0f};
    glm::vec2 lo = (glm::vec2(0) - c) * k, hi = (glm::vec2(1) - c) * k;
    float dir = m_fillClockwise ? -1.0f : 1.0f;
    float end = sweep * a;

    // Follows a ray from the centre to the nearest edge it meets. At 45 degrees in a full square,
    // t is about 1.414 and the point is (1, 1).
    auto boundary = [&](float degrees) {
        glm::vec2 d{std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
        float t = 1e9f;
        for (int i = 0; i < 2; ++i) {
            // The threshold matters beyond division by zero: the cosine of 90 degrees comes out as
            // a tiny non-zero number, and with the centre on an edge it would give t = 0 and
            // collapse the ray.
            if (d[i] > 1e-6f) t = std::min(t, hi[i] / d[i]);
            if (d[i] < -1e-6f) t = std::min(t, lo[i] / d[i]);
        }
        return d * t;
    };
    // Degrees travelled from the start in the fill's direction, from 0 up to 360. Clockwise from
    // 90, a corner at 0 degrees is at 90 and one at 135 is at 315.
    auto progress = [&](glm::vec2 p) {
        float ang = std::atan2(p.y, p.x) * 180 / kPi;
        float prog = std::fmod((ang - start) * dir, 360.0f);
        return prog < 0 ? prog + 360 : prog;
    };
    std::vector<glm::vec2> points{boundary(start)};
    std::array<std::pair<float, glm::vec2>, 4> cornerList;
    int n = 0;
    for (glm::vec2 q : {glm::vec2(lo.x, lo.y), glm::vec2(hi.x, lo.y), glm::vec2(hi.x, hi.y), glm::vec2(lo.x, hi.y)}) {
        // In a quarter fill one corner is the centre itself and has no angle.
        if (glm::length(q) < 1e-6f) continue;
        cornerList[n++] = {progress(q), q};
    }
    // The fan needs corners in the order the sweep meets them, which depends on the start and the
    // direction.
    std::sort(cornerList.begin(), cornerList.begin() + n, [](auto& x, auto& y) { return x.first < y.first; });
    // Corners at either end of the sweep are left out, since the boundary points already stand
    // there and would make empty triangles.
    for (int i = 0; i < n; ++i)
        if (cornerList[i].first > 1e-4f && cornerList[i].first < end - 1e-4f) points.push_back(cornerList[i].second);
    points.push_back(boundary(start + dir * end));

    // Taken before the centre is added, so it is the centre's index. Indices are 16-bit, which
    // limits how many vertices the mesh may hold.
    auto base = static_cast<uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back(vertex(c));
    // Dividing by k undoes the scaling and gives fractions of the rectangle again.
    for (glm::vec2 p : points) mesh.vertices.push_back(vertex(c + p / k));
    // Each triangle joins the centre to two neighbouring outline points. A full turn from the
    // middle of a side has four corners and two coinciding ends, so five triangles.
    for (size_t i = 1; i < points.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {base, uint16_t(base + i), uint16_t(base + i + 1)});
}

bool Image::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "sprite") {
        SetSprite(value.empty() ? nullptr : Sprite::Load(value));
    } else if (name == "type") {
        // The parsed result is cast straight to the enum, so the word list must keep to the enum's
        // numbering; the same holds for fillMethod.
        SetType(static_cast<Type>(ParseEnum(value, {"simple", "sliced", "tiled", "filled"})));
    } else if (name == "fillMethod") {
        SetFillMethod(static_cast<FillMethod>(
            ParseEnum(value, {"horizontal", "vertical", "radial90", "radial180", "radial360"})));
    } else if (name == "fillOrigin") {
        SetFillOrigin(ParseInt(value));
    } else if (name == "fillAmount") {
        SetFillAmount(ParseFloat(value));
    } else if (name == "fillClockwise") {
        SetFillClockwise(ParseBool(value));
    } else if (name == "fillCenter") {
        SetFillCenter(ParseBool(value));
    } else if (name == "preserveAspect") {
        SetPreserveAspect(ParseBool(value));
    } else if (name == "nativeSize") {
        if (ParseBool(value)) SetNativeSize();
    } else {
        return Graphic::SetAttribute(name, value);
    }
    return true;
}

void Image::CopyFrom(const Component& other)
{
    // The base copies the colour and material and marks the mesh dirty, so the fields below can be
    // assigned without their setters.
    Graphic::CopyFrom(other);
    auto* o = dynamic_cast<const Image*>(&other);
    if (!o) return;
    m_sprite = o->m_sprite;
    m_type = o->m_type;
    m_fillMethod = o->m_fillMethod;
    m_fillOrigin = o->m_fillOrigin;
    m_fillAmount = o->m_fillAmount;
    m_fillClockwise = o->m_fillClockwise;
    m_fillCenter = o->m_fillCenter;
    m_preserveAspect = o->m_preserveAspect;
}

}  // namespace tess
