/*
 * Turns drags, wheel turns and calls into a target slot, and moves the scroll view's content until
 * that slot is centred. Positions are counted in slots, one step apart; when endless, slot numbers
 * run on past the panel count and below zero, and `Wrap` turns them back into panel indices.
 * `SnapToSlot` starts a move, `OnLateUpdate` eases it along or waits for a coast to slow down, and
 * `Arrive` finishes it and raises the signals. The view's content position is the one record of
 * where the carousel stands, so a drag can take over from a snap at any point.
 */
#include "engine/ui/scroll/Carousel.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {
constexpr float kDefaultStep = 100;
constexpr float kWheelNotch = 0.1f;  // the wheel's delta of one notch
// Unlike `%`, the result is never negative: Mod(-1, 5) is 4. It is 0 when there is nothing to
// count.
int Mod(int a, int n) { return n > 0 ? ((a % n) + n) % n : 0; }
}  // namespace

void Carousel::OnCreate()
{
    m_view = GetNode().GetComponent<ScrollView>();
    if (!m_view) m_view = GetNode().AddComponent<ScrollView>();
    // The carousel keeps its own ends: the view moves freely and the snap brings it back.
    m_view->movement = ScrollView::Movement::Unrestricted;
    m_view->horizontal = axis == Axis::Horizontal;
    m_view->vertical = axis == Axis::Vertical;
    // Without coasting the view must not glide on after a release, as the snap alone moves the
    // content then.
    m_view->inertia = coastBeforeSnap;
    if (!m_view->Content() && m_view->ActiveAndEnabled()) {
        // The view finds its content at its own creation; it may come after this one.
        if (Node* c = GetNode().FindDeep("Content")) m_view->SetContent(c);
    }
    Rebuild();
}

// With 5 panels, slot -1 is panel 4 when endless and panel 0 otherwise. The early return also
// keeps `clamp` from getting an upper bound below its lower one.
int Carousel::Wrap(int slot) const
{
    int n = PanelCount();
    if (n == 0) return 0;
    return endless ? Mod(slot, n) : std::clamp(slot, 0, n - 1);
}

// The result is above zero in every case, which the divisions by it rely on. Panels without a size
// yet are passed over.
float Carousel::Step() const
{
    if (panelSize > 0) return panelSize;
    for (auto& p : m_panels)
        if (Node* n = p.Get()) {
            float s = n->Size()[static_cast<int>(axis)];
            if (s > 0) return s;
        }
    return kDefaultStep;
}

// Moving to a higher slot shifts a row's content left and a column's content up, hence the
// opposite signs. With a step of 300, a row at x = -600 stands at slot 2.
float Carousel::SlotPosition() const
{
    if (!m_view) return 0;
    glm::vec2 p = m_view->ContentPosition();
    return axis == Axis::Horizontal ? -p.x / Step() : p.y / Step();
}

void Carousel::SetSlotPosition(float slot)
{
    if (!m_view) return;
    glm::vec2 p = m_view->ContentPosition();
    if (axis == Axis::Horizontal)
        p.x = -slot * Step();
    else
        p.y = slot * Step();
    m_view->SetContentPosition(p);
}

float Carousel::OnWholePixels(float slot) const
{
    float perSlot = Step() * Text::RenderScale() *
                    std::abs(axis == Axis::Horizontal ? GetNode().WorldScale().x : GetNode().WorldScale().y);
    // Written as a negation so that NaN is caught along with zero; the slot then stays as it is.
    if (!(perSlot > 0) || !std::isfinite(perSlot)) return slot;
    return std::round(slot * perSlot) / perSlot;
}

// Negative for panels before the centre: a panel at slot 2 is at -0.5 when the carousel stands at
// 2.5. It uses the slots given by the last `PlacePanels`, which when endless may lie far from the
// panel's index.
float Carousel::DistanceFromCentre(int panel) const
{
    if (panel < 0 || panel >= PanelCount()) return 0;
    return static_cast<float>(m_panelSlots[panel]) - SlotPosition();
}

