// Steps a scene frame by frame the way the loop does, for tests that need no window.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace tess::test {

struct Frames {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("Test");

    Frames() { Time::Reset(); }
    Node& Root() { return scene->Root(); }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            Time::BeginFrame(Time::kFrameSeconds);
            Scheduler::Main().RunFrame();
            scene->Update(Time::Delta());
            scene->LateUpdate(Time::Delta());
            Scheduler::Main().RunEndOfFrame();
            scene->EndOfFrame();
        }
    }
    template <class F> bool StepUntil(F&& done, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
};

}  // namespace tess::test
