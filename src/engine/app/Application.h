// The frame loop and the life cycle.
//
// Logic runs at 60 frames a second whatever the display does: real time is accumulated and spent
// in fixed frames. Each frame, in order: time, tasks, scene update, tweens, late update,
// end-of-frame waits, destructions, the stores' flushes, then quit or restart when requested.
// Drawing follows the frame only when something visible changed, and no more often than the
// display shows frames (`SetDisplayRate`; 60 a second where it gives none): on a slower display a
// change waits for the next frame it can show, and logic still runs its 60 frames. Every step is
// caught: an exception is logged and the loop goes on.
//
// A still game costs nothing: when, after a frame, nothing is due at the next one (no input
// held or waiting, no tween, no task waiting for a frame, no component with work, see
// `NextDue`), the loop sleeps until the first thing that is due, or until input or work posted
// from another thread wakes it. The frames it slept through are not run but counted as passed
// (`Time::SkipFrames`), so that clocks read as if they had; the one that falls due runs.
//
// Life cycle: losing the window's focus is focus loss; minimising is pause (game time frozen);
// closing the window, SIGINT and SIGTERM are quit. Quit and restart are requests, carried out at
// the end of the frame. A restart stays in the process: it destroys the scene (running no quit,
// pause or focus hook) and builds a new one from the scene factory.
//
// Each scene has a task scope: every task started while it runs belongs to it. Before a scene is
// destroyed (a restart, a scene load, the application's end) its tasks are killed and its tweens
// stopped, so that nothing of the old scene resumes while it is torn down or in the next one.
#pragma once

#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace tess {

class EventSystem;

// Where the loop reads real time and how it waits for the next frame. Tests and the driver
// replace both; by default a steady clock and SDL's event wait.
struct LoopClock {
    std::function<double()> now;       // seconds, monotonic
    std::function<void(double)> idle;  // waits up to that many seconds (an event or a post may end it)
};

class Application {
public:
    using SceneFactory = std::function<std::unique_ptr<Scene>(Application&)>;

    // Frames run at most this many times in a row to catch up; older time is dropped.
    static constexpr int kMaxCatchUpFrames = 5;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one that is running, or null.
    static Application* Current();

    // Builds the scene now, and again at every restart.
    void SetSceneFactory(SceneFactory factory);
    // A further scene the running one may replace itself with, by name.
    void RegisterScene(const std::string& name, SceneFactory factory);
    // Replaces the scene at the end of the frame with the one registered under `name` (its
    // destroyed hooks run; no quit, pause or focus hook does). An unknown name is an Error(Framework).
    void RequestLoadScene(const std::string& name);
    Scene* GetScene() const { return m_scene.get(); }

    void SetClock(LoopClock clock);
    // Draws the scene; called after a frame in which it became visually dirty (or `ForceDraw`).
    void SetDrawer(std::function<void(Scene&)> drawer) { m_drawer = std::move(drawer); }
    // Window points (origin top-left, y down) to logical screen units (origin bottom-left, y up).
    // By default the window shows the canvas at one point a unit.
    void SetPointMapper(std::function<glm::vec2(glm::vec2)> mapper) { m_pointMapper = std::move(mapper); }
    glm::vec2 MapPoint(glm::vec2 windowPoint) const;
    // The window's size in points, for touches (which SDL gives as fractions of it). By default
    // the canvas's size.
    void SetWindowSize(glm::vec2 points) { m_windowSize = points; }
    // Frames the display shows a second; zero or less: 60. `Run` draws no more often.
    void SetDisplayRate(double perSecond) { m_drawInterval = 1.0 / (perSecond > 0 ? perSecond : 60.0); }
    // Handles SIGINT and SIGTERM as a quit request.
    static void InstallSignalHandlers();

