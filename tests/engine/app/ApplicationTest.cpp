#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "support/Listening.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

using namespace tess;

namespace {

using Trace = std::vector<std::string>;

// Records every hook it gets into a shared trace.
struct Recorder : Component {
    Trace* trace;
    std::string name;
    bool throwInUpdate = false;
    Recorder(Trace* t, std::string n) : trace(t), name(std::move(n)) {}

    void Add(const std::string& what) { trace->push_back(name + "." + what); }
    void OnStart() override { Add("Start"); }
    void OnUpdate(float) override
    {
        Add("Update");
        if (throwInUpdate) Throw(ErrorKind::InvalidOperation, "Recorder", "broken update");
    }
    void OnLateUpdate(float) override { Add("LateUpdate"); }
    void OnDestroy() override { Add("Destroy"); }
    void OnFocus(bool focused) override { Add(focused ? "Focus" : "Blur"); }
    void OnPause(bool paused) override { Add(paused ? "Pause" : "Resume"); }
    void OnQuit() override { Add("Quit"); }
    bool WantsUpdate() const override { return true; }

    Task<> AtEndOfFrame()
    {
        co_await EndOfFrame();
        Add("EndOfFrameWait");
    }
};

// A window nobody sees, of `side` x `side`, for what draws.
WindowOptions HiddenWindow(int side)
{
    WindowOptions options;
    options.size = options.logicalSize = {side, side};
    options.hidden = true;
    options.vsync = false;
    return options;
}

SDL_Event WindowEvent(Uint8 kind)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Time::Reset();
        Scheduler::Main().Reset();
    }

    // A scene with one recorder on a node named "R"; counts the scenes built.
    void UseRecorderScene()
    {
        app.SetSceneFactory([this](Application&) {
            ++scenesBuilt;
            auto scene = std::make_unique<Scene>("Test");
            recorder =
                scene->Root().CreateChild("R")->AddComponent<Recorder>(&trace, "S" + std::to_string(scenesBuilt));
            return scene;
        });
    }
    void AddAppHooks()
    {
        app.OnAnimate.Add([this](float) { trace.push_back("Animate"); });
        app.OnFlush.Add([this] { trace.push_back("Flush"); });
        app.OnQuit.Add([this] { trace.push_back("App.Quit"); });
        app.OnPause.Add([this](bool p) { trace.push_back(p ? "App.Pause" : "App.Resume"); });
        app.OnFocus.Add([this](bool f) { trace.push_back(f ? "App.Focus" : "App.Blur"); });
        app.OnRestart.Add([this] { trace.push_back("App.Restart"); });
        app.OnRestarted.Add([this] { trace.push_back("App.Restarted"); });
    }

    Trace trace;  // outlives the application, whose scene records its destruction
    Application app;
    Recorder* recorder = nullptr;
    int scenesBuilt = 0;
};

