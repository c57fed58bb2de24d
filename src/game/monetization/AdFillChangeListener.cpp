/*
 * Takes kind and placement from the layout, then stays registered at the ad manager from start to
 * destroy, answering each notice of its kind with a fresh query whose result goes to the screen's
 * callback.
 */
#include "game/monetization/AdFillChangeListener.h"

#include "engine/core/Error.h"

#include <charconv>

void AdFillChangeListener::OnStart()
{
    // The lambda holds a bare this, so the registration must end in OnDestroy.
    m_id = ADMgr::S().AddAdFillChangedListener([this](EnumAdType type) { OnAdFillChanged(type); });
}

void AdFillChangeListener::OnDestroy()
{
    if (m_id) ADMgr::S().RemoveAdFillChangedListener(m_id);
    m_id = 0;
}

void AdFillChangeListener::OnAdFillChanged(EnumAdType enumAdType)
{
    // Until a screen has set its callback, notices are dropped without asking the manager.
    if (enumAdType != m_adType || !m_onAdFillChanged) return;
    if (enumAdType == EnumAdType::Interstitial) m_onAdFillChanged(ADMgr::S().AskForAnInterstitial(m_AdId, false));
    if (enumAdType == EnumAdType::RewardedVideo) m_onAdFillChanged(ADMgr::S().AskForAVideo(m_AdId, false));
}

bool AdFillChangeListener::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "adType") {
        auto type = EnumAdTypeFromName(value);
        if (!type || (*type != EnumAdType::Interstitial && *type != EnumAdType::RewardedVideo))
            tess::Throw(tess::ErrorKind::Format, "AdFillChangeListener",
                        "adType is Interstitial or RewardedVideo, not \"" + value + "\"");
        m_adType = *type;
        return true;
    }
    if (name == "adId") {
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), m_AdId);
        // Parsing stops at the first non-digit, so "104a" leaves end short of the text and throws,
        // as empty text does.
        if (ec != std::errc() || end != value.data() + value.size())
            tess::Throw(tess::ErrorKind::Format, "AdFillChangeListener",
                        "adId is a placement number, not \"" + value + "\"");
        return true;
    }
    return false;
}
