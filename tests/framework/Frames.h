// Steps a scene frame by frame the way the loop does, for tests that need no window.
#pragma once

#include "engine/anim/TweenManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

#include <chrono>
#include <memory>
#include <thread>

namespace tess::test {

struct Frames {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("Test");

    // Whether tweens advance too, after the scene's update as in the loop.
    bool tweens = false;

    Frames() { Time::Reset(); }
    Node& Root() { return scene->Root(); }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            Time::BeginFrame(Time::kFrameSeconds);
            Scheduler::Main().RunFrame();
            scene->Update(Time::Delta());
            scene->LateUpdate(Time::Delta());
            if (tweens) TweenManager::Main().Update(Time::Delta(), Time::Delta());
            Scheduler::Main().RunEndOfFrame();
            scene->EndOfFrame();
        }
    }
    // Frames until `done`, at least `minFrames` of them if need be, and at most ten seconds of real
    // time. The work each frame hands to the pool threads is finished before the next begins,
    // unless a test holds a pool thread on purpose (then the pool is not waited for again); a
    // server answers in its own time, so frames then go no faster than it.
    template <class F> bool StepUntil(F&& done, int minFrames = 600)
    {
        auto start = std::chrono::steady_clock::now();
        bool poolComesToRest = true;
        for (int i = 0;; ++i) {
            if (done()) return true;
            if (i >= minFrames && std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
            Step();
            if (poolComesToRest) poolComesToRest = WaitForPoolThreads(std::chrono::seconds(2));
            if (i >= 10 && !done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

}  // namespace tess::test