TEST_F(ApplicationTest, FrameStepsRunInOrder)
{
    UseRecorderScene();
    AddAppHooks();
    (void)recorder->AtEndOfFrame();
    app.RunFrame();
    EXPECT_EQ(trace, (Trace{"S1.Start", "S1.Update", "Animate", "S1.LateUpdate", "S1.EndOfFrameWait", "Flush"}));
    trace.clear();
    app.RunFrame();
    EXPECT_EQ(trace, (Trace{"S1.Update", "Animate", "S1.LateUpdate", "Flush"}));
    EXPECT_EQ(app.FramesRun(), 2);
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(ApplicationTest, DestructionTakesEffectAfterTheEndOfFrameWaits)
{
    UseRecorderScene();
    AddAppHooks();
    app.RunFrame();
    trace.clear();
    (void)recorder->AtEndOfFrame();
    recorder->GetNode().Destroy();
    app.RunFrame();
    // Its hooks stop at once; its waits go on until the destruction, which comes before the flush.
    EXPECT_EQ(trace, (Trace{"Animate", "S1.EndOfFrameWait", "S1.Destroy", "Flush"}));
    EXPECT_EQ(app.GetScene()->Root().Find("R"), nullptr);
}

TEST_F(ApplicationTest, QuitIsCarriedOutAtTheEndOfTheFrame)
{
    UseRecorderScene();
    AddAppHooks();
    app.RunFrame();
    trace.clear();
    app.OnAnimate.Add([this](float) { app.RequestQuit(); });
    app.RunFrame();
    EXPECT_EQ(trace, (Trace{"S1.Update", "Animate", "S1.LateUpdate", "Flush", "S1.Quit", "App.Quit", "Flush"}));
    EXPECT_TRUE(app.Finished());

    trace.clear();
    app.RunFrame();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(app.FramesRun(), 2);
}

TEST_F(ApplicationTest, RestartRebuildsTheSceneWithoutLifeCycleHooks)
{
    UseRecorderScene();
    AddAppHooks();
    app.RunFrame();
    Ref<Recorder> old = recorder;
    trace.clear();
    app.RequestRestart();
    app.RunFrame();
    EXPECT_FALSE(old);
    EXPECT_EQ(scenesBuilt, 2);
    EXPECT_EQ(trace, (Trace{"S1.Update", "Animate", "S1.LateUpdate", "Flush", "App.Restart", "Flush", "S1.Destroy",
                            "App.Restarted"}));
    EXPECT_FALSE(app.Finished());

    trace.clear();
    app.RunFrame();
    EXPECT_EQ(trace, (Trace{"S2.Start", "S2.Update", "Animate", "S2.LateUpdate", "Flush"}));
}

// A coroutine that is no member of the scene's objects still belongs to the scene it started in:
// a restart ends it before the scene goes, so it finds the scene whole as it cleans up, and it
// never resumes in the next scene.
TEST_F(ApplicationTest, ARestartEndsTheOldScenesWaitsBeforeDestroyingIt)
{
    struct SeesTheRecorder {
        Ref<Recorder> recorder;
        int* sawIt;
        ~SeesTheRecorder() { *sawIt = recorder ? 1 : 0; }
    };
    auto wait = [](Ref<Recorder> r, int* sawIt, int* resumed) -> Task<> {
        SeesTheRecorder s{r, sawIt};
        co_await Delay(0.5f);
        ++*resumed;
    };
    UseRecorderScene();
    app.RunFrame();
    int sawIt = -1, resumed = 0;
    wait(recorder, &sawIt, &resumed).Detach();
    app.RequestRestart();
    app.RunFrame();
    EXPECT_EQ(sawIt, 1);
    for (int i = 0; i < 60; ++i) app.RunFrame();
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(Scheduler::Main().WaitingCount(), 0u);
}

TEST_F(ApplicationTest, QuitWinsOverRestartInTheSameFrame)
{
    UseRecorderScene();
    app.RequestRestart();
    app.RequestQuit();
    app.RunFrame();
    EXPECT_TRUE(app.Finished());
    EXPECT_EQ(scenesBuilt, 1);
}

TEST_F(ApplicationTest, ExceptionsAreLoggedAndTheLoopGoesOn)
{
    UseRecorderScene();
    AddAppHooks();
    std::vector<std::string> logged;
    test::Listening listening(Log::Listeners(),
                              [&](LogLevel level, const std::string& message, const std::string& stack) {
                                  if (level == LogLevel::Exception) logged.push_back(message + "|" + stack);
                              });
    recorder->throwInUpdate = true;
    app.OnAnimate.Add([](float) { throw std::runtime_error("animate failed"); });
    app.OnFlush.Add([] { Throw(ErrorKind::IO, "Store", "disk full"); });
    int before = Log::ExceptionCount();
    app.RunFrame();
    app.RunFrame();
    EXPECT_EQ(Log::ExceptionCount() - before, 6);
    // Every other step of both frames still ran.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "S1.LateUpdate"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Flush"), 2);
    ASSERT_EQ(logged.size(), 6u);
    EXPECT_NE(logged[1].find("Exception: animate failed|  at Application.Animate"), std::string::npos) << logged[1];
    EXPECT_NE(logged[2].find("IOException: disk full|  at Store\n  at Application.Flush"), std::string::npos)
        << logged[2];
}

TEST_F(ApplicationTest, WindowEventsDriveTheLifeCycle)
{
    UseRecorderScene();
    AddAppHooks();
    app.RunFrame();
    trace.clear();

    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // told once
    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(trace, (Trace{"S1.Blur", "App.Blur", "S1.Pause", "App.Pause"}));
    EXPECT_TRUE(Time::Paused());

    double gameTime = Time::GameTime();
    double realTime = Time::RealTime();
    for (int i = 0; i < 30; ++i) app.RunFrame();
    EXPECT_EQ(Time::GameTime(), gameTime);
    EXPECT_NEAR(Time::RealTime() - realTime, 0.5, 1e-9);

    trace.clear();
    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(trace, (Trace{"S1.Resume", "App.Resume", "S1.Focus", "App.Focus"}));
    app.RunFrame();
    EXPECT_NEAR(Time::GameTime() - gameTime, Time::kFrameSeconds, 1e-6);

    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(app.Finished());
    app.RunFrame();
    EXPECT_TRUE(app.Finished());
}

TEST_F(ApplicationTest, TerminationSignalsQuit)
{
    for (int sig : {SIGINT, SIGTERM}) {
        Application a;
        a.InstallSignalHandlers();
        a.RunFrame();
        std::raise(sig);
        a.RunFrame();
        EXPECT_TRUE(a.Finished()) << sig;
    }
}

TEST_F(ApplicationTest, OtherEventsGoToInput)
{
    int seen = 0;
    app.OnEvent.Add([&](const SDL_Event& e) { seen += e.type == SDL_MOUSEBUTTONDOWN; });
    SDL_Event down = {};
    down.type = SDL_MOUSEBUTTONDOWN;
    app.HandleEvent(down);
    app.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(seen, 1);
}

TEST_F(ApplicationTest, AStillSceneDrawsNoFrames)
{
    UseRecorderScene();
    int draws = 0;
    app.SetDrawer([&](Scene&) { ++draws; });
    app.RunFrame();
    EXPECT_EQ(draws, 1);
    for (int i = 0; i < 10; ++i) app.RunFrame();
    EXPECT_EQ(draws, 1);
    recorder->GetNode().EditRect().anchoredPosition = {5, 5};
    recorder->GetNode().MarkVisualDirty();
    app.RunFrame();
    EXPECT_EQ(draws, 2);
    app.RunFrame(false);
    EXPECT_EQ(draws, 2);
}

TEST_F(ApplicationTest, AnOverwrittenTextureDrawsAStillSceneAgain)
{
    Window window(HiddenWindow(16));
    auto texture = Texture::Create(test::Solid(4, 4, {255, 0, 0, 255}), "art");
    auto atlas = Texture::Create(test::Solid(4, 4, {0, 0, 0, 0}), "atlas");
    UseRecorderScene();
    int draws = 0;
    // Drawing fills a texture of its own, as text fills its glyph atlas: no reason to draw again.
    app.SetDrawer([&](Scene&) {
        ++draws;
        atlas->Update(0, 0, test::Solid(1, 1, {255, 255, 255, 255}));
    });
    app.RunFrame();
    for (int i = 0; i < 5; ++i) app.RunFrame();
    EXPECT_EQ(draws, 1);
    texture->Overwrite(test::Solid(4, 4, {0, 255, 0, 255}));
    app.RunFrame();
    EXPECT_EQ(draws, 2);
    texture->Update(1, 1, test::Solid(2, 2, {0, 0, 255, 255}));
    app.RunFrame();
    app.RunFrame();
    EXPECT_EQ(draws, 3);
}

// A still screen draws no frame, through the scene renderer the game draws with: once drawn, a
// screen of pictures, a text fitted to its width, a row laid out, a mask and a faded group runs
// its frames without drawing again and asks for none; a change draws it once more.
TEST_F(ApplicationTest, AStillScreenDrawnByTheSceneRendererDrawsNoFrameAgain)
{
    Window window(HiddenWindow(64));
    Renderer renderer;
    SceneRenderer drawer(renderer);
    Image* box = nullptr;
    app.SetSceneFactory([&](Application&) {
        auto scene = std::make_unique<Scene>("Still", glm::vec2(64, 64));
        Node& root = scene->Root();
        root.AddComponent<Image>()->SetColor({0.5f, 0.5f, 0.5f, 1});
        Node* clip = root.CreateChild("Clip");
        clip->EditRect().Stretch();
        clip->EditRect().SetOffsetMin({8, 8});
        clip->EditRect().SetOffsetMax({-8, -8});
        clip->AddComponent<Image>()->SetColor({1, 1, 0, 1});
        clip->AddComponent<RectMask>();
        Node* faded = clip->CreateChild("Faded");
        faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
        box = faded->AddComponent<Image>();
        faded->CreateChild("Picture")->AddComponent<RawImage>()->SetTexture(
            Texture::Create(test::Solid(2, 2, {0, 0, 255, 255}), "Picture"));
        // A row laid out by its group, and a label as wide as its text.
        Node* row = root.CreateChild("Row");
        row->AddComponent<HorizontalLayoutGroup>()->controlChildWidth = true;
        for (glm::vec4 color : {glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1)})
            row->CreateChild("Cell")->AddComponent<Image>()->SetColor(color);
        Node* label = root.CreateChild("Label");
        label->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::Fit::Preferred;
        auto* text = label->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetText("Still");
        return scene;
    });
    app.SetDrawer([&](Scene& scene) {
        renderer.BeginKeptFrame(window, {1, 1, 1, 1});
        drawer.Draw(scene);
        renderer.EndFrame();
    });
    app.RunFrame();
    ASSERT_EQ(app.FramesDrawn(), 1);
    for (int i = 0; i < 30; ++i) app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), 1);
    EXPECT_GT(app.NextDue(), Time::RealTime() + 60);
    box->SetColor({0, 1, 0, 1});
    app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), 2);
    EXPECT_GT(drawer.GraphicsDrawn(), 0);
    for (int i = 0; i < 5; ++i) app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), 2);
    // The screen goes while the window is there to take back what it holds.
    app.SetDrawer(nullptr);
    app.SetSceneFactory(nullptr);
}

