// The rest of the native side on the desktop: alerts and toasts (logged; an alert answers with
// its cancel button), server time from the wall clock, store pages and other apps (none here),
// the system's navigation, safe area and device ids, the build's configuration values, the
// account module and the activity's memory calls.
#include "device/Device.h"
#include "device/DeviceState.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace tess::device {

namespace {
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";
constexpr const char* kGameShow = "com.tarvo.velmogameshow.VelmoGameShow";
constexpr const char* kPrivacy = "com.velmo.privacy.VLSpreadPrivacyPolicy";
constexpr const char* kSystem = "com.nimbo.velmo.NimboSystem";
constexpr const char* kAppUtil = "com.velmo.common.util.AppUtil";
constexpr const char* kHelper = "com.tarvo.velmogameshow.JXHelper";
constexpr const char* kConfig = "com.nimbo.velmo.LocalConfig";
constexpr const char* kAccounts = "com.wendrall.android.AccountManager";
constexpr const char* kActivity = "android.app.Activity";
constexpr const char* kApplication = "android.app.Application";
constexpr const char* kRuntime = "java.lang.Runtime";
}  // namespace

void AddSystem(DesktopDevice& d)
{
    // alerts, toasts and progress
    d.AddDefault(kBridge, "showSystemAlert", 3);
    d.Add(kBridge, "showSystemAlertV2", 5, [](DesktopDevice& dev, const NativeArgs& a) {
        Json answer = Json::Object();
        answer["tag"] = a[4].IsNullText() ? Json(nullptr) : Json(a[4].AsText());
        answer["button"] = a[2].IsNullText() ? Json(nullptr) : Json(a[2].AsText());
        dev.Answer("systemAlertDidDismiss", answer.Dump());
        return NativeValue();
    });
    d.AddSilent(kBridge, "toast", 1, [](DesktopDevice&, const NativeArgs& a) {
        Log::Info("device: toast \"{}\"", a[0].AsText());
        return NativeValue();
    });
    for (const char* method : {"dismissProgress", "showLoadingIndicator", "hideLoadingIndicator", "vibrate",
                               "gotoRateApp", "showPrivacyPolicy", "showRavelinAlert", "openRavelinDirectly"})
        d.AddDefault(kBridge, method, 0);
    d.AddDefault(kBridge, "showProgress", 1);
    d.AddDefault(kBridge, "gotoAppStore", 1);
    d.AddDefault(kBridge, "isAppInstalled", 1, false);
    d.AddDefault(kBridge, "openApp", 1, false);
    d.AddDefault(kBridge, "logEvent", 1);
    d.AddDefault(kBridge, "isRavelinOpen", 0, false);
    d.AddDefault(kPrivacy, "showTerms", 0);
    d.AddDefault(kActivity, "onBackPressed", 0);

    // server time
    d.AddDefault(kGameShow, "isTimeAvailable", 0, true);
    d.Add(kGameShow, "getServerTime", 0,
          [](DesktopDevice&, const NativeArgs&) { return NativeValue(DateTime::UtcNow().ToUnixSeconds()); });

    // the operating system
    d.AddDefault(kSystem, "getOSSetting", 1, int32_t{0});
    d.AddDefault(kSystem, "isSupportsVibration", 0, false);
    d.AddDefault(kSystem, "vibrate", 2);
    d.AddDefault(kSystem, "setEnableSlideBack", 1);
    d.AddDefault(kSystem, "isGestureMode", 0, false);
    // The screen's own safe area leaves out the notch alone: the gesture bar is the bottom inset
    // that "getSafeAreaBottom" reports, and the game takes it off the safe area once.
    d.Add(kSystem, "getSafeArea", 0, [](DesktopDevice& dev, const NativeArgs&) {
        auto& c = dev.Config();
        return NativeValue(fmt::format("[0, {}, {}, {}]", static_cast<int>(c.safeArea.top),
                                       static_cast<int>(c.screen.x), static_cast<int>(c.screen.y)));
    });
    d.AddDefault(kAppUtil, "restart", 0);
    auto deviceId = [](DesktopDevice& dev, const NativeArgs&) {
        return NativeValue(DeviceState::LoadOrCreate(dev.StateDir(), dev.Config().idSeed).deviceId);
    };
    d.Add(kHelper, "getUUID", 0, deviceId);
    d.Add(kHelper, "getPersistentDeviceIdEx", 0, deviceId);

    // the build's configuration values
    for (const char* method : {"getStaId", "getFbPage", "getFeedbackEmail"})
        d.AddDefault(kConfig, method, 0, NativeValue(""));
    d.AddDefault(kConfig, "getIntValue", 1, int32_t{0});
    d.AddDefault(kConfig, "getDoubleValue", 1, 0.0);
    d.AddDefault(kConfig, "getBoolValue", 1, false);
    d.AddDefault(kConfig, "getStringValue", 1, NativeValue(""));
    d.AddDefault(kConfig, "getAdjustEventToken", 1, NativeValue(""));
    d.Add(kConfig, "getTestConfigValue", 1,
          [](DesktopDevice& dev, const NativeArgs& a) { return NativeValue(dev.Config().TestOn(a[0].AsText())); });

    // the account module
    d.AddDefault(kAccounts, "queryAccountState", 0, int32_t{0});
    d.AddDefault(kAccounts, "queryAccount", 0, NativeValue(""));

    // memory: nothing to trim, and the machine is no low-RAM device
    d.AddDefault(kActivity, "onTrimMemory", 1);
    d.AddDefault(kApplication, "onTrimMemory", 1);
    d.AddDefault(kActivity, "onLowMemory", 0);
    d.AddDefault(kActivity, "isLowRamDevice", 0, false);
    d.AddDefault(kRuntime, "gc", 0);
}

}  // namespace tess::device
