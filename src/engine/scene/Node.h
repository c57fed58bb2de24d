// A scene node: owns its children and components, and has a rectangle in its parent.
// Sibling order is draw order. Destruction takes effect at the end of the frame.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class Scene;

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }

    // -- hierarchy --
    Node* Parent() const { return m_parent; }
    Scene* GetScene() const;
    size_t ChildCount() const { return m_children.size(); }
    Node* Child(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return m_children; }
    // Adds at `index` (clamped; -1 = last) and takes ownership.
    Node* AddChild(std::unique_ptr<Node> child, int index = -1);
    Node* CreateChild(std::string name, int index = -1);
    // Moves this node under `parent`; with `keepWorldPlace` it stays where it is on screen.
    void SetParent(Node* parent, bool keepWorldPlace = false, int index = -1);
    int SiblingIndex() const;
    // Moves the node among its siblings (clamped): the parent's order changes, the node and what
    // lies below it do not.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(1 << 30)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsDescendantOf(const Node* ancestor) const;

    // "a/b/c" below this node, by names.
    Node* Find(std::string_view path) const;
    // Depth-first, this node excluded, inactive ones included.
    Node* FindDeep(std::string_view name) const;
    Node* FindWithTag(std::string_view tag) const;
    std::string Path() const;

    // -- components --
    template <class T, class... A> T* AddComponent(A&&... args)
    {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    template <class T> T* GetComponent() const
    {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyQueued) return t;
        return nullptr;
    }
    template <class T> T* GetOrAddComponent()
    {
        if (auto* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInScene()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInScene()) return;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyQueued) out.push_back(t);
        for (auto& child : m_children) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const Node* n = this; n; n = n->m_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // -- activity: the node's own flag, and whether it and every ancestor are active --
    bool ActiveSelf() const { return m_active; }
    bool ActiveInScene() const;
    void SetActive(bool active);

    // -- placement --
    const RectTransform& Rect() const { return m_rect; }
    // The rectangle to change: the node, what lies below it and its ancestors' summaries are
    // marked changed now, so every write goes through it before the node's place is read again.
    RectTransform& EditRect()
    {
        MarkDirty();
        return m_rect;
    }
    // Size of this node's rectangle, from its parent's.
    glm::vec2 Size() const;
    glm::vec2 ParentSize() const;
    // Local rectangle relative to the pivot.
    tess::Rect LocalRect() const;
    // Node space (pivot at 0,0) to world (= screen) space, and back.
    const glm::mat3& WorldMatrix() const;
    glm::mat3 WorldToLocal() const;
    glm::vec2 LocalToWorld(glm::vec2 p) const;
    glm::vec2 WorldToLocal(glm::vec2 p) const;
    // The pivot's world position, and setting it (through the anchored position).
    glm::vec2 WorldPosition() const { return LocalToWorld({0, 0}); }
    void SetWorldPosition(glm::vec2 p);
    // The axis-aligned world rectangle around the node's rectangle.
    tess::Rect WorldRect() const;
    glm::vec2 WorldScale() const;

    // Changes whenever the node or an ancestor moves; drawing and hit tests cache against it.
    uint64_t TransformVersion() const;
    // Changes with every change to the node or anything below it that drawing or hit testing
    // sees: its placement, activity, components, children and what they show (all that reaches
    // `MarkVisualDirty` or `ForgetSummaries`). No two nodes share one, so what was kept of a
    // subtree under this count holds while the count stays; a move of an ancestor shows in
    // `TransformVersion` instead.
    uint64_t ChangeCount() const { return m_changes; }
    // Tells the scene that something visible changed, so the next frame is drawn, and lets go of
    // what this node and its ancestors kept of their subtrees.
    void MarkVisualDirty() const;

    // What hit testing and drawing keep of the subtree below and including a node between frames,
    // so that they can pass over the many subtrees that cannot be hit where the pointer is, or
    // draw nothing. The event system and the scene renderer fill it in; the node lets go of it
    // whenever something in the subtree changes (through `MarkVisualDirty`, which every change
    // to activity, components, children or placement passes through), and of the hit part below
    // a node that moves, as the world places there change too.
    struct SubtreeSummary {
        bool hitKept = false;
        // Something in the subtree clips by the pointer's place: the walk cannot pass it over.
        bool hitClips = false;
        int hitTargets = 0;                      // the graphics the walk counts in the subtree
        glm::vec2 hitMin{0, 0}, hitMax{-1, -1};  // the world rectangle around all that can be hit
        bool drawKept = false;
        bool draws = false;  // something in the subtree may draw or mask
    };
    SubtreeSummary& Summary() const { return m_summary; }
    // Lets go of the summaries of this node and its ancestors, for a change that only hit
    // testing sees (a graphic that stops catching pointers); `MarkVisualDirty` does this too.
    void ForgetSummaries() const;

    // A copy of this subtree, not yet in any scene: names, tags, activity, rectangles, and every
    // component that has a registered type name (made anew, given its layout attributes, then
    // CopyFrom). Components made in code only, without a type name, are not copied.
    std::unique_ptr<Node> Clone() const;
    // Clones `this` and adds the copy under `parent` (at `index`, -1 = last).
    Node* CloneInto(Node& parent, int index = -1) const;

    // Every node below this one (not this one) with the tag, depth-first.
    void FindAllWithTag(std::string_view tag, std::vector<Node*>& out) const;

    // Destroys the node, its children and components at the end of the frame.
    void Destroy();
    bool IsDestroyQueued() const { return m_destroyQueued; }

private:
    friend class Scene;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> component);
    void MarkDirty();
    void InvalidateWorld(uint64_t stamp);
    void PropagateActive(bool nowActive);
    void RunCreate(Component& c);

    std::string m_name;
    std::string m_tag;
    Node* m_parent = nullptr;
    Scene* m_scene = nullptr;  // set on the root of a scene; children ask their root
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    RectTransform m_rect;
    bool m_active = true;
    bool m_destroyQueued = false;
    // The world matrix is kept until the node or an ancestor moves. A node whose matrix is kept
    // has its parent's kept too, so a move stops marking below at the first node already marked.
    mutable glm::mat3 m_world{1};
    mutable bool m_worldKept = false;
    uint64_t m_version = 0;      // TransformVersion; read only through a kept matrix
    mutable uint64_t m_changes;  // ChangeCount
    mutable SubtreeSummary m_summary;
};

}  // namespace tess
