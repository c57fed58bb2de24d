/*
 * Moves a content node within a viewport and holds it to its ends. Drags and the wheel place the
 * content directly through SetContentPosition, which raises onValueChanged, while AfterFrame
 * carries on the motion as a fling, a spring back or a stop at the edge. CalculateOffset is the
 * shared measure of how far the content is out of bounds. AfterFrame also tracks the velocity
 * during a drag, and that velocity drives the fling once OnEndDrag releases the pointer.
 */
#include "engine/ui/scroll/ScrollView.h"

#include "engine/core/Time.h"
#include "engine/render/TextureUploads.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Below this speed (units per second) a fling or a spring stops.
constexpr float kRestSpeed = 1;
// Slack for the bounds tests, so that rounding does not count as being out of bounds.
constexpr float kEpsilon = 0.001f;
// How hard an over-pull resists: the content moves less the further it is past its end.
constexpr float kRubberStiffness = 0.55f;

// Turns an over-pull into the smaller distance actually shown, with the same sign and always short
// of viewSize. In a view of 1000, a pull of 100 shows about 52 and a pull of 1000 about 355.
float RubberDelta(float overStretch, float viewSize)
{
    if (viewSize <= 0) return 0;
    float pulled = 1 - 1 / (std::abs(overStretch) * kRubberStiffness / viewSize + 1);
    return pulled * viewSize * (overStretch < 0 ? -1.f : 1.f);
}

}  // namespace

