#include "driver/Driver.h"

#include "app/Wiring.h"
#include "device/Device.h"
#include "device/services/Services.h"
#include "driver/DriverCommands.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/sound/Audio.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Text.h"
#include "framework/sound/SoundComponent.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <ostream>
#include <regex>

namespace fs = std::filesystem;

namespace tess::drive {

namespace {
std::vector<Driver::TargetResolver>& Resolvers()
{
    static std::vector<Driver::TargetResolver> resolvers;
    return resolvers;
}

// The virtual clock: every frame is exactly this long.
constexpr int kFramesPerSecond = 60;

int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds * kFramesPerSecond)); }

double g_poolWaitMs = 0;

// Guards the last exception and missing name the log's listener noted.
std::mutex g_lastLines;

// The next UTF-8 sequence that fits in SDL's text event (31 bytes and a terminator).
size_t Utf8Chunk(const std::string& text, size_t from)
{
    constexpr size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
    size_t end = std::min(text.size(), from + kMax);
    // Do not split a code point: back up to the start of one.
    while (end < text.size() && end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}
}  // namespace

Driver::Driver(DriverOptions options)
    : m_options(std::move(options)), m_out(&std::cout), m_random(m_options.seed), m_errors(&std::cerr)
{
    // The data folder first: a run refused for a folder that another run holds changes nothing of
    // what that run has set up.
    m_options.app.logNativeCalls = true;
    PrepareAppOptions(m_options.app);
    m_lock.emplace(m_options.app.dataDir);
    // A start that fails undoes what it set up: nothing of the process is left pointing at a
    // driver that never was.
    try {
        Start();
    } catch (...) {
        Stop();
        throw;
    }
}

void Driver::Start()
{
    // No display and no sound card: the driver never needs either.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!m_options.soundDevice) Audio::PlaySilently();
    // The pool's work runs at the end of each frame, in the order it was handed over.
    HoldPoolWork(true);
    Log::SetQuiet(true);

    // One seed starts the game's randomness (a tray laid out by a level's difficulty seeds it again
    // from the wall clock, which follows the frames); the driver's own stream (monkey) is derived
    // from it.
    Random::SeedAll(m_options.seed);
    m_random.Seed(m_options.seed ^ 0x9E3779B97F4A7C15ull);

    // The wall clock follows the frames from the set date, in the driver's zone whatever the
    // machine's.
    SetZone(m_options.zone);
    SetDate(m_options.date);
    WallClock::SetSource([this] {
        int64_t frames = Time::FrameCount() - m_dateFrame;
        return DateTime(m_dateTicks + frames * TimeSpan::kTicksPerSecond / kFramesPerSecond, DateTimeKind::Utc);
    });

    m_exceptionsSeen = Log::ExceptionCount();
    m_missingSeen = Log::MissingCount();
    // Lines come from the pool's threads too.
    m_listener = Log::Listeners().Connect([this](LogLevel level, const std::string& message, const std::string& stack) {
        std::lock_guard lock(g_lastLines);
        if (level == LogLevel::Exception) m_lastException = message + "\n" + stack;
        if (level == LogLevel::Error && message.starts_with(Log::kMissingPrefix)) m_lastMissing = message;
    });

    Application::InstallSignalHandlers();
    // Before the GL driver's threads allocate, so that they use the one heap too.
    Memory::ReturnLargeBlocks();
    auto config = LoadDeviceConfig(m_options.app);
    // A new install's ids come from the seed too.
    config.idSeed = m_options.seed;
    OpenSoundLog();
    // An off-screen context from the start, so that the game's textures are real when a shot
    // draws them. Without usable GL the run goes on, and only `shot` fails.
    OpenGl(glm::ivec2(config.screen));
    m_app = std::make_unique<Application>();
    if (m_options.scene) {
        // A scene of the test's own still talks to the desktop device.
        auto desktop = std::make_shared<device::DesktopDevice>(std::move(config), m_options.app.dataDir);
        device::InstallAll(*desktop);
        desktop->onLifecyclePause = [app = m_app.get()](bool paused) { app->SetPaused(paused); };
        Native::SetBridge(desktop);
        m_app->SetSceneFactory(m_options.scene);
    } else {
        WireGame(*m_app, m_options.app, std::move(config));
    }
    CheckHealth();
}

