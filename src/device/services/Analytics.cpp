// Analytics and statistics on the desktop: nothing leaves the machine. Reports go to the call log
// (when it is on), which masks keys and tokens; queries answer what a fresh phone would: the
// analytics user enabled, a stable device id, the session's length, the country of the locale,
// day counts from the device file, and remote values that echo the caller's default.
#include "device/Device.h"
#include "device/DeviceState.h"
#include "device/services/Services.h"
#include "engine/core/Time.h"

namespace tess::device {

namespace {
constexpr const char* kKT = "com.velmo.sdk.KT";
constexpr const char* kTamrel = "com.velmo.tamrel.TamrelHelper";
constexpr const char* kTamrelAnalytics = "com.velmo.tamrel.analytics.TamrelAnalytics";
constexpr const char* kSta = "com.tarvo.velmogameshow.VelmoSta";
constexpr const char* kFirebase = "com.quenzel.velmo.template.NimboFirebase";
constexpr const char* kRemoteConfig = "com.wendrall.android.VLFirebaseRemoteConfig";
constexpr const char* kGame = "com.nimbo.velmo.NimboGame";
constexpr const char* kTracking = "com.velmo.nimboeventtracking.NimboEventTracking";
constexpr const char* kNimboSta = "com.nimbo.velmo.NimboSta";

constexpr uint32_t kArg0 = 1u << 0;
constexpr uint32_t kArg1 = 1u << 1;

// Reports and queries whose answer is fixed.
struct Fixed {
    const char* className;
    const char* method;
    int argCount;
    NativeValue result;
    uint32_t secretArgs = 0;
};

std::vector<Fixed> FixedRows()
{
    const NativeValue none;
    const NativeValue zero(int32_t{0});
    return {
        {kKT, "isUserEnabled", 0, true},
        {kKT, "userEnable", 1, none},
        {kKT, "logout", 0, none},
        {kKT, "userDelete", 0, none},
        {kKT, "login", 1, none},
        {kKT, "track", 2, none},
        {kKT, "trackFirstEvent", 2, none},
        {kKT, "trackUpdatableEvent", 3, none},
        {kKT, "trackOverWritableEvent", 3, none},
        {kKT, "setSuperProperties", 1, none},
        {kKT, "userSet", 1, none},
        {kKT, "userSetOnce", 1, none},
        {kKT, "userAdd", 1, none},
        {kKT, "userAppend", 1, none},
        {kKT, "userUnset", 1, none},

        {kTamrel, "initTamrel", 3, none, kArg1},
        {kTamrel, "track", 1, none},
        {kTamrel, "track", 2, none},
        {kTamrel, "setSuperProperties", 1, none},
        {kTamrel, "setPersistentSuperProperties", 1, none},
        {kTamrel, "setControlUserTag", 1, none},
        {kTamrelAnalytics, "clearSuperProperties", 0, none},

        {kSta, "start", 1, none},
        {kSta, "startV2", 5, none},
        {kSta, "getStaAppVersion", 0, "1.0.0"},
        {kSta, "onPay", 5, none},
        {kSta, "getPlatform", 0, "Android"},
        {kSta, "shouldTrackAD", 0, true},
        {kSta, "onAppDidEnterBackground", 0, none},
        {kSta, "onAppDidEnterForeground", 0, none},
        {kSta, "getAppOpenTimes", 0, int32_t{1}},
        {kSta, "getLevelPlayTimes", 0, zero},
        {kSta, "getLevelPlayTimesDaily", 0, zero},
        {kSta, "getRemotePushToken", 0, ""},
        {kSta, "getLaunchNotification", 0, ""},
        {kSta, "uploadRemotePushToken", 1, none, kArg0},
        {kSta, "setIsPay", 1, none},
        {kSta, "onUserData", 1, none},
        {kSta, "logTestData", 1, none},
        {kSta, "onEventBatch", 2, none},
        {kSta, "onPage", 1, none},
        {kSta, "getAdClicks", 1, zero},
        {kSta, "getAdClicksDaily", 1, zero},
        {kSta, "getAdCompleteds", 1, zero},
        {kSta, "getAdCompletedsDaily", 1, zero},
        {kSta, "onAdShow", 1, none, kArg0},
        {kSta, "onAdClick", 1, none, kArg0},
        {kSta, "onAdCompleted", 1, none, kArg0},
        {kSta, "onShowBanner", 2, true, kArg0},
        {kSta, "onBannerLoaded", 2, true, kArg0},
        {kSta, "onHideBanner", 1, none},
        {kSta, "onShowUI", 3, none},
        {kSta, "onClickUI", 3, none},
        {kSta, "onAdPresent", 3, none},
        {kSta, "onAdPresentByToken", 3, none, kArg0},
        {kSta, "onAdQueryCount", 5, none},
        {kSta, "onPlayLevel", 2, none},
        {kSta, "onQuitLevel", 2, none},
        {kSta, "onLevelEnd", 4, none},
        {kSta, "onConsume", 3, none},
        {kSta, "onConsumeProp", 3, none},
        {kSta, "onUserReviews", 3, none},
        {kSta, "onActivity", 6, none},
        {kSta, "onEvent", 3, none},
        {kSta, "onEventModelEnter", 2, none},
        {kSta, "onEventModelLeave", 2, none},
        {kSta, "onEventModelAward", 2, none},
        {kSta, "onFBLogin", 1, none},
        {kSta, "onFBLogout", 0, none},
        {kSta, "onFBInvites", 0, none},
        {kSta, "onFBSpread", 1, none},
        {kSta, "onFBSendGives", 2, none},
        {kSta, "onFBRequestHearts", 2, none},
        {kSta, "onFBAcceptHearts", 2, none},
        {kSta, "onFBMessengerInvites", 3, none},

        {kFirebase, "buildLink", 5, ""},
        {kFirebase, "getDynamicLinks", 0, ""},
        {kFirebase, "removeDynamicLink", 1, none},
        {kFirebase, "analyticsLogEvent", 2, none},
        {kFirebase, "setCrashlyticsCustomKey", 2, none},
        {kFirebase, "recordException", 1, none},
        {kFirebase, "setUserProperty", 2, none},

        {kGame, "getAccountId", 0, ""},
        {kGame, "onGameEvent", 1, none},
        {kGame, "onGameEvent", 2, none},
        {kGame, "isAppPausedByUser", 0, true},
        {kGame, "onPlayLevel", 3, none},
        {kGame, "onExitLevel", 3, none},
        {kGame, "onLevelEnd", 4, none},
        {kGame, "onUserLevel", 1, none},

        {kTracking, "trackGameEvent", 2, none},
    };
}

// The game's own clock, which a scripted run keeps apart from the machine's.
int64_t SteadyMilliseconds() { return static_cast<int64_t>(Time::RealTime() * 1000); }
}  // namespace

void AddAnalytics(DesktopDevice& device)
{
    for (auto& row : FixedRows()) {
        NativeValue result = row.result;
        auto handler = [result](DesktopDevice&, const NativeArgs&) { return result; };
        if (result.IsVoid())
            device.AddSilent(row.className, row.method, row.argCount, handler, row.secretArgs);
        else
            device.Add(row.className, row.method, row.argCount, handler, row.secretArgs);
    }

    auto state = std::make_shared<DeviceState>(DeviceState::LoadOrCreate(device.StateDir(), device.Config().idSeed));
    device.Add(kKT, "getDeviceId", 0,
               [state](DesktopDevice&, const NativeArgs&) { return NativeValue(state->deviceId); });
    device.Add(kKT, "getDistinctId", 0,
               [state](DesktopDevice&, const NativeArgs&) { return NativeValue(state->deviceId); });
    // The session is the device's life in this process, in milliseconds.
    auto sessionStart = SteadyMilliseconds();
    for (const char* method : {"getSessionTime", "getLastEventSessionTime"})
        device.Add(kKT, method, 0, [sessionStart](DesktopDevice&, const NativeArgs&) {
            return NativeValue(SteadyMilliseconds() - sessionStart);
        });

    device.Add(kSta, "getCountryCode", 0,
               [](DesktopDevice& d, const NativeArgs&) { return NativeValue(DeviceCountry(d.Config())); });
    auto days = [](DesktopDevice& d, const NativeArgs&) { return NativeValue(int32_t{d.Config().daysInstalled}); };
    device.Add(kSta, "getAppOpenDays", 0, days);
    device.Add(kSta, "getAppOpenDaysCont", 0, days);
    device.Add(kNimboSta, "getAppOpenDays", 0, days);
    device.Add(kNimboSta, "getAppTotalDays", 0, days);
    // One token an ad request, as the statistics service hands them out.
    auto tokens = std::make_shared<int>(0);
    device.Add(kSta, "getToken", 2, [tokens](DesktopDevice&, const NativeArgs& args) {
        return NativeValue(fmt::format("sta-{}-{}-{}", args[0].AsInt(), args[1].AsInt(), ++*tokens));
    });
    // No network test leaves the machine: the answer says so.
    device.Add(kSta, "testNetwork", 3, [](DesktopDevice& d, const NativeArgs& args) {
        Json info{{"succeed", false}, {"response_code", -1}, {"url", args[0].AsText()}, {"error_message", "offline"}};
        d.Answer("onNetworkInfo", info.Dump());
        return NativeValue();
    });

    // Remote-config values: the caller's default.
    for (const char* method : {"getBoolean", "getLong", "getDouble", "getString"})
        device.Add(kRemoteConfig, method, 2, [](DesktopDevice&, const NativeArgs& args) { return args[1]; });
}

}  // namespace tess::device
