// A pressable area. A click (press and release on it, with no drag between) raises onClick; the
// four pointer moments are offered too, for feedback that starts at the touch. While pressed, and
// while not interactable, it shows another look: a tint of its graphic or another sprite.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

#include <memory>

namespace tess {

class Graphic;
struct Sprite;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };

    Signal<> onClick;
    Signal<> onDown;
    Signal<> onUp;
    Signal<> onEnter;
    Signal<> onExit;

    // Off, or under a group that is not interactable: presses are taken but do nothing.
    bool Interactable() const;
    void SetInteractable(bool on);
    // Held down with the pointer on it.
    bool IsPressed() const { return m_down && m_inside; }

    Transition transition = Transition::ColorTint;
    // Multiplied with the graphic's own colour.
    glm::vec4 pressedTint{0.85f, 0.85f, 0.85f, 1};
    glm::vec4 disabledTint{1, 1, 1, 0.5f};
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;

    // The graphic that shows the state; by default the one on the button's node.
    Graphic* TargetGraphic() const;
    // The label: the first text below the button.
    void SetLabel(const std::string& text);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    // interactable, transition (none|colorTint|spriteSwap), pressedTint, disabledTint,
    // pressedSprite, disabledSprite (by name), target (a child's name), text (the label).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    // The click after the interactable check; a toggle changes its state here.
    virtual void Press() { onClick(); }
    void UpdateLook();

    void OnCreate() override;
    void OnEnable() override { UpdateLook(); }
    void OnDisable() override;

private:
    void CaptureRest();

    bool m_interactable = true;
    bool m_down = false;
    bool m_inside = false;
    Ref<Graphic> m_target;
    std::string m_targetName;
    std::string m_label;
    std::string m_pressedSpriteName, m_disabledSpriteName;
    bool m_restCaptured = false;
    glm::vec4 m_restColor{1, 1, 1, 1};
    std::shared_ptr<Sprite> m_restSprite;
};

}  // namespace tess
