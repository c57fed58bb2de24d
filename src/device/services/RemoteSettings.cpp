// Remote game-function settings on the desktop: the device file's "remoteSettings" by key; a key
// it does not list, or lists with a value of another kind, echoes the caller's default.
#include "device/Device.h"
#include "device/services/Services.h"

namespace tess::device {

namespace {
constexpr const char* kAppConfig = "com.tarvo.velmogameshow.AppConfig";

const Json* Setting(DesktopDevice& device, const NativeArgs& args)
{
    return device.Config().remoteSettings.Find(args[0].AsText());
}
}  // namespace

void AddRemoteSettings(DesktopDevice& device)
{
    device.Add(kAppConfig, "getGameFunctionSettingBool", 2, [](DesktopDevice& d, const NativeArgs& args) {
        auto* v = Setting(d, args);
        return v && v->IsBool() ? NativeValue(v->AsBool()) : args[1];
    });
    device.Add(kAppConfig, "getGameFunctionSettingFloat", 2, [](DesktopDevice& d, const NativeArgs& args) {
        auto* v = Setting(d, args);
        return v && v->IsNumber() ? NativeValue(v->AsFloat()) : args[1];
    });
    device.Add(kAppConfig, "getGameFunctionSettingString", 2, [](DesktopDevice& d, const NativeArgs& args) {
        auto* v = Setting(d, args);
        return v && v->IsString() ? NativeValue(v->AsString()) : args[1];
    });
}

}  // namespace tess::device
