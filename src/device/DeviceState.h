// The device's own small state, kept in `device/state.json`: ids that must stay stable across
// launches, and the install's first day.
#pragma once

#include <string>

namespace tess::device {

struct DeviceState {
    std::string deviceId;
    std::string advertisingId;

    // Reads the file, making and writing new ids when it is missing or unreadable.
    static DeviceState LoadOrCreate(const std::string& stateDir);
};

}  // namespace tess::device
