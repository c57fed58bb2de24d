#include "game/monetization/MonetizationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/monetization/AdFillChangeListener.h"
#include "game/monetization/UIADBreakForm.h"

namespace Tessary2 {

void RegisterMonetizationComponents()
{
    using tess::ComponentRegistry;
    ComponentRegistry::Register<UIADBreakForm>("UIADBreakForm");
    ComponentRegistry::Register<AdFillChangeListener>("AdFillChangeListener");
}

}  // namespace Tessary2
