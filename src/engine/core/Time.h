// Clocks. Game time is scaled and frozen while paused; real time runs from just above 0 at start.
// Logic runs at 60 frames a second whatever the display does. The loop (or a test) advances them.
#pragma once

#include <cstdint>

namespace tess {

class Time {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // The first step after a pause is capped so that nothing jumps.
    static constexpr double kMaxStep = 0.1;

    static double GameTime();     // seconds
    static float Delta();         // game seconds of this frame
    static double RealTime();     // seconds, > 0
    static float RealDelta();     // real seconds of this frame
    static int64_t FrameCount();  // frames begun since start
    static float Scale();
    static void SetScale(float scale);
    static bool Paused();
    static void SetPaused(bool paused);

    // Begins a frame that lasted `realSeconds` (the loop passes kFrameSeconds).
    static void BeginFrame(double realSeconds);
    // Back to the start state (tests, in-process restart keeps clocks running and does not call it).
    static void Reset();
};

}  // namespace tess
