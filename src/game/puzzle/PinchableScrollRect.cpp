/*
 * Turns two-finger pinches and wheel steps into a target zoom, m_currentZoom, while the content's
 * own scale trails behind and is eased towards it in OnUpdate. StartPinch records the distance and
 * zoom that a gesture is measured from, and StepPinch derives new targets from them. While
 * m_isPinching or m_blockPan is set, the drag handlers and AfterFrame hold panning back. Both
 * reset animations switch m_bEnableZoom off first, because OnUpdate would otherwise pull the scale
 * back to the old target. InitZoom clears the state that PlayResetViewAnim leaves behind.
 */
#include "game/puzzle/PinchableScrollRect.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/WidgetAttributes.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>

namespace Tessary2 {

namespace {

// NextUpdate and OnUpdate share this tolerance, so frames keep coming for as long as OnUpdate
// still has easing to do.
constexpr float kSmoothingDone = 0.001f;
constexpr float kHintResetSlack = 0.2f;
constexpr float kHintScaleSeconds = 0.2f;
constexpr float kHintMoveSeconds = 0.1f;
constexpr float kFinishScaleSeconds = 0.6f;
constexpr float kFinishMoveSeconds = 0.4f;

tess::EventSystem* Input() { return tess::EventSystem::Current(); }

// The content's anchored position that lays it exactly over the view at its present scale.
glm::vec2 CoveringPosition(const tess::ScrollView& view)
{
    // Shifts by the gap between the centres: with the view's at (0, 0) and the content's at (120,
    // -40) the position changes by (-120, 40). The bounds depend on the scale, so call this once
    // the scale has settled.
    tess::Rect vb = view.ViewBounds(), cb = view.ContentBounds();
    return view.ContentPosition() + (vb.Center() - cb.Center());
}

}  // namespace

void PinchableScrollRect::OnCreate()
{
    ScrollView::OnCreate();
    // The flag keeps a repeated OnCreate from subscribing twice and tells OnDestroy whether there
    // is a subscription to take back.
    if (GameEntry::Event && !m_subscribed) {
        GameEntry::Event->Subscribe(EnablePinchableZoomEventArgs::EventId(),
                                    tess::EventHandler(this, &PinchableScrollRect::OnEnablePinchableZoomEvent));
        m_subscribed = true;
    }
}

void PinchableScrollRect::OnDestroy()
{
    if (GameEntry::Event && m_subscribed)
        GameEntry::Event->Unsubscribe(EnablePinchableZoomEventArgs::EventId(),
                                      tess::EventHandler(this, &PinchableScrollRect::OnEnablePinchableZoomEvent));
    m_subscribed = false;
}

float PinchableScrollRect::ContentScale() const
{
    // Reading x is enough because SetContentScale writes one value to both axes; without content
    // the scale counts as 1.
    tess::Node* content = Content();
    return content ? content->Rect().scale.x : 1.f;
}

void PinchableScrollRect::SetContentScale(float scale)
{
    if (tess::Node* content = Content()) content->EditRect().scale = {scale, scale};
}

void PinchableScrollRect::SetTargetZoom(float zoom)
{
    // Changes the target, not the scale. Listeners hear it at once, ahead of the visible zoom, and
    // also when the value is the same as before.
    m_currentZoom = zoom;
    OnZoomChange(zoom);
}

void PinchableScrollRect::InitZoom(float maxZoom)
{
    m_zoomLerpSpeed = 20;
    m_isPinching = false;
    m_blockPan = false;
    m_isZoomed = false;
    SetTargetZoom(1);
    tess::Node* content = Content();
    if (content) {
        // A tween still running would go on writing over the values set below.
        tess::Tween::KillTweensOf(*content);
        content->EditRect().scale = {1, 1};
        content->EditRect().pivot = {0.5f, 0.5f};
        content->EditRect().anchoredPosition = {0, 0};
    }
    StopMovement();
    m_maxZoom = maxZoom;
    m_bEnableZoom = true;
    horizontal = true;
    vertical = true;
    SetEnabled(true);
    // Lets OnEnablePinchableZoomEvent take effect again after a completion reset.
    m_bIsReseted = false;
}

double PinchableScrollRect::NextUpdate() const
{
    // m_isZoomed asks for one more frame after the scale has come within the tolerance, so that
    // OnUpdate can set the exact target.
    if (m_isPinching || m_isZoomed || std::abs(ContentScale() - m_currentZoom) > kSmoothingDone)
        return tess::Time::kEveryFrame;
    return tess::ScrollView::NextUpdate();
}

void PinchableScrollRect::OnUpdate(float dt)
{
    tess::EventSystem* input = Input();
    // With three or more touches a pinch under way stays marked and panning stays blocked. While
    // zoom is off the easing rests too, which leaves the scale to the reset tweens.
    if (!m_bEnableZoom || !input || input->TouchCount() > 2) return;

    if (input->TouchCount() == 2) {
        glm::vec2 a = input->GetTouch(0).position, b = input->GetTouch(1).position;
        if (!m_isPinching) {
            m_isPinching = true;
            StartPinch(a, b);
        }
        StepPinch(a, b);
    } else {
        m_isPinching = false;
        // Lifting one finger ends the pinch but not the block, so the finger left over cannot pan
        // until it is lifted as well.
        if (input->TouchCount() == 0) m_blockPan = false;
    }

    // The wheel zooms the board only while the mouse is over it.
    float wheel = input->ScrollDelta();
    if (wheel != 0 && Viewport()->WorldRect().Contains(input->MousePosition())) {
        // Steps multiply the target, not the eased scale, so quick steps add up: at sensitivity 1
        // a wheel value of 0.5 takes zoom 1 to 1.5, and the next gives 2.25, which a maximum of 2
        // cuts to 2.
        float zoom = std::clamp(m_currentZoom * (1 + wheel * m_mouseWheelSensitivity), m_minZoom, m_maxZoom);
        SetTargetZoom(zoom);
        MovePivotTo(input->MousePosition());
    }

    float scale = ContentScale();
    if (std::abs(scale - m_currentZoom) > kSmoothingDone) {
        // At speed 20 and a frame of 1/60 s, t is about 0.33, so a scale of 1 with target 2 goes
        // to 1.33 and then 1.56. The cap at 1 keeps a long frame from overshooting.
        float t = std::min(1.f, std::max(0.f, m_zoomLerpSpeed * dt));
        SetContentScale(scale + (m_currentZoom - scale) * t);
        m_isZoomed = true;
    } else if (m_isZoomed) {
        SetContentScale(m_currentZoom);
        m_isZoomed = false;
    }
}

void PinchableScrollRect::MovePivotTo(glm::vec2 screenPoint)
{
    tess::Node* content = Content();
    if (!content) return;
    glm::vec2 size = content->Size();
    // An empty rectangle would divide by zero below.
    if (size.x <= 0 || size.y <= 0) return;
    glm::vec2 centre = content->WorldToLocal(screenPoint);
    glm::vec2 pivot = content->Rect().pivot;
    // The local point counts from the pivot: on a width of 1000 with pivot 0.5, a point 200 to the
    // right gives (500 + 200) / 1000 = 0.7.
    SetPivot(content, (pivot * size + centre) / size);
}

void PinchableScrollRect::StartPinch(glm::vec2 touch0, glm::vec2 touch1)
{
    // Local distances shrink as the content grows; multiplying by the scale cancels that, so the
    // zoom does not feed back into its own measure.
    m_startPinchDist = Distance(touch0, touch1) * ContentScale();
    // NaN would pass through std::clamp and spread to later targets.
    if (std::isnan(m_currentZoom)) m_currentZoom = 1;
    m_startPinchZoom = m_currentZoom;
    m_startPinchScreenPosition = (touch0 + touch1) * 0.5f;
    if (tess::Node* content = Content()) m_startPinchCenterPosition = content->WorldToLocal(m_startPinchScreenPosition);
    MovePivotTo(m_startPinchScreenPosition);
    m_blockPan = true;
    // 0 means no direction yet; StepPinch sets 1 for spreading and -1 for closing.
    m_iPinchType = 0;
    m_fLastPinchDist = m_startPinchDist;
}

void PinchableScrollRect::StepPinch(glm::vec2 touch0, glm::vec2 touch1)
{
    float d = Distance(touch0, touch1) * ContentScale();
    // A reversal of more than the threshold within one step restarts the gesture from the present,
    // already clamped target. Spreading from 200 back to 196 does so, and the zoom then falls at
    // once even if the fingers had gone far past the maximum.
    if ((m_iPinchType == -1 && d - m_fLastPinchDist > CHANGE_PINCH_THRESHOLD) ||
        (m_iPinchType == 1 && m_fLastPinchDist - d > CHANGE_PINCH_THRESHOLD)) {
        StartPinch(touch0, touch1);
        d = m_startPinchDist;
    }
    if (std::isnan(m_startPinchZoom)) m_startPinchZoom = 1;
    m_fLastPinchDist = d;
    // Fingers going from 200 to 300 apart with a start zoom of 1 give 1.5. A start distance of 0
    // keeps the start zoom.
    float zoom = m_startPinchDist > 0 ? d / m_startPinchDist * m_startPinchZoom : m_startPinchZoom;
    if (m_iPinchType == 0 && zoom != m_startPinchZoom) m_iPinchType = zoom > m_startPinchZoom ? 1 : -1;
    SetTargetZoom(std::clamp(zoom, m_minZoom, m_maxZoom));
    if (movement == Movement::Clamped) FixBounds();
}

float PinchableScrollRect::Distance(glm::vec2 pos1, glm::vec2 pos2) const
{
    tess::Node* content = Content();
    if (!content) return glm::length(pos1 - pos2);
    return glm::length(content->WorldToLocal(pos1) - content->WorldToLocal(pos2));
}

void PinchableScrollRect::SetPivot(tess::Node* rect, glm::vec2 pivot)
{
    if (!rect) return;
    tess::RectTransform& r = rect->EditRect();
    glm::vec2 size = rect->Size();
    glm::vec2 old = r.pivot;
    r.pivot = pivot;
    // Makes up for the pivot's move in scaled units: width 1000, scale 2 and pivot 0.5 to 0.7
    // shift the position by +400.
    r.anchoredPosition -= r.scale * size * (old - pivot);
}

void PinchableScrollRect::FixBounds()
{
    if (!Content()) return;
    glm::vec2 shift = CalculateOffset({0, 0});
    // Calls the base directly, since SetContentAnchoredPosition refuses to move anything during a
    // pinch, which is when StepPinch needs this.
    if (shift != glm::vec2(0)) ScrollView::SetContentPosition(ContentPosition() + shift);
}

void PinchableScrollRect::AdjustBounds(const tess::Rect& viewBounds, glm::vec2 contentPivot, glm::vec2& contentSize,
                                       glm::vec2& contentPos)
{
    // Grows an axis smaller than the view to the view's size, keeping the pivot's edge in place:
    // 800 in a view of 1000 with pivot 0 moves the centre by +100. Larger axes stay as they are.
    glm::vec2 excess = viewBounds.Size() - contentSize;
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0) {
            contentPos[a] -= excess[a] * (contentPivot[a] - 0.5f);
            contentSize[a] = viewBounds.Size()[a];
        }
    }
}

