// Relays an animation's loop-end notice (an animation event at the end of each loop) to its
// listeners.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

class ArrowsAnimEventHandler final : public tess::Component {
public:
    tess::Signal<> OnLoopAnimCompleted;
    void OnLoopCompleted() { OnLoopAnimCompleted(); }
};