// A display that wakes the loop at `period` seconds, simulated on a fake clock.
struct FakeDisplay {
    double now = 100;
    double period;
    LoopClock Clock()
    {
        return {[this] { return now; }, [this](double) { now += period; }};
    }
};

// Has work at every frame, as a component that says nothing of when does.
struct Ticking : Component {
    bool WantsUpdate() const override { return true; }
};

std::unique_ptr<Scene> TickingScene()
{
    auto scene = std::make_unique<Scene>("S");
    scene->Root().CreateChild("T")->AddComponent<Ticking>();
    return scene;
}

TEST_F(ApplicationTest, LogicRunsAtSixtyFramesASecondWhateverTheDisplay)
{
    for (double period : {1.0 / 30, 1.0 / 144, 1.0 / 20}) {
        Time::Reset();
        Application a;
        FakeDisplay display{100, period};
        a.SetClock(display.Clock());
        a.SetSceneFactory([](Application&) { return TickingScene(); });
        a.OnFlush.Add([&] {
            if (display.now >= 102) a.RequestQuit();
        });
        a.Run();
        // Two seconds of real time are 120 logic frames, give or take the frame that was due.
        EXPECT_NEAR(double(a.FramesRun()), 120.0, 2.0) << period;
        EXPECT_NEAR(Time::GameTime(), double(a.FramesRun()) * Time::kFrameSeconds, 1e-6) << period;
    }
}

