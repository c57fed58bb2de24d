/*
 * Drives one value of a node from a start to an end by writing an interpolated result each frame
 * while `m_isPlaying` is set. `Play` checks the needed component, captures the start value if
 * asked and begins at once or after a delay; `OnUpdate` then advances the time and, at the end,
 * finishes, swaps direction or replays. Finishing can destroy the component, which is marked first
 * so that the factories no longer hand it out. The factories build on `GetUIAnimation`, which
 * keeps one live component per type and node in use, and `SwapText` chains two of them through the
 * finish callback.
 */
#include "game/foundation/UIAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// The names are indexed by enum value, so their order must match `Type`, and a new type needs its
// name at the same position.
const char* AnimTypeName(UIAnimation::Type type)
{
    static const char* names[] = {"PositionX", "PositionY", "ScaleX", "ScaleY", "RotationZ",
                                  "Width",     "Height",    "Color",  "Alpha"};
    return names[static_cast<int>(type)];
}
// The animations on the object itself.
std::vector<UIAnimation*> Own(tess::Node& object)
{
    // Callers get a separate list of pointers, so they can destroy animations without walking the
    // node's own component list meanwhile.
    std::vector<UIAnimation*> out;
    for (auto& c : object.Components())
        if (auto* a = dynamic_cast<UIAnimation*>(c.get())) out.push_back(a);
    return out;
}
}  // namespace

// -- playing --

void UIAnimation::OnStart()
{
    if (playOnStart) Play();
}

// Only colour and alpha live on another component; the other types write the node's rectangle.
// `Play` must call this before `SetFromValue`, which dereferences that component without a null
// test.
bool UIAnimation::Check()
{
    const char* missing = nullptr;
    if (type == Type::Color && !GetNode().GetComponent<tess::Graphic>()) missing = "Graphic";
    if (type == Type::Alpha && !GetNode().GetComponent<tess::CanvasGroup>()) missing = "CanvasGroup";
    if (!missing) return true;
    tess::Log::Error("[UIAnimation] Cannot play {} animation on Node {}: There is no {} component.", AnimTypeName(type),
                     GetNode().Name(), missing);
    return false;
}

// Colour is captured in `fromColor` and every other type in `fromValue`, the same split
// `UpdateAnimation` uses when it writes.
void UIAnimation::SetFromValue()
{
    auto& r = GetNode().EditRect();
    switch (type) {
    case Type::PositionX: fromValue = r.anchoredPosition.x; break;
    case Type::PositionY: fromValue = r.anchoredPosition.y; break;
    case Type::ScaleX: fromValue = r.scale.x; break;
    case Type::ScaleY: fromValue = r.scale.y; break;
    case Type::RotationZ: fromValue = r.rotation; break;
    case Type::Width: fromValue = r.sizeDelta.x; break;
    case Type::Height: fromValue = r.sizeDelta.y; break;
    case Type::Color: fromColor = GetNode().GetComponent<tess::Graphic>()->Color(); break;
    case Type::Alpha: fromValue = GetNode().GetComponent<tess::CanvasGroup>()->Alpha(); break;
    }
}

void UIAnimation::Play()
{
    if (!Check()) return;
    // The start value is taken when `Play` is called, not when a delay ends, so a change to the
    // node during the delay is not picked up.
    if (useCurrentFrom) SetFromValue();
    // Applied before the delay, so the node already shows the start value while it waits.
    if (startOnFirstFrame) UpdateAnimation(0);
    if (startDelay > 0) {
        StartAfter(startDelay).Detach();
        return;
    }
    m_isPlaying = true;
    m_elapsedTime = 0;
}

tess::Task<> UIAnimation::StartAfter(float seconds)
{
    co_await tess::Delay(seconds);
    // A running delay still starts the animation after a stop.
    m_isPlaying = true;
    m_elapsedTime = 0;
}

