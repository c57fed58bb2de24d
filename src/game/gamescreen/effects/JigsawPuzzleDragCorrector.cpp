#include "game/gamescreen/effects/JigsawPuzzleDragCorrector.h"

#include "engine/scene/Node.h"
#include "engine/ui/input/EventSystem.h"
#include "game/foundation/Utilities.h"

namespace Tessary2 {

void JigsawPuzzleDragCorrector::OnStart()
{
    auto* eventSystem = GetNode().GetComponent<tess::EventSystem>();
    if (!eventSystem) return;
    eventSystem->SetDragThreshold(static_cast<float>(static_cast<int>(Utilities::WorldHeight() / 60)));
}

}  // namespace Tessary2
