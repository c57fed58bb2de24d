#include "engine/app/Application.h"

#include "engine/anim/TweenManager.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/Database.h"
#include "engine/io/Preferences.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFile.h"
#include "engine/ui/input/EventSystem.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>

namespace tess {

namespace {
Application* g_current = nullptr;
std::atomic<bool> g_signalled{false};

// What ends a wait early without a window event: work posted from another thread.
std::mutex g_wakeMutex;
std::condition_variable g_wakeCondition;
bool g_woken = false;
uint32_t g_wakeEvent = 0;  // SDL's event type for it, once registered

void Wake()
{
    {
        std::lock_guard lock(g_wakeMutex);
        g_woken = true;
    }
    g_wakeCondition.notify_all();
    if (g_wakeEvent != 0 && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event{};
        event.type = g_wakeEvent;
        SDL_PushEvent(&event);
    }
}

// A signal handler may only set the flag; the loop's wait ends within this long to read it.
constexpr double kLongestWait = 0.25;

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
        // Wakes early for input, so a click is not held back a frame, and for a post.
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000)));
    } else {
        std::unique_lock lock(g_wakeMutex);
        g_wakeCondition.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_woken; });
    }
    std::lock_guard lock(g_wakeMutex);
    g_woken = false;
}
}  // namespace

Application::Application() : m_input(std::make_unique<EventSystem>())
{
    m_clock = {SteadySeconds, IdleFor};
    g_current = this;
    Memory::ReturnLargeBlocks();
    // Once the frame is on the screen: giving the free pages back walks the whole heap, 1.5 to
    // 5 ms of this thread after a screen lets go of what it held.
    OnFrameShown.Add(&Memory::EndOfFrame);
    if (g_wakeEvent == 0 && SDL_WasInit(SDL_INIT_EVENTS)) g_wakeEvent = SDL_RegisterEvents(1);
    if (g_wakeEvent == uint32_t(-1)) g_wakeEvent = 0;
    Scheduler::Main().SetWaker(Wake);
}

Application::~Application()
{
    // The scene goes first: its destroyed hooks may still call out.
    DestroyScene();
    // A task still waiting for something that will not come now (a form's close, a load) is
    // ended here rather than left to the process's end.
    TweenManager::Main().Reset();
    // Work on the pool threads ends, or finishes, now, in order: what it uses is still whole, and
    // no thread is left to run into the process's end.
    EndPoolWork();
    Scheduler::Main().Reset();
    if (g_current == this) {
        g_current = nullptr;
        Scheduler::Main().SetWaker(nullptr);
    }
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
    BuildScene(m_factory);
}

void Application::RegisterScene(const std::string& name, SceneFactory factory)
{
    m_namedScenes[name] = std::move(factory);
}

void Application::RequestLoadScene(const std::string& name)
{
    if (!m_namedScenes.count(name))
        Throw(ErrorKind::Framework, "Application.RequestLoadScene", "No scene '" + name + "'.");
    m_sceneRequested = name;
}

void Application::DestroyScene()
{
    // Its waits end first, while everything they touch is whole; waits and tweens that its
    // destroyed hooks start are ended after.
    if (m_sceneTasks) m_sceneTasks->End();
    TweenManager::Main().Reset();
    if (m_scene) m_input->RemoveScene(m_scene.get());
    m_scene.reset();
    m_sceneTasks.reset();
    TweenManager::Main().Reset();
}

