/*
 * Checks that the memory counters hold plausible values and that a low-memory event handed to an
 * Application raises the LowMemory signal exactly once.
 */
#include "engine/core/Memory.h"
#include "engine/app/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace tess;

TEST(Memory, CountersAndTheLowMemoryWarning)
{
    EXPECT_GT(Memory::SystemMemoryMB(), 0);
    EXPECT_GT(Memory::TotalReserved(), 0);
    EXPECT_GE(Memory::TotalAllocated(), 0);  // an allocator that replaces malloc may not tell
    EXPECT_GE(Memory::TotalUnusedReserved(), 0);

    Application app;
    int warned = 0;
    // The handler captures a local by reference, so its connection must not outlive this test.
    auto id = Memory::LowMemory().Connect([&] { ++warned; });
    SDL_Event e = {};
    e.type = SDL_APP_LOWMEMORY;
    app.HandleEvent(e);
    EXPECT_EQ(warned, 1);
    id.Disconnect();
}
