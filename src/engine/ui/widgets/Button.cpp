/*
 * Answers the pointer's moments on a node with signals and repaints one graphic to show rest,
 * pressed or disabled. A change of state sets a flag, and UpdateLook then works out the whole look
 * afresh from the flags and Interactable. That look is built on the colour or sprite saved by
 * CaptureRest, which therefore has to run before the graphic is first changed. Attributes stay
 * plain names and text until OnCreate resolves them.
 */
#include "engine/ui/widgets/Button.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/WidgetAttributes.h"

namespace tess {

bool Button::Interactable() const { return m_interactable && CanvasGroup::IsInteractable(GetNode()); }

void Button::SetInteractable(bool on)
{
    if (m_interactable == on) return;
    m_interactable = on;
    // A button switched off while held forgets the press, so the release that follows raises no
    // onUp and switching it on again does not show it pressed.
    if (!on) m_down = false;
    UpdateLook();
}

Graphic* Button::TargetGraphic() const
{
    if (Graphic* g = m_target.Get()) return g;
    return GetNode().GetComponent<Graphic>();
}

void Button::SetLabel(const std::string& text)
{
    m_label = text;
    if (auto* label = GetNode().GetComponentInChildren<Text>(true)) label->SetText(text);
}

void Button::OnCreate()
{
    if (!m_targetName.empty())
        if (Node* n = GetNode().FindDeep(m_targetName)) m_target = n->GetComponent<Graphic>();
    if (!m_pressedSpriteName.empty()) pressedSprite = Sprite::Load(m_pressedSpriteName);
    if (!m_disabledSpriteName.empty()) disabledSprite = Sprite::Load(m_disabledSpriteName);
    if (!m_label.empty()) SetLabel(m_label);
}

void Button::OnDisable()
{
    // The release or exit may not arrive while disabled, so both flags are dropped here; otherwise
    // the button could come back looking pressed.
    m_down = false;
    m_inside = false;
    UpdateLook();
}

// Captures only once. A second capture could read a colour that is already tinted and darken it
// further: 0.8 times 0.85 gives 0.68, and again 0.58. A colour given to the graphic later is
// therefore not taken as the rest look.
void Button::CaptureRest()
{
    Graphic* g = TargetGraphic();
    if (!g || m_restCaptured) return;
    m_restColor = g->Color();
    if (auto* image = dynamic_cast<Image*>(g)) m_restSprite = image->GetSprite();
    m_restCaptured = true;
}

void Button::UpdateLook()
{
    Graphic* g = TargetGraphic();
    if (!g || transition == Transition::None) return;
    CaptureRest();
    bool disabled = !Interactable();
    bool pressed = !disabled && IsPressed();
    if (transition == Transition::ColorTint) {
        glm::vec4 tint = disabled ? disabledTint : pressed ? pressedTint : glm::vec4(1);
        glm::vec4 want = m_restColor * tint;
        if (g->Color() != want) g->SetColor(want);
    } else if (auto* image = dynamic_cast<Image*>(g)) {
        std::shared_ptr<Sprite> want = m_restSprite;
        if (disabled && disabledSprite)
            want = disabledSprite;
        else if (pressed && pressedSprite)
            want = pressedSprite;
        if (image->GetSprite() != want) image->SetSprite(want);
    }
}

void Button::OnPointerDown(PointerEventData& e)
{
    e.Use();
    if (!Interactable()) return;
    m_down = true;
    m_inside = true;
    UpdateLook();
    onDown();
}

void Button::OnPointerUp(PointerEventData& e)
{
    // Only a press that OnPointerDown accepted is answered, so a refused press raises neither
    // onDown nor onUp.
    if (!m_down) return;
    m_down = false;
    UpdateLook();
    onUp();
}

void Button::OnPointerClick(PointerEventData& e)
{
    e.Use();
    if (!Interactable() || !ActiveAndEnabled()) return;
    Press();
}

void Button::OnPointerEnter(PointerEventData& e)
{
    m_inside = true;
    UpdateLook();
    onEnter();
}

// m_down stays set: sliding off shows the rest look, and sliding back while still held shows the
// pressed one.
void Button::OnPointerExit(PointerEventData& e)
{
    m_inside = false;
    UpdateLook();
    onExit();
}

bool Button::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "interactable")
        m_interactable = attr::Bool(name, value);
    else if (name == "transition")
        transition = attr::Enum<Transition>(name, value, {"None", "ColorTint", "SpriteSwap"});
    else if (name == "pressedTint")
        pressedTint = ParseColor(value);
    else if (name == "disabledTint")
        disabledTint = ParseColor(value);
    else if (name == "pressedSprite")
        m_pressedSpriteName = value;
    else if (name == "disabledSprite")
        m_disabledSpriteName = value;
    else if (name == "target")
        m_targetName = value;
    else if (name == "text")
        m_label = value;
    else
        return false;
    return true;
}

void Button::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const Button*>(&other);
    if (!o) return;
    m_interactable = o->m_interactable;
    transition = o->transition;
    pressedTint = o->pressedTint;
    disabledTint = o->disabledTint;
    pressedSprite = o->pressedSprite;
    disabledSprite = o->disabledSprite;
    // The name is copied, not the graphic it led to, so the copy looks up its own child in
    // OnCreate.
    m_targetName = o->m_targetName;
    m_label = o->m_label;
}

}  // namespace tess
