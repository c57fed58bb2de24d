/*
 * Stores a subtree's sort order and pointer switch, and finds the order a node draws at by
 * climbing from it towards the root. Changes to sorting mark the node visually dirty, while the
 * raycast switch drops its summaries instead. Both steps are skipped while the component has no
 * node.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

namespace tess {

namespace {
void Touch(const Component& c)
{
    if (Node* n = c.NodeOrNull()) n->MarkVisualDirty();
}
}  // namespace

void Canvas::SetOverrideSorting(bool on)
{
    m_overrideSorting = on;
    Touch(*this);
}

void Canvas::SetSortOrder(int order)
{
    m_sortOrder = order;
    m_overrideSorting = true;
    Touch(*this);
}

void Canvas::SetRaycastEnabled(bool on)
{
    if (on == m_raycastEnabled) return;
    m_raycastEnabled = on;
    if (Node* n = NodeOrNull()) n->ForgetSummaries();
}

void Canvas::OnEnable() { Touch(*this); }
void Canvas::OnDisable() { Touch(*this); }

// The nearest enabled overriding canvas wins outright and orders are not added: a node in a canvas
// of order 5 inside one of order 10 gets 5.
int Canvas::EffectiveOrder(const Node& node)
{
    for (const Node* n = &node; n; n = n->Parent())
        for (auto& c : n->Components())
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get());
                canvas && canvas->m_overrideSorting && canvas->ActiveAndEnabled())
                return canvas->m_sortOrder;
    return 0;
}

bool Canvas::SetAttribute(const std::string& name, const std::string& value)
{
    // SetSortOrder also turns the override on, so overrideSorting=false lasts only when it is
    // applied after sortOrder.
    if (name == "sortOrder")
        SetSortOrder(ParseInt(value));
    else if (name == "overrideSorting")
        SetOverrideSorting(ParseBool(value));
    else if (name == "raycast")
        SetRaycastEnabled(ParseBool(value));
    else
        return false;
    return true;
}

void Canvas::CopyFrom(const Component& other)
{
    if (auto* o = dynamic_cast<const Canvas*>(&other)) {
        m_overrideSorting = o->m_overrideSorting;
        m_sortOrder = o->m_sortOrder;
        m_raycastEnabled = o->m_raycastEnabled;
    }
}

}  // namespace tess
