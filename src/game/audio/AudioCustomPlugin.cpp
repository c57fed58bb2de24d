/*
 * Loads the plugin settings, the sound groups and the sound assets from JSON, links each sound to
 * its assets, and serves the result as one id-to-sound table per group. Init runs the whole path:
 * read text, parse, link, then fill the tables that GetSoundConfigsByGroup looks in. The parsers
 * also leave their last good result in a cache shared by the whole class, which LoadSoundConfigs
 * and LoadSoundAssetConfigs hand out without reading again. Missing or unparsable files are logged
 * and replaced by defaults or empty collections.
 */
#include "game/audio/AudioCustomPlugin.h"

#include "game/audio/AudioPluginLogger.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "framework/resource/ResourceComponent.h"

#include <charconv>

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {

constexpr const char* kPluginConfigName = "AudioPluginConfig";
constexpr const char* kSoundGroupConfigsName = "SoundGroupConfigs";
constexpr const char* kSoundAssetConfigsName = "SoundAssetConfigs";

// A group member's name as a sound id: decimal, optional sign, blanks around allowed.
int32_t ParseId(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    // Empty or all-blank text has no first character to point at, so it must be refused before the
    // pointers are formed.
    if (begin == std::string::npos)
        tess::Throw(tess::ErrorKind::Format, "AudioCustomPlugin", "Input string was not in a correct format.");
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // std::from_chars accepts a minus but no plus, so the plus is stepped over by hand: " +42 "
    // leaves "42" and gives 42.
    if (*first == '+') ++first;
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        tess::Throw(tess::ErrorKind::Format, "AudioCustomPlugin",
                    "Value was either too large or too small for an Int32.");
    // Parsing must consume everything up to the last non-blank, so "12a" stops at the "a" and is
    // refused instead of giving 12.
    if (ec != std::errc() || ptr != last)
        tess::Throw(tess::ErrorKind::Format, "AudioCustomPlugin", "Input string was not in a correct format.");
    return value;
}

// The engine's own errors carry their text in Message(); other exceptions fall back to what().
std::string FailureMessage(const std::exception& e)
{
    if (auto* err = dynamic_cast<const tess::Error*>(&e)) return err->Message();
    return e.what();
}

}  // namespace

// Takes effect from the next read, so it has to be set before Init for the first load to use it.
void AudioCustomPlugin::SetResourceReader(ResourceReader reader) { s_reader = std::move(reader); }

std::optional<std::string> AudioCustomPlugin::ReadResource(const std::string& name)
{
    // A set reader has the final word: when it returns nothing, the resource component is not
    // tried.
    if (s_reader) return s_reader(name);
    auto* resource = tess::Framework::Get<tess::ResourceComponent>();
    if (!resource) return std::nullopt;
    // "SoundGroupConfigs" becomes "Assets/Configs/SoundGroupConfigs.json" before the component
    // maps it to a real path.
    auto path = resource->AssetPath("Assets/Configs/" + name + ".json");
    if (path.empty() || !tess::File::Exists(path)) return std::nullopt;
    return tess::File::ReadText(path);
}

void AudioCustomPlugin::Init()
{
    // The flag is cleared first, so it is already off while the two loads below report.
    AudioPluginLogger::EnableLog = false;
    LoadPluginConfig();
    RefreshCfgData();
}

void AudioCustomPlugin::LoadPluginConfig()
{
    auto text = ReadResource(kPluginConfigName);
    std::optional<tess::Json> stored;
    if (text) stored = tess::Json::TryParse(*text);
    // No text, text that does not parse and a root that is not an object all end in the default
    // settings.
    if (!stored || !stored->IsObject()) {
        AudioPluginLogger::LogWarning("未找到 AudioPluginConfig 配置文件，将使用默认配置");
        _pluginConfig = AudioPluginConfig();
        return;
    }
    _pluginConfig = AudioPluginConfig::FromJson(*stored);
    // Settings that fail the check are reported but stay in place, so PluginConfig returns them
    // and not the defaults.
    if (!_pluginConfig->IsValid()) {
        AudioPluginLogger::LogError("AudioPluginConfig 配置无效，请检查配置");
        return;
    }
    AudioPluginLogger::Log("已加载 AudioPluginConfig: 项目=" + _pluginConfig->projectName +
                           ", 分支=" + _pluginConfig->branchName);
}

