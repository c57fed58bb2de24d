#include "engine/core/Memory.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace tess {

namespace {
// What must have been freed since the heap was highest before its pages go back.
constexpr size_t kFreedBytes = size_t(4) << 20;
}  // namespace

int64_t Memory::TotalAllocated()
{
    auto info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

int64_t Memory::TotalReserved()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

int64_t Memory::TotalUnusedReserved() { return static_cast<int64_t>(mallinfo2().fordblks); }

void Memory::ReturnLargeBlocks()
{
    // A fixed threshold also stops the allocator from raising it after each large free, which
    // would keep the next pictures in its own pages.
    constexpr int kLargeBlock = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // That fixes the heap's trim threshold too, at 128 KB: a frame of the board allocates and
    // frees a few hundred KB at the heap's top, which the heap gave back to the system at each
    // free and took again, its pages faulted in afresh, in the next frame. The top now keeps what
    // a frame frees; `EndOfFrame` still gives back the pages of what a screen let go.
    mallopt(M_TRIM_THRESHOLD, int(kFreedBytes));
    // Every thread allocates from the one heap. The allocator would otherwise give each thread
    // that allocates at once with another a heap of its own (the pool's, the rasteriser's, the
    // audio's), each keeping the pages of what it freed and a part page of what it holds: about
    // 3 MB of a still page's memory for a few hundred KB in use. Their large blocks come from the
    // system anyway, and the small ones from each thread's own cache first.
    mallopt(M_ARENA_MAX, 1);
}

void Memory::ReturnFreePages() { malloc_trim(0); }

void Memory::EndOfFrame()
{
    // Reading the heap's counters walks the free lists of every thread's heap, as long as a
    // small frame's drawing on the main thread: once a second is enough, and no more often than
    // every few frames while the game sleeps between them.
    constexpr int kFramesBetweenLooks = 4;
    constexpr double kSecondsBetweenLooks = 1;
    static int frames = 0;
    static double lookedAt = 0;
    static size_t highest = 0;
    if (++frames < kFramesBetweenLooks) return;
    double now = Time::RealTime();
    if (std::abs(now - lookedAt) < kSecondsBetweenLooks) return;
    frames = 0;
    lookedAt = now;
    size_t used = mallinfo2().uordblks;
    highest = std::max(highest, used);
    if (used + kFreedBytes > highest) return;
    ReturnFreePages();
    highest = used;
}

int64_t Memory::SystemMemoryMB()
{
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<int64_t>(pages) * size / (1024 * 1024);
}

Signal<>& Memory::LowMemory()
{
    static Signal<> signal;
    return signal;
}

}  // namespace tess
