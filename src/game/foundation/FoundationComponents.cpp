#include "game/foundation/FoundationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/widgets/BaseButton.h"
#include "game/foundation/widgets/ToggleButton.h"
#include "game/foundation/widgets/VEXOButtonEx.h"

namespace Tessary2 {

void RegisterFoundationComponents()
{
    using tess::ComponentRegistry;
    ComponentRegistry::Register<PointerButton>("PointerButton");
    ComponentRegistry::Register<ETButton>("ETButton");
    ComponentRegistry::Register<VEXOButtonEx>("VEXOButtonEx");
    ComponentRegistry::Register<ToggleButton>("ToggleButton");
    ComponentRegistry::Register<ToggleButtonGroup>("ToggleButtonGroup");
}

}  // namespace Tessary2
