// Counts the heap allocations made through `new` on the calling thread, so that a figure can say
// how many its measured work makes. The rasteriser's own (C) allocations are not counted.
#pragma once

#include <cstdint>

namespace bench {

// Allocations by `new` on this thread since it started.
int64_t ThreadAllocations();

}  // namespace bench
