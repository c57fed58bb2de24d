// A file's or folder's time as a sign that it has not changed since it was read.
#pragma once

#include <chrono>
#include <filesystem>

namespace tess {

// Whether a time read at `readAt` (the file clock's now, taken before the read) shows every change
// made up to `now`. A file system keeps times at a coarse tick: a change within a moment before the
// read may be followed by another that leaves the same time, so such a time says nothing yet. A
// time ahead of the clock (the clock put back since it was written) does: a change made since
// leaves an earlier one.
inline bool FileTimeSettled(std::filesystem::file_time_type time, std::filesystem::file_time_type readAt,
                            std::filesystem::file_time_type now)
{
    constexpr auto kTick = std::chrono::seconds(2);
    // `readAt` and `now` are moments of the clock: neither side can overflow.
    return time <= readAt - kTick || now + kTick <= time;
}

}  // namespace tess
