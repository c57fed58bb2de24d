// The sound tables' records. The sound-group file maps group names to sounds by id; the
// sound-asset file gives every audio asset its playback settings. Both are read (and written by
// the authoring tool) member by member under these field names; the private fields never appear
// in them.
#pragma once

#include "engine/core/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

namespace Rizuvuvidi::AudioPlugin::Runtime {

// The playback settings of one audio asset.
struct SoundAssetConfig {
    std::optional<std::string> Suffix;  // file extension without the dot
    int32_t Priority = 0;
    float Volume = 0;
    int32_t Delay = 0;                     // kept and written back; nothing interprets it
    int32_t Passage = 0;                   // likewise
    int32_t Loop = 0;                      // not 0: the tool's preview loops
    std::optional<std::string> AssetPath;  // sub-folder of the sound root

    // Missing members keep their defaults; a member of the wrong kind is an Error(Json).
    static std::shared_ptr<SoundAssetConfig> FromJson(const tess::Json& node);
    tess::Json ToJson() const;
};

using SoundAssetConfigPtr = std::shared_ptr<SoundAssetConfig>;
// Asset name (compared exactly) to settings, in file order.
using SoundAssetConfigMap = tsl::ordered_map<std::string, SoundAssetConfigPtr>;

struct SoundAssetConfigCollection {
    SoundAssetConfigMap Assets;
};

// One sound of a group.
class SoundConfig {
public:
    int32_t Id = 0;  // always the key the sound is stored under
    std::optional<std::string> Desc;
    std::optional<std::string> Name;
    std::optional<std::vector<std::string>> AssetNames;
    bool IsRandom = false;  // the tool offers more assets only when set; the choice ignores it

    // An asset to play: none without names, the only one, or a uniform pick that never repeats
    // the previous pick of this sound.
    std::optional<std::string> GetRandomAssetName();
    // The settings linked under that name when the tables were built, or null.
    SoundAssetConfigPtr GetAssetConfigByName(const std::string& assetName) const;
    void SetAssetConfigs(std::optional<SoundAssetConfigMap> configs) { _assetConfigs = std::move(configs); }
    const std::optional<SoundAssetConfigMap>& AssetConfigs() const { return _assetConfigs; }
    int32_t LastPlayedAssetIndex() const { return _lastPlayedAssetIndex; }

    static std::shared_ptr<SoundConfig> FromJson(const tess::Json& node);
    tess::Json ToJson() const;

private:
    std::optional<SoundAssetConfigMap> _assetConfigs;  // built at load; absent until then
    int32_t _lastPlayedAssetIndex = -1;
};

using SoundConfigPtr = std::shared_ptr<SoundConfig>;
// Id text to sound, in file order.
using SoundConfigsById = tsl::ordered_map<std::string, SoundConfigPtr>;
// Group name to its sounds: the sound-group file in memory.
using SoundConfigCollection = tsl::ordered_map<std::string, SoundConfigsById>;

// The table of one group, by id.
using SoundConfigMap = tsl::ordered_map<int32_t, SoundConfigPtr>;

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
