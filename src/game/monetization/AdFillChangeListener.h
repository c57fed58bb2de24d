// Keeps a screen's watch button in step with ad availability: whenever the ad manager says the
// availability of its kind may have changed, it asks the manager again for its placement and
// tells its screen whether an ad may show. It never polls. Set in a layout:
//     <Node add="AdFillChangeListener" adType="RewardedVideo" adId="104"/>
#pragma once

#include "engine/scene/Component.h"
#include "game/monetization/ADMgr.h"

#include <functional>

class AdFillChangeListener final : public tess::Component {
public:
    using Callback = std::function<void(bool available)>;

    // Screens set it when they open.
    void SetFillListener(Callback callback) { m_onAdFillChanged = std::move(callback); }
    // Tells the screen at once.
    void CheckAdFill() { OnAdFillChanged(m_adType); }
    void OnAdFillChanged(EnumAdType enumAdType);

    bool SetAttribute(const std::string& name, const std::string& value) override;

    EnumAdType m_adType = EnumAdType::RewardedVideo;  // Interstitial or RewardedVideo
    int m_AdId = 0;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    Callback m_onAdFillChanged;
    int m_id = 0;  // registration at the ad manager
};
