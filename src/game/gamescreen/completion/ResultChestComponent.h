// A relay beside a chest's animation: the animation's events call `ScaleNumberCallBack` with a
// multiplier (or -1 at its end); `SetData` restarts the animation and keeps the callbacks, and
// `ShowCloseAnim` plays the closing clip "CloseBox".
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Component.h"

#include <functional>

namespace Tessary2 {

class ResultChestComponent final : public tess::Component, public tess::AnimationEventReceiver {
public:
    void SetData(std::function<void(int)> scaleNumberCallback, std::function<void()> endCallback);
    void ScaleNumberCallBack(int nScaleTime);
    void ShowCloseAnim();
    // "ScaleNumber" events carry their multiplier as the event's number.
    void OnAnimationEvent(const tess::ClipEvent& event) override;

protected:
    void OnCreate() override;

private:
    tess::KeyframePlayer* m_animator = nullptr;  // on the same node
    std::function<void(int)> m_scaleNumberCallback;
    std::function<void()> m_endCallback;
};

}  // namespace Tessary2