Driver::~Driver() { Stop(); }

void Driver::Stop()
{
    // The scene goes first: its destroyed hooks may still call the device.
    m_app.reset();
    if (!m_options.scene)
        UnwireGame();
    else
        Native::Reset();
    m_sceneRenderer.reset();
    m_renderer.reset();
    m_window.reset();
    m_listener.Disconnect();
    HoldPoolWork(false);
    m_soundListener.Disconnect();
    if (m_soundLog) std::fclose(m_soundLog);
    m_soundLog = nullptr;
    WallClock::Reset();
    if (m_systemZone) {
        if (m_systemZone->empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_systemZone->c_str(), 1);
        tzset();
    }
}

void Driver::SetZone(const std::string& zone)
{
    if (zone.empty() || zone == "UTC" || zone == "Z") {
        WallClock::SetZone(TimeSpan(0));
        return;
    }
    // An offset: "+09:00", "-05:30", "+9", from -14:00 to +14:00.
    if (zone[0] == '+' || zone[0] == '-') {
        static const std::regex kOffset(R"([+-](\d{1,2})(:(\d{2}))?)");
        std::smatch m;
        if (std::regex_match(zone, m, kOffset)) {
            int hours = std::stoi(m[1]), minutes = m[3].matched ? std::stoi(m[3]) : 0;
            if (minutes < 60 && hours * 60 + minutes <= 14 * 60) {
                int64_t seconds = (hours * 3600 + minutes * 60) * (zone[0] == '-' ? -1 : 1);
                WallClock::SetZone(TimeSpan(seconds * TimeSpan::kTicksPerSecond));
                return;
            }
        }
        throw std::invalid_argument("not a zone offset: \"" + zone + "\" (like +09:00)");
    }
    // A zone name of the system's database, with its own summer time: a file of the database,
    // not a folder of it (which the C library would read as UTC) nor a path outside it.
    if (zone.find("..") != std::string::npos || zone[0] == '/' ||
        !fs::is_regular_file(fs::path("/usr/share/zoneinfo") / zone))
        throw std::invalid_argument("no time zone \"" + zone + "\" (like Asia/Tokyo, or an offset like +09:00)");
    const char* before = std::getenv("TZ");
    m_systemZone = before ? before : "";
    setenv("TZ", zone.c_str(), 1);
    tzset();
    WallClock::SetZone(std::nullopt);
}

// -- the sound log: DIR/device/sounds.jsonl, one line a sound started, stopped or refused --

void Driver::OpenSoundLog()
{
    fs::path dir = fs::path(m_options.app.dataDir) / "device";
    std::error_code ec;
    fs::create_directories(dir, ec);
    m_soundLog = std::fopen((dir / "sounds.jsonl").string().c_str(), "a");
    if (!m_soundLog) {
        Log::Warn("The sound log in {} cannot be written", dir.string());
        return;
    }
    m_soundListener = SoundComponent::Heard().Connect([this](const SoundHeard& heard) {
        const char* what = heard.what == SoundHeard::What::Start  ? "start"
                           : heard.what == SoundHeard::What::Stop ? "stop"
                                                                  : "refused";
        Json line{{"time", std::round(Time::RealTime() * 1000) / 1000},
                  {"event", what},
                  {"kind", heard.music ? "music" : "sound"}};
        if (heard.id) line["id"] = heard.id;
        line["file"] = heard.asset;
        line["serial"] = heard.serialId;
        std::string text = line.Dump() + "\n";
        std::fwrite(text.data(), 1, text.size(), m_soundLog);
        std::fflush(m_soundLog);
    });
}

