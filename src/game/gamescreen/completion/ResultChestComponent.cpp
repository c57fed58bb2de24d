/*
 * Passes named events of the chest's animation on to the two callbacks given to SetData, and plays
 * the closing clip on request.
 */
#include "game/gamescreen/completion/ResultChestComponent.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace Tessary2 {

void ResultChestComponent::OnCreate() { m_animator = GetNode().GetComponent<tess::KeyframePlayer>(); }

void ResultChestComponent::SetData(std::function<void(int)> scaleNumberCallback, std::function<void()> endCallback)
{
    // Off and on again, so that the animation starts over.
    GetNode().SetActive(false);
    GetNode().SetActive(true);
    m_scaleNumberCallback = std::move(scaleNumberCallback);
    m_endCallback = std::move(endCallback);
}

void ResultChestComponent::ScaleNumberCallBack(int nScaleTime)
{
    // -1 marks the end of the animation and goes to the end callback; other numbers are passed on
    // as multipliers.
    if (nScaleTime == -1) {
        if (m_endCallback) m_endCallback();
    } else if (m_scaleNumberCallback) {
        m_scaleNumberCallback(nScaleTime);
    }
}

void ResultChestComponent::ShowCloseAnim()
{
    if (m_animator && m_animator->HasClip("CloseBox")) m_animator->Play("CloseBox");
}

void ResultChestComponent::OnAnimationEvent(const tess::ClipEvent& event)
{
    // The event's number is rounded, not cut off, so 4.9999 arrives as 5.
    if (event.name == "ScaleNumberCallBack") ScaleNumberCallBack(int(std::lround(event.number)));
}

}  // namespace Tessary2
