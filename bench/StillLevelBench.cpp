// A level with nothing moving, in the whole game: a picture started from its library tile as a
// player does, its opening played out, then left alone for a minute on the frame loop the game
// program runs, in real time, with each changed frame drawn as the game program draws it (a kept
// frame at the size of a window on the benchmark's screen, shown by a blit). Measures
//   idle_level_percent  of one core, all threads of this process, over that minute
// and writes to the log how many frames ran and how many were drawn.
#include "Figures.h"
#include "PlayedGame.h"
#include "Process.h"

#include "driver/Driver.h"
#include "engine/app/Application.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/SceneRenderer.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPicture = "animals-friends";
constexpr int kPieces = 100;
// The window the game program opens on the benchmark's 720 x 1280 screen: 90 % of its height.
constexpr glm::ivec2 kWindow{648, 1152};
constexpr double kSettleSeconds = 2;
constexpr double kStretchSeconds = 60;

double ProcessCpuMs() { return bench::CpuMs(getpid()); }
double MainCpuMs() { return bench::MainThreadCpuMs(getpid()); }

int MeasureStillLevel(const fs::path& folder)
{
    bench::PlayedGame game(folder, kWindow);
    tess::drive::Driver& d = game.Driver();
    if (!d.GlSceneRenderer()) {
        std::fprintf(stderr, "still level: no usable GL\n");
        return 2;
    }
    game.Start(kPicture, kPieces);
    d.Execute("until UIGameForm 60");
    d.RunSeconds(5);  // the board's entrance and the tray's first cells

    tess::Application& app = d.App();
    tess::Window& window = *d.GlWindow();
    tess::Renderer& renderer = *d.GlRenderer();
    tess::SceneRenderer& drawer = *d.GlSceneRenderer();
    app.SetDrawer([&](tess::Scene& scene) {
        drawer.SetPixelScale(window.PixelScale());
        renderer.BeginKeptFrame(window);
        drawer.Draw(scene);
        renderer.EndFrame();
        window.Present();
    });
    app.SetClock({[] {
                      using namespace std::chrono;
                      return duration<double>(steady_clock::now().time_since_epoch()).count();
                  },
                  [](double seconds) {
                      if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                  }});
    app.ForceDraw();

    // The loop runs on this thread; another one times the stretch and ends it.
    using Clock = std::chrono::steady_clock;
    struct Reading {
        Clock::time_point wall;
        double cpu = 0, main = 0;
        int64_t run = 0, drawn = 0;
    };
    Reading from, to;
    // Read on the loop's own thread, between frames.
    auto read = [&app](Reading& r) {
        r.wall = Clock::now();
        r.cpu = ProcessCpuMs();
        r.main = MainCpuMs();
        r.run = app.FramesRun();
        r.drawn = app.FramesDrawn();
    };
    std::thread watch([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        tess::Scheduler::Main().Post([&] { read(from); });
        std::this_thread::sleep_for(std::chrono::duration<double>(kStretchSeconds));
        tess::Scheduler::Main().Post([&] {
            read(to);
            app.RequestQuit();
        });
    });
    app.Run();
    watch.join();
    double seconds = std::chrono::duration<double>(to.wall - from.wall).count();
    if (to.cpu <= 0 || seconds <= 0) {
        std::fprintf(stderr, "still level: the loop ended before the stretch did\n");
        return 2;
    }
    std::fprintf(stderr,
                 "still level: %s, %d pieces, %.0f s: %.1f%% of a core (%.1f%% the main thread); %lld frames run, "
                 "%lld drawn\n",
                 kPicture, kPieces, seconds, (to.cpu - from.cpu) / (seconds * 10),
                 (to.main - from.main) / (seconds * 10), static_cast<long long>(to.run - from.run),
                 static_cast<long long>(to.drawn - from.drawn));
    bench::Report("idle_level_percent", (to.cpu - from.cpu) / (seconds * 10));
    return 0;
}

bench::FigureRegistrar stillLevel("still-level", MeasureStillLevel);

}  // namespace
