/*
 * Turns queued mouse, finger, wheel and key input into calls on handler components of scene nodes.
 * The input methods only append to m_queue; Process drains it through Apply, which keeps the touch
 * list and a PointerState for each touch and passes them to Press, Move and Release. Those raycast
 * the scenes given to AddScene, look for handlers from the hit node upward, and deliver press,
 * click, drag, drop and hover events. Keys and text need no raycast and go to the selected node.
 */
#include "engine/ui/input/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

#include <cmath>
#include <limits>

namespace tess {

namespace {
EventSystem* g_current = nullptr;

// Scroll amount for one notch: three notches add 0.3 to m_scrollDelta and give the event a
// scrollDelta.y of 0.3.
constexpr float kWheelNotch = 0.1f;
constexpr float kDoubleClickSeconds = 0.3f;
// A handler that keeps handing the drag on would loop forever.
constexpr int kMaxDragHandOvers = 8;

std::string Origin(const Component& c, const char* what)
{
    return (c.TypeName().empty() ? std::string("Component") : c.TypeName()) + "." + what;
}

// Every enabled handler of type H on `node`, each inside the loop's catch. True if there was one.
template <class H, class F> bool Deliver(Node* node, const char* what, F&& f)
{
    if (!node) return false;
    bool any = false;
    // Goes by index and reads the size afresh each turn, because a handler may add or remove
    // components, which would invalidate an iterator.
    for (size_t i = 0; i < node->Components().size(); ++i) {
        Component* c = node->Components()[i].get();
        auto* h = dynamic_cast<H*>(c);
        if (!h || !c->ActiveAndEnabled()) continue;
        any = true;
        try {
            f(*h);
        } catch (const std::exception& e) {
            // A failing handler is logged and the loop goes on to the next one. Only
            // std::exception is caught; other thrown types pass through.
            Log::Exception(e, Origin(*c, what));
        }
    }
    return any;
}

// Bubbles: the first node from `start` up that has a handler receives it. Returns that node.
template <class H, class F> Node* Bubble(Node* start, const char* what, F&& f)
{
    Node* target = FindHandler<H>(start);
    Deliver<H>(target, what, f);
    return target;
}

bool IsAtOrBelow(const Node* node, const Node* ancestor)
{
    return node && ancestor && (node == ancestor || node->IsDescendantOf(ancestor));
}
}  // namespace

// One input waiting in m_queue. Only the fields its kind needs are filled. The mouse calls fill it
// by member order, so kind and position must stay first.
struct EventSystem::Raw {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        FingerDown,
        FingerMove,
        FingerUp,
        Key,
        Text,
        Editing,
        Cancel
    };
    Kind kind;
    glm::vec2 position{0, 0};
    int64_t finger = 0;
    float notches = 0;
    KeyEvent key;
    std::string text;
    int cursor = 0;
};

// After release this stays in m_pointers with down false until the next Process or a new press
// with its id, so Pointer can still show where the touch ended.
struct EventSystem::PointerState {
    PointerEventData data;
    bool down = false;
};

EventSystem::EventSystem() : m_previous(g_current) { g_current = this; }

EventSystem::~EventSystem()
{
    // Goes back to the earlier system only if this one is still current, so nested systems have to
    // be destroyed in the reverse order of their creation.
    if (g_current == this) g_current = m_previous;
}

EventSystem* EventSystem::Current() { return g_current; }

void EventSystem::AddScene(Scene* scene)
{
    // Order matters: hits in scenes added later come first in RaycastAll. A scene already listed
    // keeps its place. Only the pointer is kept, so RemoveScene must come before the scene is
    // destroyed.
    if (std::find(m_scenes.begin(), m_scenes.end(), scene) == m_scenes.end()) m_scenes.push_back(scene);
}

void EventSystem::RemoveScene(Scene* scene) { std::erase(m_scenes, scene); }

// ---------------------------------------------------------------- hit testing

