// Sets the drag threshold of the input system to a sixtieth of the screen's height in whole
// pixels, once, when it starts; the game scene carries it.
#pragma once

#include "engine/scene/Component.h"

namespace Tessary2 {

class JigsawPuzzleDragCorrector final : public tess::Component {
protected:
    void OnStart() override;
};

}  // namespace Tessary2
