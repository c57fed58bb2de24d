// The game program itself, started on a returning player's data folder in a real window (under
// a private X server when one can be started, else the one of DISPLAY, else off screen), once
// with the day's gift waiting on the main page (it pulses while it waits: the log tells what
// that costs) and once with the day's gifts taken, for the figures:
//   launch_ms          processor time, all threads, from the start of the process until its main
//                      page has counted the launch and the game's own thread has gone quiet
//   idle_cpu_percent   then, of one core, all threads, over a minute of the page, banner turns
//                      and all (its stillest second goes to the log)
//   idle_main_percent  the same, of the game's main thread alone
//   main_page_mb       resident memory at the end of that minute, the page's pictures loaded
// Quiet: a second in which the main thread used less than a tenth of a core (what the page
// draws as it moves, a button that bounces or a banner that turns, keeps the rasteriser's
// threads busy on and off).
#include "Figures.h"
#include "PlayedGame.h"
#include "Process.h"

#include "driver/Driver.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"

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
constexpr int kDaysGifts = 4;
// How long the still page is watched for the figures, and with the day's gift waiting.
constexpr double kIdleStretchMs = 60000;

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

// The player has taken the four gifts of the day: the main page shows no gift button.
void TakeDaysGifts()
{
    using namespace Tessary2;
    auto& gifts = GameEntry::DataManager->DailyBonusData();
    gifts.SetTodayAutoShown(true);
    gifts.SetClaimedRewardCount(kDaysGifts);
}

// What one start of the game in the window cost.
struct Watched {
    double launchMs = -1;    // processor time up to the quiet main page
    double rasterMs = 0;     // the software rasteriser's share of it
    double mainMs = 0;       // the game's main thread's share
    double stillest = -1;    // percent of a core, all threads, in the stillest second after it
    double mean = -1;        // all threads, over the whole stretch watched
    double mainMean = -1;    // the main thread alone, over that stretch
    double rasterMean = -1;  // the rasteriser's threads, over that stretch
    double residentMb = -1;  // at the end of the stretch
    bool counted = false;    // the launch was counted
    int status = -1;         // how the game ended
};

// Starts the game on `data` in the window, waits for its main page to count the launch
// (`launches` in all) and go quiet, and watches it stand for `stretchMs`.
Watched LaunchAndWatch(const fs::path& data, int launches, const bench::Environment& environment, double stretchMs)
{
    Watched w;
    std::string program = (bench::BuildDir() / "tessary").string();
    pid_t game =
        bench::Start({program, "--data-dir", data.string(), "--package", bench::PackageDir().string()}, environment);
    auto started = Clock::now();
    struct Sample {
        double wallMs, cpuMs, mainMs = 0, rasterMs = 0;
    };
    std::deque<Sample> recent;
    while (bench::MsSince(started) < kLaunchLimitSeconds * 1000) {
        std::this_thread::sleep_for(kPoll);
        double cpu = bench::CpuMs(game);
        if (cpu < 0) break;
        recent.push_back(
            {bench::MsSince(started), cpu, bench::MainThreadCpuMs(game), bench::ThreadsCpuMs(game, kRasteriser)});
        w.counted = w.counted || LaunchCounted(data, launches);
        while (recent.size() > 2 && recent.back().wallMs - recent[1].wallMs >= kQuietWindowMs) recent.pop_front();
        double span = recent.back().wallMs - recent.front().wallMs;
        if (w.counted && span >= kQuietWindowMs && recent.back().mainMs - recent.front().mainMs < kQuietShare * span) {
            w.launchMs = recent.front().cpuMs;
            w.mainMs = recent.front().mainMs;
            w.rasterMs = recent.front().rasterMs;
            break;
        }
    }
    // The page may still move now and then (its banner turns by itself): the figures are the
    // mean of the whole stretch; its stillest second goes to the log. The stretch starts where the
    // launch ended, with the quiet second itself, so that what the other threads did in it (the
    // splash's last frames, shaded by the rasteriser) falls in one figure or the other.
    if (w.launchMs >= 0) {
        std::vector<Sample> samples(recent.begin(), recent.end());
        double from = samples.front().wallMs;
        for (auto& sample : samples) sample.wallMs -= from;
        while (bench::MsSince(started) - from < stretchMs) {
            double cpu = bench::CpuMs(game);
            if (cpu < 0) break;
            samples.push_back({bench::MsSince(started) - from, cpu, bench::MainThreadCpuMs(game),
                               bench::ThreadsCpuMs(game, kRasteriser)});
            std::this_thread::sleep_for(kPoll);
        }
        for (size_t a = 0, b = 0; b < samples.size(); ++b) {
            while (a + 1 < b && samples[b].wallMs - samples[a + 1].wallMs >= kQuietWindowMs) ++a;
            double span = samples[b].wallMs - samples[a].wallMs;
            if (span < kQuietWindowMs) continue;
            double share = (samples[b].cpuMs - samples[a].cpuMs) / span * 100;
            w.stillest = w.stillest < 0 ? share : std::min(w.stillest, share);
        }
        if (samples.size() > 1) {
            const Sample &first = samples.front(), &last = samples.back();
            double span = last.wallMs - first.wallMs;
            w.mean = (last.cpuMs - first.cpuMs) / span * 100;
            w.mainMean = (last.mainMs - first.mainMs) / span * 100;
            w.rasterMean = (last.rasterMs - first.rasterMs) / span * 100;
        }
        w.residentMb = bench::ResidentMb(game);
    }
    kill(game, SIGTERM);
    w.status = bench::Finish(game).status;
    return w;
}