namespace {
struct Hit {
    RaycastResult result;
    int scene;
    int order;
    int index;
};

// Whether a component on a node reached from the scene's root through active nodes takes part.
bool Live(const Component& c) { return c.Enabled() && !c.IsDestroyQueued(); }

using Role = Component::Role;

// Whether the walk goes into a node at all, whatever the pointer's place: it is active, not going,
// not scaled to nothing, and has no canvas or group of its own that lets pointers through.
bool Enters(const Node& node)
{
    if (!node.ActiveSelf() || node.IsDestroyQueued()) return false;
    const RectTransform& r = node.Rect();
    if (r.scale.x == 0 || r.scale.y == 0) return false;
    for (auto& c : node.Components()) {
        if (!Live(*c)) continue;
        if (c->GetRole() == Role::Canvas && !static_cast<const Canvas*>(c.get())->RaycastEnabled()) return false;
        if (c->GetRole() == Role::CanvasGroup && !static_cast<const CanvasGroup*>(c.get())->BlocksRaycasts() &&
            !CanvasGroup::IsBlockingRaycasts(node))
            return false;
    }
    return true;
}

// A world rectangle around what can be hit is widened by this much, so that rounding in the
// graphics' own test can never hit a point just outside it.
constexpr float kHitMargin = 1;

// What the walk would count and could hit below and at `node`, kept in the node until something
// there changes. A board of loose pieces is thousands of nodes, of which the pointer is over a few.
const Node::SubtreeSummary& HitSummary(const Node& node)
{
    Node::SubtreeSummary& s = node.Summary();
    if (s.hitKept) return s;
    s.hitClips = false;
    s.hitTargets = 0;
    // Starts as an inside-out box. A subtree with no targets keeps it, so no point lies inside and
    // CollectHits passes it over unless it holds a mask.
    glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    if (Enters(node)) {
        bool targets = false;
        for (auto& c : node.Components()) {
            if (!Live(*c)) continue;
            Role role = c->GetRole();
            // With a mask, the number of graphics the walk counts depends on the point, since a
            // clipped node's children are left out. A fixed hitTargets would be wrong there, so
            // hitClips forces a real walk.
            if (role == Role::RectMask || role == Role::Mask) s.hitClips = true;
            if (role == Role::Graphic && static_cast<const Graphic*>(c.get())->RaycastTarget()) {
                ++s.hitTargets;
                targets = true;
            }
        }
        if (targets) {
            // A graphic is hit on its node's rectangle, so the rectangle's world bounds hold them all.
            Rect r = node.WorldRect();
            lo = glm::min(lo, r.Min());
            hi = glm::max(hi, r.Max());
        }
        for (auto& child : node.Children()) {
            const Node::SubtreeSummary& below = HitSummary(*child);
            s.hitClips = s.hitClips || below.hitClips;
            s.hitTargets += below.hitTargets;
            lo = glm::min(lo, below.hitMin);
            hi = glm::max(hi, below.hitMax);
        }
    }
    // The margin adds up towards the root: a graphic spanning x from 100 to 200 gives 99 to 201 at
    // its own node and 98 to 202 at its parent. The box only grows, so no hit is lost.
    s.hitMin = lo - kHitMargin;
    s.hitMax = hi + kHitMargin;
    // A place that is not a number cannot be passed over safely.
    if (s.hitTargets > 0 && !(std::isfinite(s.hitMin.x) && std::isfinite(s.hitMin.y) && std::isfinite(s.hitMax.x) &&
                              std::isfinite(s.hitMax.y)))
        s.hitClips = true;
    s.hitKept = true;
    return s;
}

// Walks parent first and adds the graphics under p to out. The index rises for each raycast target
// met, hit or not, so children rank above their parent and later siblings above earlier ones.
void CollectHits(Node& node, glm::vec2 p, int scene, int& index, std::vector<Hit>& out)
{
    // A subtree that cannot be hit here is passed over, counted as the walk would have counted it.
    const Node::SubtreeSummary& summary = HitSummary(node);
    if (!summary.hitClips &&
        !(p.x >= summary.hitMin.x && p.x <= summary.hitMax.x && p.y >= summary.hitMin.y && p.y <= summary.hitMax.y)) {
        // Keeps later indices the same as in a full walk: with index at 4 and 10 targets passed
        // over, the next graphic gets 15.
        index += summary.hitTargets;
        return;
    }
    if (!node.ActiveSelf() || node.IsDestroyQueued()) return;
    const RectTransform& r = node.Rect();
    if (r.scale.x == 0 || r.scale.y == 0) return;
    bool clipped = false, graphics = false;
    // Clipping is settled before a graphic is tested, so a mask also clips a graphic listed ahead
    // of it on the same node.
    for (auto& c : node.Components()) {
        if (!Live(*c)) continue;
        switch (c->GetRole()) {
        case Role::Canvas:
            if (!static_cast<const Canvas*>(c.get())->RaycastEnabled()) return;
            break;
        case Role::CanvasGroup:
            if (!static_cast<const CanvasGroup*>(c.get())->BlocksRaycasts() && !CanvasGroup::IsBlockingRaycasts(node))
                return;
            break;
        case Role::RectMask:
            if (!static_cast<const RectMask*>(c.get())->Contains(p)) clipped = true;
            break;
        case Role::Mask:
            if (!static_cast<const Mask*>(c.get())->Contains(p)) clipped = true;
            break;
        case Role::Graphic: graphics = true; break;
        default: break;
        }
    }
    if (graphics) {
        for (auto& c : node.Components()) {
            if (c->GetRole() != Role::Graphic || !Live(*c)) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->RaycastTarget()) continue;
            ++index;
            if (clipped || !g->HitTest(p)) continue;
            Hit hit;
            hit.result.node = &node;
            hit.result.graphic = g;
            hit.result.worldPosition = p;
            hit.result.sortOrder = Canvas::EffectiveOrder(node);
            hit.result.depth = index;
            hit.scene = scene;
            hit.order = hit.result.sortOrder;
            hit.index = index;
            out.push_back(hit);
        }
    }
    // Outside the mask the children cannot be hit, wherever their own rectangles lie.
    if (clipped) return;
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectHits(*node.Child(i), p, scene, index, out);
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 position) const
{
    std::vector<Hit> hits;
    for (size_t s = 0; s < m_scenes.size(); ++s) {
        // Indices restart in each scene, which is enough because the sort compares scenes first.
        int index = 0;
        CollectHits(m_scenes[s]->Root(), position, static_cast<int>(s), index, hits);
    }
    // Front to back: later scene, then higher canvas order, then later place in the walk. Within
    // one scene, order 1 at index 2 comes before order 0 at index 9.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.scene != b.scene) return a.scene > b.scene;
        if (a.order != b.order) return a.order > b.order;
        return a.index > b.index;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.result);
    return out;
}

