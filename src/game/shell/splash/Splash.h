// The first scene's one component: opens the analytics gate, brings up the native message
// receiver, hides the banner, restores the player's language, waits a moment (longer on the very
// first launch), asks for privacy consent where the SDK needs it, starts the A/B service and
// loads the game scene. A restart comes back through here.
//
// A layout may set `abTestInput="true"`: a panel to type an A/B version before the game starts.
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <string>

namespace Tessary2 {

class Splash final : public tess::Component {
public:
    static constexpr const char* kGameScene = "Game";
    static constexpr const char* kFirstShowPPAlertKey = "FirstShowPPAlert";
    static constexpr float kFirstLaunchWait = 2;
    static constexpr float kLaterLaunchWait = 0.3f;

    void LoadLaunchScreen();
    void ShowPPAlert();
    void OnAdConsentDismiss(bool bConsent);
    static void InitQvApi();
    // Whether the game scene was asked for.
    bool Loading() const { return m_loading; }

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    tess::Task<> Start();
    tess::Task<> InitGame();

    bool m_bCanInputABTestVersion = false;
    std::string m_inputText;
    bool m_loading = false;
    bool m_subscribed = false;
};

}  // namespace Tessary2