Scene& Driver::GetScene()
{
    Scene* scene = m_app->GetScene();
    if (!scene) Fail("there is no scene");
    return *scene;
}

void Driver::Fail(const std::string& message) { throw Failure(message); }

// -- running scripts --

int Driver::RunScript(std::istream& script, const std::string& name, std::ostream& errors)
{
    std::string text;
    int number = 0;
    std::string command;
    m_errors = &errors;
    try {
        while (!Finished() && std::getline(script, text)) {
            ++number;
            auto line = ParseScriptLine(text, number);
            if (!line) continue;
            command = line->command;
            Execute(*line);
        }
        if (!Finished()) {
            command = "(end)";
            Execute("quit", number);
        }
    } catch (const std::exception& e) {
        errors << name << ":" << number << ": " << command << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

void Driver::Execute(std::string_view text, int number)
{
    auto line = ParseScriptLine(text, number);
    if (line) Execute(*line);
}

void Driver::Execute(const ScriptLine& line)
{
    const Command* command = CommandTable::Main().Find(line.command);
    if (!command) Fail("unknown command");
    int count = static_cast<int>(line.args.size());
    if (count < command->minArgs || (command->maxArgs >= 0 && count > command->maxArgs))
        Fail("usage: " + command->usage);
    if (Finished()) Fail("the game has already quit");
    try {
        command->run(*this, line);
    } catch (const Failure&) {
        throw;
    } catch (const Error& e) {
        Fail(e.Message());
    }
    CheckHealth();
}

void Driver::CheckHealth()
{
    std::unique_lock lock(g_lastLines);
    if (Log::ExceptionCount() > m_exceptionsSeen) {
        m_exceptionsSeen = Log::ExceptionCount();
        // Whether the game lives through it is its own business: a run that survives exceptions
        // goes on, and ends only when the game quits.
        if (!m_options.surviveExceptions) Fail("the game raised " + m_lastException);
        std::string line = "the game raised, and runs on: " + m_lastException;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        m_survived.push_back(line);
        *m_errors << line << "\n";
    }
    if (Log::MissingCount() > m_missingSeen) {
        m_missingSeen = Log::MissingCount();
        Fail(m_lastMissing);
    }
}

// -- time --

void Driver::SettlePool()
{
    // Long enough for any picture on a loaded machine; a pool that never settles is named.
    constexpr auto kPoolLimit = std::chrono::seconds(120);
    auto start = std::chrono::steady_clock::now();
    if (!WaitForPoolThreads(kPoolLimit)) Log::Warn("The driver's pool threads did not settle in {} s", 120);
    g_poolWaitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Driver::PoolWaitMs() { return g_poolWaitMs; }

void Driver::RunFrames(int frames)
{
    for (int i = 0; i < frames && !Finished(); ++i) {
        // Shots show the screen at its own pixels; a hidden window of a size of its own draws at
        // that window's.
        if (Scene* scene = m_app->GetScene())
            scene->SetDrawnScale(m_window && m_options.glSize.x > 0 ? m_window->PixelScale() : scene->ScaleFactor());
        // Nothing is drawn in a frame here: shots draw on their own.
        m_app->RunFrame(false);
        m_app->FrameShown();
        SettlePool();
    }
}

void Driver::RunSeconds(double seconds)
{
    if (seconds < 0) Fail("a time cannot be negative");
    RunFrames(FramesFor(seconds));
}

void Driver::RunUntil(const std::function<bool()>& done, double seconds, const std::string& what)
{
    int frames = FramesFor(seconds);
    for (int i = 0; i <= frames; ++i) {
        if (done()) return;
        if (Finished()) Fail("the game quit while waiting for " + what);
        RunFrames(1);
        CheckHealth();
    }
    Fail(fmt::format("until {} ran out after {} s", what, seconds));
}

void Driver::SetDate(const std::string& iso)
{
    auto date = DateTime::TryParse(iso);
    if (!date) Fail("not a date and time: \"" + iso + "\" (like 2027-03-07T10:00:00)");
    // A time without a zone is read as UTC.
    m_dateTicks = date->Kind() == DateTimeKind::Local ? date->ToUniversalTime().Ticks() : date->Ticks();
    m_dateFrame = Time::FrameCount();
}

// -- input: window events, so they take the window's path --

glm::vec2 Driver::ToWindow(glm::vec2 canvas) const
{
    // The driver's window shows the canvas at one point a unit.
    float height = m_app->GetScene() ? m_app->GetScene()->CanvasSize().y : 1920.0f;
    return {canvas.x, height - canvas.y};
}

glm::vec2 Driver::ToFinger(glm::vec2 canvas) const
{
    glm::vec2 size = m_app->GetScene() ? m_app->GetScene()->CanvasSize() : glm::vec2(1080, 1920);
    glm::vec2 w = ToWindow(canvas);
    return {w.x / size.x, w.y / size.y};
}

void Driver::SendEvent(const void* event) { m_app->HandleEvent(*static_cast<const SDL_Event*>(event)); }

void Driver::PointerDown(glm::vec2 p)
{
    // One pointer: a second press would take the held one's place, and its release lift both.
    if (m_held) Fail("the pointer is held: release it first");
    PointerMove(p);
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    glm::vec2 w = ToWindow(p);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround(w.x));
    e.button.y = static_cast<int>(std::lround(w.y));
    SendEvent(&e);
}

void Driver::PointerMove(glm::vec2 p)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    glm::vec2 w = ToWindow(p);
    e.motion.x = static_cast<int>(std::lround(w.x));
    e.motion.y = static_cast<int>(std::lround(w.y));
    SendEvent(&e);
}

void Driver::PointerUp(glm::vec2 p)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONUP;
    glm::vec2 w = ToWindow(p);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround(w.x));
    e.button.y = static_cast<int>(std::lround(w.y));
    SendEvent(&e);
}

