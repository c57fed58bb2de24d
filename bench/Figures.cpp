#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <stdexcept>

namespace bench {

namespace fs = std::filesystem;

namespace {

bool g_quick = false;
fs::path g_reportFile;

std::map<std::string, FigureRun>& Figures()
{
    static std::map<std::string, FigureRun> figures;
    return figures;
}

}  // namespace

bool Quick() { return g_quick; }
void SetQuick(bool quick) { g_quick = quick; }

void SetReportFile(const fs::path& file) { g_reportFile = file; }

void Report(const std::string& name, double value)
{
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
    try {
        return it->second(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 2;
    }
}

}  // namespace bench