// The panel list has to be filled before the content is sized, since `Step` may measure a panel.
void Carousel::Rebuild()
{
    m_panels.clear();
    Node* content = m_view ? m_view->Content() : nullptr;
    if (!content) return;
    for (auto& child : content->Children())
        if (child->ActiveSelf() && !child->IsDestroyQueued()) m_panels.emplace_back(child.get());
    m_panelSlots.assign(m_panels.size(), 0);
    for (size_t i = 0; i < m_panels.size(); ++i) m_panelSlots[i] = static_cast<int>(i);

    // The content is one step long, centred in the view; panels stand a step apart from its centre.
    const RectTransform& r = content->Rect();
    // Changes are made on a copy and compared with the live rect below, so a rebuild that changes
    // nothing does not edit it.
    RectTransform want = r;
    want.pivot = {0.5f, 0.5f};
    if (axis == Axis::Horizontal) {
        want.anchorMin = {0.5f, 0};
        want.anchorMax = {0.5f, 1};
        // Across the axis the anchors span the whole view, so a size delta of 0 fills it.
        want.sizeDelta = {Step(), 0};
        want.anchoredPosition.y = 0;
    } else {
        want.anchorMin = {0, 0.5f};
        want.anchorMax = {1, 0.5f};
        want.sizeDelta = {0, Step()};
        want.anchoredPosition.x = 0;
    }
    if (want.anchorMin != r.anchorMin || want.anchorMax != r.anchorMax || want.pivot != r.pivot ||
        want.sizeDelta != r.sizeDelta || want.anchoredPosition != r.anchoredPosition)
        content->EditRect() = want;
    // Removing panels may leave the target beyond the last one. Endless needs no clamp, as `Wrap`
    // accepts any slot.
    if (!endless && PanelCount() > 0) m_targetSlot = std::clamp(m_targetSlot, 0, PanelCount() - 1);
    // A running snap keeps its own position, which a write here would make jump.
    if (!m_snapping) SetSlotPosition(static_cast<float>(m_targetSlot));
    PlacePanels();
}

void Carousel::PlacePanels()
{
    int n = PanelCount();
    if (n == 0) return;
    float step = Step();
    // Endless: each panel takes the slot of its own index that lies in the window around the centre.
    int base = NearestSlot() - n / 2;
    for (int i = 0; i < n; ++i) {
        Node* panel = m_panels[i].Get();
        if (!panel) continue;
        // With 5 panels and slot 7 nearest, `base` is 5 and the window is slots 5 to 9: panel 0
        // goes to 5, panel 2 to 7 in the centre, panel 4 to 9.
        int slot = endless ? base + Mod(i - base, n) : i;
        m_panelSlots[i] = slot;
        glm::vec2 pos = axis == Axis::Horizontal ? glm::vec2(slot * step, 0) : glm::vec2(0, -slot * step);
        const RectTransform& r = panel->Rect();
        if (r.anchorMin != glm::vec2(0.5f) || r.anchorMax != glm::vec2(0.5f) || r.anchoredPosition != pos) {
            RectTransform& w = panel->EditRect();
            // The size must be read before the anchors change, because a stretched panel's size
            // depends on them. With both anchors at the centre, the size delta is then the full
            // size.
            glm::vec2 size = r.Size(panel->ParentSize());
            w.anchorMin = w.anchorMax = {0.5f, 0.5f};
            w.sizeDelta = size;
            w.anchoredPosition = pos;
        }
    }
}

void Carousel::SnapTo(int index)
{
    int n = PanelCount();
    if (n == 0) return;
    if (!endless) {
        SnapToSlot(index);
        return;
    }
    index = Mod(index, n);
    // The target may be laps away in slot number and still be the same panel, so the panels are
    // compared, not the slots.
    if (Wrap(m_targetSlot) == index && (m_snapping || std::abs(SlotPosition() - m_targetSlot) < 1e-3f)) return;
    // The slot of that panel nearest to where the carousel stands.
    float here = SlotPosition();
    // This picks the slot of that panel in the current lap, which can be the long way round. From
    // slot 4 of 5 panels to panel 0 it gives 0, four slots back; the correction below adds 5, and
    // the move is one slot forward.
    int slot = static_cast<int>(std::lround(here)) + (index - Mod(static_cast<int>(std::lround(here)), n));
    if (slot - here > n / 2.f)
        slot -= n;
    else if (here - slot > n / 2.f)
        slot += n;
    SnapToSlot(slot);
}

