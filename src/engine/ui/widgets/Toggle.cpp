/*
 * Holds an on/off state, shows it through two optional nodes and keeps the members of a group in
 * step. A change goes through SetIsOn, which stores the state, switches the nodes, has the group
 * turn the others off and then raises the signals. Attributes and copying store only the state and
 * names; OnCreate resolves the names and joins the group it finds.
 */
#include "engine/ui/widgets/Toggle.h"

#include "engine/scene/Node.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>

namespace tess {

void Toggle::SetIsOn(bool on, bool notify)
{
    if (on == m_on) return;
    // Stored before the group is told: when B replaces A, A's own SetIsOn(false) finds B already
    // on through AnyOn, so the group raises onChanged with B and no null in between.
    m_on = on;
    ShowState();
    if (on)
        if (auto* g = m_group.Get()) g->TurnedOn(*this);
    if (notify) onValueChanged(on);
    if (auto* g = m_group.Get(); g && notify) {
        if (on)
            g->onChanged(this);
        else if (!g->AnyOn())
            g->onChanged(nullptr);
    }
}

void Toggle::Press()
{
    onClick();
    // In a group that needs one on, clicking the one that is on changes nothing.
    if (m_on && m_group && !m_group->allowSwitchOff) return;
    SetIsOn(!m_on);
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (m_group.Get() == group) return;
    if (auto* old = m_group.Get()) old->Leave(*this);
    // Set before Join, which may call SetIsOn, and that reaches the group through m_group.
    m_group = group;
    if (group) group->Join(*this);
}

void Toggle::SetOnNode(Node* node)
{
    m_onNode = node;
    ShowState();
}

void Toggle::ShowState()
{
    if (Node* n = m_onNode.Get()) n->SetActive(m_on);
    if (Node* n = m_offNode.Get()) n->SetActive(!m_on);
}

void Toggle::OnCreate()
{
    Button::OnCreate();
    if (!m_onName.empty()) m_onNode = GetNode().FindDeep(m_onName);
    if (!m_offName.empty()) m_offNode = GetNode().FindDeep(m_offName);
    if (!m_groupName.empty() && !m_group) {
        // The group's node is an ancestor, or a sibling of one.
        for (Node* n = GetNode().Parent(); n && !m_group; n = n->Parent()) {
            // The nearest match wins; a node with the right name but no ToggleGroup is passed over
            // and the climb goes on.
            Node* holder = n->Name() == m_groupName ? n : n->Find(m_groupName);
            if (holder)
                if (auto* g = holder->GetComponent<ToggleGroup>()) SetGroup(g);
        }
    }
    ShowState();
}

void Toggle::OnDestroy()
{
    if (auto* g = m_group.Get()) g->Leave(*this);
}

bool Toggle::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "isOn")
        m_on = attr::Bool(name, value);
    else if (name == "group")
        m_groupName = value;
    else if (name == "onNode")
        m_onName = value;
    else if (name == "offNode")
        m_offName = value;
    else
        return Button::SetAttribute(name, value);
    return true;
}

void Toggle::CopyFrom(const Component& other)
{
    Button::CopyFrom(other);
    if (auto* o = dynamic_cast<const Toggle*>(&other)) {
        m_on = o->m_on;
        m_groupName = o->m_groupName;
        m_onName = o->m_onName;
        m_offName = o->m_offName;
    }
}

Toggle* ToggleGroup::ActiveToggle() const
{
    for (auto& t : m_toggles)
        if (t && t->IsOn()) return t.Get();
    return nullptr;
}

// Joining twice has no effect. When one must be on and none is, the newcomer is turned on without
// raising a signal.
void ToggleGroup::Join(Toggle& t)
{
    if (std::find(m_toggles.begin(), m_toggles.end(), &t) != m_toggles.end()) return;
    m_toggles.emplace_back(&t);
    // A group that needs one on keeps exactly one: the first to join, or the first already on.
    if (t.IsOn())
        TurnedOn(t);
    else if (!allowSwitchOff && !AnyOn())
        t.SetIsOn(true, false);
}

void ToggleGroup::Leave(Toggle& t)
{
    // Also drops references whose toggle is gone.
    std::erase_if(m_toggles, [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

void ToggleGroup::TurnedOn(Toggle& t)
{
    // Walks a copy, since SetIsOn raises signals whose handlers may join or leave this group and
    // so change m_toggles.
    for (auto& other : std::vector<Ref<Toggle>>(m_toggles))
        if (other && other.Get() != &t && other->IsOn()) other->SetIsOn(false);
}

bool ToggleGroup::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "allowSwitchOff") return false;
    allowSwitchOff = attr::Bool(name, value);
    return true;
}

void ToggleGroup::CopyFrom(const Component& other)
{
    if (auto* o = dynamic_cast<const ToggleGroup*>(&other)) allowSwitchOff = o->allowSwitchOff;
}

}  // namespace tess
