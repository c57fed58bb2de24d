// Turns raw input into touches and pointer events. The window (or the driver) feeds raw events in
// canvas units as they come; `Process` runs once a frame, before the scene's update, and
// dispatches them in order.
//
// Touch semantics throughout: the left mouse button is touch 0, hovering is no touch and sends no
// enter or exit, and a release sends exit. A touch still counts in the frame it is released
// (phase Ended), when clicks fire. Escape is the back key. A wheel notch is 0.1 and scrolls what
// lies under the pointer.
#pragma once

#include "engine/core/Signal.h"
#include "engine/ui/input/PointerEvents.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace tess {

class Scene;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    glm::vec2 position{0, 0};
    glm::vec2 delta{0, 0};  // this frame
    TouchPhase phase = TouchPhase::Began;
};

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    // The one the window feeds; the last made that is still alive.
    static EventSystem* Current();

    // -- what is hit: scenes in order, later ones on top --
    void AddScene(Scene* scene);
    void RemoveScene(Scene* scene);
    // Every graphic under `position`, front-most first. Inactive, scale-0, switched-off, masked-away
    // or non-blocking-group graphics are not hit; alpha 0 is.
    std::vector<RaycastResult> RaycastAll(glm::vec2 position) const;
    RaycastResult Raycast(glm::vec2 position) const;

    // -- raw input, canvas units --
    void MouseDown(glm::vec2 position);  // the left button
    void MouseUp(glm::vec2 position);
    void MouseMove(glm::vec2 position);
    void Wheel(glm::vec2 position, float notches);  // positive: away from the user
    // A finger; `finger` is the device's own id. It gets the lowest free touch id.
    void FingerDown(int64_t finger, glm::vec2 position);
    void FingerMove(int64_t finger, glm::vec2 position);
    void FingerUp(int64_t finger, glm::vec2 position);
    void KeyDown(const KeyEvent& key);
    void TextInput(std::string utf8);
    void TextEditing(std::string composition, int cursor);
    // Ends every touch as cancelled (focus lost): drags end, no click fires.
    void CancelAll();

    // Runs once a frame: applies the queued raw input and sends the pointer events.
    // `now` is real time in seconds.
    void Process(float now);

    // -- what the frame saw --
    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // Input waits to be processed, or a touch is held: frames are due, whether it moves or not.
    bool Busy() const { return !m_queue.empty() || !m_touches.empty() || m_mouseDown; }
    const Touch& GetTouch(int index) const { return m_touches.at(index); }
    const std::vector<Touch>& Touches() const { return m_touches; }
    // A press or release happened this frame, whatever it hit.
    bool WentDownThisFrame() const { return m_wentDown; }
    bool WentUpThisFrame() const { return m_wentUp; }
    bool IsPressed() const;
    // The wheel this frame, 0.1 a notch.
    float ScrollDelta() const { return m_scrollDelta; }
    glm::vec2 MousePosition() const { return m_mousePosition; }
    bool BackPressedThisFrame() const { return m_backPressed; }
    // Raised by Process when Escape was pressed.
    Signal<>& BackPressed() { return m_backSignal; }
    // A handler of `BackPressed` takes the key for itself: the rest of the frame does not see it.
    void ConsumeBack() { m_backPressed = false; }
    // The pointer's event data while it is down (dragging, what it pressed), or null.
    const PointerEventData* Pointer(int touchId) const;

    // -- drags --
    void SetDragThreshold(float units) { m_dragThreshold = units; }
    float DragThreshold() const { return m_dragThreshold; }
    // Gives a running drag to another node: the old one gets end-drag, the new one begin-drag.
    void ReplaceDrag(int touchId, Node* node);

    // -- keyboard focus --
    Node* Selected() const { return m_selected.Get(); }
    void SetSelected(Node* node);

    // Off, only the first touch down counts: further fingers are ignored until they lift.
    void SetMultiTouchEnabled(bool on) { m_multiTouch = on; }

    // Hit testing as a whole; off, no pointer event is sent (touches still count).
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

private:
    struct Raw;
    struct PointerState;
    void Apply(const Raw& raw, float now);
    void Press(PointerState& p, float now);
    void Move(PointerState& p);
    void Release(PointerState& p, bool cancelled);
    void UpdateEnter(PointerState& p, Node* target);
    void BeginDrag(PointerState& p);
    // The drag left `previous` for the node now in `pointerDrag`: end for one, begin for the other.
    void HandOver(PointerState& p, Node* previous);
    int FreeTouchId() const;
    Touch* FindTouch(int id);

    std::vector<Scene*> m_scenes;
    std::deque<Raw> m_queue;
    std::map<int, std::unique_ptr<PointerState>> m_pointers;  // by touch id
    std::map<int64_t, int> m_fingers;                         // device finger -> touch id
    std::vector<Touch> m_touches;
    bool m_mouseDown = false;
    int m_mouseId = 0;
    glm::vec2 m_mousePosition{0, 0};
    bool m_wentDown = false;
    bool m_wentUp = false;
    bool m_backPressed = false;
    float m_scrollDelta = 0;
    float m_dragThreshold = 10;
    bool m_enabled = true;
    bool m_multiTouch = true;
    Ref<Node> m_selected;
    Signal<> m_backSignal;
    EventSystem* m_previous = nullptr;
};

}  // namespace tess
