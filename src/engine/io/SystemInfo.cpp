/*
 * Reads the machine and system names through `uname`, and passes links to one process-wide opener
 * guarded by a mutex.
 */
#include "engine/io/SystemInfo.h"

#include "engine/core/Log.h"

#include <mutex>
#include <sys/utsname.h>

namespace tess {

namespace {
std::mutex g_mutex;
std::function<void(const std::string&)> g_opener;
}  // namespace

std::string SystemInfo::DeviceModel()
{
    utsname info{};
    if (uname(&info) != 0) return "unknown";
    return info.machine;
}

std::string SystemInfo::OperatingSystem()
{
    utsname info{};
    if (uname(&info) != 0) return "unknown";
    return std::string(info.sysname) + " " + info.release;
}

void SystemInfo::OpenURL(const std::string& url)
{
    std::function<void(const std::string&)> opener;
    {
        // The opener is copied under the lock and called after its release, so one that itself
        // calls `OpenURL` does not deadlock.
        std::lock_guard lock(g_mutex);
        opener = g_opener;
    }
    if (opener)
        opener(url);
    else
        Log::Info("no opener for links: {}", url);
}

}  // namespace tess
