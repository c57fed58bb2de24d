/*
 * Stores button actions by owner and id and runs them when a pointer notice arrives.
 */
#include "game/foundation/widgets/BaseButton.h"

#include <algorithm>

void PointerButton::RegisterEvent(ButtonAction f, TouchType type)
{
    std::vector<ButtonAction>* list = nullptr;
    switch (type) {
    case TouchType::Touch: list = &m_touchEvent; break;
    case TouchType::Click: list = &m_clickEvent; break;
    case TouchType::RollOver: list = &m_rollOverEvent; break;
    case TouchType::RollOut: list = &m_rollOutEvent; break;
    }
    if (!list) return;
    // Equality ignores the callable, so registering again replaces the old one and moves the
    // action to the end.
    std::erase(*list, f);
    list->push_back(std::move(f));
}

void PointerButton::Raise(const std::vector<ButtonAction>& actions)
{
    auto copy = actions;
    for (auto& a : copy)
        if (a.call) a.call();
}

void ETButton::RegisterEvent(ButtonAction f, Trigger type)
{
    RemoveEvent(f);
    m_triggers.push_back({type, std::move(f)});
}

void ETButton::RemoveEvent(const ButtonAction& f)
{
    std::erase_if(m_triggers, [&](const ETButtonEntry& e) { return e.f == f; });
}

void ETButton::Raise(Trigger type) const
{
    // Run from a copy, because an action may register or remove actions and so invalidate the
    // iteration.
    auto copy = m_triggers;
    for (auto& e : copy)
        if (e.eventID == type && e.f.call) e.f.call();
}
