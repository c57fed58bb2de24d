// The game's static helpers for the device.
#pragma once

namespace Tessary2 {

class Utilities {
public:
    // At most `memorySize` gigabytes of memory (whole gigabytes, rounded down), or a 32-bit process.
    static bool IsLowMemoryDevice(int memorySize);
};

}  // namespace Tessary2
