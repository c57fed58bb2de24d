// The first scene's one component: opens the analytics gate, brings up the native message
// receiver, hides the banner, restores the player's language, waits a moment (longer on the very
// first launch), asks for privacy consent where the SDK needs it, starts the A/B service and
// loads the game scene. A restart comes back through here.
//
// A layout may set `abTestInput="true"`: the developers' panel (its node "ABTestPanel") to type an
// A/B version while the game starts; "设置" sets the typed version and "随机分配" hides the panel,
// and each starts the game's initialisation once more.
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
    static constexpr const char* kABTestPanelName = "ABTestPanel";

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
    void ShowABTestPanel();

    bool m_bCanInputABTestVersion = false;
    std::string m_inputText;
    tess::Node* m_panel = nullptr;  // a child of this component's node
    bool m_loading = false;
    bool m_subscribed = false;
};

}  // namespace Tessary2
