// The desktop device's settings: what the phone's native side would decide. Read from the device
// file (`--device`, JSON). Every member is optional; docs/device-file.md lists them. An unknown
// member or a wrong type is a clear error naming the file and the member.
#pragma once

#include "engine/core/Json.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tess::device {

struct SafeArea {
    float top = 0;  // canvas units cut from the top (a notch)
    float bottom = 0;
};

struct AdFill {
    bool rewarded = true;       // hints and bonuses need it
    bool interstitial = false;  // no fill by default
    bool banner = false;
    float bannerHeight = 150;  // screen pixels, constant for the run
    float videoSeconds = 3;    // how long the stand-in video card plays
};

struct StoreProduct {
    std::string id;
    std::string price;  // as shown, "$1.99"
    int64_t micros = 0;
    std::string currency = "USD";
    bool noAds = false;  // buying it removes the ads, for good
};

struct DeviceConfig {
    // Remote settings by key; anything not listed echoes the caller's default.
    Json remoteSettings = Json::Object();
    // A/B templates as the A/B service hands them out.
    Json abTemplates = Json::Array();
    // Test switches by key ("", "test", "DebuggerLog"): all off unless listed.
    std::map<std::string, bool> testSwitches;
    std::string country;  // upper case; empty: from the locale
    bool organic = true;
    std::string attributionNetwork = "Organic";
    bool consentNeeded = false;
    glm::vec2 screen{1080, 1920};
    SafeArea safeArea;
    bool lowEnd = false;
    AdFill ads;
    bool storeSupported = true;
    std::vector<StoreProduct> products;
    std::string profileName;     // empty: the user's name
    std::string profileId;       // empty: derived from the device id
    std::string cloudFolder;     // empty: beside the data folder, shared by installs
    std::string picturesFolder;  // empty: the user's pictures folder
    // Injected failures by name ("cloud.upload": 1001, "network": true, ...): see the document.
    Json failures = Json::Object();
    bool callLog = false;  // write every native call to device/calls.jsonl
    int daysInstalled = 1;
    // Native answers set by the file, by class (its full name or its last part) and method: a
    // value, values given in turn, an answer given late or never. Checked against the device's
    // methods once they are known (`DesktopDevice::CheckAnswers`).
    Json answers = Json::Object();
    // Where the settings came from, for messages.
    std::string origin = "(no device file)";
    // Seeds the ids the device makes for a new install (device and advertising ids) instead of
    // the system's entropy, so that a scripted run makes the same ones each time.
    std::optional<uint64_t> idSeed;

    // Reads the file; an empty path gives the defaults.
    static DeviceConfig Load(const std::string& path);
    static DeviceConfig FromJson(const Json& json, const std::string& origin);

    bool TestOn(const std::string& key) const;
    // The injected failure code for `name`, if any.
    std::optional<int> Failure(const std::string& name) const;
};

}  // namespace tess::device