void PinchableScrollRect::SetContentAnchoredPosition(glm::vec2 position)
{
    if (m_isPinching || m_blockPan) return;
    ScrollView::SetContentPosition(position);
}

void PinchableScrollRect::OnBeginDrag(tess::PointerEventData& e)
{
    if (m_isPinching || m_blockPan) return;
    ScrollView::OnBeginDrag(e);
}

void PinchableScrollRect::OnDrag(tess::PointerEventData& e)
{
    if (m_isPinching || m_blockPan) {
        // Pick the drag up from here once panning is allowed again, without a jump.
        ScrollView::OnBeginDrag(e);
        return;
    }
    ScrollView::OnDrag(e);
}

void PinchableScrollRect::OnScroll(tess::PointerEventData& e)
{
    // The wheel zooms (in the update); it never pans the board.
    e.Use();
}

void PinchableScrollRect::AfterFrame(float dt)
{
    if (m_isPinching || m_blockPan) {
        StopMovement();
        return;
    }
    ScrollView::AfterFrame(dt);
}

void PinchableScrollRect::OnEnablePinchableZoomEvent(tess::Object*, tess::GameEventArgs& e)
{
    if (m_bIsReseted) return;
    auto* args = dynamic_cast<EnablePinchableZoomEventArgs*>(&e);
    if (!args) return;
    SetEnabled(args->IsEnableZoom);
    m_bEnableZoom = args->IsEnableZoom;
}