RaycastResult EventSystem::Raycast(glm::vec2 position) const
{
    auto all = RaycastAll(position);
    return all.empty() ? RaycastResult{} : all.front();
}

// ---------------------------------------------------------------- raw input

void EventSystem::MouseDown(glm::vec2 position) { m_queue.push_back({Raw::Kind::MouseDown, position}); }
void EventSystem::MouseUp(glm::vec2 position) { m_queue.push_back({Raw::Kind::MouseUp, position}); }
void EventSystem::MouseMove(glm::vec2 position) { m_queue.push_back({Raw::Kind::MouseMove, position}); }

void EventSystem::Wheel(glm::vec2 position, float notches)
{
    Raw raw{Raw::Kind::Wheel, position};
    raw.notches = notches;
    m_queue.push_back(raw);
}

void EventSystem::FingerDown(int64_t finger, glm::vec2 position)
{
    Raw raw{Raw::Kind::FingerDown, position};
    raw.finger = finger;
    m_queue.push_back(raw);
}

void EventSystem::FingerMove(int64_t finger, glm::vec2 position)
{
    Raw raw{Raw::Kind::FingerMove, position};
    raw.finger = finger;
    m_queue.push_back(raw);
}

void EventSystem::FingerUp(int64_t finger, glm::vec2 position)
{
    Raw raw{Raw::Kind::FingerUp, position};
    raw.finger = finger;
    m_queue.push_back(raw);
}

