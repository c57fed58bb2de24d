// What a pointer event carries, and the interfaces a component implements to receive one.
// An event goes to the hit node, or bubbles up to the first ancestor with a component that
// handles it; every enabled handler of that kind on that node receives it.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Node.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tess {

class Graphic;

// One hit of a ray cast, front-most first in a list.
struct RaycastResult {
    Ref<Node> node;  // the node of the graphic that was hit
    Ref<Graphic> graphic;
    glm::vec2 worldPosition{0, 0};
    int sortOrder = 0;  // the canvas order it draws at
    int depth = 0;      // draw position within that order; higher is nearer
    bool IsValid() const { return static_cast<bool>(node); }
};

struct PointerEventData {
    // Touch 0 is the left mouse button.
    int pointerId = 0;
    glm::vec2 position{0, 0};  // canvas units
    glm::vec2 delta{0, 0};     // since the last event of this pointer
    glm::vec2 pressPosition{0, 0};
    glm::vec2 scrollDelta{0, 0};  // one wheel notch is 0.1; positive y scrolls content down
    float pressTime = 0;          // real time of the press, seconds
    int clickCount = 0;
    float clickTime = 0;

    RaycastResult currentRaycast;  // what is under the pointer now
    RaycastResult pressRaycast;    // what was under it at the press
    Ref<Node> pointerEnter;        // the node that got enter and has not had exit
    Ref<Node> pointerPress;        // the node that handled down (or click), while pressed
    Ref<Node> rawPointerPress;     // the node under the press, handler or not
    Ref<Node> pointerDrag;         // the node that receives drag events; may be replaced mid-drag
    Ref<Node> lastPress;
    std::vector<Ref<Node>> hovered;  // pointerEnter and its ancestors

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    // A handler marks the event as taken; a caller may check it.
    void Use() { m_used = true; }
    bool IsUsed() const { return m_used; }
    void Reset() { m_used = false; }

private:
    bool m_used = false;
};

// The interfaces. Implement them on a Component.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Fires on release over the node that took the press, unless a drag began.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// At the press, to the node that would be dragged; it may clear `useDragThreshold`.
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// At release, to the node under the pointer, while something was dragged.
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
// The wheel, to the node under the pointer (bubbling: the list under it).
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// Keyboard focus: the selected node gets these.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

enum class Key { Unknown, Back, Enter, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, A, C, V, X, Z };

struct KeyEvent {
    Key key = Key::Unknown;
    bool ctrl = false;
    bool shift = false;
};

// Text entry for the selected node: typed text, IME composition and editing keys.
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    // The IME's unfinished composition (empty when it ends), and the cursor within it in code points.
    virtual void OnTextEditing(const std::string& composition, int cursor) {}
    virtual void OnKey(const KeyEvent& key) {}
};

// Sends `f(handler)` to every enabled handler of type H on the first node, from `start` up, that
// has one. Returns that node, or null.
template <class H, class F> Node* SendUp(Node* start, F&& f)
{
    for (Node* n = start; n; n = n->Parent()) {
        bool found = false;
        for (size_t i = 0; i < n->Components().size(); ++i) {
            Component* c = n->Components()[i].get();
            auto* h = dynamic_cast<H*>(c);
            if (!h || !c->ActiveAndEnabled()) continue;
            found = true;
            f(*h);
        }
        if (found) return n;
    }
    return nullptr;
}

// The first node, from `start` up, with an enabled handler of type H; null if none.
template <class H> Node* FindHandler(Node* start)
{
    for (Node* n = start; n; n = n->Parent())
        for (auto& c : n->Components())
            if (dynamic_cast<H*>(c.get()) && c->ActiveAndEnabled()) return n;
    return nullptr;
}

// Sends to the handlers of type H on `node` alone.
template <class H, class F> bool SendTo(Node* node, F&& f)
{
    if (!node) return false;
    bool any = false;
    for (size_t i = 0; i < node->Components().size(); ++i) {
        Component* c = node->Components()[i].get();
        auto* h = dynamic_cast<H*>(c);
        if (!h || !c->ActiveAndEnabled()) continue;
        any = true;
        f(*h);
    }
    return any;
}

}  // namespace tess
