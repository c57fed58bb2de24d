// The device's own small state, kept in `device/state.json`: ids that must stay stable across
// launches, and the install's first day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tess::device {

struct DeviceState {
    std::string deviceId;
    std::string advertisingId;

    // Reads the file, making and writing new ids when it is missing or unreadable: from the
    // system's entropy, or from `seed` when it is given.
    static DeviceState LoadOrCreate(const std::string& stateDir, std::optional<uint64_t> seed = std::nullopt);
};

}  // namespace tess::device
