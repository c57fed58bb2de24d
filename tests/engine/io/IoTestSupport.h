// Shared by the io tests: a fresh folder removed afterwards, and a frame driver.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <thread>

namespace tess {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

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