int MeasureLaunch(const fs::path& folder)
{
    // A returning player. The day's gift waiting on the main page pulses for as long as it waits,
    // so the page is only still once the player has taken the day's gifts: the first start has
    // it waiting, the second, the figures' one, has them taken.
    fs::path data;
    {
        bench::PlayedGame game(folder);
        game.Driver().Execute("quit");
        data = game.DataDir();
    }
    if (access((bench::BuildDir() / "tessary").c_str(), X_OK) != 0) {
        std::fprintf(stderr, "launch: no game program in %s\n", bench::BuildDir().c_str());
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

    // The driver's start counted one launch.
    Watched waiting = LaunchAndWatch(data, 2, environment, bench::Quick() ? 6000 : 15000);
    if (waiting.launchMs >= 0)
        std::fprintf(stderr,
                     "launch: with the day's gift waiting: %.0f ms of processor time, %.0f of them the software "
                     "rasteriser's, %.0f the game's main thread's; %.1f%% of a core in the stillest second, %.1f%% "
                     "over %.0f s (%.1f%% the main thread, %.1f%% the rasteriser's threads)\n",
                     waiting.launchMs, waiting.rasterMs, waiting.mainMs, waiting.stillest, waiting.mean,
                     (bench::Quick() ? 6000 : 15000) / 1000.0, waiting.mainMean, waiting.rasterMean);
    {
        bench::PlayedGame game(folder);
        TakeDaysGifts();
        game.Driver().Execute("quit");
    }
    Watched still = LaunchAndWatch(data, 4, environment, kIdleStretchMs);
    if (still.launchMs < 0 || still.mean < 0) {
        std::fprintf(stderr, "launch: the main page never went quiet (%s; the game ended with %d)\n",
                     still.counted ? "the launch was counted" : "the launch was never counted", still.status);
        return 2;
    }
    std::fprintf(stderr,
                 "launch: with the day's gifts taken: %.0f ms of processor time, %.0f of them the software "
                 "rasteriser's, %.0f the game's main thread's; then over %.0f s, banner turns and all, %.1f%% of a "
                 "core (%.1f%% the main thread, %.1f%% the rasteriser's threads), %.1f%% in the stillest second; "
                 "%.0f MB resident at the end\n",
                 still.launchMs, still.rasterMs, still.mainMs, kIdleStretchMs / 1000, still.mean, still.mainMean,
                 still.rasterMean, still.stillest, still.residentMb);
    bench::Report("launch_ms", still.launchMs);
    bench::Report("idle_cpu_percent", still.mean);
    bench::Report("idle_main_percent", still.mainMean);
    if (still.residentMb > 0) bench::Report("main_page_mb", still.residentMb);
    return 0;
}

bench::FigureRegistrar launch("launch", MeasureLaunch);

}  // namespace