tess::Task<> PinchableScrollRect::PlayResetViewAnimAsync()
{
    // Zoom 1.1 returns here with nothing changed; 1.5 animates.
    if (std::abs(m_currentZoom - 1) <= kHintResetSlack) co_return;
    tess::Node* content = Content();
    if (!content) co_return;
    m_bEnableZoom = false;
    StopMovement();
    // The node may go away during either wait, so the reference is tested after each one.
    tess::Ref<tess::Node> contentRef(content);
    co_await tess::Tween::Scale(*content, 1.f, kHintScaleSeconds).Await();
    if (!contentRef) co_return;
    co_await tess::Tween::AnchorPos(*content, CoveringPosition(*this), kHintMoveSeconds).Await();
    if (!contentRef) co_return;
    SetContentScale(1);
    SetPivot(content, {0.5f, 0.5f});
    content->EditRect().anchoredPosition = {0, 0};
    m_bEnableZoom = true;
    m_currentZoom = 1;
    m_startPinchZoom = 1;
    m_isZoomed = false;
}

void PinchableScrollRect::PlayResetViewAnim(std::function<void()> callback)
{
    SetEnabled(false);
    SetEnabled(true);
    m_bEnableZoom = false;
    // Set before the animation starts, so that an event arriving meanwhile cannot switch zoom back
    // on.
    m_bIsReseted = true;
    tess::Node* content = Content();
    if (content) tess::Tween::KillTweensOf(*content);
    tess::Tween::KillTweensOf(*Viewport());
    StopMovement();
    m_isPinching = false;
    m_blockPan = false;
    m_isZoomed = false;
    SetVelocity({0, 0});
    if (!content) {
        horizontal = vertical = false;
        // Without content there is nothing to animate, and the callback runs before this method
        // returns.
        if (callback) callback();
        return;
    }
    // Everything is passed as a parameter because the coroutine keeps its parameters, whereas
    // captures would die with the temporary lambda at the first wait. If the view or the content
    // goes away, the callback does not run.
    [](tess::Ref<PinchableScrollRect> self, tess::Ref<tess::Node> node, std::function<void()> done) -> tess::Task<> {
        co_await tess::Tween::Scale(*node, 1.f, kFinishScaleSeconds).Await();
        if (!self || !node) co_return;
        co_await tess::Tween::AnchorPos(*node, CoveringPosition(*self), kFinishMoveSeconds).Await();
        if (!self || !node) co_return;
        node->EditRect().scale = {1, 1};
        SetPivot(node.Get(), {0.5f, 0.5f});
        node->EditRect().anchoredPosition = {0, 0};
        self->horizontal = false;
        self->vertical = false;
        self->m_currentZoom = 1;
        if (done) done();
    }(tess::Ref<PinchableScrollRect>(this), tess::Ref<tess::Node>(content), std::move(callback))
                                                                                                           .Detach();
}

bool PinchableScrollRect::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "minZoom")
        m_minZoom = tess::attr::Float(name, value);
    else if (name == "maxZoom")
        m_maxZoom = tess::attr::Float(name, value);
    else if (name == "zoomLerpSpeed")
        m_zoomLerpSpeed = tess::attr::Float(name, value);
    else if (name == "mouseWheelSensitivity")
        m_mouseWheelSensitivity = tess::attr::Float(name, value);
    else
        return ScrollView::SetAttribute(name, value);
    return true;
}

void PinchableScrollRect::CopyFrom(const tess::Component& other)
{
    // Beyond the base's part, the layout settings are copied but not the state of a running
    // gesture.
    ScrollView::CopyFrom(other);
    if (auto* o = dynamic_cast<const PinchableScrollRect*>(&other)) {
        m_minZoom = o->m_minZoom;
        m_maxZoom = o->m_maxZoom;
        m_zoomLerpSpeed = o->m_zoomLerpSpeed;
        m_mouseWheelSensitivity = o->m_mouseWheelSensitivity;
    }
}

}  // namespace Tessary2
