// One button of the main page's tab bar: its normal look, its selected look (a background with an
// image that pops in) and a ripple that spreads from where the pointer went down. A click is the
// only way a tab press reaches the form.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

#include <glm/glm.hpp>

namespace tess {
class Image;
class Text;
class Node;
}  // namespace tess

namespace Tessary2 {

class MainToggleButton final : public tess::Component,
                               public tess::IPointerClickHandler,
                               public tess::IPointerDownHandler,
                               public tess::IPointerUpHandler,
                               public tess::IPointerExitHandler {
public:
    static constexpr glm::vec4 kSelectedColor{236 / 255.f, 90 / 255.f, 138 / 255.f, 1};
    static constexpr glm::vec4 kNormalColor{152 / 255.f, 131 / 255.f, 138 / 255.f, 1};
    static constexpr glm::vec4 kRippleColor{0.1f, 0.1f, 0.1f, 0};
    static constexpr float kRippleAlpha = 0.1f, kAnimSeconds = 0.2f;

    tess::Signal<>& onClick() { return m_OnClick; }
    bool Selected() const { return m_bSelected; }
    void SetSelected(bool selected);

    void PlaySelectedAnim();
    // A screen position.
    void PlayClickAnim(glm::vec2 clickPosition);
    void ResetClickAnim();

    void OnPointerClick(tess::PointerEventData& e) override;
    void OnPointerDown(tess::PointerEventData& e) override;
    void OnPointerUp(tess::PointerEventData&) override { ResetClickAnim(); }
    void OnPointerExit(tess::PointerEventData&) override { ResetClickAnim(); }

protected:
    void OnCreate() override;
    void OnFocus(bool focused) override;
    void OnPause(bool paused) override;

private:
    tess::Node* m_imageNormal = nullptr;  // children: live as long as the button
    tess::Image* m_imageMask = nullptr;
    tess::Node* m_selectedBg = nullptr;
    tess::Node* m_imageSelected = nullptr;
    tess::Text* m_textName = nullptr;
    tess::Signal<> m_OnClick;
    bool m_bSelected = false;
};

}  // namespace Tessary2
