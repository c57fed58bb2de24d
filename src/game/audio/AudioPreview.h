// Preview playback for the authoring tool: audio files fetched from the CDN's sound root,
// decoded as clips and played on named groups of sources. A group hands out its sources in turn,
// idle ones first; a source given a clip that does not loop lets go of it once it has played.
#pragma once

#include "engine/core/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Rizuvuvidi::AudioPlugin::Runtime {

struct PluginPlaySoundParams {
    PluginPlaySoundParams() = default;
    PluginPlaySoundParams(bool loop, int32_t priority, float volumeInSoundGroup, float spatialBlend)
        : m_loop(loop), m_priority(priority), m_volumeInSoundGroup(volumeInSoundGroup), m_spatialBlend(spatialBlend)
    {
    }
    bool m_loop = false;
    int32_t m_priority = 128;
    float m_volumeInSoundGroup = 1;
    float m_spatialBlend = 0;
};

enum class AudioType { WAV, OGGVORBIS, MPEG };

// A decoded clip; unloaded when the last holder lets go.
class AudioClip {
public:
    // Decodes `data`; null when it is no sound the engine can read.
    static std::shared_ptr<AudioClip> Decode(const std::string& data, std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    int Id() const { return m_id; }
    double Length() const { return m_length; }
    const std::string& Name() const { return m_name; }

private:
    AudioClip(int id, double length, std::string name) : m_id(id), m_length(length), m_name(std::move(name)) {}
    int m_id;
    double m_length;
    std::string m_name;
};

// One engine sound at a time, with the settings it was last given.
class AudioSource {
public:
    ~AudioSource() { Stop(); }
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    int32_t priority = 128;
    bool loop = false;
    float spatialBlend = 0;

    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    int m_sound = 0;
};

class AudioSourceWrapper {
public:
    AudioSourceWrapper(std::shared_ptr<AudioSource> source, int32_t index)
        : Index(index), _audioSource(std::move(source))
    {
    }

    void Play(std::shared_ptr<AudioClip> clip, const PluginPlaySoundParams& playSoundParams,
              const std::string& soundAssetName);
    void Stop();
    bool IsPlaying() const;
    const std::string& CurrentSoundAssetName() const { return *_currentSoundAssetName; }
    int32_t PlayCounter() const { return *_playCounter; }
    const std::shared_ptr<AudioSource>& Source() const { return _audioSource; }

    const int32_t Index;

private:
    static tess::Task<void> ClearClipAfterPlay(std::weak_ptr<AudioSource> source, std::shared_ptr<int32_t> counter,
                                               std::shared_ptr<std::string> assetName, double clipLength,
                                               int32_t playId);

    std::shared_ptr<AudioSource> _audioSource;
    // Shared with the clean-up that a play leaves running, which may outlive the wrapper.
    std::shared_ptr<std::string> _currentSoundAssetName = std::make_shared<std::string>();
    std::shared_ptr<int32_t> _playCounter = std::make_shared<int32_t>(0);
};

class AudioSourceGroup {
public:
    // `sourceCount` sources, at least one.
    AudioSourceGroup(std::string groupName, int sourceCount);

    void Play(std::shared_ptr<AudioClip> clip, const PluginPlaySoundParams& playSoundParams,
              const std::string& soundAssetName);
    void StopAll();
    AudioSourceWrapper* FindAvailableSource();

    const std::string& GroupName() const { return _groupName; }
    int32_t NextIndex() const { return _nextIndex; }
    std::vector<std::unique_ptr<AudioSourceWrapper>>& Sources() { return _sources; }

private:
    std::string _groupName;
    std::vector<std::unique_ptr<AudioSourceWrapper>> _sources;
    int32_t _nextIndex = 0;
};

struct PlayRecordData {
    std::string Desc;
    std::string Name;
    int32_t Count = 0;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
