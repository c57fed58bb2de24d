// Press feedback for any pressable element: it shrinks a little while pressed.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

namespace Tessary2 {

class ZoomUI final : public tess::Component,
                     public tess::IPointerDownHandler,
                     public tess::IPointerUpHandler,
                     public tess::IPointerExitHandler {
public:
    void OnPointerDown(tess::PointerEventData&) override { To(kPressedScale); }
    void OnPointerUp(tess::PointerEventData&) override { To(1); }
    void OnPointerExit(tess::PointerEventData&) override { To(1); }

private:
    static constexpr float kPressedScale = 0.95f;
    static constexpr float kDuration = 0.1f;  // seconds
    void To(float scale);
};

}  // namespace Tessary2
