// Small helpers for forms and parts that bind their layout's nodes by name and show, hide or
// block what a player can tap.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <string_view>

namespace Tessary2 {

// The component T on the node named `name` at any depth below `root`, or null.
template <class T> T* FindDeepComponent(tess::Node& root, std::string_view name)
{
    tess::Node* node = root.FindDeep(name);
    return node ? node->GetComponent<T>() : nullptr;
}

// Shows or hides the component's node; nothing for null.
inline void SetShown(tess::Component* component, bool show)
{
    if (component) component->GetNode().SetActive(show);
}

// The application-wide input blocker, for `seconds` of game time.
inline void BlockInput(float seconds)
{
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(seconds);
}

inline void UnblockInput()
{
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->UnblockEvents();
}

}  // namespace Tessary2
