// Asks the system to trim memory, and tells whether the device is low-end. The one facade that
// catches its own failures: it never throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class VLMemory {
public:
    enum class AndroidTrimLevel : int32_t {
        RunningModerate = 5,
        RunningLow = 10,
        RunningCritical = 15,
        Background = 40,
        Moderate = 60,
        Complete = 80,
    };
    static constexpr int LowEndMemoryMB = 4096;
    static constexpr int LowEndCpuCoreCount = 4;
    static constexpr int LowEndGraphicsMemoryMB = 1024;

    static void TriggerAndroidTrimMemory(AndroidTrimLevel level, bool invokeLowMemory);
    // Asked once a process; the first test that holds decides.
    static bool IsLowEndAndroidDevice();

    // The figures the test reads (megabytes, cores; 0 when unknown). Tests replace them.
    struct DeviceFigures {
        int systemMemoryMB = 0;
        int processorCount = 0;
        int graphicsMemoryMB = 0;
    };
    static DeviceFigures ReadDeviceFigures();
    // `lowRam` is asked only when the memory figure has not decided.
    static bool IsLowEnd(const DeviceFigures& figures, const std::function<bool()>& lowRam);
    static void ForgetLowEndAnswer() { sLowEnd.reset(); }

private:
    static inline std::optional<bool> sLowEnd;
};

class VLMemory_Android {
public:
    static void TriggerTrimMemory(int32_t level, bool invokeLowMemory);
    // False when the activity or its service is missing or a call fails.
    static bool IsLowRamDevice();
};
