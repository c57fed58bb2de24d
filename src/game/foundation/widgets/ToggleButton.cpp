/*
 * Turns a click on one button into an exclusive choice across its group: the click goes to the
 * group, which walks its members and has each show its selected or unselected nodes. A button
 * joins when it is created with a group already set, or later through SetGroup.
 */
#include "game/foundation/widgets/ToggleButton.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"

#include <algorithm>

void ToggleButton::OnCreate()
{
    tess::Button::OnCreate();
    if (m_toggleButtonGroup) Init();
}

void ToggleButton::SetGroup(ToggleButtonGroup* toggleButtonGroup)
{
    m_toggleButtonGroup = toggleButtonGroup;
    Init();
}

void ToggleButton::Init()
{
    if (auto* group = m_toggleButtonGroup.Get()) group->AddToggleButton(this);
    // Init can run from both SetGroup and OnCreate; a second handler would make one click select
    // twice.
    if (!m_listening) {
        onClick.Add(this, &ToggleButton::OnSelect);
        m_listening = true;
    }
}

void ToggleButton::OnSelect()
{
    if (auto* group = m_toggleButtonGroup.Get()) group->SelectToggle(this);
}

void ToggleButton::ShowOrHideSelectObj(bool isShow)
{
    for (auto& n : m_selectObjs)
        if (n) n->SetActive(isShow);
    for (auto& n : m_disSelectObjs)
        if (n) n->SetActive(!isShow);
}

void ToggleButtonGroup::AddToggleButton(ToggleButton* toggleButton)
{
    if (!toggleButton) return;
    if (std::any_of(m_toggleList.begin(), m_toggleList.end(), [&](auto& t) { return t.Get() == toggleButton; })) return;
    m_toggleList.emplace_back(toggleButton);
    // The size is read after the append: the first member compares 1 == 1 and shows selected, the
    // second 2 == 1 and does not.
    toggleButton->ShowOrHideSelectObj(m_toggleList.size() == 1);
}

void ToggleButtonGroup::SelectToggle(ToggleButton* toggleButton)
{
    for (auto& t : m_toggleList)
        if (t) t->ShowOrHideSelectObj(t.Get() == toggleButton);
}

void ButtonState::SetButtonState(tess::Button& button) const
{
    button.transition = tess::Button::Transition::SpriteSwap;
    button.pressedSprite = pressedSprite;
    button.disabledSprite = disabledSprite;
    if (auto* image = dynamic_cast<tess::Image*>(button.TargetGraphic())) {
        image->SetSprite(normalSprite);
        image->SetNativeSize();
    }
}
