/*
 * Keeps what the benchmark's measurements share: a table of runs by name, the lines of results,
 * order statistics and accounts of memory. Registrars fill the table as they are constructed, and
 * RunFigure later looks a run up there and calls it. A measurement hands its results to Report,
 * which appends to the file chosen with SetReportFile, so that choice has to come first. For
 * memory, TakeShot gathers the numbers and Print lays them out, either at once through LogMemory
 * or when a PeakWatch ends, from the shot its thread kept.
 */
#include "Figures.h"

#include "engine/core/Memory.h"
#include "engine/render/TextureCensus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <thread>

namespace bench {

namespace fs = std::filesystem;

namespace {

bool g_quick = false;
fs::path g_reportFile;

std::map<std::string, FigureRun>& Figures()
{
    // Built on first use, since registrars at namespace scope in other source files may run before
    // this file's own globals are initialised.
    static std::map<std::string, FigureRun> figures;
    return figures;
}

}  // namespace

bool Quick() { return g_quick; }
void SetQuick(bool quick) { g_quick = quick; }

void SetReportFile(const fs::path& file) { g_reportFile = file; }

void Report(const std::string& name, double value)
{
    // Opened anew for each line in append mode, so earlier lines stay and this one is flushed when
    // the stream closes on return.
    std::ofstream out(g_reportFile, std::ios::app);
    out << name << ' ' << value << '\n';
    std::fprintf(stderr, "[figure] %s %g\n", name.c_str(), value);
}

fs::path BuildDir()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

fs::path PackageDir() { return BuildDir() / "package"; }

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The nearest rank, with no interpolation: of 384 values, 0.99 gives ceil(380.16) - 1 = 380,
    // the 381st smallest, and 1.0 gives the largest. The median of four values is thus the second,
    // not a mean of the middle two.
    auto at = static_cast<size_t>(std::ceil(fraction * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

std::string NowIso()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

FigureRegistrar::FigureRegistrar(const char* name, FigureRun run) { Figures()[name] = std::move(run); }

int RunFigure(const std::string& name, const fs::path& folder)
{
    auto it = Figures().find(name);
    if (it == Figures().end()) return -1;
    // An exception becomes exit code 2, which keeps it apart from the -1 of an unknown name.
    try {
        return it->second(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 2;
    }
}

namespace {

// A field of the process's status in kilobytes, in bytes.
int64_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number's parse skips the blanks after the field's name and stops at the unit. A field
    // that is not found counts as 0.
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::stoll(line.substr(std::strlen(field))) * 1024;
    return 0;
}

// The process's peak resident memory so far, in bytes.
int64_t PeakResident() { return StatusBytes("VmHWM:"); }

}  // namespace

double PeakResidentMb() { return double(PeakResident()) / (1024.0 * 1024.0); }

// What memory holds at one moment: resident, the heap, and the live textures.
struct MemoryShot {
    double residentMb = 0, peakMb = 0, heapMb = 0, keptFreeMb = 0;
    double filesMb = 0;  // of the resident memory, the files mapped: libraries' code and data
    std::vector<tess::TextureCount> textures;
};

namespace {

MemoryShot TakeShot()
{
    constexpr double kMb = 1024.0 * 1024.0;
    MemoryShot shot;
    shot.textures = tess::LiveTextures();
    struct mallinfo2 heap = mallinfo2();
    shot.residentMb = double(tess::Memory::TotalReserved()) / kMb;
    shot.peakMb = double(PeakResident()) / kMb;
    shot.filesMb = double(StatusBytes("RssFile:")) / kMb;
    // Blocks malloc took from its arenas plus those it mapped singly, which the first count leaves
    // out.
    shot.heapMb = double(heap.uordblks + heap.hblkhd) / kMb;
    shot.keptFreeMb = double(heap.fordblks) / kMb;
    return shot;
}

void Print(const char* what, const MemoryShot& shot)
{
    constexpr double kMb = 1024.0 * 1024.0;
    struct Group {
        int count = 0;
        int64_t bytes = 0;
        std::string size;
    };
    std::map<std::string, Group> groups;
    int64_t total = 0;
    for (const tess::TextureCount& t : shot.textures) {
        Group& g = groups[t.name.empty() ? "(unnamed)" : t.name];
        // The size shown is that of the first texture met under a name; later ones add only to the
        // count and the bytes.
        if (g.count++ == 0)
            g.size = std::to_string(t.width) + "x" + std::to_string(t.height) + (t.mipmapped ? " with mipmaps" : "") +
                     (t.alphaOnly ? ", alpha only" : "");
        g.bytes += t.bytes;
        total += t.bytes;
    }
    std::vector<std::pair<std::string, Group>> largest(groups.begin(), groups.end());
    std::sort(largest.begin(), largest.end(), [](auto& a, auto& b) { return a.second.bytes > b.second.bytes; });
    std::fprintf(stderr,
                 "memory, %s: %.1f MB resident (%.1f at most so far, %.1f of it files mapped), %.1f MB of heap in use "
                 "and %.1f MB kept free, %zu textures of %.1f MB\n",
                 what, shot.residentMb, shot.peakMb, shot.filesMb, shot.heapMb, shot.keptFreeMb, shot.textures.size(),
                 double(total) / kMb);
    constexpr size_t kShown = 40;
    for (size_t i = 0; i < largest.size() && i < kShown; ++i) {
        const auto& [name, g] = largest[i];
        std::fprintf(stderr, "  %7.1f MB  %3d x %s (%s)\n", double(g.bytes) / kMb, g.count, name.c_str(),
                     g.size.c_str());
    }
}

}  // namespace

void LogMemory(const char* what) { Print(what, TakeShot()); }

// The thread starts in the initialiser list and uses the other members at once, so m_thread must
// stay the last one declared.
PeakWatch::PeakWatch()
    : m_thread([this] {
          double most = 0;
          while (!m_stop.load()) {
              double resident = double(tess::Memory::TotalReserved()) / (1024.0 * 1024.0);
              {
                  std::lock_guard lock(m_lock);
                  // A new entry begins whenever the step differs from the last one's, so steps A,
                  // B, A give three entries. Readings of 100, 130 and 120 within one step leave
                  // 130.
                  if (m_stepMost.empty() || m_stepMost.back().first != m_step) m_stepMost.emplace_back(m_step, 0);
                  m_stepMost.back().second = std::max(m_stepMost.back().second, resident);
              }
              if (resident > most) {
                  most = resident;
                  // Taken before locking, so that a call to Step does not wait while the textures
                  // and the process's status are read.
                  MemoryShot shot = TakeShot();
                  std::lock_guard lock(m_lock);
                  m_shot = std::make_unique<MemoryShot>(std::move(shot));
                  m_shotStep = m_step;
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
      })
{
}

PeakWatch::~PeakWatch()
{
    m_stop = true;
    // Joined before the lock is taken: the thread locks the same mutex in its loop, and joining
    // while holding it could wait forever.
    m_thread.join();
    std::lock_guard lock(m_lock);
    if (!m_shot) return;
    std::string what = "at the peak, " + m_shotStep;
    Print(what.c_str(), *m_shot);
    std::string steps;
    for (const auto& [step, most] : m_stepMost)
        steps += (steps.empty() ? "" : ", ") + (step.empty() ? std::string("before the first step") : step) + " " +
                 std::to_string(int(std::lround(most))) + " MB";
    std::fprintf(stderr, "memory, the highest resident of each step: %s\n", steps.c_str());
}

void PeakWatch::Step(std::string step)
{
    std::lock_guard lock(m_lock);
    m_step = std::move(step);
}

}  // namespace bench
