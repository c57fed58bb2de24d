#include "Process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

pid_t Start(const std::vector<std::string>& argv, const Environment& environment)
{
    // Everything the new program needs is made before the fork: only exec follows it.
    std::set<std::string> dropped(environment.unset.begin(), environment.unset.end());
    for (const std::string& pair : environment.set) dropped.insert(pair.substr(0, pair.find('=')));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string pair = *e;
        if (!dropped.count(pair.substr(0, pair.find('=')))) env.push_back(pair);
    }
    env.insert(env.end(), environment.set.begin(), environment.set.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

Ended Finish(pid_t pid)
{
    Ended ended;
    if (pid <= 0) return ended;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return ended;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ended.maxRssMb = double(usage.ru_maxrss) / 1024;  // kilobytes
    return ended;
}

namespace {

// The whole of a /proc file, or nothing when it cannot be read. A thread or process that ends
// while its file is open makes the read fail (ESRCH); that is its end, not an error. The file is
// read with plain system calls: a stream would throw from inside its buffer on such a failure.
std::optional<std::string> ReadProcFile(const std::string& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n > 0) {
            text.append(buffer, size_t(n));
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

// Processor time in a /proc stat file, in milliseconds, and the name it gives; -1 when gone.
double StatCpuMs(const std::string& file, std::string* name = nullptr)
{
    std::string text = ReadProcFile(file).value_or(std::string());
    // The name in parentheses may hold blanks: the fields are counted after its closing one.
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return -1;
    if (name) *name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 2));
    std::string field, state;
    double user = 0, system = 0;
    // Fields 3 onwards; utime is the 14th, stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 3) state = field;
        if (i == 14) user = std::atof(field.c_str());
        if (i == 15) system = std::atof(field.c_str());
    }
    if (state == "Z") return -1;
    return (user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A thread's processor time, from the nanoseconds the scheduler counts for it (its `schedstat`),
// else from its `stat`; -1 when gone. The `stat` of a thread gives whole clock ticks, each thread's
// rounded down: summed over the rasteriser's fifteen threads that reads up to 150 ms low.
double ThreadCpuMs(const std::string& task, std::string* name = nullptr)
{
    double ticks = StatCpuMs(task + "/stat", name);
    if (ticks < 0) return -1;
    std::optional<std::string> text = ReadProcFile(task + "/schedstat");
    if (!text || text->empty() || !std::isdigit(static_cast<unsigned char>((*text)[0]))) return ticks;
    return std::strtod(text->c_str(), nullptr) / 1e6;
}

}  // namespace

double CpuMs(pid_t pid) { return StatCpuMs("/proc/" + std::to_string(pid) + "/stat"); }

double MainThreadCpuMs(pid_t pid)
{
    return ThreadCpuMs("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid));
}

double ThreadsCpuMs(pid_t pid, const std::string& prefix, int* count)
{
    double total = 0;
    if (count) *count = 0;
    // Threads come and go while the list is read: every step takes an error code, so that a list
    // that changes under it ends the walk instead of throwing.
    std::error_code ec;
    std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name;
        double ms = ThreadCpuMs(it->path().string(), &name);
        if (ms < 0 || name.rfind(prefix, 0) != 0) continue;
        total += ms;
        if (count) ++*count;
    }
    return total;
}

std::string ResidentParts(pid_t pid)
{
    std::string base = "/proc/" + std::to_string(pid);
    std::optional<std::string> status = ReadProcFile(base + "/status");
    std::optional<std::string> maps = ReadProcFile(base + "/smaps");
    if (!status || !maps) return "gone";
    auto field = [&](const char* name) {
        size_t at = status->find(name);
        return at == std::string::npos ? 0.0 : std::atof(status->c_str() + at + std::strlen(name)) / 1024;
    };
    // Each mapping's header line names its file, if any; its "Rss:" line follows.
    std::map<std::string, double> files;
    std::istringstream lines(*maps);
    std::string line, file;
    while (std::getline(lines, line)) {
        if (line.starts_with("Rss:")) {
            if (!file.empty() && file[0] == '/') files[file] += std::atof(line.c_str() + 4) / 1024;
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.find('-') < line.find(' ')) {
            std::istringstream header(line);
            std::string range, perms, offset, device, inode;
            header >> range >> perms >> offset >> device >> inode;
            file.clear();
            std::getline(header >> std::ws, file);
        }
    }
    std::vector<std::pair<double, std::string>> largest;
    for (auto& [name, mb] : files) largest.emplace_back(mb, std::filesystem::path(name).filename().string());
    std::sort(largest.rbegin(), largest.rend());
    std::string parts;
    for (size_t i = 0; i < largest.size() && i < 3; ++i)
        parts += (i ? ", " : "") + largest[i].second + " " + std::to_string(int(std::lround(largest[i].first)));
    char text[512];
    std::snprintf(text, sizeof text, "%.0f MB of its own, %.0f of files mapped (%s), %.0f shared", field("RssAnon:"),
                  field("RssFile:"), parts.c_str(), field("RssShmem:"));
    return text;
}

double ResidentMb(pid_t pid)
{
    std::optional<std::string> text = ReadProcFile("/proc/" + std::to_string(pid) + "/status");
    size_t at = text ? text->find("VmRSS:") : std::string::npos;
    if (at == std::string::npos) return -1;
    return std::atof(text->c_str() + at + 6) / 1024;  // kilobytes
}

}  // namespace bench
