// Buttons of a group that behave as radio buttons: the selected one shows its selected
// decorations, the others their unselected ones. The first to join a group starts selected.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/widgets/Button.h"

#include <memory>
#include <vector>

class ToggleButtonGroup;

class ToggleButton final : public tess::Button {
public:
    void SetGroup(ToggleButtonGroup* toggleButtonGroup);
    // Joins the group and selects itself when clicked.
    void Init();
    void OnSelect();
    void ShowOrHideSelectObj(bool isShow);

    std::vector<tess::Ref<tess::Node>> m_selectObjs;     // shown when selected
    std::vector<tess::Ref<tess::Node>> m_disSelectObjs;  // shown when not

protected:
    void OnCreate() override;

private:
    tess::Ref<ToggleButtonGroup> m_toggleButtonGroup;
    bool m_listening = false;
};

class ToggleButtonGroup final : public tess::Component {
public:
    void AddToggleButton(ToggleButton* toggleButton);
    // Every member shows whether it is `toggleButton`; a stranger unselects them all.
    void SelectToggle(ToggleButton* toggleButton);
    const std::vector<tess::Ref<ToggleButton>>& Members() const { return m_toggleList; }

private:
    std::vector<tess::Ref<ToggleButton>> m_toggleList;  // in order of joining
};

// Three pictures that dress a button.
struct ButtonState {
    std::shared_ptr<tess::Sprite> normalSprite;
    std::shared_ptr<tess::Sprite> pressedSprite;
    std::shared_ptr<tess::Sprite> disabledSprite;
    void SetButtonState(tess::Button& button) const;
};
