// The game program itself, started on a returning player's data folder in a real window (under
// a private X server when one can be started, else the one of DISPLAY, else off screen):
//   launch_ms         processor time, all threads, from the start of the process until its main
//                     page has counted the launch and the game's own thread has gone quiet
//   idle_cpu_percent  then, of one core, in the stillest second of the page
// Quiet: a second in which the main thread used less than a tenth of a core (what the page
// draws as it moves, a button that bounces or a banner that turns, keeps the rasteriser's
// threads busy on and off).
#include "Figures.h"
#include "PlayedGame.h"
#include "Process.h"

#include "driver/Driver.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr double kQuietWindowMs = 1000;
constexpr double kQuietShare = 0.1;
constexpr double kLaunchLimitSeconds = 180;
constexpr const char* kRasteriser = "llvmpipe";

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        fs::path candidate = fs::path(dirs.substr(from, to - from)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        from = to + 1;
    }
    return {};
}

// A private X server for the run, stopped with it.
class XServer {
public:
    XServer()
    {
        std::string program = FindProgram("Xvfb");
        if (program.empty()) return;
        int display = 150 + int(getpid() % 100);
        while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
               fs::exists("/tmp/.X" + std::to_string(display) + "-lock"))
            ++display;
        m_pid =
            bench::Start({program, ":" + std::to_string(display), "-screen", "0", "720x1280x24", "-nolisten", "tcp"});
        for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) m_display = ":" + std::to_string(display);
    }
    ~XServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            bench::Finish(m_pid);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

bool LaunchCounted(const fs::path& data, int launches)
{
    std::string needle = "\"AppLaunchCountKey\": " + std::to_string(launches);
    for (const char* file : {"settings.json", "preferences.json"}) {
        std::ifstream in(data / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(needle) != std::string::npos) return true;
    }
    return false;
}

int MeasureLaunch(const fs::path& folder)
{
    fs::path data;
    {
        bench::PlayedGame game(folder);
        game.Driver().Execute("quit");
        data = game.DataDir();
    }
    std::string program = (bench::BuildDir() / "tessary").string();
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "launch: no game program at %s\n", program.c_str());
        return 2;
    }

    XServer x;
    bench::Environment environment;
    if (!x.Display().empty()) {
        environment.set.push_back("DISPLAY=" + x.Display());
        environment.unset.push_back("SDL_VIDEODRIVER");
    } else if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "launch: no X server, so the window is off screen\n");
        environment.set.push_back("SDL_VIDEODRIVER=offscreen");
    }
    pid_t game =
        bench::Start({program, "--data-dir", data.string(), "--package", bench::PackageDir().string()}, environment);
    auto started = Clock::now();
    struct Sample {
        double wallMs, cpuMs, mainMs = 0;
    };
    std::deque<Sample> recent;
    double launchMs = -1;
    bool counted = false;
    while (bench::MsSince(started) < kLaunchLimitSeconds * 1000) {
        std::this_thread::sleep_for(kPoll);
        double cpu = bench::CpuMs(game);
        if (cpu < 0) break;
        recent.push_back({bench::MsSince(started), cpu, bench::MainThreadCpuMs(game)});
        // The driver's start counted one launch; this is the second.
        counted = counted || LaunchCounted(data, 2);
        while (recent.size() > 2 && recent.back().wallMs - recent[1].wallMs >= kQuietWindowMs) recent.pop_front();
        double span = recent.back().wallMs - recent.front().wallMs;
        if (counted && span >= kQuietWindowMs && recent.back().mainMs - recent.front().mainMs < kQuietShare * span) {
            launchMs = recent.front().cpuMs;
            break;
        }
    }
    double rasterMs = bench::ThreadsCpuMs(game, kRasteriser);
    // The page still moves now and then (its banner turns by itself): the figure is its stillest
    // second, the mean of the whole stretch goes to the log.
    double idle = -1, mean = -1;
    if (launchMs >= 0) {
        std::vector<Sample> samples;
        auto from = Clock::now();
        const double stretchMs = bench::Quick() ? 6000 : 15000;
        while (bench::MsSince(from) < stretchMs) {
            double cpu = bench::CpuMs(game);
            if (cpu < 0) break;
            samples.push_back({bench::MsSince(from), cpu});
            std::this_thread::sleep_for(kPoll);
        }
        for (size_t a = 0, b = 0; b < samples.size(); ++b) {
            while (a + 1 < b && samples[b].wallMs - samples[a + 1].wallMs >= kQuietWindowMs) ++a;
            double span = samples[b].wallMs - samples[a].wallMs;
            if (span < kQuietWindowMs) continue;
            double share = (samples[b].cpuMs - samples[a].cpuMs) / span * 100;
            idle = idle < 0 ? share : std::min(idle, share);
        }
        if (samples.size() > 1)
            mean =
                (samples.back().cpuMs - samples.front().cpuMs) / (samples.back().wallMs - samples.front().wallMs) * 100;
    }
    kill(game, SIGTERM);
    bench::Ended ended = bench::Finish(game);
    if (launchMs < 0 || idle < 0) {
        std::fprintf(stderr, "launch: the main page never went quiet (%s; the game ended with %d)\n",
                     counted ? "the launch was counted" : "the launch was never counted", ended.status);
        return 2;
    }
    std::fprintf(stderr,
                 "launch: %.0f ms of processor time, %.0f of them the software rasteriser's; %.1f%% of a core "
                 "while the page stood, moving now and then\n",
                 launchMs, rasterMs, mean);
    bench::Report("launch_ms", launchMs);
    bench::Report("idle_cpu_percent", idle);
    return 0;
}

bench::FigureRegistrar launch("launch", MeasureLaunch);

}  // namespace