// Changes what it shows at every frame.
struct Moving : Component {
    bool WantsUpdate() const override { return true; }
    void OnUpdate(float) override
    {
        GetNode().EditRect().anchoredPosition.x += 1;
        GetNode().MarkVisualDirty();
    }
};

// Frames are drawn no faster than the display shows them, whatever wakes the loop; logic keeps
// its 60 a second.
TEST_F(ApplicationTest, FramesAreDrawnNoFasterThanTheDisplay)
{
    for (double rate : {30.0, 0.0, 144.0}) {
        Time::Reset();
        Application a;
        FakeDisplay display{100, 1.0 / 240};
        a.SetClock(display.Clock());
        a.SetDisplayRate(rate);
        a.SetDrawer([](Scene&) {});
        a.SetSceneFactory([](Application&) {
            auto scene = std::make_unique<Scene>("S");
            scene->Root().CreateChild("M")->AddComponent<Moving>();
            return scene;
        });
        a.OnFlush.Add([&] {
            if (display.now >= 102) a.RequestQuit();
        });
        a.Run();
        EXPECT_NEAR(double(a.FramesRun()), 120.0, 2.0) << rate;
        // None given is 60; a faster display still draws what logic changed, 60 a second.
        EXPECT_NEAR(double(a.FramesDrawn()), rate == 30 ? 60.0 : 120.0, 3.0) << rate;
    }
}

