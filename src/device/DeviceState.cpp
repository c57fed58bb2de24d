#include "device/DeviceState.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tess::device {

namespace {
std::string NewId()
{
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += "0123456789abcdef"[hex(rd)];
    }
    return id;
}
}  // namespace

DeviceState DeviceState::LoadOrCreate(const std::string& stateDir)
{
    auto path = std::filesystem::path(stateDir) / "state.json";
    DeviceState state;
    std::ifstream in(path);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        if (auto json = Json::TryParse(text.str())) {
            state.deviceId = json->GetString("deviceId");
            state.advertisingId = json->GetString("advertisingId");
        } else {
            Log::Warn("device: {} is unreadable; new device ids are made", path.string());
        }
    }
    if (!state.deviceId.empty() && !state.advertisingId.empty()) return state;
    if (state.deviceId.empty()) state.deviceId = NewId();
    if (state.advertisingId.empty()) state.advertisingId = NewId();
    Json json{{"deviceId", state.deviceId}, {"advertisingId", state.advertisingId}};
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << json.Dump(2);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) Log::Warn("device: cannot write {}: {}", path.string(), ec.message());
    return state;
}

}  // namespace tess::device
