// Frames and pointer gestures for widget tests, without a window.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace tess::test {

inline void Frames(Scene& scene, int n = 1)
{
    for (int i = 0; i < n; ++i) {
        Time::BeginFrame(Time::kFrameSeconds);
        Scheduler::Main().RunFrame();
        scene.Update(Time::Delta());
        scene.LateUpdate(Time::Delta());
        Scheduler::Main().RunEndOfFrame();
        scene.EndOfFrame();
    }
}

}  // namespace tess::test
