// Frames by hand for animation tests: the loop's order, with a chosen frame length.
#pragma once

#include "engine/anim/TweenManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace tess::testing {

inline void RunFrames(int n, Scene* scene = nullptr, double seconds = Time::kFrameSeconds)
{
    for (int i = 0; i < n; ++i) {
        Time::BeginFrame(seconds);
        Scheduler::Main().RunFrame();
        if (scene) scene->Update(Time::Delta());
        TweenManager::Main().Update(Time::Delta(), Time::RealDelta());
        if (scene) scene->LateUpdate(Time::Delta());
        Scheduler::Main().RunEndOfFrame();
        if (scene) scene->EndOfFrame();
    }
}

// Runs whole seconds at 60 frames a second.
inline void RunSeconds(double seconds, Scene* scene = nullptr)
{
    RunFrames(static_cast<int>(seconds * 60 + 0.5), scene);
}

}  // namespace tess::testing