// Creates default settings on first use when nothing was loaded. The reference points into the
// stored optional, so it must not be held across ResetForTests.
const AudioPluginConfig& AudioCustomPlugin::PluginConfig()
{
    if (!_pluginConfig) _pluginConfig = AudioPluginConfig();
    return *_pluginConfig;
}

// The load finishes before SetDefines clears anything, so an exception on the way leaves the
// former tables intact.
void AudioCustomPlugin::RefreshCfgData() { SetDefines(LoadSoundsFromJson()); }

// Turns {"group": {"id": {sound}}} into the nested collection, keeping ids as text until
// LinkSounds converts them. Returns null on failure, which callers must handle; the label is used
// only in the log.
std::shared_ptr<SoundConfigCollection> AudioCustomPlugin::ParseSoundConfigs(const std::string& text,
                                                                            const std::string& label)
{
    try {
        auto json = tess::Json::Parse(text, kSoundGroupConfigsName);
        // A JSON null counts as an empty collection, but it leaves the cache as it was.
        if (json.IsNull()) return std::make_shared<SoundConfigCollection>();
        if (!json.IsObject())
            tess::Throw(tess::ErrorKind::Json, "AudioCustomPlugin", "the sound groups are not an object");
        auto collection = std::make_shared<SoundConfigCollection>();
        json.ForEachMember([&](const std::string& group, const tess::Json& sounds) {
            if (!sounds.IsObject())
                tess::Throw(tess::ErrorKind::Json, "AudioCustomPlugin", "the group " + group + " is not an object");
            // The group's entry is made before its sounds are visited, so a group with no sounds
            // still exists.
            auto& byId = (*collection)[group];
            sounds.ForEachMember(
                [&](const std::string& id, const tess::Json& sound) { byId[id] = SoundConfig::FromJson(sound); });
        });
        AudioPluginLogger::Log("解析 SoundConfigs成功 读取路径为" + label);
        // Cached only once every group has parsed, so a failure halfway keeps the previous
        // collection.
        _cachedSoundConfigs = collection;
        return collection;
    } catch (const std::exception& e) {
        AudioPluginLogger::LogError("解析 SoundConfigs失败: " + FailureMessage(e));
        return nullptr;
    }
}

// Follows the same contract as ParseSoundConfigs: null on failure, and the cache is replaced only
// after a full parse of a JSON object.
std::shared_ptr<SoundAssetConfigCollection> AudioCustomPlugin::ParseSoundAssetConfigs(const std::string& text,
                                                                                      const std::string& label)
{
    try {
        auto json = tess::Json::Parse(text, kSoundAssetConfigsName);
        auto collection = std::make_shared<SoundAssetConfigCollection>();
        if (json.IsNull()) return collection;
        if (!json.IsObject())
            tess::Throw(tess::ErrorKind::Json, "AudioCustomPlugin", "the sound assets are not an object");
        json.ForEachMember([&](const std::string& name, const tess::Json& asset) {
            collection->Assets[name] = SoundAssetConfig::FromJson(asset);
        });
        AudioPluginLogger::Log("读取SoundAssetConfig.json成功 读取路径为" + label);
        _cachedAssetConfigs = collection;
        return collection;
    } catch (const std::exception& e) {
        AudioPluginLogger::LogError("解析SoundAssetConfigs 失败: " + FailureMessage(e));
        return nullptr;
    }
}

// Never returns null, which LinkSounds relies on because it dereferences the groups unchecked.
std::shared_ptr<SoundConfigCollection> AudioCustomPlugin::LoadSoundConfigsSync()
{
    auto text = ReadResource(kSoundGroupConfigsName);
    if (!text) {
        AudioPluginLogger::LogError("SoundGroupConfigs not found in Resources/SoundGroupConfigs");
        return std::make_shared<SoundConfigCollection>();
    }
    auto collection = ParseSoundConfigs(*text, "Resources");
    return collection ? collection : std::make_shared<SoundConfigCollection>();
}

