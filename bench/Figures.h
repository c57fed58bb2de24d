// The figures the benchmark prints, one "name value" line each, and what their measurements
// share. Each figure is measured in a process of its own (`--figure NAME FOLDER`), since the game
// keeps statics and the memory figures are a process's own; the program without that option runs
// them all in turn and prints the lines in the table's order.
#pragma once

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// A figure's name, what it is, and the most it may be.
struct Bound {
    const char* name;
    const char* what;
    double most;
};
inline constexpr Bound kBounds[] = {
    {"frame_ratio", "a board frame of 400 loose pieces, one dragged, over the bare GL loop", 2.0},
    {"frame_cpu_ms", "that frame's update and batching, 99th percentile", 2},
    {"draw_calls", "in that frame", 30},
    {"scroll_worst_ms", "the longest frame, outside GL, while the library is flung", 8},
    {"atlas_ms", "the work of building the 400-piece atlas, without its waits", 150},
    {"restore_ms", "restoring a 400-piece board", 100},
    {"save_ratio", "saving one drop over a bare one-row SQLite transaction", 2.0},
    {"launch_ms", "processor time, all threads, from the start until the main page is still", 700},
    {"idle_cpu_percent", "of one core, all threads, over a minute of the still main page in a real window", 5},
    {"idle_main_percent", "the same, the main thread alone", 1},
    {"x_server_percent", "the X server's processor time over that minute, of one core", 2},
    {"waiting_form_percent", "of one core, all threads, over a minute of the main page under the open daily bonus form",
     10},
    {"waiting_gift_percent", "the same, the form closed and the gift button pulsing", 10},
    {"idle_level_percent", "of one core, all threads, over a minute of a level with nothing moving", 2},
    {"memory_mb", "peak resident memory in a 400-piece level above a bare GL window", 120},
    {"main_page_mb", "resident memory of the still main page, its pictures loaded", 160},
    {"growth_percent", "resident memory after 50 levels over that after 5", 5},
};

// The short form (fewer rounds, fewer levels) that continuous integration runs.
bool Quick();
void SetQuick(bool quick);

// A figure's line, written to the run's figure file (the parent prints them in order).
void Report(const std::string& name, double value);
void SetReportFile(const std::filesystem::path& file);

// The build folder this program lies in, and the baked package there.
std::filesystem::path BuildDir();
std::filesystem::path PackageDir();

double Median(std::vector<double> values);
// `fraction` 0.99: the value 99 in a hundred stay within.
double Percentile(std::vector<double> values, double fraction);

inline double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The calling thread's processor time: what a frame did, without the moments a loaded machine
// gave its core to another process.
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// "2027-03-07T10:00:00": the machine's clock in UTC, for a driver whose saves the real game reads.
std::string NowIso();

// Writes to the log where the process's memory lies now: resident, the heap in use, and the
// live textures with the largest of them, those of one name together.
void LogMemory(const char* what);
// While it lives, watches the process's resident memory from a thread of its own and takes down
// what was alive at its highest (resident, heap and textures), which it writes to the log when it
// goes, with the step the measurement was in then, and the highest of each step beside it.
struct MemoryShot;
class PeakWatch {
public:
    PeakWatch();
    ~PeakWatch();
    PeakWatch(const PeakWatch&) = delete;
    PeakWatch& operator=(const PeakWatch&) = delete;
    // The step under way, named for the log.
    void Step(std::string step);

private:
    std::mutex m_lock;
    std::string m_step, m_shotStep;
    std::unique_ptr<MemoryShot> m_shot;
    std::vector<std::pair<std::string, double>> m_stepMost;  // in the order the steps came
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The process's peak resident memory since its program started, in MB: that of its own image,
// which the kernel's count of a child (`wait4`) does not give, since a forked child starts out
// counting the pages of the parent it was forked from.
double PeakResidentMb();

// A measurement run in a process of its own, given a folder of its own; answers the exit code.
using FigureRun = std::function<int(const std::filesystem::path& folder)>;
struct FigureRegistrar {
    FigureRegistrar(const char* name, FigureRun run);
};
// -1 when no measurement has that name.
int RunFigure(const std::string& name, const std::filesystem::path& folder);

}  // namespace bench
