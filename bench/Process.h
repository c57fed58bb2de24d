// Programs the benchmark starts and measures: its own figures, the game, the X server.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

struct Environment {
    std::vector<std::string> set;    // "NAME=value"
    std::vector<std::string> unset;  // names
};

// Starts `argv[0]` (a path) with `argv`; stdout goes to stderr, so that only the figures reach
// stdout. -1 when it could not be started.
pid_t Start(const std::vector<std::string>& argv, const Environment& environment = {});

struct Ended {
    int status = -1;  // the exit code; 128 + the signal when one ended it
    // Its peak resident memory as the kernel counts it, which for a forked child is at least what
    // this process held at the fork.
    double maxRssMb = 0;
};
Ended Finish(pid_t pid);

// Processor time a running process has used so far, all its threads, in milliseconds; -1 when it
// is gone.
double CpuMs(pid_t pid);
// The same, of its main thread alone.
double MainThreadCpuMs(pid_t pid);
// The same, of its threads whose name begins with `prefix` ("llvmpipe" for the software
// rasteriser's); how many there are goes to `count` when given.
double ThreadsCpuMs(pid_t pid, const std::string& prefix, int* count = nullptr);
// Its resident memory now, in MB; -1 when it is gone.
double ResidentMb(pid_t pid);
// Where that memory lies, for the log: the process's own, the files it maps with the three that
// hold most of it (libraries' code and data: the rasteriser's compiler among them), and what is
// shared with the X server.
std::string ResidentParts(pid_t pid);

}  // namespace bench
