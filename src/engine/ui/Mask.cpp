/*
 * Gives the two masks their clip geometry, hit tests and attributes. SceneRenderer reads ClipRect
 * and MaskGraphic when it prepares a mask, while Contains answers for single points. Setters and
 * enabling or disabling mark the node's visuals dirty.
 */
#include "engine/ui/Mask.h"

#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"

namespace tess {

namespace {
// A component not yet on a node has nothing to mark, so setters then just store their value.
void Touch(const Component& c)
{
    if (Node* n = c.NodeOrNull()) n->MarkVisualDirty();
}
}  // namespace

Rect RectMask::ClipRect() const
{
    Rect r = GetNode().WorldRect();
    glm::vec2 scale = GetNode().WorldScale();
    r.x += m_padding.x * scale.x;
    r.y += m_padding.y * scale.y;
    // Padding is in local units, hence the scale: a world width of 100 with left 10, right 20 and
    // scale 2 leaves 40, starting 20 further right. Padding wider than the rectangle gives 0, not
    // a negative width.
    r.width = std::max(0.0f, r.width - (m_padding.x + m_padding.z) * scale.x);
    r.height = std::max(0.0f, r.height - (m_padding.y + m_padding.w) * scale.y);
    return r;
}

void RectMask::SetPadding(glm::vec4 padding)
{
    m_padding = padding;
    Touch(*this);
}

bool RectMask::Contains(glm::vec2 world) const { return ClipRect().Contains(world); }

void RectMask::OnEnable() { Touch(*this); }
void RectMask::OnDisable() { Touch(*this); }

bool RectMask::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "padding") return false;
    SetPadding(ParseVec4(value));
    return true;
}

void RectMask::CopyFrom(const Component& other)
{
    if (auto* o = dynamic_cast<const RectMask*>(&other)) m_padding = o->m_padding;
}

void Mask::SetShowMaskGraphic(bool show)
{
    m_showGraphic = show;
    Touch(*this);
}

Graphic* Mask::MaskGraphic() const { return NodeOrNull() ? GetNode().GetComponent<Graphic>() : nullptr; }

bool Mask::Contains(glm::vec2 world) const
{
    Graphic* g = MaskGraphic();
    // A disabled or inactive graphic rejects no point, just like a missing one.
    if (!g || !g->ActiveAndEnabled()) return true;
    // The graphic's rectangle; a shape's transparent corners still count as inside.
    return g->Graphic::HitTest(world);
}

void Mask::OnEnable() { Touch(*this); }
void Mask::OnDisable() { Touch(*this); }

bool Mask::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "showGraphic") return false;
    SetShowMaskGraphic(ParseBool(value));
    return true;
}

void Mask::CopyFrom(const Component& other)
{
    if (auto* o = dynamic_cast<const Mask*>(&other)) m_showGraphic = o->m_showGraphic;
}

}  // namespace tess
