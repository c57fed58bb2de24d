/*
 * Combines the groups above a node into one alpha and two yes/no answers, worked out afresh by
 * walking up the tree on each query. The three static queries share ForEachGroup and differ only
 * in the callback they pass. Setters that change the alpha product mark the node for redraw, and
 * the raycast setter drops the node's summaries.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

namespace tess {

namespace {
void Touch(const Component& c)
{
    if (Node* n = c.NodeOrNull()) n->MarkVisualDirty();
}

// Walks the enabled groups from `node` up, stopping after one that ignores its parents.
template <class F> void ForEachGroup(const Node& node, F&& f)
{
    for (const Node* n = &node; n; n = n->Parent()) {
        bool stop = false;
        for (auto& c : n->Components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->ActiveAndEnabled()) continue;
            // The callback returns false to end the whole walk at once, as soon as its answer is
            // settled.
            if (!f(*g)) return;
            stop = stop || g->IgnoreParentGroups();
        }
        // Tested only after all the node's components, so several groups on one node all count
        // even if the first ignores its parents.
        if (stop) return;
    }
}
}  // namespace

void CanvasGroup::SetAlpha(float alpha)
{
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == m_alpha) return;
    m_alpha = alpha;
    Touch(*this);
}

void CanvasGroup::SetInteractable(bool on) { m_interactable = on; }

void CanvasGroup::SetBlocksRaycasts(bool on)
{
    if (on == m_blocksRaycasts) return;
    m_blocksRaycasts = on;
    if (Node* n = NodeOrNull()) n->ForgetSummaries();
}

void CanvasGroup::SetIgnoreParentGroups(bool on)
{
    m_ignoreParentGroups = on;
    Touch(*this);
}

void CanvasGroup::OnEnable() { Touch(*this); }
// A disabled group is skipped by the walk, so switching it changes the alpha of everything below.
void CanvasGroup::OnDisable() { Touch(*this); }

float CanvasGroup::GroupAlpha(const Node& node)
{
    float alpha = 1;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25.
        alpha *= g.m_alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::IsInteractable(const Node& node)
{
    bool on = true;
    // The lambda assigns and returns the same value: the first false stops the walk and stays in
    // `on`, so one group that is off outweighs the others reached. With no groups the answer is
    // true.
    ForEachGroup(node, [&](const CanvasGroup& g) { return on = g.m_interactable; });
    return on;
}

bool CanvasGroup::IsBlockingRaycasts(const Node& node)
{
    bool on = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return on = g.m_blocksRaycasts; });
    return on;
}

bool CanvasGroup::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "alpha")
        SetAlpha(ParseFloat(value));
    else if (name == "interactable")
        SetInteractable(ParseBool(value));
    else if (name == "blocksRaycasts")
        SetBlocksRaycasts(ParseBool(value));
    else if (name == "ignoreParentGroups")
        SetIgnoreParentGroups(ParseBool(value));
    else
        return false;
    return true;
}

void CanvasGroup::CopyFrom(const Component& other)
{
    if (auto* o = dynamic_cast<const CanvasGroup*>(&other)) {
        m_alpha = o->m_alpha;
        m_interactable = o->m_interactable;
        m_blocksRaycasts = o->m_blocksRaycasts;
        m_ignoreParentGroups = o->m_ignoreParentGroups;
    }
}

}  // namespace tess
