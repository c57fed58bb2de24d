// The running game's forms as a test looks at them: whether one is open, the open one, and the
// nodes a player would see on it. All are null or false while the game has no UI.
#pragma once

#include "engine/scene/Node.h"
#include "framework/ui/UIComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/shell/GameEntry.h"

#include <string>
#include <vector>

namespace Tessary2::test {

inline bool Open(EnumUIForm id) { return GameEntry::UI && UIExtension::HasUIForm(GameEntry::UI, id); }

template <class T = VexoForm> T* Form(EnumUIForm id)
{
    return GameEntry::UI ? dynamic_cast<T*>(UIExtension::GetUIForm(GameEntry::UI, id)) : nullptr;
}

// The first node of that name under the open form that is active in the scene, depth first.
inline tess::Node* Visible(EnumUIForm id, const std::string& name)
{
    VexoForm* form = Form(id);
    if (!form) return nullptr;
    std::vector<tess::Node*> stack{&form->GetNode()};
    while (!stack.empty()) {
        tess::Node* n = stack.back();
        stack.pop_back();
        if (!n->ActiveInScene()) continue;
        if (n->Name() == name) return n;
        for (size_t i = n->ChildCount(); i-- > 0;) stack.push_back(n->Child(i));
    }
    return nullptr;
}

}  // namespace Tessary2::test