// What waits for the frame to be shown (the heap's pages going back) runs once the loop has drawn
// what its frames changed, before it waits for the next, and never between a frame's logic and
// its drawing.
TEST_F(ApplicationTest, WhatWaitsForTheScreenRunsAfterTheFrameIsDrawn)
{
    Time::Reset();
    Application a;
    FakeDisplay display{100, 1.0 / 240};
    a.SetClock(display.Clock());
    std::string trace;
    a.SetDrawer([&](Scene&) { trace += 'd'; });
    a.SetSceneFactory([](Application&) {
        auto scene = std::make_unique<Scene>("S");
        scene->Root().CreateChild("M")->AddComponent<Moving>();
        return scene;
    });
    a.OnFlush.Add([&] {
        trace += 'l';
        if (display.now >= 101) a.RequestQuit();
    });
    a.OnFrameShown.Add([&] { trace += 's'; });
    a.Run();
    ASSERT_GT(a.FramesDrawn(), 30);
    EXPECT_EQ(trace.find("sd"), std::string::npos) << "shown before it was drawn: " << trace.substr(0, 40);
    for (size_t at = trace.find('d'); at != std::string::npos; at = trace.find('d', at + 1))
        ASSERT_EQ(trace.substr(at - 1, 3), "lds") << "at " << at << " of " << trace.substr(0, 40);
    a.SetDrawer(nullptr);
    a.SetSceneFactory(nullptr);
}

// A change made in a frame the display cannot show yet is drawn in the next one it can, though
// nothing else is due by then: an overwritten texture as well as a changed scene.
TEST_F(ApplicationTest, AChangeInAFrameTheDisplayCannotShowIsDrawnInTheNextItCan)
{
    Window window(HiddenWindow(16));
    auto texture = Texture::Create(test::Solid(4, 4, {255, 0, 0, 255}), "art");
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "a texture overwritten" : "the scene changed");
        Time::Reset();
        Scheduler::Main().Reset();
        Application a;
        FakeDisplay display{100, 1.0 / 240};
        a.SetClock(display.Clock());
        a.SetDisplayRate(30);
        Node* box = nullptr;
        a.SetSceneFactory([&](Application&) {
            auto scene = std::make_unique<Scene>("S");
            box = scene->Root().CreateChild("Box");
            return scene;
        });
        std::vector<double> drawn;
        a.SetDrawer([&](Scene&) { drawn.push_back(display.now); });
        auto quit = [](Application* app) -> Task<> {
            co_await Delay(3);
            app->RequestQuit();
        };
        quit(&a).Detach();
        // A change the display shows at once, then in the very next frame the one it cannot yet.
        double changedAt = -1;
        auto change = [](Node** box, bool overwrite, Texture* texture, double* at, FakeDisplay* display) -> Task<> {
            co_await Delay(1);
            (*box)->MarkVisualDirty();
            co_await NextFrame();
            if (overwrite)
                texture->Overwrite(test::Solid(4, 4, {0, 255, 0, 255}));
            else
                (*box)->MarkVisualDirty();
            *at = display->now;
        };
        change(&box, overwrite, texture.get(), &changedAt, &display).Detach();
        a.Run();
        ASSERT_GT(changedAt, 0);
        ASSERT_EQ(drawn.size(), 3u) << "the first frame, the change shown at once, the one that waited";
        EXPECT_GT(drawn[2], changedAt);
        EXPECT_LT(drawn[2], changedAt + 1.0 / 30 + 0.01);
        a.SetDrawer(nullptr);
        a.SetSceneFactory(nullptr);
    }
}

