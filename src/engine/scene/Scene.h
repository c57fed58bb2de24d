// A tree of nodes with one root (the canvas, origin bottom-left, y up, world position = canvas
// position). Runs the component hooks and the end-of-frame destruction.
//
// The scene is made for a screen of so many pixels (1080 x 1920 by default); its canvas has the
// screen's size, one unit a pixel, until a `CanvasScaler` on the root scales it. The screen may
// change (a window resized): the scaler fits the canvas again, and what laid itself out for the
// canvas's size hears `onCanvasResized`.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <vector>

namespace tess {

class Scene {
public:
    explicit Scene(std::string name, glm::vec2 screenSize = {1080, 1920});
    ~Scene();

    const std::string& Name() const { return m_name; }
    Node& Root() { return *m_root; }
    glm::vec2 CanvasSize() const { return m_canvasSize; }
    // The screen in pixels.
    glm::vec2 ScreenSize() const { return m_screenSize; }
    // A new screen (a resized window); raises `onScreenResized` when it differs.
    void SetScreenSize(glm::vec2 size);
    // Pixels a canvas unit.
    float ScaleFactor() const { return m_canvasSize.x > 0 ? m_screenSize.x / m_canvasSize.x : 1; }
    // The canvas in units (the canvas scaler sets it); the root takes that size. A change raises
    // `onCanvasResized`.
    void SetCanvasSize(glm::vec2 size);
    // Pixels of the window a canvas unit, as the window draws the canvas (1 until it says): what
    // a picture is shown at, in pixels. A change raises `onDrawnScaleChanged`.
    float DrawnScale() const { return m_drawnScale; }
    void SetDrawnScale(float scale);

    Signal<> onScreenResized;
    Signal<> onCanvasResized;
    Signal<> onDrawnScaleChanged;

    // Lookups from the root: "a/b/c" by names below it, or the first node with a name or tag.
    Node* Find(std::string_view path) { return m_root->Find(path); }
    Node* FindDeep(std::string_view name) { return m_root->FindDeep(name); }
    Node* FindWithTag(std::string_view tag) { return m_root->FindWithTag(tag); }
    template <class T> T* FindComponent(bool includeInactive = false)
    {
        return m_root->GetComponentInChildren<T>(includeInactive);
    }

    // The loop's steps, in order, once a frame.
    void Update(float dt);
    void LateUpdate(float dt);
    // Carries out destructions queued during the frame.
    void EndOfFrame();
    // When the scene's hooks next have work (`Time::RealTime`; `Time::kEveryFrame` when a start
    // or a destruction waits): the earliest of its updating components' `NextUpdate`.
    double NextUpdate() const;
    // The updating components whose `NextUpdate` falls at or before `moment`, for telling what
    // keeps the loop awake.
    std::vector<const Component*> ComponentsDue(double moment) const;

    // Life-cycle broadcasts to every active, enabled component.
    void BroadcastFocus(bool focused);
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Anything visible changed since the last draw.
    bool VisualDirty() const { return m_visualDirty; }
    void MarkVisualDirty() { m_visualDirty = true; }
    void ClearVisualDirty() { m_visualDirty = false; }

    // At the scene's end this node, with what it holds, is destroyed before every other (the
    // latest named first), while the rest of the scene is still whole.
    void DestroyFirstAtEnd(Node& node);

    // -- for Node and Component --
    void QueueDestroy(Object* object);
    void QueueStart(Component* c);
    void RegisterUpdate(Component* c);
    void UnregisterUpdate(Component* c);

private:
    void DestroyNow(Node& node);
    void CallDisableDestroy(Node& node, bool destroying);

    std::string m_name;
    glm::vec2 m_screenSize;
    glm::vec2 m_canvasSize;
    float m_drawnScale = 1;
    std::unique_ptr<Node> m_root;
    std::vector<Ref<Component>> m_toStart;
    std::vector<Component*> m_updating;
    std::vector<Ref<Object>> m_toDestroy;
    std::vector<Ref<Node>> m_destroyFirst;
    bool m_visualDirty = true;
};

}  // namespace tess