void UIAnimation::OnUpdate(float dt)
{
    if (!m_isPlaying) return;
    m_elapsedTime += dt;
    UpdateAnimation(m_elapsedTime);
    // The update above has already written the end state here: with duration 0.3 and elapsed 0.32,
    // the time is capped and `t` is 1. The extra 0.02 is not carried into a next run, as starting
    // again sets the elapsed time to 0.
    if (m_elapsedTime < duration) return;
    // Cleared before the loop handling, because `Play` sets it again for a run that starts at
    // once. With a start delay it stays clear until the delay ends, so the delay applies to each
    // repeat.
    m_isPlaying = false;
    switch (loopType) {
    case LoopType::None:
        // Marking it destroyed before the callbacks matters: a callback that asks for the same
        // type on this node then gets a new component. `SwapText` depends on this for its fade in.
        if (destroyOnFinish) DestroyAnimation();
        // Walks a copy, so a callback may add to the list without invalidating the loop.
        for (auto& f : std::vector(OnAnimationFinished)) f(GetNode());
        break;
    case LoopType::Reverse:
        // Left on, this would make `Play` overwrite the swapped start value with the current one.
        // A run from 0 to 1 becomes 1 to 0, then 0 to 1 again.
        useCurrentFrom = false;
        std::swap(fromValue, toValue);
        std::swap(fromColor, toColor);
        Play();
        break;
    case LoopType::Repeat: Play(); break;
    }
}

float UIAnimation::GetLerpT(float time) const
{
    // A zero or negative duration gives `t` = 1 at once and avoids the division. Halfway, at `t` =
    // 0.5, ease in yields 0.125 and ease out 0.875.
    float t = duration > 0 ? std::min(time, duration) / duration : 1.f;
    switch (style) {
    case Style::Linear: return t;
    case Style::EaseIn: return t * t * t;
    case Style::EaseOut: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Style::Custom: return animationCurve.Evaluate(t);
    }
    return t;
}

void UIAnimation::UpdateAnimation(float time)
{
    float t = GetLerpT(time);
    float v = fromValue + (toValue - fromValue) * t;  // not clamped: a curve may overshoot
    auto& r = GetNode().EditRect();
    switch (type) {
    case Type::PositionX: r.anchoredPosition.x = v; break;
    case Type::PositionY: r.anchoredPosition.y = v; break;
    case Type::ScaleX: r.scale.x = v; break;
    case Type::ScaleY: r.scale.y = v; break;
    case Type::RotationZ: r.rotation = v; break;
    case Type::Width: r.sizeDelta.x = v; break;
    case Type::Height: r.sizeDelta.y = v; break;
    case Type::Color:
        // The component is looked up again on each write and skipped if it has gone since `Check`.
        // Colour clamps `t`, so a curve that overshoots cannot push it past either end.
        if (auto* g = GetNode().GetComponent<tess::Graphic>())
            g->SetColor(glm::mix(fromColor, toColor, std::clamp(t, 0.f, 1.f)));
        break;
    case Type::Alpha:
        if (auto* g = GetNode().GetComponent<tess::CanvasGroup>()) g->SetAlpha(v);
        break;
    }
}

void UIAnimation::DestroyAnimation()
{
    // Set before `Destroy`, so `GetUIAnimation` passes over this component even while the node
    // still lists it.
    m_isDestroyed = true;
    m_isPlaying = false;
    Destroy();
}

// -- factories --

UIAnimation& UIAnimation::GetUIAnimation(tess::Node& object, Type type)
{
    // A reused component keeps its style, loop type, delay and finish callbacks;
    // `CreateUIAnimation` resets only duration, start mode and `destroyOnFinish`.
    for (auto* a : Own(object))
        if (!a->m_isDestroyed && a->type == type) return *a;
    auto* added = object.AddComponent<UIAnimation>();
    added->type = type;
    return *added;
}

UIAnimation& UIAnimation::CreateUIAnimation(tess::Node& object, Type type, float duration, bool useCurrentFrom)
{
    UIAnimation& a = GetUIAnimation(object, type);
    a.duration = duration;
    a.useCurrentFrom = useCurrentFrom;
    a.destroyOnFinish = true;
    return a;
}

