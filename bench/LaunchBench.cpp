// The game program itself, started on a returning player's data folder in a real window (under
// a private X server when one can be started, else the one of DISPLAY, else off screen), three
// times on the same day: the daily bonus form opens by itself as the page starts, its gifts
// waiting; the form closed, the gift button pulses while the gifts wait; the day's gifts taken,
// the page is still but for the banner's turns. The figures:
//   waiting_form_percent  of one core, all threads, over a minute of the page under the open form
//   waiting_gift_percent  the same, over a minute of the page with the gift button pulsing
//   launch_ms             processor time, all threads, from the start of the process until its
//                         page, the day's gifts taken, has counted the launch and is still: a
//                         second in which all its threads used less than a tenth of a core (the
//                         splash's fade and the page's first frames are in it)
//   idle_cpu_percent      then, of one core, all threads, over a minute of the still page, banner
//                         turns and all (its stillest second goes to the log)
//   idle_main_percent     the same, of the game's main thread alone
//   x_server_percent      the private X server's processor time over that minute, of one core:
//                         what the game sends it costs it too (only under the private server)
//   main_page_mb          resident memory at the end of that minute, the page's pictures loaded
// `--quick` watches the two waiting pages for ten seconds each; the still page always a minute.
#include "Figures.h"
#include "PlayedGame.h"
#include "Process.h"