void Carousel::SnapToSlot(int slot, bool force)
{
    int n = PanelCount();
    if (n == 0) return;
    if (!endless) slot = std::clamp(slot, 0, n - 1);
    if (!force && slot == m_targetSlot && (m_snapping || std::abs(SlotPosition() - slot) < 1e-3f)) return;
    m_targetSlot = slot;
    // Starting from the present position, a snap that replaces another goes on without a jump.
    m_snapFrom = SlotPosition();
    m_snapElapsed = 0;
    m_coasting = false;
    m_snapping = true;
    // Leftover velocity in the view would otherwise work against the snap.
    if (m_view) m_view->StopMovement();
    if (std::abs(m_snapFrom - slot) < 1e-4f || snapDuration <= 0) Arrive();
}

// The position is set before the panels are placed, since endless placement centres on the nearest
// slot. `m_snapping` is cleared before the signals, so a handler of `onSnapped` can start the next
// snap.
void Carousel::Arrive()
{
    m_snapping = false;
    SetSlotPosition(static_cast<float>(m_targetSlot));
    PlacePanels();
    int c = Wrap(m_targetSlot);
    if (c != m_lastCentred) {
        m_lastCentred = c;
        onCentred(c);
    }
    OnPanelsMoved();
    onSnapped(c);
}

void Carousel::JumpTo(int index)
{
    int n = PanelCount();
    if (n == 0) return;
    m_coasting = false;
    // Endless slot numbers are folded back to 0..n-1 here, however many laps had built up.
    m_targetSlot = endless ? Mod(index, n) : std::clamp(index, 0, n - 1);
    if (m_view) m_view->StopMovement();
    Arrive();
}

void Carousel::OnBeginDrag(PointerEventData& e)
{
    if (!m_view || !m_view->ActiveAndEnabled()) return;
    // While the view follows one pointer, a second one must not reset the drag's start slot.
    if (m_view->Dragging() && m_view->DragPointer() != e.pointerId) return;
    m_snapping = false;
    m_coasting = false;
    m_dragStartSlot = NearestSlot();
}

void Carousel::OnEndDrag(PointerEventData& e)
{
    if (!m_view || PanelCount() == 0) return;
    if (m_view->Dragging() && m_view->DragPointer() != e.pointerId) return;
    glm::vec2 v = m_view->Velocity();
    float speed = axis == Axis::Horizontal ? -v.x : v.y;  // towards higher slots
    int n = PanelCount();
    // Past either end there is no coasting, which would carry the unrestricted view further out;
    // the snap's clamp brings it back.
    bool pastEnd = !endless && (SlotPosition() < 0 || SlotPosition() > n - 1);
    if (coastBeforeSnap && !pastEnd && std::abs(speed) > flickSpeed) {
        m_coasting = true;
        return;
    }
    // A drag from slot 2 released at 2.2 is still nearest to 2, but at a speed of 600 against a
    // `flickSpeed` of 400 it goes on to 3.
    int slot = NearestSlot();
    // A quick flick turns at least one panel, however short it was.
    if (slot == m_dragStartSlot && std::abs(speed) > flickSpeed) slot += speed > 0 ? 1 : -1;
    SnapToSlot(slot, true);
}