    // Runs until quit: pumps the window's events, runs the frames that are due, draws, and
    // sleeps while nothing is.
    void Run();
    // When a frame next has work, as a moment of real time (`Time::RealTime`): the earliest of
    // input, tweens, tasks, the scene's components, the preferences' save and the wake sources.
    // `Time::kEveryFrame` when the next frame has, or the scene waits to be drawn.
    double NextDue() const;
    // Something else that a frame must run for: answers its moment as `NextDue` does. Kept for
    // the application's life.
    void AddWakeSource(std::function<double()> source) { m_wakeSources.push_back(std::move(source)); }
    // One logic frame (the driver and tests step the loop themselves), then, where `draw` is set,
    // the draw when needed and `FrameShown`. Where it is not, the caller draws, then calls
    // `FrameShown`.
    void RunFrame(bool draw = true);
    // Once the frames run have been drawn (or had nothing to draw), before the loop waits for the
    // next: raises `OnFrameShown`.
    void FrameShown();
    // Draws now, dirty or not.
    void ForceDraw();

    // Touches, pointer events and keys for the scene; fed by `HandleEvent`, run once a frame.
    EventSystem& Input() { return *m_input; }

    // One window event: input, focus, minimise, close. The driver feeds the same events.
    void HandleEvent(const SDL_Event& event);
    // Reads every pending SDL event.
    void PumpEvents();

    // -- life cycle --
    void RequestQuit() { m_quitRequested = true; }
    void RequestRestart() { m_restartRequested = true; }
    // The quit has been carried out; the loop is over.
    bool Finished() const { return m_finished; }
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }

    // After the scene's components had theirs; in the order handlers were added.
    Signal<bool> OnFocus;
    Signal<bool> OnPause;
    Signal<> OnQuit;
    // At a restart request, before the scene is destroyed; the database and preferences are
    // written right after.
    Signal<> OnRestart;
    // After the new scene was built.
    Signal<> OnRestarted;
    // Around a scene load: before the old scene is destroyed, after the new one was built.
    Signal<> OnSceneUnloading;
    Signal<> OnSceneLoaded;
    // The window took a new size, in points.
    Signal<glm::vec2> OnWindowResized;
    // Every frame after the scene's destructions and the database's and preferences' own flushes,
    // and once more at a quit or restart: other stores write what changed.
    Signal<> OnFlush;
    // After each frame is drawn, or a catch-up's frames are (see `FrameShown`): work that would
    // hold the screen back if it ran before the drawing. The heap's pages go back to the system
    // here, the first handler.
    Signal<> OnFrameShown;
    // Every frame after the tweens, before late update (other time-driven values).
    Signal<float> OnAnimate;
    // Every event other than the life cycle's, after input took what it reads.
    Signal<const SDL_Event&> OnEvent;

    int64_t FramesRun() const { return m_framesRun; }
    int64_t FramesDrawn() const { return m_framesDrawn; }
    // Frames the loop slept through, counted as passed without being run.
    int64_t FramesSkipped() const { return m_framesSkipped; }

private:
    template <class F> void Step(std::string_view origin, F&& step);
    void EndOfFrameRequests();
    void Quit();
    void FlushStores();
    void SaveStores();
    void Restart();
    void LoadRequestedScene();
    void BuildScene(const SceneFactory& factory);
    void DestroyScene();
    void DrawIfDirty();
    void FeedInput(const SDL_Event& event);

    std::unique_ptr<EventSystem> m_input;
    SceneFactory m_factory;
    std::map<std::string, SceneFactory> m_namedScenes;
    std::string m_sceneRequested;
    std::unique_ptr<TaskScope> m_sceneTasks;  // declared before the scene: outlives it
    std::unique_ptr<Scene> m_scene;
    LoopClock m_clock;
    std::function<void(Scene&)> m_drawer;
    std::function<glm::vec2(glm::vec2)> m_pointMapper;
    glm::vec2 m_windowSize{0, 0};
    bool m_quitRequested = false;
    bool m_restartRequested = false;
    bool m_finished = false;
    bool m_focused = true;
    bool m_paused = false;
    int64_t m_framesRun = 0;
    int64_t m_framesDrawn = 0;
    double m_drawInterval = 1.0 / 60;  // seconds between the display's frames
    double m_drawnAt = -1e9;           // the loop clock when `Run` last drew
    int64_t m_framesSkipped = 0;
    std::vector<std::function<double()>> m_wakeSources;
    uint64_t m_drawnTextureChanges = 0;  // `Texture::ChangeCount()` after the last draw
};

}  // namespace tess
