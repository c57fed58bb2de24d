/*
 * Carries the launch from the splash scene to the game scene: it prepares analytics, waits a
 * moment, asks for ad consent where that is needed and then requests the game scene. OnStart runs
 * Start, which ends in InitGame, and the buttons of the optional A/B test panel run InitGame
 * again. From there ShowPPAlert reaches LoadLaunchScreen either directly or by way of the consent
 * event.
 */
#include "game/shell/splash/Splash.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/base/FrameworkComponent.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/AppMonitor.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/NimboEventTracking.h"
#include "game/analytics/QVService.h"
#include "game/analytics/SDKAdjust.h"
#include "game/analytics/VLSta.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"
#include "game/platform/Platform.h"

namespace Tessary2 {

namespace {
constexpr int64_t kQvTimeOut = 10;

void SendPrivacyPolicy(const char* state)
{
    KTData::Event::privacy_policy e;
    e.function_state = std::string(state);
    KTData::Event::Send(e);
}
}  // namespace

bool Splash::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "abTestInput") return false;
    m_bCanInputABTestVersion = value == "true";
    return true;
}

void Splash::OnStart()
{
    if (m_bCanInputABTestVersion) ShowABTestPanel();
    Start().Detach();
}

void Splash::ShowABTestPanel()
{
    m_panel = GetNode().FindDeep(kABTestPanelName);
    if (!m_panel) {
        tess::Log::Error("The splash scene has no {} to show.", kABTestPanelName);
        return;
    }
    m_panel->SetActive(true);
    if (auto* field = m_panel->FindDeep("Version"); field && field->GetComponent<tess::InputField>())
        field->GetComponent<tess::InputField>()->onValueChanged.Add(
            *this, [this](const std::string& text) { m_inputText = text; });
    if (auto* set = m_panel->FindDeep("Set"); set && set->GetComponent<tess::Button>())
        set->GetComponent<tess::Button>()->onClick.Add(*this, [this] {
            if (!m_inputText.empty()) ABTestMgr::S().SetABTestVersion(m_inputText);
            InitGame().Detach();
        });
    if (auto* random = m_panel->FindDeep("Random"); random && random->GetComponent<tess::Button>())
        random->GetComponent<tess::Button>()->onClick.Add(*this, [this] {
            InitGame().Detach();
            m_bCanInputABTestVersion = false;
            if (m_panel) m_panel->SetActive(false);
        });
}

void Splash::OnDestroy()
{
    // The event outlives this component, so a handler left in it would be called on a destroyed
    // object.
    if (m_subscribed) VLAd::eventConsentDimiss.Remove(this, &Splash::OnAdConsentDismiss);
}

tess::Task<> Splash::Start()
{
    KTData::Prepare();
    VL::AppMonitor::S()->TrackSdk();
    // The desktop shows no engine splash of its own: nothing to wait for.
    if (Platform::NimboMessenger()) co_await tess::NextFrame();
    ADMgr::S().HideBanner();
    ABTestMgr::S().Clear();
    LocalizationMgr::S().RestoreStoredLanguage();
    // With the A/B panel too: each of its buttons starts the game's initialisation once more.
    InitGame().Detach();
}

tess::Task<> Splash::InitGame()
{
    NimboEventTracking::TrackGameEvent("loading", std::nullopt);
    // Read before the key is written below, so that the first launch gets kFirstLaunchWait. The
    // key is written after the wait, so a launch closed during it still counts as the first next
    // time.
    bool shownBefore = tess::Preferences::GetInt(kFirstShowPPAlertKey, 0) != 0;
    co_await tess::Delay(shownBefore ? kLaterLaunchWait : kFirstLaunchWait);
    tess::Preferences::SetInt(kFirstShowPPAlertKey, 1);
    ShowPPAlert();
    InitQvApi();
}

void Splash::ShowPPAlert()
{
    // The consent form is skipped in two cases: the country is "us" and the install is not
    // organic, or VLAd needs no consent. An organic install in "us" still sees it when consent is
    // needed.
    if ((VLSta::GetCountryCode() == "us" && !SDKAdjust::IsOrganic()) || !VLAd::NeedConsent()) {
        LoadLaunchScreen();
        return;
    }
    NimboEventTracking::TrackGameEvent("privacy_show", std::nullopt);
    SendPrivacyPolicy("open");
    // InitGame can run more than once, and removing first keeps the handler from being added
    // twice.
    VLAd::eventConsentDimiss.Remove(this, &Splash::OnAdConsentDismiss);
    VLAd::eventConsentDimiss.Add(this, &Splash::OnAdConsentDismiss);
    // Set before ShowConsent, since a dismissal raised from inside that call clears the flag
    // again.
    m_subscribed = true;
    VLAd::ShowConsent();
}

void Splash::OnAdConsentDismiss(bool bConsent)
{
    NimboEventTracking::TrackGameEvent("privacy_callback", std::nullopt);
    SendPrivacyPolicy("close");
    VLAd::eventConsentDimiss.Remove(this, &Splash::OnAdConsentDismiss);
    m_subscribed = false;
    // Refusing is an answer too: the SDK keeps it, and the game goes on without personalised ads.
    if (!bConsent) tess::Log::Info("Consent refused; the game starts without it.");
    LoadLaunchScreen();
}

void Splash::InitQvApi()
{
    // The same flag picks the credentials and the mode, so that the two agree.
    bool test = KWJni::IsTestOn("test");
    auto c = QVService::ReadCredentials(test);
    QVService::InitQvApi(c.appId, c.appKey, c.keyNumber, kQvTimeOut, test);
}

void Splash::LoadLaunchScreen()
{
    // The direct path and the consent event both lead here, and repeated InitGame runs can do so
    // again; just the first request passes.
    if (m_loading) return;
    m_loading = true;
    if (auto* app = tess::Application::Current()) app->RequestLoadScene(kGameScene);
}

}  // namespace Tessary2
