// Behaviour attached to a node. Hooks run in this order: OnCreate (at first activation), OnEnable,
// OnStart (once, before the first update), OnUpdate and OnLateUpdate each frame, OnDisable,
// OnDestroy. OnFocus, OnPause and OnQuit are broadcast by the application's life cycle.
// Every hook is called inside the loop's catch: an exception is logged and the loop goes on.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tess {

class Node;
class Json;

class Component : public Object {
public:
    ~Component() override;

    Node& GetNode() const { return *m_node; }
    // Null until the component is added to a node.
    Node* NodeOrNull() const { return m_node; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its node active in the scene.
    bool ActiveAndEnabled() const;
    // The registered type name ("Image", "UIGameForm"), or empty for one made in code only.
    const std::string& TypeName() const { return m_typeName; }
    bool IsDestroyQueued() const { return m_destroyQueued; }

    // What drawing and hit testing look for on every node of a frame, known without a cast:
    // the engine's drawing components name their role, every other component has none.
    enum class Role : uint8_t { None, Graphic, Canvas, CanvasGroup, RectMask, Mask, MeshEffect };
    Role GetRole() const { return m_role; }

    // Destroys this component at the end of the frame.
    void Destroy();

    // Layout attributes that the component's type did not claim are offered here, once, before
    // OnCreate. Return false for an unknown attribute: the layout reports it with file and line.
    virtual bool SetAttribute(const std::string& name, const std::string& value) { return false; }
    // Copies the settings of `other`, a component of the same type, when a node is cloned. The
    // default copies nothing; the clone still receives the layout attributes `other` was made with.
    virtual void CopyFrom(const Component& other) {}

protected:
    Component() = default;
    explicit Component(Role role) : m_role(role) {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate(float dt) {}
    virtual void OnLateUpdate(float dt) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnFocus(bool focused) {}
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}
    // A component that wants per-frame calls says so; most do not, which keeps frames cheap.
    virtual bool WantsUpdate() const { return false; }
    // For one that does: when its update hooks next have work, as a moment of real time
    // (`Time::RealTime`), asked after a frame. While nothing in the scene is due the frame loop
    // sleeps, and the frames it sleeps through are not run: a component that counts time waits
    // for a moment of game or real time rather than adding up its frames' steps. By default it
    // has work every frame, which keeps the loop from sleeping while it is active.
    virtual double NextUpdate() const;

private:
    friend class Node;
    friend class Scene;
    friend class ComponentRegistry;
    friend class Layout;
    Node* m_node = nullptr;
    std::string m_typeName;
    // The attributes a layout set, in order, replayed on a clone.
    std::vector<std::pair<std::string, std::string>> m_layoutAttributes;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_enabledCalled = false;
    bool m_destroyQueued = false;
    Role m_role = Role::None;
};

}  // namespace tess