void EventSystem::KeyDown(const KeyEvent& key)
{
    Raw raw{Raw::Kind::Key};
    raw.key = key;
    m_queue.push_back(raw);
}

void EventSystem::TextInput(std::string utf8)
{
    Raw raw{Raw::Kind::Text};
    raw.text = std::move(utf8);
    m_queue.push_back(std::move(raw));
}

void EventSystem::TextEditing(std::string composition, int cursor)
{
    Raw raw{Raw::Kind::Editing};
    raw.text = std::move(composition);
    raw.cursor = cursor;
    m_queue.push_back(std::move(raw));
}

// Queued like other input, so events that arrived before it are still handled first.
void EventSystem::CancelAll() { m_queue.push_back({Raw::Kind::Cancel}); }

// ---------------------------------------------------------------- the frame

void EventSystem::Process(float now)
{
    // Touches that ended last frame are gone; the rest hold still until they move.
    std::erase_if(m_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Reset before new events are read, so a touch that gets no movement this frame reads as
    // Stationary with zero delta.
    for (auto& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = {0, 0};
    }
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (!it->second->down)
            it = m_pointers.erase(it);
        else
            ++it;
    }
    // These describe a single Process call, so they are cleared before the queue is read and hold
    // until the next call.
    m_wentDown = m_wentUp = m_backPressed = false;
    m_scrollDelta = 0;

    while (!m_queue.empty()) {
        // Taken off the queue before it is applied, so a handler can queue more input without
        // disturbing it. Such input is handled in this same loop.
        Raw raw = std::move(m_queue.front());
        m_queue.pop_front();
        Apply(raw, now);
    }
    // Raised once after the other input, however many Back presses came in.
    if (m_backPressed) m_backSignal();
}

int EventSystem::FreeTouchId() const
{
    // A touch released this frame gives its id up at once: two taps in one frame are both touch 0.
    for (int id = 0;; ++id) {
        auto it = m_pointers.find(id);
        // With 0 and 2 held, the next touch gets 1. The search ends because an id that is not in
        // the map is free too.
        if (it == m_pointers.end() || !it->second->down) return id;
    }
}

