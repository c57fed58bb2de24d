// An on/off button, alone or one of a group in which at most one is on.
#pragma once

#include "engine/ui/widgets/Button.h"

#include <vector>

namespace tess {

class ToggleGroup;

class Toggle : public Button {
public:
    // Raised with the new state whenever it changes, by a click or by code.
    Signal<bool> onValueChanged;

    bool IsOn() const { return m_on; }
    // `notify` off: the state changes silently (restoring a saved choice).
    void SetIsOn(bool on, bool notify = true);

    ToggleGroup* Group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);

    // The node shown while on (a check mark, a highlight); the `offNode` attribute names one shown
    // while off.
    void SetOnNode(Node* node);

    // isOn, group (the name of an ancestor's or a sibling's node with the group), onNode, offNode.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void Press() override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void ShowState();

    bool m_on = false;
    Ref<ToggleGroup> m_group;
    Ref<Node> m_onNode, m_offNode;
    std::string m_groupName, m_onName, m_offName;
};

class ToggleGroup : public Component {
public:
    // On: the one that is on can be clicked off, leaving none on.
    bool allowSwitchOff = false;
    // Raised with the toggle that turned on (null when all went off).
    Signal<Toggle*> onChanged;

    const std::vector<Ref<Toggle>>& Toggles() const { return m_toggles; }
    Toggle* ActiveToggle() const;
    bool AnyOn() const { return ActiveToggle() != nullptr; }

    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

private:
    friend class Toggle;
    void Join(Toggle& t);
    void Leave(Toggle& t);
    // Turns every other member off.
    void TurnedOn(Toggle& t);

    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace tess
