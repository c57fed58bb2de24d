// Fades and switches off interaction for a whole subtree. Groups multiply down the tree unless
// one ignores its parents.
#pragma once

#include "engine/scene/Component.h"

namespace tess {

class Node;

class CanvasGroup : public Component {
public:
    CanvasGroup() : Component(Role::CanvasGroup) {}
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha);  // clamped to 0..1
    // Widgets below an uninteractable group ignore presses (they still block them).
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Off: nothing below is hit, and pointers pass through to what lies under.
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on);
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on);

    // The product of every enabled group's alpha from `node` up.
    static float GroupAlpha(const Node& node);
    static bool IsInteractable(const Node& node);
    static bool IsBlockingRaycasts(const Node& node);

    // alpha, interactable, blocksRaycasts, ignoreParentGroups.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace tess
