/*
 * Keeps one set of clocks for the process, moved by BeginFrame for a frame that runs and by
 * SkipFrames for frames that do not. Real time takes a frame's full length, while game time takes
 * a capped, scaled step and stands still during a pause. RealTimeAt goes the other way, from game
 * time to real.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace tess {

namespace {
struct Clocks {
    double game = 0;
    float delta = 0;
    double real = 1e-6;
    float realDelta = 0;
    int64_t frames = 0;
    float scale = 1;
    bool paused = false;
    bool resumedFromPause = false;
    double skippedGame = 0;
};
Clocks g;
}  // namespace

double Time::GameTime() { return g.game; }
float Time::Delta() { return g.delta; }
double Time::RealTime() { return g.real; }
float Time::RealDelta() { return g.realDelta; }
int64_t Time::FrameCount() { return g.frames; }
float Time::Scale() { return g.scale; }
void Time::SetScale(float scale) { g.scale = std::max(0.0f, scale); }
bool Time::Paused() { return g.paused; }

void Time::SetPaused(bool paused)
{
    if (g.paused && !paused) g.resumedFromPause = true;
    g.paused = paused;
}

void Time::BeginFrame(double realSeconds)
{
    ++g.frames;
    g.real += realSeconds;
    g.realDelta = static_cast<float>(realSeconds);
    if (g.paused) {
        g.delta = 0;
        return;
    }
    double step = realSeconds;
    if (g.resumedFromPause) {
        step = std::min(step, kMaxStep);
        g.resumedFromPause = false;
    }
    // A 3 second frame at scale 2 moves game time by 2 seconds, but real time by 3.
    step = std::min(step, 1.0);
    g.delta = static_cast<float>(step * g.scale);
    g.game += g.delta;
}

void Time::SkipFrames(int64_t frames)
{
    if (frames <= 0) return;
    double seconds = double(frames) * kFrameSeconds;
    g.frames += frames;
    g.real += seconds;
    // Game time as the frames would have moved it, each one step.
    if (g.paused) return;
    // Rounded to float per frame, as BeginFrame rounds its delta, so both paths advance game time
    // alike.
    double game = double(static_cast<float>(kFrameSeconds * g.scale)) * double(frames);
    g.game += game;
    g.skippedGame += game;
}

double Time::SkippedGameTime() { return g.skippedGame; }

double Time::RealTimeAt(double gameTime)
{
    // Checked before the pause, so a moment already reached is due now even while paused.
    if (gameTime <= g.game) return g.real;
    if (g.paused || g.scale <= 0) return kNever;
    // At scale 0.5, 2 game seconds ahead are 4 real seconds ahead.
    return g.real + (gameTime - g.game) / g.scale;
}

void Time::Reset() { g = Clocks{}; }

}  // namespace tess
