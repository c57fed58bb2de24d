// A file's or folder's time as a sign that it has not changed since it was read.
#pragma once

#include <chrono>
#include <filesystem>

namespace tess {

// Whether a time read at `readAt` (the file clock's now, taken before the read) shows every change
// made up to then. A file system keeps times at a coarse tick: a change within a moment before the
// read may be followed by another that leaves the same time, so such a time says nothing yet.
inline bool FileTimeSettled(std::filesystem::file_time_type time, std::filesystem::file_time_type readAt)
{
    constexpr auto kTick = std::chrono::seconds(2);
    return time <= readAt - kTick;  // `readAt` is a moment of now: its side cannot overflow
}

}  // namespace tess