Touch* EventSystem::FindTouch(int id)
{
    // One id can be listed twice in a frame, as an ended tap and as a new touch, so ended entries
    // are passed over to find the live one.
    for (auto& t : m_touches)
        if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void EventSystem::Apply(const Raw& raw, float now)
{
    auto begin = [&](int id, glm::vec2 pos) {
        auto& slot = m_pointers[id];
        slot = std::make_unique<PointerState>();
        slot->data.pointerId = id;
        slot->data.position = pos;
        m_touches.push_back({id, pos, {0, 0}, TouchPhase::Began});
        m_wentDown = true;
        Press(*slot, now);
    };
    auto move = [&](int id, glm::vec2 pos) {
        auto it = m_pointers.find(id);
        if (it == m_pointers.end() || !it->second->down) return;
        auto& p = *it->second;
        glm::vec2 d = pos - p.data.position;
        // No movement sends no hover or drag event. A release at the last known position relies on
        // this.
        if (d == glm::vec2(0)) return;
        p.data.delta = d;
        p.data.position = pos;
        if (Touch* t = FindTouch(id)) {
            // Adds up over the frame, while the pointer's own delta holds just the last step:
            // moves of 3 and 4 leave 7 here and 4 there.
            t->delta += d;
            t->position = pos;
            // A touch that moves in the frame it landed keeps Began, so its start is not hidden.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        Move(p);
    };
    auto end = [&](int id, glm::vec2 pos, bool cancelled) {
        auto it = m_pointers.find(id);
        if (it == m_pointers.end() || !it->second->down) return;
        // Moves to the release position first, so the last step can still start or continue a drag
        // before click and drop are decided.
        move(id, pos);
        if (Touch* t = FindTouch(id)) t->phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
        m_wentUp = true;
        Release(*it->second, cancelled);
    };

    switch (raw.kind) {
    case Raw::Kind::MouseDown:
        m_mousePosition = raw.position;
        if (m_mouseDown) break;
        m_mouseDown = true;
        // The mouse shares its ids with the fingers, so it is touch 0 only when no finger holds
        // that id.
        m_mouseId = FreeTouchId();
        begin(m_mouseId, raw.position);
        break;
    case Raw::Kind::MouseMove:
        m_mousePosition = raw.position;
        if (m_mouseDown) move(m_mouseId, raw.position);  // hovering is no touch
        break;
    case Raw::Kind::MouseUp:
        m_mousePosition = raw.position;
        if (!m_mouseDown) break;
        m_mouseDown = false;
        end(m_mouseId, raw.position, false);
        break;
    case Raw::Kind::FingerDown: {
        // With multi-touch off a finger that lands while another touch is held is not seen at all.
        if (m_fingers.count(raw.finger) || (!m_multiTouch && IsPressed())) break;
        int id = FreeTouchId();
        // A finger turned away above gets no entry here, so its later moves and its up are ignored
        // as well.
        m_fingers[raw.finger] = id;
        begin(id, raw.position);
        break;
    }
    case Raw::Kind::FingerMove:
        if (auto it = m_fingers.find(raw.finger); it != m_fingers.end()) move(it->second, raw.position);
        break;
    case Raw::Kind::FingerUp:
        if (auto it = m_fingers.find(raw.finger); it != m_fingers.end()) {
            int id = it->second;
            m_fingers.erase(it);
            end(id, raw.position, false);
        }
        break;
    case Raw::Kind::Cancel: {
        // Ids are collected first because end runs handlers, which should not happen while the map
        // is being iterated. Each touch ends where it is, so no extra move is sent.
        std::vector<int> ids;
        for (auto& [id, p] : m_pointers)
            if (p->down) ids.push_back(id);
        for (int id : ids) end(id, m_pointers[id]->data.position, true);
        m_fingers.clear();
        m_mouseDown = false;
        break;
    }
    case Raw::Kind::Wheel: {
        m_mousePosition = raw.position;
        float amount = raw.notches * kWheelNotch;
        m_scrollDelta += amount;
        if (!m_enabled) break;
        PointerEventData data;
        // The wheel belongs to no touch, and FreeTouchId never gives out -1.
        data.pointerId = -1;
        data.position = raw.position;
        data.scrollDelta = {0, amount};
        data.currentRaycast = Raycast(raw.position);
        Bubble<IScrollHandler>(data.currentRaycast.node.Get(), "OnScroll",
                               [&](IScrollHandler& h) { h.OnScroll(data); });
        break;
    }
    case Raw::Kind::Key:
        // Back is kept for m_backSignal and does not reach the selected node.
        if (raw.key.key == Key::Back) {
            m_backPressed = true;
            break;
        }
        // Goes to the selected node itself, without bubbling. With nothing selected the key is
        // dropped.
        Deliver<ITextInputHandler>(m_selected.Get(), "OnKey", [&](ITextInputHandler& h) { h.OnKey(raw.key); });
        break;
    case Raw::Kind::Text:
        Deliver<ITextInputHandler>(m_selected.Get(), "OnTextInput",
                                   [&](ITextInputHandler& h) { h.OnTextInput(raw.text); });
        break;
    case Raw::Kind::Editing:
        Deliver<ITextInputHandler>(m_selected.Get(), "OnTextEditing",
                                   [&](ITextInputHandler& h) { h.OnTextEditing(raw.text, raw.cursor); });
        break;
    }
}

void EventSystem::Press(PointerState& p, float now)
{
    PointerEventData& e = p.data;
    p.down = true;
    e.delta = {0, 0};
    e.pressPosition = e.position;
    e.pressTime = now;
    e.eligibleForClick = true;
    // Set before OnInitializePotentialDrag is sent, so that handler can clear it and have the drag
    // begin with the first movement.
    e.useDragThreshold = true;
    e.dragging = false;
    e.Reset();
    // While disabled the touch still counts as down, but it gets no press, hover or drag target.
    if (!m_enabled) return;
    e.currentRaycast = Raycast(e.position);
    e.pressRaycast = e.currentRaycast;
    Node* hit = e.currentRaycast.node.Get();

    UpdateEnter(p, hit);

    Node* pressed =
        Bubble<IPointerDownHandler>(hit, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // A node that only handles clicks also becomes the pressed one, since Release clicks only a
    // node that was pressed.
    if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
    if (pressed && pressed == e.lastPress.Get() && now - e.clickTime < kDoubleClickSeconds)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = hit;

    // Keyboard focus follows the press.
    Node* selectable = FindHandler<ISelectHandler>(hit);
    // A press where no select handler is found passes null, which clears the selection.
    if (selectable != m_selected.Get()) SetSelected(selectable);

    // The drag target is chosen at the press, so the pointer may leave the node before the drag
    // begins.
    e.pointerDrag = FindHandler<IDragHandler>(hit);
    if (Node* drag = e.pointerDrag.Get())
        Deliver<IInitializePotentialDragHandler>(
            drag, "OnInitializePotentialDrag",
            [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Move(PointerState& p)
{
    PointerEventData& e = p.data;
    if (!m_enabled) return;
    e.currentRaycast = Raycast(e.position);
    UpdateEnter(p, e.currentRaycast.node.Get());

    if (!e.pointerDrag) return;
    if (!e.dragging) {
        // Measured straight from the press position, not along the path: with a threshold of 10,
        // going 6 out and 6 back counts as 0. A distance equal to the threshold starts the drag.
        if (e.useDragThreshold && glm::length(e.position - e.pressPosition) < m_dragThreshold) return;
        BeginDrag(p);
    }
    // A handler may hand the drag to another node (the list gives it to the item it lifts).
    for (int i = 0; i < kMaxDragHandOvers && e.dragging; ++i) {
        Node* target = e.pointerDrag.Get();
        if (!target) break;
        Deliver<IDragHandler>(target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
        if (e.pointerDrag.Get() == target) break;
        HandOver(p, target);
    }
}

void EventSystem::BeginDrag(PointerState& p)
{
    PointerEventData& e = p.data;
    e.dragging = true;
    // A drag cancels the click.
    e.eligibleForClick = false;
    // The pressed node gets its up now and is forgotten, so Release does not send a second one. A
    // node that is both pressed and dragged keeps its press and gets the up at release.
    if (Node* press = e.pointerPress.Get(); press && press != e.pointerDrag.Get()) {
        Deliver<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.pointerPress.Reset();
        e.rawPointerPress.Reset();
    }
    // Repeats until a begin handler leaves pointerDrag unchanged, so each turn tells the newly
    // named node that the drag began.
    for (int i = 0; i < kMaxDragHandOvers; ++i) {
        Node* target = e.pointerDrag.Get();
        if (!target) return;
        Deliver<IBeginDragHandler>(target, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        if (e.pointerDrag.Get() == target) return;
        // Handed over from inside begin-drag: the first one is told the drag left it.
        Deliver<IEndDragHandler>(target, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
}

// pointerDrag must already name the new node, which is why the old one is passed in. If it is
// null, the old node is told of the end and no one of a begin.
void EventSystem::HandOver(PointerState& p, Node* previous)
{
    PointerEventData& e = p.data;
    Deliver<IEndDragHandler>(previous, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    if (Node* next = e.pointerDrag.Get())
        Deliver<IBeginDragHandler>(next, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
}

void EventSystem::ReplaceDrag(int touchId, Node* node)
{
    auto it = m_pointers.find(touchId);
    if (it == m_pointers.end() || !it->second->down) return;
    PointerEventData& e = it->second->data;
    Node* previous = e.pointerDrag.Get();
    if (previous == node) return;
    e.pointerDrag = node;
    // Before the drag has begun there is no one to tell: BeginDrag will notify the new node once
    // the drag starts.
    if (!e.dragging) return;
    if (previous)
        HandOver(*it->second, previous);
    else if (node)
        Deliver<IBeginDragHandler>(node, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
}

void EventSystem::Release(PointerState& p, bool cancelled)
{
    PointerEventData& e = p.data;
    // Cleared before handlers run, so IsPressed no longer counts this touch and ReplaceDrag
    // ignores it.
    p.down = false;
    if (m_enabled) {
        e.currentRaycast = Raycast(e.position);
        Node* hit = e.currentRaycast.node.Get();
        Node* press = e.pointerPress.Get();
        Deliver<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        Node* clickTarget = FindHandler<IPointerClickHandler>(hit);
        // The pressed node must also be the nearest click handler under the release point. If a
        // child without a click handler took the pointer down, its parent gets no click.
        if (!cancelled && press && press == clickTarget && e.eligibleForClick)
            Deliver<IPointerClickHandler>(press, "OnPointerClick",
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        // The drop comes before OnEndDrag, so the receiver acts while the drag is still under way.
        // A cancelled drag skips the drop but still gets its end.
        if (e.dragging && !cancelled) Bubble<IDropHandler>(hit, "OnDrop", [&](IDropHandler& h) { h.OnDrop(e); });
        if (e.dragging)
            Deliver<IEndDragHandler>(e.pointerDrag.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        // Touch semantics: lifting the finger leaves whatever it was over.
        UpdateEnter(p, nullptr);
    }
    e.dragging = false;
    e.eligibleForClick = false;
    e.lastPress = e.pointerPress.Get() ? e.pointerPress : e.lastPress;
    e.pointerPress.Reset();
    e.rawPointerPress.Reset();
    e.pointerDrag.Reset();
}

void EventSystem::UpdateEnter(PointerState& p, Node* target)
{
    PointerEventData& e = p.data;
    Node* old = e.pointerEnter.Get();
    // An empty pointerEnter can mean the entered node was destroyed. If hovered still has entries,
    // the method goes on so that the surviving ones get their exit.
    if (old == target && (old || e.hovered.empty())) return;
    // Exit goes to what was entered below the common ancestor, enter to what is new, innermost first.
    Node* common = nullptr;
    // Moving from button A to button B in one panel finds the panel: A exits, B enters, and
    // hovered changes from A, panel, root to B, panel, root.
    if (old && target)
        for (Node* n = target; n; n = n->Parent())
            if (IsAtOrBelow(old, n)) {
                common = n;
                break;
            }
    std::vector<Ref<Node>> keep;
    for (auto& ref : e.hovered) {
        Node* n = ref.Get();
        if (!n) continue;
        // The common node and its ancestors are still under the pointer, so they get neither exit
        // nor enter.
        if (common && IsAtOrBelow(common, n)) {
            keep.push_back(ref);
            continue;
        }
        Deliver<IPointerExitHandler>(n, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    e.pointerEnter = target;
    std::vector<Ref<Node>> entered;
    for (Node* n = target; n && n != common; n = n->Parent()) {
        entered.emplace_back(n);
        Deliver<IPointerEnterHandler>(n, "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
    // New nodes go ahead of the kept ones, so the list stays ordered from the innermost node
    // outward, which is the order exits are sent in.
    entered.insert(entered.end(), keep.begin(), keep.end());
    e.hovered = std::move(entered);
}

bool EventSystem::IsPressed() const
{
    for (auto& [id, p] : m_pointers)
        if (p->down) return true;
    return false;
}

const PointerEventData* EventSystem::Pointer(int touchId) const
{
    auto it = m_pointers.find(touchId);
    // The data belongs to the system and goes away when Process drops a released pointer or a new
    // press takes the id, so callers should not store it.
    return it == m_pointers.end() ? nullptr : &it->second->data;
}

void EventSystem::SetSelected(Node* node)
{
    Node* old = m_selected.Get();
    if (old == node) return;
    // Changed before OnDeselect runs, so that handler may select yet another node. The check below
    // then skips OnSelect for this one, as it is no longer selected.
    m_selected = node;
    Deliver<IDeselectHandler>(old, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    if (m_selected.Get() == node) Deliver<ISelectHandler>(node, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace tess
