/*
 * Keeps a number inside a range and shows it by moving the anchors of a fill and a handle. Presses
 * and drags become a fraction along the track, which passes through SetNormalizedValue to
 * SetValue, where snapping, redrawing and the signal happen. Attributes and copying write the
 * fields directly and raise nothing; OnCreate then finds the named nodes and draws the first
 * state.
 */
#include "engine/ui/widgets/Slider.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <cmath>

namespace tess {

void Slider::SetRange(float min, float max)
{
    m_min = min;
    // A maximum below the minimum is raised to it, so SetRange(5, 2) gives 5 to 5.
    m_max = std::max(min, max);
    SetValue(m_value);
}

float Slider::Snap(float v) const
{
    v = std::clamp(v, m_min, m_max);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value, bool notify)
{
    // NaN would pass through the clamp and, being unequal even to itself, raise the signal on each
    // call.
    if (std::isnan(value)) return;
    value = Snap(value);
    // Compared after snapping: with wholeNumbers and a value of 3, a drag to 3.2 rounds to 3 and
    // raises nothing.
    if (value == m_value) return;
    m_value = value;
    UpdateVisuals();
    if (notify) onValueChanged(m_value);
}

float Slider::NormalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.f; }

void Slider::SetNormalizedValue(float t, bool notify)
{
    SetValue(m_min + std::clamp(t, 0.f, 1.f) * (m_max - m_min), notify);
}

void Slider::SetFill(Node* fill)
{
    m_fill = fill;
    UpdateVisuals();
}

void Slider::OnCreate()
{
    if (!m_fillName.empty()) m_fill = GetNode().FindDeep(m_fillName);
    if (!m_handleName.empty()) m_handle = GetNode().FindDeep(m_handleName);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    int a = AxisIndex();
    float t = NormalizedValue();
    if (Node* fill = m_fill.Get()) {
        glm::vec2 lo = fill->Rect().anchorMin, hi = fill->Rect().anchorMax;
        // Right to left at t = 0.25, the fill spans 0.75 to 1 and the handle stands at 0.75.
        lo[a] = Reversed() ? 1 - t : 0;
        hi[a] = Reversed() ? 1 : t;
        if (lo != fill->Rect().anchorMin || hi != fill->Rect().anchorMax) {
            fill->EditRect().anchorMin = lo;
            fill->EditRect().anchorMax = hi;
        }
    }
    if (Node* handle = m_handle.Get()) {
        glm::vec2 lo = handle->Rect().anchorMin, hi = handle->Rect().anchorMax;
        lo[a] = hi[a] = Reversed() ? 1 - t : t;
        if (lo != handle->Rect().anchorMin || hi != handle->Rect().anchorMax) {
            handle->EditRect().anchorMin = lo;
            handle->EditRect().anchorMax = hi;
        }
    }
}

void Slider::SetFromPointer(glm::vec2 world)
{
    // The track is the handle's parent when there is a handle, else the slider itself.
    Node* track = m_handle && m_handle->Parent() ? m_handle->Parent() : &GetNode();
    Rect r = track->LocalRect();
    glm::vec2 local = track->WorldToLocal(world);
    int a = AxisIndex();
    float length = r.Size()[a];
    if (length <= 0) return;
    // On a track from -100 to 100, a local -50 gives 0.25, or 0.75 when reversed; positions past
    // the ends are clamped in SetNormalizedValue.
    float t = (local[a] - r.Min()[a]) / length;
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    // Comes before the test below, so a slider that is not interactable still uses the press.
    e.Use();
    if (!interactable || !CanvasGroup::IsInteractable(GetNode())) return;
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e)
{
    if (!interactable || !CanvasGroup::IsInteractable(GetNode())) return;
    SetFromPointer(e.position);
}

bool Slider::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "min")
        m_min = attr::Float(name, value);
    else if (name == "max")
        m_max = attr::Float(name, value);
    else if (name == "value")
        m_value = attr::Float(name, value);
    else if (name == "wholeNumbers")
        wholeNumbers = attr::Bool(name, value);
    else if (name == "interactable")
        interactable = attr::Bool(name, value);
    else if (name == "direction")
        direction = attr::Enum<Direction>(name, value, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    else if (name == "fill")
        m_fillName = value;
    else if (name == "handle")
        m_handleName = value;
    else
        return false;
    // Applied after each attribute, against the range so far: with the default maximum of 1, a
    // value of 5 survives only if max was set first.
    m_max = std::max(m_min, m_max);
    m_value = Snap(m_value);
    return true;
}

void Slider::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const Slider*>(&other);
    if (!o) return;
    direction = o->direction;
    wholeNumbers = o->wholeNumbers;
    interactable = o->interactable;
    m_min = o->m_min;
    m_max = o->m_max;
    m_value = o->m_value;
    m_fillName = o->m_fillName;
    m_handleName = o->m_handleName;
}

}  // namespace tess
