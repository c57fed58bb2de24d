// tessary-bench [--quick] [--no-table] [Google Benchmark's options]
//
// First Google Benchmark's table of the drawing and atlas benchmarks (`--no-table` leaves it
// out), then the game's figures, each measured in a process of its own, printed last as one
// "name value" line each in a fixed order. `--quick` takes fewer rounds and levels, as continuous
// integration does. Each line gives the figure beside its bound. Exits 0 when every figure is
// within its bound, 1 when one is over, 2 when one could not be measured.
#include "Figures.h"
#include "Process.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The measurements, each in its own process, in the order they run.
constexpr const char* kRuns[] = {"bare-window", "board", "atlas", "scroll", "launch", "still-level", "growth"};

std::map<std::string, double> ReadFigures(const fs::path& file)
{
    std::map<std::string, double> figures;
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value) figures[name] = value;
    return figures;
}

// The file in a run's folder where the run writes its own peak resident memory.
constexpr const char* kPeakFile = "peak";

fs::path MakeWorkFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tessary-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

int MeasureAll()
{
    fs::path work = MakeWorkFolder();
    if (work.empty()) {
        std::fprintf(stderr, "tessary-bench: no scratch folder: %s\n", std::strerror(errno));
        return 2;
    }
    std::string self = (bench::BuildDir() / "tessary-bench").string();
    if (!fs::exists(self)) self = fs::read_symlink("/proc/self/exe").string();
    std::map<std::string, double> figures;
    std::map<std::string, double> peakMb;
    std::map<std::string, int> status;
    bool failed = false;
    for (const char* run : kRuns) {
        fs::path folder = work / run;
        fs::create_directories(folder);
        std::vector<std::string> argv{self, "--figure", run, folder.string()};
        if (bench::Quick()) argv.push_back("--quick");
        std::fprintf(stderr, "== %s\n", run);
        bench::Ended ended = bench::Finish(bench::Start(argv));
        if (ended.status != 0) {
            std::fprintf(stderr, "tessary-bench: the %s measurement ended with status %d\n", run, ended.status);
            failed = true;
        }
        // The run's own figure: the count of `wait4` starts at the resident memory of this process
        // at the fork, tables and all, which can be more than a small run's own peak.
        auto peak = ReadFigures(folder / kPeakFile);
        peakMb[run] = peak.count("peak_mb") ? peak["peak_mb"] : ended.maxRssMb;
        status[run] = ended.status;
        for (auto& [name, value] : ReadFigures(folder / "figures")) figures[name] = value;
    }
    if (status["board"] == 0 && status["bare-window"] == 0)
        figures["memory_mb"] = peakMb["board"] - peakMb["bare-window"];
    std::error_code ec;
    fs::remove_all(work, ec);

    // Each figure beside its bound: "name value at most bound", and "over" or "not measured".
    bool over = false;
    std::printf("\n");
    for (const bench::Bound& bound : bench::kBounds) {
        auto it = figures.find(bound.name);
        bool measured = it != figures.end() && std::isfinite(it->second);
        double value = measured ? it->second : NAN;
        bool beyond = measured && value > bound.most;
        std::printf("%-22s %8.4g  at most %-5g%s\n", bound.name, value, bound.most,
                    !measured ? "  not measured"
                    : beyond  ? "  over"
                              : "");
        if (!measured) failed = true;
        if (beyond) {
            over = true;
            std::fprintf(stderr, "over: %s %.3g > %g (%s)\n", bound.name, value, bound.most, bound.what);
        }
    }
    std::fflush(stdout);
    return failed ? 2 : over ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest{argv[0]};
    bool table = true;
    std::string figure, folder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--quick") {
            bench::SetQuick(true);
        } else if (arg == "--no-table") {
            table = false;
        } else if (arg == "--figure" && i + 2 < argc) {
            figure = argv[++i];
            folder = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!figure.empty()) {
        // Run by hand, the folder may not be there yet: its figure file would go nowhere.
        std::error_code made;
        fs::create_directories(folder, made);
        if (made) {
            std::fprintf(stderr, "tessary-bench: no folder %s: %s\n", folder.c_str(), made.message().c_str());
            return 2;
        }
        bench::SetReportFile(fs::path(folder) / "figures");
        int status = bench::RunFigure(figure, folder);
        std::ofstream(fs::path(folder) / kPeakFile) << "peak_mb " << bench::PeakResidentMb() << '\n';
        if (status == -1) std::fprintf(stderr, "tessary-bench: no measurement \"%s\"\n", figure.c_str());
        return status == -1 ? 2 : status;
    }

    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
    if (table) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return MeasureAll();
}
