// The audio package's sound tables. `Init` (once, during preload) silences the package's log,
// loads its configuration and builds one table per sound group from the built-in text resources
// "SoundGroupConfigs" and "SoundAssetConfigs", linking every sound to its assets' settings. The
// game plays music from the group "Music" and interface sounds from "UISound".
//
// The sound objects in the tables are those of the cached collections, so an edit made through
// one shows in the other without a rebuild. Main thread only.
#pragma once

#include "game/audio/AudioPluginConfig.h"
#include "game/audio/AudioPreview.h"
#include "game/audio/SoundConfig.h"

#include "engine/core/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Rizuvuvidi::AudioPlugin::Runtime {

using SoundGroupTables = tsl::ordered_map<std::string, std::shared_ptr<SoundConfigMap>>;
using SoundGroupLists = tsl::ordered_map<std::string, std::vector<SoundConfigPtr>>;

class AudioCustomPlugin {
public:
    // Reads a built-in text resource by name; none when the package lacks it.
    using ResourceReader = std::function<std::optional<std::string>(const std::string& name)>;
    // By default the resource system's asset "Assets/Configs/{name}.json".
    static void SetResourceReader(ResourceReader reader);

    static void Init();
    static void LoadPluginConfig();
    // Rebuilds the tables from the built-in resources.
    static void RefreshCfgData();
    // Reads both files and links the sounds to their assets. A group member whose name is not a
    // decimal 32-bit integer stops it with an Error(Format).
    static SoundGroupLists LoadSoundsFromJson();
    // Replaces the tables' content; a later sound of an id takes the earlier one's place.
    static void SetDefines(const SoundGroupLists& soundGroups);

    static std::shared_ptr<SoundConfigCollection> LoadSoundConfigsSync();
    static std::shared_ptr<SoundAssetConfigCollection> LoadSoundAssetConfigsSync();
    // The caches, or a new empty collection that is not kept.
    static std::shared_ptr<SoundConfigCollection> LoadSoundConfigs();
    static std::shared_ptr<SoundAssetConfigCollection> LoadSoundAssetConfigs();

    static const SoundGroupTables& GetAllSoundGroupConfigs() { return m_soundGroupConfigs; }
    // The group's live table, or a new empty one that is not added.
    static std::shared_ptr<SoundConfigMap> GetSoundConfigsByGroup(const std::string& groupName);
    static std::shared_ptr<SoundConfigMap> GetUISoundConfigs() { return GetSoundConfigsByGroup("UISound"); }
    static std::shared_ptr<SoundConfigMap> GetMusicConfigs() { return GetSoundConfigsByGroup("Music"); }

    // The configuration in use (a default one before `LoadPluginConfig`).
    static const AudioPluginConfig& PluginConfig();
    // CDN addresses, computed from the configuration at every read.
    static std::string cdnBaseUrl() { return PluginConfig().GetCdnSoundUrl(); }
    static std::string cdnConfigBasePath() { return PluginConfig().GetConfigBasePath(); }
    static std::string uploadCdnFileUrl() { return PluginConfig().GetUploadUrl(); }
    static std::string dirJsonUrl() { return PluginConfig().GetDirectoryUrl(); }

    // -- the CDN's copies of the two files, for the authoring tool --
    // The file's text from the sound root, or none on any failure (10 s time-out).
    static tess::Task<std::optional<std::string>> DownloadJsonFromCDN(std::string fileName);
    // The CDN's copy, else the built-in one, else an empty collection; never null.
    static tess::Task<std::shared_ptr<SoundConfigCollection>> LoadSoundConfigsAsync();
    static tess::Task<std::shared_ptr<SoundAssetConfigCollection>> LoadSoundAssetConfigsAsync();
    static tess::Task<SoundGroupLists> LoadSoundsFromJsonAsync();
    // Rebuilds the tables from the loaders above, in one step once both files are read.
    static tess::Task<void> RefreshCfgDataAsync();
    // Stores `dataObject` as indented JSON under the sound root; true when the service took it.
    static tess::Task<bool> UploadJsonToCDN(std::string fileName, tess::Json dataObject);
    // Stores the sound-group file as given; the tables stay.
    static tess::Task<bool> ExportSoundConfigsAsync(std::shared_ptr<SoundConfigCollection> soundConfigs);
    // Stores the asset file and rebuilds the tables from the CDN.
    static tess::Task<bool> ExportSoundAssetConfigsAsync(std::shared_ptr<SoundAssetConfigCollection> assetConfigs);
    // Merges the tool's edits into the latest files (adding and replacing whole sounds and assets)
    // and stores both. The latest file is the CDN's; one the CDN cannot give is the built-in one,
    // and one that does not parse is empty. True when both files were stored; the tool shows the
    // outcome in green or red.
    static tess::Task<bool> ExportAllConfigsAsync(std::shared_ptr<SoundConfigCollection> soundConfigs,
                                                  std::shared_ptr<SoundAssetConfigCollection> assetConfigs);
    // Time-outs of the CDN's downloads and uploads in seconds (10 and 30).
    static void SetCdnTimeouts(double download, double upload);

