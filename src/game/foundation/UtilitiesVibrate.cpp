// The one vibration entry of the game.
#include "game/foundation/Utilities.h"

#include "game/data/SettingMgr.h"
#include "game/platform/NimboSystem.h"

namespace Tessary2 {

void Utilities::Vibrate(int milliseconds, int amplitude)
{
    auto* settings = CloudBackup::Runtime::SettingMgr::Instance();
    if (settings && settings->GetBool("VibrationDisable", false)) return;
    NimboSystem::Vibrate(milliseconds, amplitude);
}

}  // namespace Tessary2
