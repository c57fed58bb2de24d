/*
 * Eases a node to a given scale, first killing its tweens so none compete.
 */
#include "game/menus/widgets/ZoomUI.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"

namespace Tessary2 {

void ZoomUI::To(float scale)
{
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), scale, kDuration);
}

}  // namespace Tessary2