void Application::BuildScene(const SceneFactory& factory)
{
    DestroyScene();
    if (!factory) return;
    m_sceneTasks = std::make_unique<TaskScope>();
    m_sceneTasks->MakeCurrent();
    Step("Application.BuildScene", [&] { m_scene = factory(*this); });
    if (!m_scene) return;
    m_input->AddScene(m_scene.get());
    m_scene->MarkVisualDirty();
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
    double owed = 0;     // real time not yet spent in logic frames
    bool still = false;  // asleep while nothing is due: what it sleeps through is skipped
    // Owed time within this of a whole frame is that frame: a clock that returns exactly what
    // was waited for is not held back by the rounding of the sums.
    constexpr double kRounding = 1e-9;
    // How many frames from the last one run the frame lies that `due` falls in (at least 1).
    auto framesTo = [](double due) {
        constexpr double kSlack = 1e-6;  // seconds: what the clocks' rounding may leave
        return std::max(1.0, std::ceil((due - Time::RealTime() - kSlack) / Time::kFrameSeconds));
    };
    // The moment the loop last went to sleep for: once it has come, its frame runs without the
    // loop asking every part of the scene again (a pulse's steps would ask twice a step).
    double sleptFor = Time::kNever;
    // Sleeps until that frame, or for a moment at most (a signal only sets a flag); input and
    // posts end it sooner.
    auto sleepUntil = [&](double due) {
        sleptFor = due;
        double wait = framesTo(due) * Time::kFrameSeconds - owed;
        m_clock.idle(std::isfinite(wait) ? std::min(wait, kLongestWait) : kLongestWait);
    };
    while (!m_finished) {
        PumpEvents();
        double now = m_clock.now();
        owed += std::max(0.0, now - last);
        last = now;
        if (still) {
            auto whole = static_cast<int64_t>((owed + kRounding) / Time::kFrameSeconds);
            double due = double(whole) >= framesTo(sleptFor) ? sleptFor : NextDue();
            if (!g_signalled.load() && double(whole) < framesTo(due)) {
                sleepUntil(due);
                continue;
            }
            // Nothing was due in the frames slept through: they count as passed, and the one
            // that fell due (or that input woke) runs.
            if (whole > 1) {
                Time::SkipFrames(whole - 1);
                m_framesSkipped += whole - 1;
                owed -= double(whole - 1) * Time::kFrameSeconds;
            }
            still = false;
        }
        int frames = 0;
        while (owed + kRounding >= Time::kFrameSeconds && !m_finished) {
            RunFrame(false);
            owed -= Time::kFrameSeconds;
            if (++frames == kMaxCatchUpFrames) {
                owed = std::min(owed, Time::kFrameSeconds);  // a long stall is not made up for
                break;
            }
        }
        if (m_finished) break;
        // A frame the display could not show yet waits for the next logic frame that it can
        // (the clocks round to a millisecond or two).
        constexpr double kDrawSlack = 0.002;
        if (frames > 0 && now - m_drawnAt >= m_drawInterval - kDrawSlack) {
            int64_t drawn = m_framesDrawn;
            DrawIfDirty();
            if (m_framesDrawn != drawn) m_drawnAt = now;
        }
        if (frames > 0) FrameShown();
        double due = g_signalled.load() ? Time::kEveryFrame : NextDue();
        if (framesTo(due) > 1) {
            still = true;
            sleepUntil(due);
        } else if (owed + kRounding < Time::kFrameSeconds) {
            m_clock.idle(Time::kFrameSeconds - owed);
        }
    }
}

double Application::NextDue() const
{
    if (m_quitRequested || m_restartRequested || !m_sceneRequested.empty() || m_input->Busy()) return Time::kEveryFrame;
    double tweens = TweenManager::Main().NextDue();
    if (tweens <= Time::kEveryFrame) return Time::kEveryFrame;
    // Something marked the scene changed outside a frame (the window was exposed), or a change
    // waits for a frame the display can show (a texture overwritten counts as one): it is drawn
    // after the next one.
    if (m_drawer && m_scene && (m_scene->VisualDirty() || Texture::ChangeCount() != m_drawnTextureChanges))
        return Time::kEveryFrame;
    double due = std::min(tweens, Scheduler::Main().NextDue());
    if (m_scene && due > Time::kEveryFrame) due = std::min(due, m_scene->NextUpdate());
    due = std::min(due, Preferences::NextSaveDue());
    for (const auto& source : m_wakeSources) {
        if (due <= Time::kEveryFrame) break;
        due = std::min(due, source());
    }
    return due;
}

void Application::RunFrame(bool draw)
{
    if (m_finished) return;
    if (g_signalled.exchange(false)) RequestQuit();

    Time::BeginFrame(Time::kFrameSeconds);
    ++m_framesRun;
    // Input first, so that tasks and updates see this frame's touches.
    Step("EventSystem.Process", [&] { m_input->Process(static_cast<float>(Time::RealTime())); });
    Step("Scheduler.RunFrame", [] { Scheduler::Main().RunFrame(); });
    float dt = Time::Delta();
    if (m_scene) Step("Scene.Update", [&] { m_scene->Update(dt); });
    Step("TweenManager.Update", [&] { TweenManager::Main().Update(dt, Time::RealDelta()); });
    Step("Application.Animate", [&] { OnAnimate(dt); });
    if (m_scene) Step("Scene.LateUpdate", [&] { m_scene->LateUpdate(dt); });
    Step("Scheduler.RunEndOfFrame", [] { Scheduler::Main().RunEndOfFrame(); });
    if (m_scene) Step("Scene.EndOfFrame", [&] { m_scene->EndOfFrame(); });
    Step("Texture.EndOfFrame", [] {
        Texture::EndOfFrame();
        TextureFileEndOfFrame();
    });
    FlushStores();
    EndOfFrameRequests();
    if (!draw) return;
    if (!m_finished) DrawIfDirty();
    FrameShown();
}

void Application::FrameShown()
{
    Step("Application.FrameShown", [&] { OnFrameShown(); });
}

