// The engine's UI components, by the names layouts use. Add a line for each new engine component.
#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/WidgetComponents.h"

namespace tess {

// Hands ComponentRegistry one type and name after another, then lets RegisterWidgetComponents add
// the widgets.
void RegisterUiComponents()
{
    // Makes further calls return at once, so nothing is registered twice. The flag is set before
    // the first registration, so a call made from inside one returns too. It has no lock, so two
    // threads must not make the first call together.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Mask>("Mask");
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<KeyframePlayer>("KeyframePlayer");
    ComponentRegistry::Register<BoneFollower>("BoneFollower");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    RegisterWidgetComponents();
}

}  // namespace tess