std::shared_ptr<SoundAssetConfigCollection> AudioCustomPlugin::LoadSoundAssetConfigsSync()
{
    auto text = ReadResource(kSoundAssetConfigsName);
    if (!text) {
        AudioPluginLogger::LogError("SoundAssetConfigs not found in Resources/SoundAssetConfigs");
        return std::make_shared<SoundAssetConfigCollection>();
    }
    auto collection = ParseSoundAssetConfigs(*text, "Resources");
    return collection ? collection : std::make_shared<SoundAssetConfigCollection>();
}

// Reads no file. Before the first successful parse each call gives a fresh empty collection that
// is not stored, so changes made to it are lost.
std::shared_ptr<SoundConfigCollection> AudioCustomPlugin::LoadSoundConfigs()
{
    return _cachedSoundConfigs ? _cachedSoundConfigs : std::make_shared<SoundConfigCollection>();
}

std::shared_ptr<SoundAssetConfigCollection> AudioCustomPlugin::LoadSoundAssetConfigs()
{
    return _cachedAssetConfigs ? _cachedAssetConfigs : std::make_shared<SoundAssetConfigCollection>();
}

SoundGroupLists AudioCustomPlugin::LoadSoundsFromJson()
{
    // The two loads do not depend on each other, so the order in which the arguments are evaluated
    // does not matter.
    return LinkSounds(LoadSoundAssetConfigsSync(), LoadSoundConfigsSync());
}

// Fills in the id and assets on the very sound objects the collection holds, so a cached
// collection sees the links too. Null assets are treated as empty; groups must not be null.
SoundGroupLists AudioCustomPlugin::LinkSounds(std::shared_ptr<SoundAssetConfigCollection> assets,
                                              std::shared_ptr<SoundConfigCollection> groups)
{
    if (!assets) assets = std::make_shared<SoundAssetConfigCollection>();

    SoundGroupLists result;
    for (auto& [groupName, sounds] : *groups) {
        std::vector<SoundConfigPtr> list;
        for (auto& [idText, sound] : sounds) {
            // An id that is not a number throws out of the whole link, since nothing here catches
            // it.
            sound->Id = ParseId(idText);
            if (sound->AssetNames && !sound->AssetNames->empty()) {
                SoundAssetConfigMap linked;
                // An unknown name is logged and left out while the others still link: with names
                // "a" and "b" and only "a" configured, the map holds just "a".
                for (auto& name : *sound->AssetNames) {
                    auto it = assets->Assets.find(name);
                    if (it != assets->Assets.end())
                        linked[name] = it->second;
                    else
                        AudioPluginLogger::LogError("未找到资源配置 看SoundAssetConfig: " + name + "，");
                }
                sound->SetAssetConfigs(std::move(linked));
            }
            list.push_back(sound);
        }
        result[groupName] = std::move(list);
    }
    return result;
}

// Rebuilds every group from scratch with new tables, so a table fetched earlier stays alive with
// its old content and callers must fetch again after a refresh.
void AudioCustomPlugin::SetDefines(const SoundGroupLists& soundGroups)
{
    m_soundGroupConfigs.clear();
    for (auto& [groupName, sounds] : soundGroups) {
        auto table = std::make_shared<SoundConfigMap>();
        // Ids are unique per table: keys "7" and "07" both parse to 7, and the one later in the
        // list replaces the earlier.
        for (auto& sound : sounds) (*table)[sound->Id] = sound;
        m_soundGroupConfigs[groupName] = std::move(table);
    }
}

// An unknown group gives a new empty table, not null, and that table is not added to the stored
// groups.
std::shared_ptr<SoundConfigMap> AudioCustomPlugin::GetSoundConfigsByGroup(const std::string& groupName)
{
    auto it = m_soundGroupConfigs.find(groupName);
    return it == m_soundGroupConfigs.end() ? std::make_shared<SoundConfigMap>() : it->second;
}

// Puts the static state back for the next test. The reader is dropped too, so a test that needs
// its own must set it again, and logging is turned back on after Init switched it off.
void AudioCustomPlugin::ResetForTests()
{
    m_soundGroupConfigs.clear();
    _cachedSoundConfigs.reset();
    _cachedAssetConfigs.reset();
    _pluginConfig.reset();
    s_reader = nullptr;
    s_downloadTimeout = 10;
    s_uploadTimeout = 30;
    _audioGroups.clear();
    _playRecords.clear();
    _playRecordLabels.clear();
    AudioPluginLogger::EnableLog = true;
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