void Driver::Wheel(glm::vec2 p, float notches)
{
    PointerMove(p);
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    glm::vec2 w = ToWindow(p);
    e.wheel.y = static_cast<int>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = static_cast<int>(std::lround(w.x));
    e.wheel.mouseY = static_cast<int>(std::lround(w.y));
    SendEvent(&e);
}

namespace {
SDL_Event FingerEvent(Uint32 type, int64_t finger, glm::vec2 normalised)
{
    SDL_Event e = {};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = normalised.x;
    e.tfinger.y = normalised.y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    return e;
}
}  // namespace

void Driver::FingerDown(int64_t finger, glm::vec2 p)
{
    SDL_Event e = FingerEvent(SDL_FINGERDOWN, finger, ToFinger(p));
    SendEvent(&e);
}

void Driver::FingerMove(int64_t finger, glm::vec2 p)
{
    SDL_Event e = FingerEvent(SDL_FINGERMOTION, finger, ToFinger(p));
    SendEvent(&e);
}

void Driver::FingerUp(int64_t finger, glm::vec2 p)
{
    SDL_Event e = FingerEvent(SDL_FINGERUP, finger, ToFinger(p));
    SendEvent(&e);
}

void Driver::KeyDown(int sdlKey)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    SendEvent(&e);
}

void Driver::KeyUp(int sdlKey)
{
    SDL_Event e = {};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    SendEvent(&e);
}

void Driver::TypeText(const std::string& utf8)
{
    for (size_t from = 0; from < utf8.size();) {
        size_t end = Utf8Chunk(utf8, from);
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, utf8.data() + from, end - from);
        SendEvent(&e);
        from = end;
    }
}

void Driver::Tap(glm::vec2 p)
{
    PointerDown(p);
    RunFrames(1);
    PointerUp(p);
    RunFrames(1);
}

void Driver::Drag(glm::vec2 from, glm::vec2 to, double seconds)
{
    int steps = std::max(2, FramesFor(seconds));
    PointerDown(from);
    RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        RunFrames(1);
    }
    PointerUp(to);
    RunFrames(1);
}

