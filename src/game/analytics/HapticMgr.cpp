/*
 * Keeps the haptic option in step with its setting and gates pulses by m_isActive and the cached
 * device answer.
 */
#include "game/analytics/HapticMgr.h"

#include "framework/setting/SettingComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

HapticMgr::HapticMgr() : m_optionEnable(!GameEntry::Setting || GameEntry::Setting->GetInt(kOptionKey, 1) == 1) {}

void HapticMgr::setOptionEnable(bool enable)
{
    m_optionEnable = enable;
    if (GameEntry::Setting) GameEntry::Setting->SetInt(kOptionKey, enable ? 1 : 0);
}

bool HapticMgr::isSupported()
{
    if (m_isSupported < 0) m_isSupported = KWJni::IsHapticFeedBackSupported() ? 1 : 0;
    return m_isSupported == 1;
}

void HapticMgr::Occurre(EnumHapticType type)
{
    // m_isActive starts false, so before Active(true) nothing pulses and the device is not asked
    // from here.
    if (m_isActive && isSupported()) KWJni::HapticFeedBackOccurre(static_cast<int32_t>(type));
}

}  // namespace Tessary2
