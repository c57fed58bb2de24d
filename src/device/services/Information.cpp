// App and device information on the desktop: a three-part numeric version, a version code above
// 0, a stable device id, an upper-case country from the locale, no insets unless the device file
// gives them, and the test switches of the device file.
#include "device/Device.h"
#include "device/DeviceState.h"
#include "device/services/Services.h"

#include <clocale>
#include <cstdlib>

namespace tess::device {

namespace {
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";
constexpr const char* kAppVersion = "1.0.0";
constexpr int kAppVersionCode = 1;
constexpr const char* kAppId = "com.tessary.jigsaw";
constexpr const char* kDisplayName = "Tessary";

// "de_DE.UTF-8" -> ("de", "DE")
std::pair<std::string, std::string> LocaleParts()
{
    // In the order POSIX gives them: LC_ALL overrides LC_MESSAGES, which overrides LANG. The first
    // one that is set and not empty decides alone.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (auto* n : names)
        if (const char* v = std::getenv(n); v && *v) {
            locale = v;
            break;
        }
    std::string lang = "en", country = "US";
    if (locale.size() >= 2 && locale != "C" && locale != "POSIX") {
        lang = locale.substr(0, 2);
        // The country needs two characters after the underscore; a bare "de" keeps the default and
        // gives ("de", "US").
        if (auto us = locale.find('_'); us != std::string::npos && locale.size() >= us + 3)
            country = locale.substr(us + 1, 2);
    }
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (auto& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {lang, country};
}
}  // namespace

std::string DeviceCountry(const DeviceConfig& config)
{
    // A country from the device file is returned as written; only the locale's is upper-cased.
    return config.country.empty() ? LocaleParts().second : config.country;
}

void AddInformation(DesktopDevice& device)
{
    auto state = std::make_shared<DeviceState>(DeviceState::LoadOrCreate(device.StateDir(), device.Config().idSeed));
    std::string language = LocaleParts().first;
    // The device file can replace the country but not the language, so "JP" there under de_DE
    // answers "JP" and "de".
    std::string country = DeviceCountry(device.Config());

    // Each handler holds its own copy of the value, so these answers are fixed at registration and
    // outlive the locals here, state included. The handlers below that call Config() look it up at
    // each call instead.
    auto text = [&device](const char* method, std::string value) {
        device.Add(kBridge, method, 0, [value](DesktopDevice&, const NativeArgs&) { return NativeValue(value); });
    };
    text("getAppVersion", kAppVersion);
    text("getAppID", kAppId);
    text("getAppStoreName", "desktop");
    text("getDeviceId", state->deviceId);
    text("getCountryCode", country);
    text("getLanguageCode", language);
    text("getBundleDisplayName", kDisplayName);
    device.Add(kBridge, "getAppVersionCode", 0,
               [](DesktopDevice&, const NativeArgs&) { return NativeValue(int32_t{kAppVersionCode}); });
    device.Add(kBridge, "getSafeAreaBottom", 0, [](DesktopDevice& d, const NativeArgs&) {
        // The cast cuts off any fraction of the inset.
        return NativeValue(static_cast<int32_t>(d.Config().safeArea.bottom));
    });
    device.Add(kBridge, "isTestOn", 1, [](DesktopDevice& d, const NativeArgs& args) {
        return NativeValue(d.Config().TestOn(args[0].AsText()));
    });
}

}  // namespace tess::device
