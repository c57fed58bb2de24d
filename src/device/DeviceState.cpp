/*
 * Loads the two ids of an install from its state file and makes whichever is missing. LoadOrCreate
 * returns early when both are there; otherwise NewId fills the gaps and the pair is written back.
 */
#include "device/DeviceState.h"

#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/JsonFile.h"

#include <filesystem>
#include <random>

namespace tess::device {

namespace {
// Gives 32 hex digits in groups of 8, 4, 4, 4 and 12, 36 characters with the dashes.
std::string NewId(Random* seeded)
{
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += "0123456789abcdef"[seeded ? seeded->Range(0, 16) : hex(rd)];
    }
    return id;
}
}  // namespace

DeviceState DeviceState::LoadOrCreate(const std::string& stateDir, std::optional<uint64_t> seed)
{
    // An unreadable file is set aside and its last good copy read, so that the ids stay.
    auto path = std::filesystem::path(stateDir) / "state.json";
    DeviceState state;
    Json json = JsonFile::Load(path).value;
    state.deviceId = json.GetString("deviceId");
    state.advertisingId = json.GetString("advertisingId");
    if (!state.deviceId.empty() && !state.advertisingId.empty()) return state;
    std::optional<Random> seeded;
    if (seed) seeded.emplace(*seed);
    // One generator serves both ids: the second continues where the first stopped, so the order of
    // the two calls decides the seeded result.
    Random* source = seeded ? &*seeded : nullptr;
    if (state.deviceId.empty()) state.deviceId = NewId(source);
    if (state.advertisingId.empty()) state.advertisingId = NewId(source);
    try {
        JsonFile::Save(path, Json{{"deviceId", state.deviceId}, {"advertisingId", state.advertisingId}}, 2);
    } catch (const Error& e) {
        // A failed write is only logged; this run still has its ids.
        Log::Warn("device: cannot write {}: {}", path.string(), e.what());
    }
    return state;
}

}  // namespace tess::device
