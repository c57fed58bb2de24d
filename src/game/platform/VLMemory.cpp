/*
 * Sends trim-memory notices through the activity and the application, and decides whether the
 * device is low-end. The decision combines system memory, the platform's own low-RAM flag, core
 * count and graphics memory, and is kept in sLowEnd until ForgetLowEndAnswer clears it.
 */
#include "game/platform/VLMemory.h"

#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "game/platform/NativeMethod.h"

#include <thread>

namespace {
using NM = NativeMethod;
const NM kOnTrimMemory{NM::kActivity, "onTrimMemory", "i"};
const NM kApplicationOnTrimMemory{NM::kApplication, "onTrimMemory", "i"};
const NM kOnLowMemory{NM::kActivity, "onLowMemory", ""};
const NM kIsLowRamDevice{NM::kActivity, "isLowRamDevice", ""};
const NM kGc{"java.lang.Runtime", "gc", ""};

// Zero means unknown and must not count as low, hence the lower bound. The limit itself counts:
// with 4096, a value of 4096 is low and 4097 is not.
bool Low(int value, int limit) { return value >= 1 && value <= limit; }
}  // namespace

void VLMemory::TriggerAndroidTrimMemory(AndroidTrimLevel level, bool invokeLowMemory)
{
    VLMemory_Android::TriggerTrimMemory(static_cast<int32_t>(level), invokeLowMemory);
}

void VLMemory_Android::TriggerTrimMemory(int32_t level, bool invokeLowMemory)
{
    // The calls share one try block, so the first that throws skips the ones after it, the garbage
    // collection included, and leaves a warning in the log.
    try {
        kOnTrimMemory(level);
        kApplicationOnTrimMemory(level);
        if (invokeLowMemory) kOnLowMemory();
        kGc();
        tess::Log::Info("memlog TriggerTrimMemory finished: level={}, invokeLowMemory={}", level, invokeLowMemory);
    } catch (const std::exception& e) {
        tess::Log::Warn("memlog TriggerTrimMemory failed: level={}, err={}", level, e.what());
    }
}

bool VLMemory_Android::IsLowRamDevice()
{
    try {
        return kIsLowRamDevice().AsBool();
    } catch (const std::exception&) {
        return false;
    }
}

VLMemory::DeviceFigures VLMemory::ReadDeviceFigures()
{
    DeviceFigures figures;
    figures.systemMemoryMB = static_cast<int>(tess::Memory::SystemMemoryMB());
    // The standard library may return 0 here when it cannot tell the core count, which Low treats
    // as unknown.
    figures.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    return figures;
}

bool VLMemory::IsLowEnd(const DeviceFigures& figures, const std::function<bool()>& lowRam)
{
    // The cheap memory test goes first: 3072 MB answers true without calling lowRam, while 6144 MB
    // asks lowRam and then looks at the cores.
    return Low(figures.systemMemoryMB, LowEndMemoryMB) || lowRam() || Low(figures.processorCount, LowEndCpuCoreCount) ||
           Low(figures.graphicsMemoryMB, LowEndGraphicsMemoryMB);
}

bool VLMemory::IsLowEndAndroidDevice()
{
    // The optional tells "not asked yet" from a stored false, so a negative answer is cached as
    // well.
    if (sLowEnd) return *sLowEnd;
    bool low = IsLowEnd(ReadDeviceFigures(), &VLMemory_Android::IsLowRamDevice);
    sLowEnd = low;
    return low;
}