// Notches count from the target slot, not the present position, so quick turns add up while a snap
// still runs: two notches up with target 3 lead to slot 1.
void Carousel::OnScroll(PointerEventData& e)
{
    if (!m_view || !m_view->ActiveAndEnabled() || m_view->Dragging() || PanelCount() == 0) return;
    glm::vec2 d = e.scrollDelta;
    // The larger of the two deltas counts, so a plain vertical wheel also turns a row.
    float along = axis == Axis::Horizontal ? (std::abs(d.y) > std::abs(d.x) ? d.y : d.x)
                                           : (std::abs(d.x) > std::abs(d.y) ? d.x : d.y);
    if (along == 0) return;
    // Small steps, as of a touchpad, add up to a notch; a turn the other way starts afresh.
    if ((along > 0) != (m_wheel > 0)) m_wheel = 0;
    m_wheel += along;
    // A delta of 0.25 gives 2 notches and leaves 0.05 for later. The small addition keeps a sum
    // that rounding left just under a notch from being cut down to none.
    int notches = static_cast<int>(m_wheel / kWheelNotch + (m_wheel > 0 ? 1e-3f : -1e-3f));
    m_wheel -= static_cast<float>(notches) * kWheelNotch;
    // The wheel moves the content towards the start, to the panels before. Even less than a
    // notch ends in a snap, since the view has moved the content meanwhile.
    SnapToSlot(m_targetSlot - notches, true);
}

// Comparing with `m_placedAt` also notices moves made by the view itself, such as a drag. Its
// far-off starting value makes the first update due.
double Carousel::NextUpdate() const
{
    if (!m_view.Get()) return Time::kNever;
    bool moving =
        m_snapping || m_coasting || SlotPosition() != m_placedAt || (PanelCount() > 0 && Centred() != m_lastCentred);
    return moving ? Time::kEveryFrame : Time::kNever;
}

void Carousel::OnLateUpdate(float dt)
{
    if (!m_view) return;
    if (m_snapping) {
        m_snapElapsed += dt;
        float t = std::min(1.f, m_snapElapsed / snapDuration);
        // Fast at first and slowing towards the end: halfway through the time, three quarters of
        // the way is done.
        float eased = 1 - (1 - t) * (1 - t);
        SetSlotPosition(OnWholePixels(m_snapFrom + (static_cast<float>(m_targetSlot) - m_snapFrom) * eased));
        if (t >= 1) {
            Arrive();
            return;
        }
    } else if (m_coasting && !m_view->Dragging()) {
        glm::vec2 v = m_view->Velocity();
        float speed = std::abs(axis == Axis::Horizontal ? v.x : v.y);
        int n = PanelCount();
        // A coast may overshoot an end by half a slot before it is stopped: with 5 panels, beyond
        // -0.5 or 4.5.
        bool pastEnd = !endless && (SlotPosition() < -0.5f || SlotPosition() > n - 0.5f);
        if (speed < flickSpeed || pastEnd) {
            m_coasting = false;
            SnapToSlot(NearestSlot(), true);
        }
    }
    // Otherwise the panels keep the slots of their indices and moving the content is enough.
    if (endless) PlacePanels();
    int c = Centred();
    if (PanelCount() > 0 && c != m_lastCentred) {
        m_lastCentred = c;
        onCentred(c);
    }
    OnPanelsMoved();
    m_placedAt = SlotPosition();
}

bool Carousel::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "axis")
        axis = attr::Enum<Axis>(name, value, {"Horizontal", "Vertical"});
    else if (name == "panelSize")
        panelSize = attr::Float(name, value);
    else if (name == "endless")
        endless = attr::Bool(name, value);
    else if (name == "snapDuration")
        snapDuration = attr::Float(name, value);
    else if (name == "flickSpeed")
        flickSpeed = attr::Float(name, value);
    else if (name == "coastBeforeSnap")
        coastBeforeSnap = attr::Bool(name, value);
    else
        return false;
    return true;
}

// Settings alone are copied; the view, the panels, the target slot and the signals' handlers stay
// this carousel's own.
void Carousel::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const Carousel*>(&other);
    if (!o) return;
    axis = o->axis;
    panelSize = o->panelSize;
    endless = o->endless;
    snapDuration = o->snapDuration;
    flickSpeed = o->flickSpeed;
    coastBeforeSnap = o->coastBeforeSnap;
}

}  // namespace tess
