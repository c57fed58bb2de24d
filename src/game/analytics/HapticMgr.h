// The player's haptic-feedback option, and pulses through the general bridge when the device has
// haptics and pulses are allowed. The option is kept in the framework setting "HapticMgrEnable"
// (1 on, 0 off; on when absent).
#pragma once

#include "game/foundation/Singleton.h"

namespace Tessary2 {

enum class EnumHapticType { Tap = 0, Succeed = 1, Error = 2 };

class HapticMgr : public Pexil::TSingleton<HapticMgr> {
public:
    static constexpr const char* kOptionKey = "HapticMgrEnable";

    HapticMgr();

    bool optionEnable() const { return m_optionEnable; }
    void setOptionEnable(bool enable);
    // Asked of the device once, then remembered.
    bool isSupported();
    void Active(bool active) { m_isActive = active; }
    // One pulse, when pulses are allowed and the device has haptics.
    void Occurre(EnumHapticType type);

private:
    bool m_isActive = false;
    int m_isSupported = -1;  // not asked yet; then 0 or 1
    bool m_optionEnable = true;
};

}  // namespace Tessary2
