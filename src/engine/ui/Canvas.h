// A nested canvas: its subtree draws, and is hit, in the order of its integer sort order rather
// than its place among siblings. Canvases with equal order keep tree order. The scene's root is
// the main canvas at order 0.
#pragma once

#include "engine/scene/Component.h"

namespace tess {

class Canvas : public Component {
public:
    Canvas() : Component(Role::Canvas) {}
    // Off: the canvas follows its parent canvas's order (it still groups its subtree).
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool on);
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order);  // also switches sorting override on
    // Off: nothing in this canvas is hit by pointers.
    bool RaycastEnabled() const { return m_raycastEnabled; }
    void SetRaycastEnabled(bool on);

    // The order a node draws at: the nearest overriding canvas's, or 0.
    static int EffectiveOrder(const Node& node);

    // sortOrder, overrideSorting, raycast.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_overrideSorting = false;
    int m_sortOrder = 0;
    bool m_raycastEnabled = true;
};

}  // namespace tess