#include "driver/Driver.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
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
// How long the still page is watched; the waiting pages, a minute or, with `--quick`, ten seconds.
constexpr double kIdleStretchMs = 60000;
constexpr double kQuickStretchMs = 10000;
// A waiting page never goes still: its minute starts this long after the launch was counted (and
// the form had opened), once the splash has faded and the form has come in.
constexpr double kSettleMs = 4000;
// Written to the settings once the daily bonus form has opened for the day.
constexpr const char* kFormShown = "\"DailyBonus_TodayAutoShown1\": true";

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
    // The server's process, once it answers; -1 otherwise.
    pid_t Pid() const { return m_display.empty() ? -1 : m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

bool SettingsHold(const fs::path& data, const std::string& needle)
{
    for (const char* file : {"settings.json", "preferences.json"}) {
        std::ifstream in(data / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(needle) != std::string::npos) return true;
    }
    return false;
}

bool LaunchCounted(const fs::path& data, int launches)
{
    return SettingsHold(data, "\"AppLaunchCountKey\": " + std::to_string(launches));
}

// The player has not seen the daily bonus form today, and its four gifts wait.
void WaitDaysGifts()
{
    using namespace Tessary2;
    auto& gifts = GameEntry::DataManager->DailyBonusData();
    gifts.SetTodayAutoShown(false);
    gifts.SetClaimedRewardCount(0);
}

// The player has taken the four gifts of the day: the main page shows no gift button.
void TakeDaysGifts()
{
    using namespace Tessary2;
    auto& gifts = GameEntry::DataManager->DailyBonusData();
    gifts.SetTodayAutoShown(true);
    gifts.SetClaimedRewardCount(kDaysGifts);
}

// One start of the game in the window, and what is watched of it.
struct Plan {
    const char* what;             // for the log
    int launches = 0;             // the launch count this start makes
    const char* shown = nullptr;  // settings text that says the page's form has opened, or none
    bool still = false;           // the page goes still: the launch ends at its first still second
    double stretchMs = 0;         // how long the page is watched from there
};

// What it cost.
struct Watched {
    double launchMs = -1;  // processor time, all threads, up to the still page (or the settled one)
    double launchMainMs = 0, launchRasterMs = 0, launchXMs = 0;  // shares of it; the X server's beside
    double launchWallMs = 0;
    int rasterThreads = 0;      // the most of the rasteriser's threads seen at once
    double stillest = -1;       // percent of a core, all threads, in the stillest second after it
    double mean = -1;           // all threads, over the whole stretch watched
    double mainMean = -1;       // the main thread alone, over that stretch
    double rasterMean = -1;     // the rasteriser's threads, over that stretch
    double xMean = -1;          // the X server, over that stretch; -1 without a private one
    double residentMb = -1;     // at the end of the stretch
    std::string residentParts;  // where it lies
    bool counted = false;       // the launch was counted
    bool shown = false;         // the form the plan waits for opened
    int status = -1;            // how the game ended
};

struct Sample {
    double wallMs, cpuMs, mainMs, rasterMs, xMs;
    int rasterThreads;
};

Sample Take(pid_t game, pid_t x, Clock::time_point started)
{
    Sample s{bench::MsSince(started), bench::CpuMs(game), bench::MainThreadCpuMs(game), 0, 0, 0};
    s.rasterMs = bench::ThreadsCpuMs(game, kRasteriser, &s.rasterThreads);
    s.xMs = x > 0 ? bench::CpuMs(x) : 0;
    return s;
}

// Starts the game on `data` in the window, waits for its page to count the launch and settle
// as the plan says, and watches it for the plan's stretch.
Watched LaunchAndWatch(const fs::path& data, const Plan& plan, const bench::Environment& environment, pid_t x)
{
    Watched w;
    std::string program = (bench::BuildDir() / "tessary").string();
    double xAtStart = x > 0 ? bench::CpuMs(x) : 0;
    pid_t game =
        bench::Start({program, "--data-dir", data.string(), "--package", bench::PackageDir().string()}, environment);
    auto started = Clock::now();
    std::deque<Sample> recent;
    double settledAt = -1;  // wall time at which a waiting page counts as settled
    bool begun = false;
    while (bench::MsSince(started) < kLaunchLimitSeconds * 1000) {
        std::this_thread::sleep_for(kPoll);
        Sample now = Take(game, x, started);
        if (now.cpuMs < 0) break;
        w.rasterThreads = std::max(w.rasterThreads, now.rasterThreads);
        recent.push_back(now);
        w.counted = w.counted || LaunchCounted(data, plan.launches);
        w.shown = w.shown || (plan.shown && SettingsHold(data, plan.shown));
        while (recent.size() > 2 && recent.back().wallMs - recent[1].wallMs >= kQuietWindowMs) recent.pop_front();
        if (!w.counted || (plan.shown && !w.shown)) continue;
        if (plan.still) {
            double span = recent.back().wallMs - recent.front().wallMs;
            if (span >= kQuietWindowMs && recent.back().cpuMs - recent.front().cpuMs < kQuietShare * span) {
                recent.erase(recent.begin() + 1, recent.end() - 1);
                begun = true;
                break;
            }
        } else {
            if (settledAt < 0) settledAt = now.wallMs + kSettleMs;
            if (now.wallMs >= settledAt) {
                recent = {now};
                begun = true;
                break;
            }
        }
    }
    // The stretch starts where the launch ended, with its still second, so that what the other
    // threads did in it falls in one figure or the other. The page may still move now and then
    // (its banner turns by itself): the figures are the mean of the whole stretch; its stillest
    // second goes to the log.
    if (begun) {
        const Sample& first = recent.front();
        w.launchMs = first.cpuMs;
        w.launchMainMs = first.mainMs;
        w.launchRasterMs = first.rasterMs;
        w.launchXMs = first.xMs - xAtStart;
        w.launchWallMs = first.wallMs;
        std::vector<Sample> samples(recent.begin(), recent.end());
        double from = first.wallMs;
        for (auto& sample : samples) sample.wallMs -= from;
        while (bench::MsSince(started) - from < plan.stretchMs) {
            Sample now = Take(game, x, started);
            if (now.cpuMs < 0) break;
            w.rasterThreads = std::max(w.rasterThreads, now.rasterThreads);
            now.wallMs -= from;
            samples.push_back(now);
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
            const Sample &a = samples.front(), &b = samples.back();
            double span = b.wallMs - a.wallMs;
            w.mean = (b.cpuMs - a.cpuMs) / span * 100;
            w.mainMean = (b.mainMs - a.mainMs) / span * 100;
            w.rasterMean = (b.rasterMs - a.rasterMs) / span * 100;
            if (x > 0) w.xMean = (b.xMs - a.xMs) / span * 100;
        }
        w.residentMb = bench::ResidentMb(game);
        w.residentParts = bench::ResidentParts(game);
    }
    kill(game, SIGTERM);
    w.status = bench::Finish(game).status;
    if (!begun)
        std::fprintf(stderr, "launch, %s: %s (the game ended with %d)\n", plan.what,
                     !w.counted               ? "the launch was never counted"
                     : plan.shown && !w.shown ? "the daily bonus form never opened"
                                              : "the page never went still",
                     w.status);
    else
        std::fprintf(
            stderr,
            "launch, %s: %.0f ms of processor time in %.1f s, %.0f of them the software rasteriser's (%d threads), "
            "%.0f the game's main thread's, and %.0f of the X server's beside; then over %.0f s, %.1f%% of "
            "a core (%.1f%% the main thread, %.1f%% the rasteriser's threads), %.1f%% in the stillest "
            "second, the X server %.1f%%; %.0f MB resident at the end (%s)\n",
            plan.what, w.launchMs, w.launchWallMs / 1000, w.launchRasterMs, w.rasterThreads, w.launchMainMs,
            w.launchXMs, plan.stretchMs / 1000, w.mean, w.mainMean, w.rasterMean, w.stillest, w.xMean, w.residentMb,
            w.residentParts.c_str());
    return w;
}

int MeasureLaunch(const fs::path& folder)
{
    // A returning player on the first day, whose gifts wait and who has not seen the form today.
    // The driver's start counts one launch, and each start after it one more.
    fs::path data;
    {
        bench::PlayedGame game(folder);
        WaitDaysGifts();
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
    if (x.Pid() < 0) std::fprintf(stderr, "launch: no private X server, so its share is not measured\n");

    double waiting = bench::Quick() ? kQuickStretchMs : kIdleStretchMs;
    int status = 0;
    // The second launch of the first day opens the form by itself; the third leaves it closed,
    // and the gift button pulses while the gifts wait.
    Watched form =
        LaunchAndWatch(data, {"the daily bonus form open", 2, kFormShown, false, waiting}, environment, x.Pid());
    if (form.mean >= 0) bench::Report("waiting_form_percent", form.mean);
    Watched gift = LaunchAndWatch(data, {"the day's gift waiting", 3, nullptr, false, waiting}, environment, x.Pid());
    if (gift.mean >= 0) bench::Report("waiting_gift_percent", gift.mean);
    if (form.mean < 0 || gift.mean < 0) status = 2;
    {
        bench::PlayedGame game(folder);
        TakeDaysGifts();
        game.Driver().Execute("quit");
    }
    Watched still =
        LaunchAndWatch(data, {"the day's gifts taken", 5, nullptr, true, kIdleStretchMs}, environment, x.Pid());
    if (still.launchMs < 0 || still.mean < 0) return 2;
    bench::Report("launch_ms", still.launchMs);
    bench::Report("idle_cpu_percent", still.mean);
    bench::Report("idle_main_percent", still.mainMean);
    if (still.xMean >= 0) bench::Report("x_server_percent", still.xMean);
    if (still.residentMb > 0) bench::Report("main_page_mb", still.residentMb);
    return status;
}

bench::FigureRegistrar launch("launch", MeasureLaunch);

}  // namespace
