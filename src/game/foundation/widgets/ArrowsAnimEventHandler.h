// Relays an animation's loop-end notice (an animation event at the end of each loop) to its
// listeners. It hears the clip event "OnLoopCompleted" of a player on its own node.
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

class ArrowsAnimEventHandler final : public tess::Component, public tess::AnimationEventReceiver {
public:
    static constexpr const char* kLoopCompletedEvent = "OnLoopCompleted";
    tess::Signal<> OnLoopAnimCompleted;
    void OnLoopCompleted() { OnLoopAnimCompleted(); }
    void OnAnimationEvent(const tess::ClipEvent& event) override
    {
        if (event.name == kLoopCompletedEvent) OnLoopCompleted();
    }
};
