// Shared by the io tests: a fresh folder removed afterwards, and a frame driver.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "support/TestFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <thread>

namespace tess {

using test::TempDir;

// Runs frames until `done` holds or `maxFrames` pass; true when it held.
inline bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 600,
                           std::function<void()> endOfFrame = nullptr)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Time::BeginFrame(Time::kFrameSeconds);
        Scheduler::Main().RunFrame();
        Scheduler::Main().RunEndOfFrame();
        if (endOfFrame) endOfFrame();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace tess
