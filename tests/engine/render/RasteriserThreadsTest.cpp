// How many threads the software rasteriser draws a window with: the game's count, unless the
// environment named one before the first window (run again under Xvfb with a count of its own, and
// with the variable set to nothing, which names none, by window/gtest-under-xvfb.sh). Skipped where
// the window is not drawn by that rasteriser.
#include "engine/render/Window.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tess {
namespace {

// What the environment said before anything in this program made a window.
const std::string g_environmentCount = [] {
    const char* count = std::getenv("LP_NUM_THREADS");
    return std::string(count ? count : "");
}();

int RasteriserThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("llvmpipe", 0) == 0) ++count;
    }
    return count;
}

TEST(RasteriserThreads, AWindowDrawsWithTheGamesCountUnlessTheEnvironmentNamedOne)
{
    Window window(WindowOptions{.logicalSize = {64, 64}, .size = {64, 64}, .hidden = true, .vsync = false});
    if (window.GlVersion().find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "not the software rasteriser (" << window.GlVersion() << ")";
    if (!g_environmentCount.empty()) {
        EXPECT_EQ(RasteriserThreads(), std::stoi(g_environmentCount));
    } else if (SDL_GetCPUCount() > Window::kSoftwareRasteriserThreads) {
        EXPECT_EQ(RasteriserThreads(), Window::kSoftwareRasteriserThreads);
    } else {
        // A machine with no more cores than that: the rasteriser's own choice, a thread a core.
        EXPECT_LE(RasteriserThreads(), Window::kSoftwareRasteriserThreads);
    }
}

}  // namespace
}  // namespace tess