// Moves `current` towards `target` like a damped spring. The caller keeps `velocity` between
// calls, as it carries the motion from one frame to the next. From 0 to 100 at rest, with
// smoothTime 0.1 and dt 0.05, x is 1 and decay about 0.368, so the result is about 26.3 and the
// velocity about 737.
float SmoothApproach(float current, float target, float& velocity, float smoothTime, float dt)
{
    // A smoothTime of 0 would divide by zero below; the floor makes it a near-instant move
    // instead.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot.
    if ((target - current > 0) == (result > target)) {
        // Passing the target from either side lands on it and ends with a velocity of 0.
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

Node* ScrollView::Viewport() const
{
    if (Node* v = m_viewport.Get()) return v;
    return &GetNode();
}

void ScrollView::OnCreate()
{
    // A node that is already set is kept. Otherwise the configured name is tried, then "Viewport",
    // and failing both Viewport() falls back to this node. The content is sought below the
    // viewport first, then below the whole view.
    if (!m_viewportName.empty() && !m_viewport) m_viewport = GetNode().FindDeep(m_viewportName);
    if (!m_viewport)
        if (Node* v = GetNode().Find("Viewport")) m_viewport = v;
    if (!m_content) {
        std::string name = m_contentName.empty() ? "Content" : m_contentName;
        m_content = Viewport()->FindDeep(name);
        if (!m_content) m_content = GetNode().FindDeep(name);
    }
    // Without this starting value, the first frame would take the content's initial position for
    // movement.
    if (m_content) m_previousPosition = ContentPosition();
}

// Drops the drag too, since a pointer left recorded here would make OnBeginDrag turn away every
// other one.
void ScrollView::OnDisable()
{
    m_dragging = false;
    m_dragPointer = kNoPointer;
    m_velocity = {0, 0};
}

glm::vec2 ScrollView::ToViewport(glm::vec2 world) const { return Viewport()->WorldToLocal(world); }

Rect ScrollView::ViewBounds() const { return Viewport()->LocalRect(); }

Rect ScrollView::ContentBounds() const
{
    Node* content = Content();
    if (!content) return ViewBounds();
    Node* view = Viewport();
    Rect local = content->LocalRect();
    glm::vec2 corners[4] = {local.Min(), {local.XMax(), local.y}, local.Max(), {local.x, local.YMax()}};
    // Starts inside out, so the first corner sets both limits. All four corners are converted
    // because scale or rotation can change which ones are outermost.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (auto c : corners) {
        glm::vec2 p = view->WorldToLocal(content->LocalToWorld(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // A content smaller than the view behaves as if it filled it, grown around its pivot.
    Rect vb = ViewBounds();
    glm::vec2 size = hi - lo;
    // With a view of 500, a content of 300 and pivot 1, the missing 200 all goes to the low side
    // and the high edge stays put.
    glm::vec2 pivot = content->Rect().pivot;
    for (int a = 0; a < 2; ++a) {
        float missing = vb.Size()[a] - size[a];
        if (missing > 0) {
            lo[a] -= missing * pivot[a];
            hi[a] += missing * (1 - pivot[a]);
        }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Gives the correction that would bring the content back to its ends if it were first moved by
// `delta`, or zero where it still covers the view. With a view from 0 to 500, a content from 40 to
// 1040 yields -40 and one from -530 to 470 yields 30. ContentBounds is at least as large as the
// view, so only one end can be short at a time.
glm::vec2 ScrollView::CalculateOffset(glm::vec2 delta) const
{
    glm::vec2 offset{0, 0};
    if (movement == Movement::Unrestricted) return offset;
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    glm::vec2 mask = AxisMask();
    for (int a = 0; a < 2; ++a) {
        if (mask[a] == 0) continue;
        float minOffset = view.Min()[a] - (content.Min()[a] + delta[a]);
        float maxOffset = view.Max()[a] - (content.Max()[a] + delta[a]);
        if (minOffset < -kEpsilon)
            offset[a] = minOffset;
        else if (maxOffset > kEpsilon)
            offset[a] = maxOffset;
    }
    return offset;
}

glm::vec2 ScrollView::ContentPosition() const
{
    Node* content = Content();
    return content ? content->Rect().anchoredPosition : glm::vec2(0);
}

void ScrollView::SetContentPosition(glm::vec2 position)
{
    Node* content = Content();
    if (!content) return;
    glm::vec2 current = ContentPosition();
    glm::vec2 mask = AxisMask();
    // A locked axis keeps its current value, whatever the caller asks for.
    position = position * mask + current * (glm::vec2(1) - mask);
    // A listener that sets the same position again from onValueChanged stops here instead of
    // recursing.
    if (std::abs(position.x - current.x) < 1e-4f && std::abs(position.y - current.y) < 1e-4f) return;
    content->EditRect().anchoredPosition = position;
    onValueChanged(NormalizedPosition());
}

// 0 puts the view at the content's left or bottom edge, 1 at its right or top. A content from -300
// to 700 behind a view from 0 to 500 hides 500 units and gives 0.6.
glm::vec2 ScrollView::NormalizedPosition() const
{
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    glm::vec2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = content.Size()[a] - view.Size()[a];
        // Content that fits stands at its start: the left, or the top.
        if (hidden <= kEpsilon)
            out[a] = a == 1 ? 1.f : 0.f;
        else
            out[a] = (view.Min()[a] - content.Min()[a]) / hidden;
    }
    return out;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position)
{
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    glm::vec2 target = ContentPosition();
    for (int a = 0; a < 2; ++a) {
        float hidden = content.Size()[a] - view.Size()[a];
        // Inverts NormalizedPosition: 0.6 with 500 hidden units asks for a content edge 300 before
        // the view's.
        float wantedMin = view.Min()[a] - position[a] * hidden;
        target[a] += wantedMin - content.Min()[a];
    }
    SetContentPosition(target);
    m_velocity = {0, 0};
}
void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

void ScrollView::OnInitializePotentialDrag(PointerEventData& e)
{
    // Another finger touching down leaves the velocity of the current drag alone.
    if (m_dragging && e.pointerId != m_dragPointer) return;
    // A touch stops a fling under the finger.
    m_velocity = {0, 0};
}

void ScrollView::OnBeginDrag(PointerEventData& e)
{
    if (!ActiveAndEnabled() || !Content()) return;
    if (m_dragging && e.pointerId != m_dragPointer) return;
    m_dragging = true;
    m_dragPointer = e.pointerId;
    m_pointerStart = ToViewport(e.position);
    m_contentStart = ContentPosition();
}

void ScrollView::OnDrag(PointerEventData& e)
{
    if (!IsDragPointer(e) || !ActiveAndEnabled()) return;
    // Worked out from the start of the drag rather than from the last move, so the rubber
    // resistance does not build up from one event to the next.
    glm::vec2 position = m_contentStart + (ToViewport(e.position) - m_pointerStart);
    glm::vec2 offset = CalculateOffset(position - ContentPosition());
    // Brings the content back to its edge; an elastic view then gives part of the pull back. With
    // a view of 1000 pulled 100 too far, it rests about 52 past the edge.
    position += offset;
    if (movement == Movement::Elastic) {
        Rect view = ViewBounds();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.Size()[a]);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& e)
{
    if (!IsDragPointer(e)) return;
    // m_velocity stays as AfterFrame last left it, which is what starts the fling.
    m_dragging = false;
    m_dragPointer = kNoPointer;
}

void ScrollView::OnScroll(PointerEventData& e)
{
    if (!ActiveAndEnabled() || !Content()) return;
    glm::vec2 delta = e.scrollDelta;
    // A single-axis view takes the other axis's wheel too.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Positive y moves the content down (towards the start of a list).
    glm::vec2 position = ContentPosition() + glm::vec2(delta.x, -delta.y) * scrollSensitivity;
    // The wheel stops at the edge even in an elastic view; only drags and flings go beyond it.
    if (movement != Movement::Unrestricted) position += CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
    e.Use();
}

double ScrollView::NextUpdate() const
{
    if (!Content()) return Time::kNever;
    // The comparison with m_previousPosition asks for one more frame after a wheel step or a move
    // from code, in which AfterFrame takes note of the new position.
    bool moving = m_dragging || m_velocity != glm::vec2(0) || CalculateOffset({0, 0}) != glm::vec2(0) ||
                  ContentPosition() != m_previousPosition;
    return moving ? Time::kEveryFrame : Time::kNever;
}

void ScrollView::AfterFrame(float dt)
{
    // A dt of 0 would divide by zero in the drag velocity below.
    if (!Content() || dt <= 0) return;
    glm::vec2 offset = CalculateOffset({0, 0});
    glm::vec2 position = ContentPosition();
    if (!m_dragging && (offset != glm::vec2(0) || m_velocity != glm::vec2(0))) {
        glm::vec2 mask = AxisMask();
        for (int a = 0; a < 2; ++a) {
            if (mask[a] == 0) {
                m_velocity[a] = 0;
                continue;
            }
            // Out of bounds, the spring takes over from the fling and inherits its speed, so a
            // fast fling runs past the edge before it returns.
            if (movement == Movement::Elastic && offset[a] != 0) {
                float speed = m_velocity[a];
                position[a] = SmoothApproach(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < kRestSpeed) speed = 0;
                m_velocity[a] = speed;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: at 0.25, a speed of 1000 is 500 after half a second and 250 after a whole
                // one.
                m_velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(m_velocity[a]) < kRestSpeed) m_velocity[a] = 0;
                position[a] += m_velocity[a] * dt;
            } else {
                m_velocity[a] = 0;
            }
        }
        if (movement == Movement::Clamped) {
            glm::vec2 back = CalculateOffset(position - ContentPosition());
            position += back;
            // Only the axis that hit its end loses its speed; the other keeps moving.
            for (int a = 0; a < 2; ++a)
                if (back[a] != 0) m_velocity[a] = 0;
        }
        SetContentPosition(position);
    }
    if (m_dragging) {
        glm::vec2 dragVelocity = (ContentPosition() - m_previousPosition) / dt;
        // Blends in the newest speed by dt * 10, a fifth at 0.02 s, to smooth out uneven pointer
        // moves. Holding the finger still wears the velocity down, so releasing after a pause
        // hardly flings.
        m_velocity = glm::mix(m_velocity, dragVelocity, std::min(1.f, dt * 10));
    }
    // Pictures arriving meanwhile reach the GPU one a frame, so the motion stays smooth.
    if (m_dragging || ContentPosition() != m_previousPosition) TextureUploads::Main().Moving();
    // Has to come last, as the drag velocity and the movement test above compare against the
    // previous frame's position.
    m_previousPosition = ContentPosition();
}

// The content and viewport names are only stored, so they must be set before OnCreate looks the
// nodes up. The clamp on decelerationRate keeps a fling from gaining speed.
bool ScrollView::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "horizontal")
        horizontal = attr::Bool(name, value);
    else if (name == "vertical")
        vertical = attr::Bool(name, value);
    else if (name == "movement")
        movement = attr::Enum<Movement>(name, value, {"Unrestricted", "Elastic", "Clamped"});
    else if (name == "elasticity")
        elasticity = attr::Float(name, value);
    else if (name == "inertia")
        inertia = attr::Bool(name, value);
    else if (name == "decelerationRate")
        decelerationRate = std::clamp(attr::Float(name, value), 0.f, 1.f);
    else if (name == "scrollSensitivity")
        scrollSensitivity = attr::Float(name, value);
    else if (name == "content")
        m_contentName = value;
    else if (name == "viewport")
        m_viewportName = value;
    else
        return false;
    return true;
}

// Copies the names rather than the nodes found, so the copy looks up its own in OnCreate. Drag and
// velocity are not carried over.
void ScrollView::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const ScrollView*>(&other);
    if (!o) return;
    horizontal = o->horizontal;
    vertical = o->vertical;
    movement = o->movement;
    elasticity = o->elasticity;
    inertia = o->inertia;
    decelerationRate = o->decelerationRate;
    scrollSensitivity = o->scrollSensitivity;
    m_contentName = o->m_contentName;
    m_viewportName = o->m_viewportName;
}

}  // namespace tess