void Driver::Press(glm::vec2 p)
{
    if (m_held) Fail("the pointer is held already: release it first");
    PointerDown(p);
    m_held = p;
    RunFrames(1);
}

void Driver::Move(glm::vec2 p)
{
    if (!m_held) Fail("no pointer is held: press first");
    PointerMove(p);
    m_held = p;
    RunFrames(1);
}

void Driver::Release()
{
    if (!m_held) Fail("no pointer is held: press first");
    PointerUp(*m_held);
    m_held.reset();
    RunFrames(1);
}

void Driver::Away(double seconds)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SendEvent(&e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SendEvent(&e);
    RunSeconds(seconds);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SendEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SendEvent(&e);
    RunFrames(1);
}

void Driver::Blur(double seconds)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SendEvent(&e);
    RunSeconds(seconds);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SendEvent(&e);
    RunFrames(1);
}

// -- targets --

void Driver::AddTargetResolver(TargetResolver resolver) { Resolvers().push_back(std::move(resolver)); }

glm::vec2 Driver::ResolveTarget(const std::string& target)
{
    auto& resolvers = Resolvers();
    for (auto it = resolvers.rbegin(); it != resolvers.rend(); ++it)
        if (auto point = (*it)(*this, target)) return *point;

    // A node path, from the canvas ("Canvas/Dialog/Ok") or below it ("Dialog/Ok").
    Node& root = GetScene().Root();
    Node* node = nullptr;
    std::string prefix = root.Name() + "/";
    if (target.starts_with(prefix)) node = root.Find(target.substr(prefix.size()));
    if (!node) node = root.Find(target);
    if (!node) Fail("no node " + target);
    if (!node->ActiveInScene()) Fail("the node " + target + " is not visible");
    return node->WorldRect().Center();
}

// -- output --

namespace {
void PrintNode(const Node& node, int depth, std::ostream& out)
{
    if (!node.ActiveSelf() || node.IsDestroyQueued()) return;
    Rect r = node.WorldRect();
    out << std::string(size_t(depth) * 2, ' ') << node.Name()
        << fmt::format(" [{:.0f} {:.0f} {:.0f} {:.0f}]", r.x, r.y, r.width, r.height);
    if (auto* text = node.GetComponent<Text>(); text && text->Enabled() && !text->GetText().empty())
        out << " \"" << text->GetText() << "\"";
    out << "\n";
    for (auto& child : node.Children()) PrintNode(*child, depth + 1, out);
}
}  // namespace

void Driver::PrintTree(std::ostream& out) { PrintNode(GetScene().Root(), 0, out); }

void Driver::OpenGl(glm::ivec2 screen)
{
    try {
        WindowOptions options;
        options.title = "Tessary (driver)";
        options.logicalSize = screen;
        options.size = m_options.glSize.x > 0 && m_options.glSize.y > 0 ? m_options.glSize : screen;
        options.hidden = true;
        options.vsync = false;
        m_window = std::make_unique<Window>(options);
        m_renderer = std::make_unique<Renderer>();
        m_sceneRenderer = std::make_unique<SceneRenderer>(*m_renderer);
    } catch (const Error& e) {
        m_sceneRenderer.reset();
        m_renderer.reset();
        m_window.reset();
        m_glError = e.Message();
        Log::Warn("The driver runs without GL, so it cannot take shots: {}", m_glError);
    }
}

void Driver::Shot(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        Fail("a shot's name is a plain file name, not \"" + name + "\"");
    if (!m_sceneRenderer) Fail("no usable GL for a shot: " + m_glError);
    // The canvas at the screen's own pixels, on black as the window shows it.
    Bitmap pixels = m_sceneRenderer->Capture(GetScene().Root(), GetScene().ScaleFactor(), {0, 0, 0, 1});
    std::error_code ec;
    fs::create_directories(m_options.shotsDir, ec);
    SavePng(pixels, (fs::path(m_options.shotsDir) / (name + ".png")).string());
}

}  // namespace tess::drive