UIAnimation& UIAnimation::CreateAnimation(Type type, tess::Node& object, bool useCurrentFrom, float from, float to,
                                          float duration)
{
    UIAnimation& a = CreateUIAnimation(object, type, duration, useCurrentFrom);
    // With `useCurrentFrom` the `from` argument is ignored, since `Play` captures the start
    // itself. That is why `To` can pass 0.
    if (!useCurrentFrom) a.fromValue = from;
    a.toValue = to;
    return a;
}

UIAnimation& UIAnimation::CreateColorAnimation(tess::Node& object, bool useCurrentFrom, glm::vec4 from, glm::vec4 to,
                                               float duration)
{
    UIAnimation& a = CreateUIAnimation(object, Type::Color, duration, useCurrentFrom);
    if (!useCurrentFrom) a.fromColor = from;
    a.toColor = to;
    return a;
}

UIAnimation& UIAnimation::To(Type type, tess::Node& object, float to, float duration)
{
    return CreateAnimation(type, object, true, 0, to, duration);
}

UIAnimation& UIAnimation::FromTo(Type type, tess::Node& object, float from, float to, float duration)
{
    return CreateAnimation(type, object, false, from, to, duration);
}

UIAnimation& UIAnimation::Alpha(tess::CanvasGroup& canvasGroup, float to, float duration)
{
    return To(Type::Alpha, canvasGroup.GetNode(), to, duration);
}

UIAnimation& UIAnimation::Alpha(tess::CanvasGroup& canvasGroup, float from, float to, float duration)
{
    return FromTo(Type::Alpha, canvasGroup.GetNode(), from, to, duration);
}

UIAnimation& UIAnimation::Color(tess::Graphic& graphic, glm::vec4 to, float duration)
{
    // The white start colour is unused for the same reason: the current colour is read in `Play`.
    return CreateColorAnimation(graphic.GetNode(), true, glm::vec4(1), to, duration);
}

UIAnimation& UIAnimation::Color(tess::Graphic& graphic, glm::vec4 from, glm::vec4 to, float duration)
{
    return CreateColorAnimation(graphic.GetNode(), false, from, to, duration);
}

void UIAnimation::SwapText(tess::Text& uiText, const std::string& text, float duration)
{
    // Both ends keep the text's own colour and differ only in alpha, so the fade out starts from
    // full opacity whatever the alpha was. A duration of 0.4 gives two fades of 0.2 seconds.
    glm::vec4 c1 = uiText.Color(), c0 = uiText.Color();
    c1.a = 1;
    c0.a = 0;
    UIAnimation& out = Color(uiText, c1, c0, duration / 2);
    out.style = Style::EaseOut;
    // The text may be destroyed during the fade, so the callback holds a reference it can test
    // instead of a raw pointer.
    tess::Ref<tess::Text> target(&uiText);
    out.OnAnimationFinished.push_back([target, text, c0, c1, duration](tess::Node&) {
        tess::Text* t = target.Get();
        if (!t) return;
        t->SetText(text);
        UIAnimation& in = Color(*t, c0, c1, duration / 2);
        in.style = Style::EaseOut;
        in.Play();
    });
    out.Play();
}

void UIAnimation::PlayAllById(tess::Node& object, const std::string& animationId)
{
    for (auto* a : Own(object))
        if (a->id == animationId) a->Play();
}

// Stopping leaves the value where it is and runs no finish callbacks.
void UIAnimation::StopAllById(tess::Node& object, const std::string& animationId)
{
    for (auto* a : Own(object))
        if (a->id == animationId) a->m_isPlaying = false;
}

// Gives the first match or null; unlike `GetUIAnimation` it never adds a component.
UIAnimation* UIAnimation::GetAnimation(tess::Node& object, Type animType)
{
    for (auto* a : Own(object))
        if (a->type == animType) return a;
    return nullptr;
}

std::vector<UIAnimation*> UIAnimation::GetAnimationsById(tess::Node& object, const std::string& animationId)
{
    std::vector<UIAnimation*> out;
    for (auto* a : Own(object))
        if (a->id == animationId) out.push_back(a);
    return out;
}

// Finish callbacks are not run, because `DestroyAnimation` does not call them.
void UIAnimation::DestroyAllAnimations(tess::Node& object)
{
    for (auto* a : Own(object)) a->DestroyAnimation();
}

}  // namespace Tessary2