TEST_F(ApplicationTest, ALongStallIsNotMadeUpFor)
{
    app.SetSceneFactory([](Application&) { return TickingScene(); });
    double now = 0;
    int idles = 0;
    app.SetClock({[&] { return now; },
                  [&](double) {
                      // One stall of ten seconds, then the display runs at 60 Hz.
                      now += ++idles == 1 ? 10.0 : Time::kFrameSeconds;
                      if (idles > 3) app.RequestQuit();
                  }});
    app.Run();
    EXPECT_LE(app.FramesRun(), Application::kMaxCatchUpFrames + 4);
}

// Wakes at a moment of real time, and notes the clocks when its update runs.
struct Alarm : Component {
    double at = Time::kNever;
    std::vector<double> rang;  // `Time::RealTime` at each update at or after `at`
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override { return at; }
    void OnUpdate(float) override
    {
        if (Time::RealTime() >= at) {
            rang.push_back(Time::RealTime());
            at = Time::kNever;
        }
    }
};

// A clock whose waits pass exactly as long as asked, and what the loop asked for.
struct SleepClock {
    double now = 0;
    double slept = 0;
    std::function<void()> duringWait;
    LoopClock Clock()
    {
        return {[this] { return now; },
                [this](double seconds) {
                    now += seconds;
                    slept += seconds;
                    if (duringWait) duringWait();
                }};
    }
};

// Nothing due: the loop neither runs nor draws frames, but sleeps, in waits of a moment at most,
// until what is due; the frames it slept through count as passed, and the one due runs with
// the clocks where they would be had they all run.
TEST_F(ApplicationTest, AStillGameSleepsUntilSomethingIsDue)
{
    Alarm* alarm = nullptr;
    app.SetSceneFactory([&](Application&) {
        auto scene = std::make_unique<Scene>("S");
        alarm = scene->Root().CreateChild("A")->AddComponent<Alarm>();
        return scene;
    });
    int draws = 0;
    app.SetDrawer([&](Scene&) { ++draws; });
    SleepClock clock;
    clock.duringWait = [&] {
        if (clock.now >= 9) app.RequestQuit();
    };
    app.SetClock(clock.Clock());
    alarm->at = 3;
    // A task's delay in game time wakes it as well.
    double resumedAt = -1;
    auto later = [](double* at) -> Task<> {
        co_await Delay(5.5f);
        *at = Time::GameTime();
    };
    later(&resumedAt).Detach();
    app.Run();

    ASSERT_EQ(alarm->rang.size(), 1u);
    EXPECT_NEAR(alarm->rang[0], 3, Time::kFrameSeconds + 1e-9);
    EXPECT_NEAR(resumedAt, 5.5, Time::kFrameSeconds + 1e-9);
    // A handful of frames ran over nine seconds: the first, the alarm's, the delay's.
    EXPECT_LE(app.FramesRun(), 6);
    EXPECT_EQ(draws, 1);
    EXPECT_NEAR(double(app.FramesRun() + app.FramesSkipped()), 9 * 60, 16);
    EXPECT_EQ(Time::FrameCount(), app.FramesRun() + app.FramesSkipped());
    EXPECT_NEAR(Time::GameTime(), Time::RealTime(), 1e-3);
    EXPECT_GE(clock.slept, 8.5);
}

// Input that comes during the sleep ends it: the frame that takes it runs at once.
TEST_F(ApplicationTest, InputEndsTheSleep)
{
    UseRecorderScene();
    SleepClock clock;
    int waits = 0;
    bool pressed = false;
    app.SetClock(clock.Clock());
    clock.duringWait = [&] {
        ++waits;
        if (waits == 8) {
            SDL_Event down = {};
            down.type = SDL_MOUSEBUTTONDOWN;
            down.button.button = SDL_BUTTON_LEFT;
            down.button.x = 10;
            down.button.y = 10;
            app.HandleEvent(down);
        }
        if (waits == 9) pressed = app.Input().IsPressed();
        if (waits > 12) app.RequestQuit();
    };
    // The recorder has work every frame; a still scene has none.
    recorder->SetEnabled(false);
    app.Run();
    EXPECT_TRUE(pressed);
    // Before the press the loop slept; the press is held, so frames run while it is.
    EXPECT_GE(app.FramesSkipped(), 7 * 10);
    EXPECT_GE(app.FramesRun(), 4);
}

}  // namespace