    // -- previews, fetched from the CDN's sound root --
    // "Assets/Sound/{assetPath}/{assetName}.{suffix}", absent parts as empty text.
    static std::string GetSoundAsset(const std::optional<std::string>& assetPath,
                                     const std::optional<std::string>& assetName,
                                     const std::optional<std::string>& suffix);
    // By the name's ending, compared exactly: ".wav", ".ogg", anything else MPEG audio.
    static AudioType GetAudioType(const std::string& assetName);
    // Plays an asset path made by `GetSoundAsset`; `playFail` runs when it could not be fetched
    // or decoded.
    static tess::Task<void> TryPlaySound(std::string soundAssetName, std::string soundGroupName,
                                         PluginPlaySoundParams playSoundParams, std::function<void()> playFail);
    // Silences the group "Other", then plays a file given by its path below the sound root.
    static tess::Task<bool> PlaySoundByRelativePath(std::string relativePath, std::string soundGroupName,
                                                    std::optional<PluginPlaySoundParams> playSoundParams);
    // True once a clip was fetched, decoded and handed on (10 s time-out).
    static tess::Task<bool> LoadAndPlaySoundFromCDN(std::string assetName, std::string cdnUrl, AudioType audioType,
                                                    std::string soundGroupName, PluginPlaySoundParams playSoundParams);
    static void PlayClip(std::shared_ptr<AudioClip> clip, const std::string& soundGroupName,
                         const PluginPlaySoundParams& playSoundParams, const std::string& soundAssetName);
    static void StopSound(const std::string& soundGroupName);
    static void StopOther() { StopSound("Other"); }
    // A copy of the records of what was previewed, by asset name.
    static tsl::ordered_map<std::string, PlayRecordData> GetPlayRecords() { return _playRecords; }
    static void ClearPlayRecords();
    // The description and name that the record of an asset path shows once it is played.
    static void LabelPlayRecord(const std::string& soundAssetName, std::string desc, std::string name);
    // Adds a group of `sourceCount` sources, or gives the one of that name.
    static AudioSourceGroup& RegisterAudioGroup(const std::string& groupName, int sourceCount = 3);
    static AudioSourceGroup* GetAudioGroup(const std::string& groupName);

    // Back to the state before `Init` (tests).
    static void ResetForTests();

    // The two files' contents as text; none when it does not parse (logged, as the loaders do).
    static std::shared_ptr<SoundConfigCollection> ParseSoundConfigs(const std::string& text, const std::string& label);
    static std::shared_ptr<SoundAssetConfigCollection> ParseSoundAssetConfigs(const std::string& text,
                                                                              const std::string& label);
    static tess::Json SoundConfigsToJson(const SoundConfigCollection& collection);
    static tess::Json AssetConfigsToJson(const SoundAssetConfigMap& assets);

private:
    template <class Collection> static tess::Task<std::shared_ptr<Collection>> LoadLatest();
    static SoundGroupLists LinkSounds(std::shared_ptr<SoundAssetConfigCollection> assets,
                                      std::shared_ptr<SoundConfigCollection> groups);
    static std::optional<std::string> ReadResource(const std::string& name);

    // Never destroyed: its sources hold clips of the mixer, which may be gone first at exit.
    static inline auto& _audioGroups = *new tsl::ordered_map<std::string, std::unique_ptr<AudioSourceGroup>>();
    static inline tsl::ordered_map<std::string, PlayRecordData> _playRecords;
    static inline std::map<std::string, std::pair<std::string, std::string>> _playRecordLabels;
    static inline double s_downloadTimeout = 10;
    static inline double s_uploadTimeout = 30;

    static inline SoundGroupTables m_soundGroupConfigs;
    static inline std::shared_ptr<SoundConfigCollection> _cachedSoundConfigs;
    static inline std::shared_ptr<SoundAssetConfigCollection> _cachedAssetConfigs;
    static inline std::optional<AudioPluginConfig> _pluginConfig;
    static inline ResourceReader s_reader;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
