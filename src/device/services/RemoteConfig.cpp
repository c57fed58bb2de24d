// The rest of the app-config module, the A/B module and server-side test templates on the desktop.
// The app-config module's switches are off. The A/B module assigns no group. A test template answers the parameters the
// device file gives it ("abTemplates": [{"template": id, "params": {...}}]); any other template
// gives the player no parameters.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Error.h"

namespace tess::device {

namespace {
constexpr const char* kAppConfig = "com.tarvo.velmogameshow.AppConfig";
constexpr const char* kABTest = "com.nimbo.velmo.ABTest";
constexpr const char* kQV = "com.velmo.engage.qv.domain.ABTestHelper";

const Json* Template(DesktopDevice& d, const NativeValue& id)
{
    if (id.IsNullText()) return nullptr;
    const Json& all = d.Config().abTemplates;
    for (size_t i = 0; i < all.Size(); ++i)
        if (all[i].IsObject() && all[i].GetString("template") == id.AsText()) return &all[i];
    return nullptr;
}
}  // namespace

void AddRemoteConfig(DesktopDevice& device)
{
    const char* flags[] = {"getIsStartInterstitial", "getIsStickee",    "getIsLocalCBInterstititial",
                           "getIsRavelin",           "getIsFriendGame", "getIsMoreGame",
                           "getIsRatingPage",        "getIsGameWall",   "getIsRewardVideo",
                           "getIsCBVideoFirst"};
    for (auto* f : flags) device.AddDefault(kAppConfig, f, 0, NativeValue(false));
    for (auto* f : {"getHBannerShowTime", "getCBVideoRate", "getCBInterstitialRate"})
        device.AddDefault(kAppConfig, f, 0, NativeValue(0.0f));
    device.AddDefault(kAppConfig, "getCBInterstitialLocation", 0, NativeValue(""));
    device.AddDefault(kAppConfig, "cacheAppConfig", 0);
    // The three game-function settings are the remote-settings service's rows.

    // The native A/B module: no group is ever assigned on the desktop.
    device.AddDefault(kABTest, "isUndefined", 0, NativeValue(true));
    device.AddDefault(kABTest, "getCode", 0, NativeValue(int32_t{0}));
    device.AddDefault(kABTest, "getVersionCode", 0, NativeValue(int32_t{0}));
    device.AddDefault(kABTest, "updateCode", 2);
    device.AddDefault(kABTest, "getBoolean", 1, NativeValue(false));
    device.AddDefault(kABTest, "getDouble", 1, NativeValue(0.0));
    device.AddDefault(kABTest, "getString", 1, NativeValue(""));
    device.AddDefault(kABTest, "getGroup", 0, NativeValue(""));
    device.AddDefault(kABTest, "ackGroup", 0);

    // The test-template service. The app key and key number are masked in the call log.
    device.AddSilent(kQV, "initQVApi", 5, [](DesktopDevice&, const NativeArgs&) { return NativeValue(); }, 0b00110);
    device.AddDefault(kQV, "requestABTest", 3);
    device.AddDefault(kQV, "requestActivity", 3);
    device.Add(kQV, "isInABTest", 1,
               [](DesktopDevice& d, const NativeArgs& args) { return NativeValue(Template(d, args[0]) != nullptr); });
    device.Add(kQV, "getConfigParams", 1, [](DesktopDevice& d, const NativeArgs& args) {
        const Json* t = Template(d, args[0]);
        const Json* params = t ? t->Find("params") : nullptr;
        return NativeValue(params && params->IsObject() ? params->Dump() : std::string());
    });
    device.Add(kQV, "getStrategyInfo", 1, [](DesktopDevice& d, const NativeArgs& args) {
        const Json* t = Template(d, args[0]);
        return NativeValue(t ? t->Dump() : std::string());
    });
    device.AddDefault(kQV, "getActivityConfigParams", 1, NativeValue(""));
    for (auto* m : {"setABTestOver", "setLevel", "setCohortDays", "setActiveDays", "setPayAmount", "setSystemActivate"})
        device.AddDefault(kQV, m, 1);
}

}  // namespace tess::device