namespace {

struct Ending {
    int* ended;
    ~Ending() { ++*ended; }
};

// Waits for something that never comes; bound to nothing.
Task<> NeverComes(int* ended)
{
    Ending e{ended};
    co_await Until([] { return false; });
}

// Goes to a pool thread and comes back once let go.
Task<> AwayAndBack(int* ended, const std::atomic<bool>* letGo)
{
    Ending e{ended};
    co_await ToPoolThread();
    while (!letGo->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    co_await ToMainThread();
}

Task<> AwaitsTheTrip(int* ended, const std::atomic<bool>* letGo)
{
    Ending e{ended};
    co_await AwayAndBack(ended, letGo);
}

struct Holder : Component {
    Task<> Run(int* ended)
    {
        Ending e{ended};
        co_await NeverComes(ended);
    }
};

}  // namespace

// The component's own coroutine ends with the scene; the free one it was waiting for would wait
// on forever, holding its frame, unless the application ends it as it goes. So would a task
// awaiting one whose way back from a pool thread comes only as the application ends.
TEST(ApplicationEnd, EndsTheTasksStillWaitingForWhatWillNotCome)
{
    Time::Reset();
    Scheduler::Main().Reset();
    int ended = 0;
    int endedTrip = 0;
    std::atomic<bool> letGo = false;
    {
        Application app;
        AwaitsTheTrip(&endedTrip, &letGo).Detach();
        app.SetSceneFactory([&](Application&) {
            auto scene = std::make_unique<Scene>("Test");
            auto* holder = scene->Root().CreateChild("H")->AddComponent<Holder>();
            holder->Run(&ended).Detach();
            return scene;
        });
        app.RunFrame(false);
        app.RunFrame(false);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(endedTrip, 0);
        letGo = true;
    }
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(endedTrip, 2);
    EXPECT_EQ(Scheduler::Main().WaitingCount(), 0u);
}

namespace {
// Pool work as long as a decode of many pictures: it stops early when told the application ends.
Task<> LongAway(int* ended, std::atomic<int>* stoppedEarly)
{
    Ending e{ended};
    co_await ToPoolThread();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        if (PoolWorkEnding()) {
            ++*stoppedEarly;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    co_await ToMainThread();
}
}  // namespace

// Work still on the pool threads two seconds after the application began to end is not left to
// the process's end, where what it uses is gone: the end waits for it, in order (what waited for
// a thread runs too), and the tasks it carries end before the application is gone.
TEST(ApplicationEnd, EndsOrFinishesThePoolWorkBeforeItIsGone)
{
    Time::Reset();
    Scheduler::Main().Reset();
    int ended = 0;
    std::atomic<int> stoppedEarly = 0;
    std::atomic<int> queuedRan = 0;
    std::atomic<bool> stillRunning = false;
    {
        Application app;
        // Past two seconds, unless told to stop; and as much again as threads can take.
        for (int i = 0; i < 8; ++i) LongAway(&ended, &stoppedEarly).Detach();
        app.SetSceneFactory([](Application&) { return std::make_unique<Scene>("Test"); });
        detail::RunOnPool([&] {
            stillRunning = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            stillRunning = false;
            ++queuedRan;
        });
        app.RunFrame(false);
    }
    EXPECT_FALSE(stillRunning) << "no pool work runs once the application has gone";
    EXPECT_EQ(queuedRan, 1);
    EXPECT_EQ(ended, 8) << "the tasks that went to the pool ended with the application";
    EXPECT_EQ(stoppedEarly, 8);
    EXPECT_EQ(Scheduler::Main().WaitingCount(), 0u);
    // The pool serves the next application.
    std::atomic<bool> ran = false;
    detail::RunOnPool([&] { ran = true; });
    EXPECT_TRUE(WaitForPoolThreads(std::chrono::seconds(10)));
    EXPECT_TRUE(ran);
}
