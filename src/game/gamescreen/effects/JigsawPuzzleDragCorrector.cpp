#include "game/gamescreen/effects/JigsawPuzzleDragCorrector.h"

#include "engine/scene/Node.h"
#include "engine/ui/input/EventSystem.h"
#include "game/foundation/Utilities.h"

namespace Tessary2 {

void JigsawPuzzleDragCorrector::OnStart()
{
    // The input system is the application's, the one the window feeds.
    auto* eventSystem = tess::EventSystem::Current();
    if (!eventSystem) return;
    eventSystem->SetDragThreshold(static_cast<float>(static_cast<int>(Utilities::WorldHeight() / 60)));
}

}  // namespace Tessary2
