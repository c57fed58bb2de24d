#include "engine/app/Application.h"

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/Database.h"
#include "engine/io/Preferences.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace tess {

namespace {
Application* g_current = nullptr;
std::atomic<bool> g_signalled{false};

extern "C" void OnTerminationSignal(int) { g_signalled.store(true); }

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void IdleFor(double seconds)
{
    if (seconds <= 0) return;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // Wakes early for input, so a click is not held back a frame.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}
}  // namespace

Application::Application()
{
    m_clock = {SteadySeconds, IdleFor};
    g_current = this;
}

Application::~Application()
{
    // The scene goes first: its destroyed hooks may still call out.
    m_scene.reset();
    if (g_current == this) g_current = nullptr;
}

Application* Application::Current() { return g_current; }

template <class F> void Application::Step(std::string_view origin, F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        Log::Exception(e, origin);
    } catch (...) {
        Log::Exception(std::current_exception(), origin);
    }
}

void Application::SetSceneFactory(SceneFactory factory)
{
    m_factory = std::move(factory);
    BuildScene();
}

void Application::BuildScene()
{
    m_scene.reset();
    if (!m_factory) return;
    Step("Application.BuildScene", [&] { m_scene = m_factory(*this); });
    if (m_scene) m_scene->MarkVisualDirty();
}

void Application::SetClock(LoopClock clock)
{
    if (clock.now) m_clock.now = std::move(clock.now);
    if (clock.idle) m_clock.idle = std::move(clock.idle);
}

glm::vec2 Application::MapPoint(glm::vec2 windowPoint) const
{
    if (m_pointMapper) return m_pointMapper(windowPoint);
    float height = m_scene ? m_scene->CanvasSize().y : 1920.0f;
    return {windowPoint.x, height - windowPoint.y};
}

void Application::InstallSignalHandlers()
{
    // SDL would install its own and turn them into a quit event only while events are pumped;
    // ours also serve the driver, which runs without a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void Application::Run()
{
    double last = m_clock.now();
    double owed = 0;  // real time not yet spent in logic frames
    while (!m_finished) {
        PumpEvents();
        double now = m_clock.now();
        owed += std::max(0.0, now - last);
        last = now;
        int frames = 0;
        while (owed >= Time::kFrameSeconds && !m_finished) {
            RunFrame(false);
            owed -= Time::kFrameSeconds;
            if (++frames == kMaxCatchUpFrames) {
                owed = std::min(owed, Time::kFrameSeconds);  // a long stall is not made up for
                break;
            }
        }
        if (m_finished) break;
        if (frames > 0) {
            DrawIfDirty();
        } else {
            m_clock.idle(Time::kFrameSeconds - owed);
        }
    }
}

void Application::RunFrame(bool draw)
{
    if (m_finished) return;
    if (g_signalled.exchange(false)) RequestQuit();

    Time::BeginFrame(Time::kFrameSeconds);
    ++m_framesRun;
    Step("Scheduler.RunFrame", [] { Scheduler::Main().RunFrame(); });
    float dt = Time::Delta();
    if (m_scene) Step("Scene.Update", [&] { m_scene->Update(dt); });
    Step("TweenManager.Update", [&] { TweenManager::Main().Update(dt, Time::RealDelta()); });
    Step("Application.Animate", [&] { OnAnimate(dt); });
    if (m_scene) Step("Scene.LateUpdate", [&] { m_scene->LateUpdate(dt); });
    Step("Scheduler.RunEndOfFrame", [] { Scheduler::Main().RunEndOfFrame(); });
    if (m_scene) Step("Scene.EndOfFrame", [&] { m_scene->EndOfFrame(); });
    FlushStores();
    EndOfFrameRequests();
    if (draw && !m_finished) DrawIfDirty();
}

void Application::EndOfFrameRequests()
{
    if (g_signalled.exchange(false)) RequestQuit();
    if (m_quitRequested) {
        Quit();
    } else if (m_restartRequested) {
        Restart();
    }
}

void Application::Quit()
{
    // Components first, then the application's hooks: the framework adds the data manager first
    // and the settings store last.
    if (m_scene) Step("Scene.BroadcastQuit", [&] { m_scene->BroadcastQuit(); });
    Step("Application.OnQuit", [&] { OnQuit(); });
    SaveStores();
    m_finished = true;
}

void Application::Restart()
{
    m_restartRequested = false;
    Step("Application.OnRestart", [&] { OnRestart(); });
    SaveStores();
    // No quit, pause or focus hook: stale caches would overwrite what the restart is for.
    Step("Application.DestroyScene", [&] { m_scene.reset(); });
    m_scene.reset();
    TweenManager::Main().Reset();
    BuildScene();
    Step("Application.OnRestarted", [&] { OnRestarted(); });
}

void Application::FlushStores()
{
    // Each store writes only what waited long enough, and logs its own failures.
    Step("Preferences.EndOfFrame", [] { Preferences::EndOfFrame(); });
    Step("Database.EndOfFrame", [] { Database::EndOfFrameAll(); });
    Step("Application.Flush", [&] { OnFlush(); });
}

void Application::SaveStores()
{
    Step("Database.CommitAll", [] { Database::CommitAll(); });
    Step("Preferences.Save", [] { Preferences::Save(); });
    Step("Application.Flush", [&] { OnFlush(); });
}

void Application::DrawIfDirty()
{
    if (!m_scene || !m_drawer || !m_scene->VisualDirty()) return;
    ForceDraw();
}

void Application::ForceDraw()
{
    if (!m_scene || !m_drawer) return;
    Step("Application.Draw", [&] { m_drawer(*m_scene); });
    m_scene->ClearVisualDirty();
    ++m_framesDrawn;
}

void Application::SetFocus(bool focused)
{
    if (focused == m_focused) return;
    m_focused = focused;
    if (m_scene) Step("Scene.BroadcastFocus", [&] { m_scene->BroadcastFocus(focused); });
    Step("Application.OnFocus", [&] { OnFocus(focused); });
}

void Application::SetPaused(bool paused)
{
    if (paused == m_paused) return;
    m_paused = paused;
    Time::SetPaused(paused);
    if (m_scene) Step("Scene.BroadcastPause", [&] { m_scene->BroadcastPause(paused); });
    Step("Application.OnPause", [&] { OnPause(paused); });
    if (!paused && m_scene) m_scene->MarkVisualDirty();
}

void Application::PumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void Application::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: RequestQuit(); return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); return;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); return;
        case SDL_WINDOWEVENT_CLOSE: RequestQuit(); return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (m_scene) m_scene->MarkVisualDirty();
            return;
        default: return;
        }
    default: break;
    }
    Step("Application.OnEvent", [&] { OnEvent(event); });
}

}  // namespace tess
