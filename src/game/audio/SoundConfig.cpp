/*
 * Converts sound and asset records to and from JSON and picks which asset of a sound to play.
 * Reading treats a missing member and a null one alike, leaving the default, and throws on the
 * wrong kind of value. Writing puts out each public field, with null for absent text, so an absent
 * value survives a round trip. The links from asset names to settings are not part of the JSON and
 * have to be set separately after reading.
 */
#include "game/audio/SoundConfig.h"

#include "engine/core/Error.h"
#include "engine/core/Random.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {

const tess::Json* Member(const tess::Json& node, const char* name)
{
    auto* value = node.Find(name);
    return value && !value->IsNull() ? value : nullptr;
}

void ReadText(const tess::Json& node, const char* name, std::optional<std::string>& field)
{
    if (auto* v = Member(node, name)) field = v->AsString();
}

// A JSON number read into a 32-bit field; the serializer refuses fractions and overflow.
int32_t ReadInt(const tess::Json& node, const char* name, int32_t def)
{
    auto* v = Member(node, name);
    if (!v) return def;
    if (!v->IsInt32())
        tess::Throw(tess::ErrorKind::Json, "SoundConfig", std::string("member ") + name + " is not a 32-bit integer");
    return v->AsInt();
}

// Keeps absent and empty text apart: absent becomes null, which Member later reads as missing,
// while "" stays "".
tess::Json TextOrNull(const std::optional<std::string>& text) { return text ? tess::Json(*text) : tess::Json(); }

}  // namespace

std::shared_ptr<SoundAssetConfig> SoundAssetConfig::FromJson(const tess::Json& node)
{
    if (!node.IsObject()) tess::Throw(tess::ErrorKind::Json, "SoundAssetConfig", "an asset entry is not an object");
    auto config = std::make_shared<SoundAssetConfig>();
    ReadText(node, "Suffix", config->Suffix);
    config->Priority = ReadInt(node, "Priority", 0);
    if (auto* v = Member(node, "Volume")) config->Volume = v->AsFloat();
    config->Delay = ReadInt(node, "Delay", 0);
    config->Passage = ReadInt(node, "Passage", 0);
    config->Loop = ReadInt(node, "Loop", 0);
    ReadText(node, "AssetPath", config->AssetPath);
    return config;
}

// Writes all seven members even if the entry that was read lacked some, so a file saved again may
// gain members holding their defaults.
tess::Json SoundAssetConfig::ToJson() const
{
    return tess::Json{{"Suffix", TextOrNull(Suffix)},
                      {"Priority", Priority},
                      {"Volume", Volume},
                      {"Delay", Delay},
                      {"Passage", Passage},
                      {"Loop", Loop},
                      {"AssetPath", TextOrNull(AssetPath)}};
}

// Takes Id from the entry itself, not from the key it is stored under, and leaves the asset links
// unset: GetAssetConfigByName returns null until SetAssetConfigs is called.
std::shared_ptr<SoundConfig> SoundConfig::FromJson(const tess::Json& node)
{
    if (!node.IsObject()) tess::Throw(tess::ErrorKind::Json, "SoundConfig", "a sound entry is not an object");
    auto config = std::make_shared<SoundConfig>();
    config->Id = ReadInt(node, "Id", 0);
    ReadText(node, "Desc", config->Desc);
    ReadText(node, "Name", config->Name);
    if (auto* names = Member(node, "AssetNames")) {
        if (!names->IsArray()) tess::Throw(tess::ErrorKind::Json, "SoundConfig", "AssetNames is not an array");
        std::vector<std::string> list;
        names->ForEach([&](const tess::Json& name) { list.push_back(name.AsString()); });
        // An empty array gives a present but empty list, which is distinct from a missing one,
        // though GetRandomAssetName returns nothing for either.
        config->AssetNames = std::move(list);
    }
    if (auto* v = Member(node, "IsRandom")) config->IsRandom = v->AsBool();
    return config;
}

tess::Json SoundConfig::ToJson() const
{
    tess::Json names;
    if (AssetNames) names = tess::Json(*AssetNames);
    return tess::Json{{"Id", Id},
                      {"Desc", TextOrNull(Desc)},
                      {"Name", TextOrNull(Name)},
                      {"AssetNames", std::move(names)},
                      {"IsRandom", IsRandom}};
}

std::optional<std::string> SoundConfig::GetRandomAssetName()
{
    if (!AssetNames || AssetNames->empty()) return std::nullopt;
    int count = static_cast<int>(AssetNames->size());
    // Returning here also protects the loop below: with one name the index could only be 0, and
    // once 0 was the last pick, redrawing would never end.
    if (count == 1) return AssetNames->front();
    auto& random = tess::Random::Main();
    int index = random.Range(0, count);
    // Redraws until the position differs from the last pick. With three names and a last pick of
    // 1, a draw of 1 is rejected and 0 and 2 stay equally likely. The initial -1 skips the loop,
    // and an index left over from a longer list matches no draw.
    if (_lastPlayedAssetIndex >= 0)
        while (index == _lastPlayedAssetIndex) index = random.Range(0, count);
    _lastPlayedAssetIndex = index;
    return (*AssetNames)[static_cast<size_t>(index)];
}

// Null means either that no settings have been linked yet or that this name is not among them;
// callers can tell the two apart through AssetConfigs.
SoundAssetConfigPtr SoundConfig::GetAssetConfigByName(const std::string& assetName) const
{
    if (!_assetConfigs) return nullptr;
    auto it = _assetConfigs->find(assetName);
    return it == _assetConfigs->end() ? nullptr : it->second;
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
