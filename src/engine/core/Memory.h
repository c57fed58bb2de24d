// The process's memory counters, as the allocator and the kernel see them, and the platform's
// low-memory warning. Counters are bytes; 0 where the platform does not tell.
#pragma once

#include "engine/core/Signal.h"

#include <cstdint>

namespace tess {

class Memory {
public:
    // Bytes handed out by the allocator and still in use.
    static int64_t TotalAllocated();
    // Bytes the process holds in memory (its resident set).
    static int64_t TotalReserved();
    // Held by the allocator but not handed out.
    static int64_t TotalUnusedReserved();
    // The machine's memory in megabytes.
    static int64_t SystemMemoryMB();
    // From now on large blocks (pictures, atlases, the rasteriser's copies of textures) go back
    // to the system when they are freed, instead of staying with the allocator for reuse, so that
    // what the process holds follows what it uses; and all threads allocate from one heap, which
    // keeps none of its own for each. The program sets it first, before its window starts the GL
    // driver's threads, and the application again as it starts.
    static void ReturnLargeBlocks();
    // Gives the system back the pages of what the allocator holds free, in every thread's heap:
    // small blocks freed in the middle of a heap stay with the allocator otherwise.
    static void ReturnFreePages();
    // Called by the frame loop after each frame, once it is drawn: now and then, once the heap in
    // use has fallen well below its highest since the last return, returns the free pages.
    static void EndOfFrame();

    // Raised on the main thread when the platform warns that memory runs low.
    static Signal<>& LowMemory();
};

}  // namespace tess
