// Clocks. Game time is scaled and frozen while paused; real time runs from just above 0 at start.
// Logic runs at 60 frames a second whatever the display does. The loop (or a test) advances them.
#pragma once

#include <cstdint>
#include <limits>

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
    // Counts `frames` frames as passed without running them: the loop slept through them, as
    // nothing was due. The clocks and the frame count move as if they had run.
    static void SkipFrames(int64_t frames);
    // Game time those frames took, added up since the start: what adds up each frame's `Delta`
    // adds the growth of this too.
    static double SkippedGameTime();

    // When something is next due, as the frame loop asks it before it sleeps: a moment of real
    // time (`RealTime`). `kEveryFrame`: at the next frame; `kNever`: nothing but input wakes it.
    static constexpr double kEveryFrame = 0;
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // The moment of real time at which game time reaches `gameTime` at the present scale;
    // `kNever` while paused or at scale 0.
    static double RealTimeAt(double gameTime);
    // Back to the start state (tests, in-process restart keeps clocks running and does not call it).
    static void Reset();
};

}  // namespace tess