void Application::EndOfFrameRequests()
{
    if (g_signalled.exchange(false)) RequestQuit();
    if (m_quitRequested) {
        Quit();
    } else if (m_restartRequested) {
        m_sceneRequested.clear();
        Restart();
    } else if (!m_sceneRequested.empty()) {
        LoadRequestedScene();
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
    BuildScene(m_factory);
    Step("Application.OnRestarted", [&] { OnRestarted(); });
}

void Application::LoadRequestedScene()
{
    std::string name = std::exchange(m_sceneRequested, {});
    Step("Application.OnSceneUnloading", [&] { OnSceneUnloading(); });
    BuildScene(m_namedScenes[name]);
    Step("Application.OnSceneLoaded", [&] { OnSceneLoaded(); });
}

void Application::FlushStores()
{
    // Each store writes only what waited long enough, and logs its own failures. The frame's
    // database commit comes first: what the other stores are handed for a pool thread to write
    // copies what it keeps.
    Step("Database.EndOfFrame", [] { Database::EndOfFrameAll(); });
    Step("Preferences.EndOfFrame", [] { Preferences::EndOfFrame(); });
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
    if (!m_scene || !m_drawer) return;
    // An overwritten texture changes what its users show without touching the scene.
    if (Texture::ChangeCount() != m_drawnTextureChanges) m_scene->MarkVisualDirty();
    if (!m_scene->VisualDirty()) return;
    ForceDraw();
}

void Application::ForceDraw()
{
    if (!m_scene || !m_drawer) return;
    Step("Application.Draw", [&] { m_drawer(*m_scene); });
    m_scene->ClearVisualDirty();
    // Textures the drawing itself filled (glyph atlases, off-screen passes) are in this frame.
    m_drawnTextureChanges = Texture::ChangeCount();
    ++m_framesDrawn;
}

void Application::SetFocus(bool focused)
{
    if (focused == m_focused) return;
    m_focused = focused;
    // Touches do not survive the focus: drags end and no click fires.
    if (!focused) m_input->CancelAll();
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
    if (g_wakeEvent != 0 && event.type == g_wakeEvent) return;  // only ended a wait
    switch (event.type) {
    case SDL_QUIT: RequestQuit(); return;
    case SDL_APP_LOWMEMORY: Step("Memory.LowMemory", [] { Memory::LowMemory()(); }); return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); return;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); return;
        case SDL_WINDOWEVENT_CLOSE: RequestQuit(); return;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            if (m_scene) m_scene->MarkVisualDirty();
            glm::vec2 size{float(event.window.data1), float(event.window.data2)};
            if (size == m_windowSize || size.x <= 0 || size.y <= 0) return;
            m_windowSize = size;
            Step("Application.OnWindowResized", [&] { OnWindowResized(size); });
            return;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            if (m_scene) m_scene->MarkVisualDirty();
            return;
        default: return;
        }
    default: break;
    }
    Step("Application.Input", [&] { FeedInput(event); });
    Step("Application.OnEvent", [&] { OnEvent(event); });
}

namespace {
Key KeyOf(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_a: return Key::A;
    case SDLK_c: return Key::C;
    case SDLK_v: return Key::V;
    case SDLK_x: return Key::X;
    case SDLK_z: return Key::Z;
    default: return Key::Unknown;
    }
}
}  // namespace

void Application::FeedInput(const SDL_Event& event)
{
    EventSystem& input = *m_input;
    auto point = [&](int x, int y) { return MapPoint({float(x), float(y)}); };
    auto finger = [&](float x, float y) {
        glm::vec2 size = m_windowSize;
        if (size.x <= 0 || size.y <= 0) size = m_scene ? m_scene->CanvasSize() : glm::vec2(1080, 1920);
        return MapPoint(glm::vec2(x, y) * size);
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send mouse events; the touches are taken as such.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            input.MouseDown(point(event.button.x, event.button.y));
        } else {
            input.MouseUp(point(event.button.x, event.button.y));
        }
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        input.MouseMove(point(event.motion.x, event.motion.y));
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        input.Wheel(point(event.wheel.mouseX, event.wheel.mouseY), notches);
        return;
    }
    case SDL_FINGERDOWN: input.FingerDown(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y)); return;
    case SDL_FINGERMOTION: input.FingerMove(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y)); return;
    case SDL_FINGERUP: input.FingerUp(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y)); return;
    case SDL_KEYDOWN: {
        KeyEvent key;
        key.key = KeyOf(event.key.keysym.sym);
        key.ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        key.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        // Holding Escape repeats; the back key acts once a press.
        if (key.key == Key::Unknown || (key.key == Key::Back && event.key.repeat)) return;
        input.KeyDown(key);
        return;
    }
    case SDL_TEXTINPUT: input.TextInput(event.text.text); return;
    case SDL_TEXTEDITING: input.TextEditing(event.edit.text, event.edit.start); return;
    default: return;
    }
}

}  // namespace tess
