// Install attribution on the desktop: organic unless the device file names a network; the
// advertising id is the device's own, known from the start. Events are only logged.
#include "device/Device.h"
#include "device/DeviceState.h"
#include "device/services/Services.h"

namespace tess::device {

namespace {
constexpr const char* kAdjust = "com.nimbo.velmo.NimboAdjust";
constexpr const char* kFlyer = "com.velmo.nimboappsflyer.NimboAppsFlyer";

std::string Network(const DeviceConfig& c) { return c.organic ? std::string("Organic") : c.attributionNetwork; }
}  // namespace

void AddAttribution(DesktopDevice& device)
{
    auto state = std::make_shared<DeviceState>(DeviceState::LoadOrCreate(device.StateDir(), device.Config().idSeed));
    device.Add(kAdjust, "adjustGetAdid", 0,
               [state](DesktopDevice&, const NativeArgs&) { return NativeValue(state->advertisingId); });
    device.Add(kAdjust, "adjustGetAttribution", 0, [state](DesktopDevice& d, const NativeArgs&) {
        std::string network = Network(d.Config());
        Json attribution{
            {"tracker_token", ""}, {"tracker_name", network}, {"network", network}, {"campaign", ""},
            {"adgroup", ""},       {"creative", ""},          {"click_label", ""},  {"adid", state->advertisingId}};
        return NativeValue(attribution.Dump());
    });
    device.Add(kAdjust, "adjustGetAttrNetwork", 0,
               [](DesktopDevice& d, const NativeArgs&) { return NativeValue(Network(d.Config())); });
    device.Add(kAdjust, "isOrganic", 0,
               [](DesktopDevice& d, const NativeArgs&) { return NativeValue(d.Config().organic); });
    device.AddDefault(kAdjust, "adjustTrackEvent", 1);
    device.AddDefault(kAdjust, "adjustTrackEventRevenue", 3);
    device.AddDefault(kAdjust, "adjustTrackEventCallback", 2);
    device.AddDefault(kAdjust, "adjustTrackUrl", 5);
    device.AddDefault(kAdjust, "addSessionCallbackParameter", 2);
    device.AddDefault(kAdjust, "removeSessionCallbackParameter", 1);
    device.AddDefault(kAdjust, "resetSessionCallbackParameters", 0);

    device.AddDefault(kFlyer, "logEvent", 2);
    device.AddDefault(kFlyer, "logRevenueEvent", 4);
    device.Add(kFlyer, "getConversionData", 0, [](DesktopDevice& d, const NativeArgs&) {
        const DeviceConfig& c = d.Config();
        Json data{{"af_status", c.organic ? "Organic" : "Non-organic"},
                  {"media_source", c.organic ? "organic" : c.attributionNetwork}};
        return NativeValue(data.Dump());
    });
    device.AddDefault(kFlyer, "setCustomerUserId", 1);
    device.Add(kFlyer, "isOrganic", 0,
               [](DesktopDevice& d, const NativeArgs&) { return NativeValue(d.Config().organic); });
    device.AddDefault(kFlyer, "logAndOpenStore", 2);
    device.AddDefault(kFlyer, "logCrossPromoteImpression", 2);
}

}  // namespace tess::device
