// Plays the whole game from a script, with no window and a virtual clock: every frame lasts
// exactly 1/60 s and the wall clock follows it from a set date, so the same seed, date and script
// give the same run. Work handed to the pool threads waits for the end of its frame and then runs
// there, on one thread in the order it was handed over, so that neither the machine's speed and
// load nor the threads' race move it between frames; and the sound plays silently, so that no
// sound card's clock decides anything. Input is fed as window events through the application's own path, so a
// covered button is not hit. Drawing happens only for a screenshot, off screen.
//
// A run fails, naming the script line, on an unknown or malformed command, a target that is not
// there, an exception logged by the game (unless the run survives them), a missing asset or text
// key, or an `until` that runs out. C++ tests make one `Driver` a process, since the game keeps statics.
#pragma once

#include "app/CommandLine.h"
#include "driver/DriverScript.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/io/DataFolderLock.h"

#include <functional>
#include <glm/glm.hpp>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tess {
class Window;
class Renderer;
class SceneRenderer;
}  // namespace tess

namespace tess::drive {

struct DriverOptions {
    AppOptions app;
    std::string date = "2027-03-07T10:00:00";  // the wall clock at the start, UTC
    // The local zone: "UTC", an offset ("+09:00", "-5") or a zone name ("Asia/Tokyo").
    std::string zone = "UTC";
    uint64_t seed = 1;
    // An exception the game logs and lives through is printed to `errors` and the run goes on.
    bool surviveExceptions = false;
    // A sound device (SDL's dummy one will do) instead of silence, for what must hear a sound
    // through: its sounds then end in real time, so runs with it may differ.
    bool soundDevice = false;
    std::string shotsDir = ".";
    // The scene to play; null: the game's own wiring.
    Application::SceneFactory scene;
    // The pixels of the hidden window the driver draws in; zero: the screen's logical size.
    glm::ivec2 glSize{0, 0};
};

// What ends a run: the message says what went wrong; the driver adds the line.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Driver {
public:
    explicit Driver(DriverOptions options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Runs a script to its end (an orderly quit follows), or to the first failure. Returns the
    // exit code and prints the failure, "NAME:LINE: command: message", to `errors`.
    int RunScript(std::istream& script, const std::string& name, std::ostream& errors);
    // Runs one line; throws `Failure`.
    void Execute(std::string_view line, int number = 0);
    void Execute(const ScriptLine& line);

    Application& App() { return *m_app; }
    Scene& GetScene();
    bool Finished() const { return m_app->Finished(); }
    // Where `tree`, `forms` and the like print.
    std::ostream& Out() { return *m_out; }
    void SetOutput(std::ostream& out) { m_out = &out; }
    // The driver's own random stream (monkey); the game's is seeded apart.
    Random& Rng() { return m_random; }
    const DriverOptions& Options() const { return m_options; }

    // -- time --
    void RunFrames(int frames);
    // What the frames run here have waited, in all, for the pool threads to finish the work each
    // handed them: a wait the game's own frame loop does not make, so that a frame's own time is
    // its time less the growth of this.
    static double PoolWaitMs();
    void RunSeconds(double seconds);
    // Runs frames until `done` holds (checked after each); fails "until WHAT ran out" after
    // `seconds`.
    void RunUntil(const std::function<bool()>& done, double seconds, const std::string& what);
    // Sets the wall clock; it then runs on with the frames.
    void SetDate(const std::string& iso);

    // -- input, in canvas units (origin bottom-left, y up) --
    void PointerDown(glm::vec2 p);
    void PointerMove(glm::vec2 p);
    void PointerUp(glm::vec2 p);
    void Wheel(glm::vec2 p, float notches);
    void FingerDown(int64_t finger, glm::vec2 p);
    void FingerMove(int64_t finger, glm::vec2 p);
    void FingerUp(int64_t finger, glm::vec2 p);
    void KeyDown(int sdlKey);
    void KeyUp(int sdlKey);
    void TypeText(const std::string& utf8);
    void Tap(glm::vec2 p);
    void Drag(glm::vec2 from, glm::vec2 to, double seconds);
    // A pointer held down: pressed, moved, released where it was last.
    void Press(glm::vec2 p);
    void Move(glm::vec2 p);
    void Release();
    // Minimises the game for that long (pause and focus loss), then returns to it.
    void Away(double seconds);
    // Another window takes the focus for that long; the game stays visible and running.
    void Blur(double seconds);

    // -- targets --
    // Turns a command's target ("Canvas/Dialog/Ok", and later forms) into a point on screen, or
    // nothing when this resolver does not know it. Later resolvers are asked first.
    using TargetResolver = std::function<std::optional<glm::vec2>(Driver&, const std::string&)>;
    static void AddTargetResolver(TargetResolver resolver);
    glm::vec2 ResolveTarget(const std::string& target);

    // -- output --
    // The visible nodes, indented, with their screen rectangles and texts.
    void PrintTree(std::ostream& out);
    // Draws the scene off screen and writes `shotsDir/NAME.png`.
    void Shot(const std::string& name);

    // The hidden window, its renderer and the scene's drawer; null without usable GL.
    Window* GlWindow() const { return m_window.get(); }
    Renderer* GlRenderer() const { return m_renderer.get(); }
    SceneRenderer* GlSceneRenderer() const { return m_sceneRenderer.get(); }

    // Ends the run with a message.
    [[noreturn]] static void Fail(const std::string& message);
    // Where a survived exception is printed.
    void SetErrors(std::ostream& errors) { m_errors = &errors; }
    // The exceptions the run went on past, each as it was printed.
    const std::vector<std::string>& Survived() const { return m_survived; }

private:
    // What the constructor and the destructor do to the process beyond the driver itself.
    void Start();
    void Stop();
    void SendEvent(const void* sdlEvent);
    glm::vec2 ToWindow(glm::vec2 canvas) const;
    glm::vec2 ToFinger(glm::vec2 canvas) const;
    void CheckHealth();
    void OpenGl(glm::ivec2 screen);
    void SetZone(const std::string& zone);
    void OpenSoundLog();
    // The fixed point of a frame: what the pool threads were handed runs and finishes.
    static void SettlePool();

    DriverOptions m_options;
    std::optional<DataFolderLock> m_lock;
    std::unique_ptr<Application> m_app;
    std::ostream* m_out;
    Random m_random;
    int64_t m_dateTicks = 0;  // the wall clock at `m_dateFrame`, UTC ticks
    int64_t m_dateFrame = 0;  // the frame count when the clock was set
    int m_exceptionsSeen = 0;
    int m_missingSeen = 0;
    std::string m_lastException;
    std::string m_lastMissing;
    Connection m_listener;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<SceneRenderer> m_sceneRenderer;
    std::string m_glError;
    std::optional<glm::vec2> m_held;  // where the held pointer is
    std::ostream* m_errors;
    std::vector<std::string> m_survived;
    std::optional<std::string> m_systemZone;  // TZ as it was
    FILE* m_soundLog = nullptr;
    Connection m_soundListener;
};

// The procedure the game is in, in words ("the game procedure" for `ProcedureGame`), or "no
// procedure" before the game has one.
std::string CurrentProcedureInWords();

}  // namespace tess::drive
