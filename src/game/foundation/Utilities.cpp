#include "game/foundation/Utilities.h"

#include "engine/core/Memory.h"

namespace Tessary2 {

bool Utilities::IsLowMemoryDevice(int memorySize)
{
    constexpr int kMegabytesPerGigabyte = 1024;
    return tess::Memory::SystemMemoryMB() / kMegabytesPerGigabyte <= memorySize || sizeof(void*) < 5;
}

}  // namespace Tessary2
