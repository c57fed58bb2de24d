/*
 * Ties each widget class to a text name in the component registry. A static flag makes this happen
 * once per process, so later calls return at once.
 */
#include "engine/ui/widgets/WidgetComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/PickerWheel.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"

namespace tess {

void RegisterWidgetComponents()
{
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call that came back here while they run would return
    // instead of registering twice.
    done = true;
    // The string is independent of the class name: a class can be renamed without touching
    // layouts, but changing the string breaks those that use it.
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<LayoutElement>("LayoutElement");
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistry::Register<ScrollView>("ScrollView");
    ComponentRegistry::Register<RecyclingList>("RecyclingList");
    ComponentRegistry::Register<Carousel>("Carousel");
    ComponentRegistry::Register<PickerWheel>("PickerWheel");
}

}  // namespace tess
