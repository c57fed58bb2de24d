/*
 * Fetches audio over HTTP, decodes it and plays it on named groups of sources. TryPlaySound and
 * PlaySoundByRelativePath turn a path into an address under cdnBaseUrl, and both go through
 * LoadAndPlaySoundFromCDN, which hands the decoded clip to PlayClip to find the group, play the
 * clip and count the play. A group has to be registered under its name before a sound can play on
 * it. A play counter in the wrapper ties a play to the detached clean-up it starts, so that a
 * clean-up left from an earlier play leaves a newer one alone.
 */
#include "game/audio/AudioPreview.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/Http.h"
#include "engine/sound/Audio.h"

#include <algorithm>

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {

constexpr const char* kSoundRootPrefix = "Assets/Sound/";

bool EndsWith(const std::string& text, std::string_view end)
{
    // The size check must come first: both sizes are unsigned, so a text shorter than the ending
    // would make the subtraction wrap to a huge position.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& data, std::string name)
{
    try {
        const int id = tess::Audio::LoadClip(tess::AsBytes(data));
        // The constructor is private, so std::make_shared could not reach it. From here the clip
        // owns the engine's id, which its destructor gives back.
        return std::shared_ptr<AudioClip>(new AudioClip(id, tess::Audio::ClipSeconds(id), std::move(name)));
    } catch (const tess::Error&) {
        return nullptr;
    }
}

AudioClip::~AudioClip() { tess::Audio::UnloadClip(m_id); }

void AudioSource::Play()
{
    // The old sound is stopped even when no clip follows: m_sound holds a single handle, and
    // overwriting it would leave the old sound with nothing to stop it by.
    Stop();
    if (!clip) return;
    tess::PlayOptions options;
    options.volume = std::clamp(volume, 0.0f, 1.0f);
    options.loop = loop;
    m_sound = tess::Audio::Play(clip->Id(), options);
}

void AudioSource::Stop()
{
    if (m_sound) tess::Audio::Stop(m_sound);
    m_sound = 0;
}

bool AudioSource::IsPlaying() const { return m_sound && tess::Audio::IsPlaying(m_sound); }

void AudioSourceWrapper::Play(std::shared_ptr<AudioClip> clip, const PluginPlaySoundParams& playSoundParams,
                              const std::string& soundAssetName)
{
    // The new number puts waiting clean-ups of earlier plays out of date: when the counter goes
    // from 4 to 5, the one started with playId 4 finds 5 and ends without touching the source.
    const int32_t playId = ++*_playCounter;
    const double length = clip ? clip->Length() : 0;
    _audioSource->clip = std::move(clip);
    _audioSource->volume = playSoundParams.m_volumeInSoundGroup;
    _audioSource->priority = playSoundParams.m_priority;
    _audioSource->loop = playSoundParams.m_loop;
    _audioSource->spatialBlend = playSoundParams.m_spatialBlend;
    *_currentSoundAssetName = soundAssetName;
    _audioSource->Play();
    if (!playSoundParams.m_loop)
        ClearClipAfterPlay(_audioSource, _playCounter, _currentSoundAssetName, length, playId).Detach();
}

// Static and detached: it holds no wrapper, just a weak reference to the source and shared
// ownership of the counter and the name. If the group goes away during the wait, lock() can return
// null while the counter is still there to read.
tess::Task<void> AudioSourceWrapper::ClearClipAfterPlay(std::weak_ptr<AudioSource> source,
                                                        std::shared_ptr<int32_t> counter,
                                                        std::shared_ptr<std::string> assetName, double clipLength,
                                                        int32_t playId)
{
    co_await tess::Delay(float(clipLength), tess::TimeKind::Game);
    if (*counter != playId) co_return;
    const double noted = tess::Time::GameTime();
    // The sound may still be playing when the delay is over, so its end is polled frame by frame
    // for about half a second of game time more; after that it is cut off and the clip released.
    for (;;) {
        auto alive = source.lock();
        if (!alive || !alive->IsPlaying() || tess::Time::GameTime() - noted > 0.5) break;
        // The strong reference is dropped before suspending; kept across the frame, it would hold
        // the source alive after its owner had let go.
        alive.reset();
        co_await tess::NextFrame();
    }
    // A later play may have taken the source while we waited for this one to end.
    if (*counter != playId) co_return;
    if (auto alive = source.lock()) {
        alive->Stop();
        alive->clip.reset();
        assetName->clear();
    }
}

void AudioSourceWrapper::Stop()
{
    // The counter is left alone here, so the clean-up of a stopped play still runs later and, if
    // no new play has come, clears a source that is already silent.
    if (_audioSource && _audioSource->IsPlaying()) {
        _audioSource->Stop();
        _audioSource->clip.reset();
    }
    _currentSoundAssetName->clear();
}

bool AudioSourceWrapper::IsPlaying() const { return _audioSource && _audioSource->IsPlaying(); }

AudioSourceGroup::AudioSourceGroup(std::string groupName, int sourceCount) : _groupName(std::move(groupName))
{
    for (int i = 0; i < std::max(sourceCount, 1); ++i)
        _sources.push_back(std::make_unique<AudioSourceWrapper>(std::make_shared<AudioSource>(), i));
}

void AudioSourceGroup::Play(std::shared_ptr<AudioClip> clip, const PluginPlaySoundParams& playSoundParams,
                            const std::string& soundAssetName)
{
    if (auto* source = FindAvailableSource()) {
        source->Play(std::move(clip), playSoundParams, soundAssetName);
        return;
    }
    AudioPluginLogger::LogWarning(_groupName + " 没有可用的AudioSource，跳过播放: " + (clip ? clip->Name() : ""));
}

// Searches in a ring from _nextIndex, so that successive plays spread over the group. With three
// sources and _nextIndex 2 the order tried is 2, 0, 1; if 0 is the first idle one, it is returned
// and the next search starts at 1. When all are busy, the source at _nextIndex is taken over and
// the index moves on, so that in a group of several the next overflow hits another source.
AudioSourceWrapper* AudioSourceGroup::FindAvailableSource()
{
    const int n = int(_sources.size());
    if (n == 0) return nullptr;
    for (int i = 0; i < n; ++i) {
        const int at = (_nextIndex + i) % n;
        if (!_sources[size_t(at)]->IsPlaying()) {
            _nextIndex = (at + 1) % n;
            return _sources[size_t(at)].get();
        }
    }
    AudioSourceWrapper* taken = _sources[size_t(_nextIndex)].get();
    _nextIndex = (_nextIndex + 1) % n;
    AudioPluginLogger::LogWarning(_groupName + " 所有AudioSource都在播放，强制使用AudioSource_" +
                                  std::to_string(taken->Index));
    return taken;
}

void AudioSourceGroup::StopAll()
{
    int stopped = 0;
    for (auto& source : _sources) {
        if (!source->IsPlaying()) continue;
        source->Stop();
        ++stopped;
    }
    if (stopped > 0) AudioPluginLogger::Log(_groupName + " 停止了 " + std::to_string(stopped) + " 个AudioSource");
}

// Missing parts count as empty text and the separators stay. Path "Ui", name "click" and suffix
// "wav" give "Assets/Sound/Ui/click.wav"; without a path the result is "Assets/Sound//click.wav",
// whose extra slash TryPlaySound strips.
std::string AudioCustomPlugin::GetSoundAsset(const std::optional<std::string>& assetPath,
                                             const std::optional<std::string>& assetName,
                                             const std::optional<std::string>& suffix)
{
    return kSoundRootPrefix + assetPath.value_or("") + "/" + assetName.value_or("") + "." + suffix.value_or("");
}

// Goes by the ending alone, case included: "a.ogg" is OGGVORBIS, while "a.OGG" or a name with no
// ending falls through to MPEG.
AudioType AudioCustomPlugin::GetAudioType(const std::string& assetName)
{
    if (EndsWith(assetName, ".wav")) return AudioType::WAV;
    if (EndsWith(assetName, ".ogg")) return AudioType::OGGVORBIS;
    return AudioType::MPEG;
}

// The full soundAssetName is kept for the play record and its label; just the address uses the
// shortened path. playFail may be empty, and a cancellation does not call it, because the
// exception leaves the co_await before that line.
tess::Task<void> AudioCustomPlugin::TryPlaySound(std::string soundAssetName, std::string soundGroupName,
                                                 PluginPlaySoundParams playSoundParams, std::function<void()> playFail)
{
    // The tool's asset paths start at the application's sound folder, which is the CDN's sound
    // root; everything after it is kept as it stands.
    std::string relative = soundAssetName;
    if (relative.starts_with(kSoundRootPrefix)) relative.erase(0, std::string_view(kSoundRootPrefix).size());
    // An asset at the root itself has an empty directory: no empty folder goes into the address.
    relative.erase(0, relative.find_first_not_of('/'));
    const std::string url = cdnBaseUrl() + "/" + relative;
    AudioPluginLogger::Log("从CDN加载音频: " + url);
    const bool played = co_await LoadAndPlaySoundFromCDN(soundAssetName, url, GetAudioType(soundAssetName),
                                                         soundGroupName, playSoundParams);
    if (!played && playFail) playFail();
}

tess::Task<bool> AudioCustomPlugin::PlaySoundByRelativePath(std::string relativePath, std::string soundGroupName,
                                                            std::optional<PluginPlaySoundParams> playSoundParams)
{
    StopOther();
    const std::string url = cdnBaseUrl() + "/" + relativePath;
    AudioPluginLogger::Log("通过相对路径播放: " + url);
    co_return co_await LoadAndPlaySoundFromCDN(relativePath, url, GetAudioType(relativePath), soundGroupName,
                                               playSoundParams.value_or(PluginPlaySoundParams()));
}

tess::Task<bool> AudioCustomPlugin::LoadAndPlaySoundFromCDN(std::string assetName, std::string cdnUrl,
                                                            AudioType audioType, std::string soundGroupName,
                                                            PluginPlaySoundParams playSoundParams)
{
    (void)audioType;  // the engine tells the formats apart by their content
    bool played = false;
    std::exception_ptr failure;
    try {
        tess::HttpRequest request;
        request.url = cdnUrl;
        request.timeoutSeconds = 10;
        request.connectTimeoutSeconds = 10;
        tess::HttpResponse response = co_await tess::Http::Send(std::move(request));
        if (!response.Ok()) {
            UIAudioCustomPlugin::FloatingRed("网络波动 CDN加载失败: " + cdnUrl + ", " + response.Describe());
        } else if (auto clip = AudioClip::Decode(response.body, assetName); !clip) {
            AudioPluginLogger::LogError("AudioClip为空: " + cdnUrl);
        } else {
            PlayClip(std::move(clip), soundGroupName, playSoundParams, assetName);
            played = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancellation has to reach the awaiting task, so it is thrown on; other exceptions become a
    // message and a false result.
    if (failure) {
        if (AudioPluginLogger::IsCancelled(failure)) std::rethrow_exception(failure);
        UIAudioCustomPlugin::FloatingRed("CDN加载异常: " + cdnUrl + ", " + AudioPluginLogger::FailureText(failure));
        played = false;
    }
    co_return played;
}

void AudioCustomPlugin::PlayClip(std::shared_ptr<AudioClip> clip, const std::string& soundGroupName,
                                 const PluginPlaySoundParams& playSoundParams, const std::string& soundAssetName)
{
    auto* group = GetAudioGroup(soundGroupName);
    if (!group) {
        AudioPluginLogger::LogError("音效组不存在: " + soundGroupName);
        return;
    }
    group->Play(std::move(clip), playSoundParams, soundAssetName);
    // One record per file played: the sound's description and name when the tool said which sound
    // it was, else the group and the file's name.
    auto& record = _playRecords[soundAssetName];
    if (auto label = _playRecordLabels.find(soundAssetName); label != _playRecordLabels.end()) {
        record.Desc = label->second.first;
        record.Name = label->second.second;
    } else {
        record.Desc = soundGroupName;
        // With no slash, rfind gives npos and adding 1 wraps it to 0, so the whole name is kept;
        // "Ui/click.wav" gives "click.wav".
        record.Name = soundAssetName.substr(soundAssetName.rfind('/') + 1);
    }
    ++record.Count;
}

void AudioCustomPlugin::StopSound(const std::string& soundGroupName)
{
    if (soundGroupName.empty()) {
        AudioPluginLogger::LogWarning("停止音效失败：soundGroupName 为空");
        return;
    }
    if (auto* group = GetAudioGroup(soundGroupName)) {
        group->StopAll();
        return;
    }
    AudioPluginLogger::LogWarning("停止音效失败：找不到音效组 " + soundGroupName);
}

void AudioCustomPlugin::LabelPlayRecord(const std::string& soundAssetName, std::string desc, std::string name)
{
    _playRecordLabels[soundAssetName] = {std::move(desc), std::move(name)};
}

void AudioCustomPlugin::ClearPlayRecords()
{
    _playRecords.clear();
    AudioPluginLogger::Log("已清除所有播放记录");
}

// Registering a name again returns the group already there and ignores the new sourceCount. The
// returned reference points at the heap object, which stays put when the unique_ptr moves into the
// map.
AudioSourceGroup& AudioCustomPlugin::RegisterAudioGroup(const std::string& groupName, int sourceCount)
{
    auto it = _audioGroups.find(groupName);
    if (it != _audioGroups.end()) return *it->second;
    auto group = std::make_unique<AudioSourceGroup>(groupName, sourceCount);
    auto& ref = *group;
    _audioGroups[groupName] = std::move(group);
    return ref;
}

AudioSourceGroup* AudioCustomPlugin::GetAudioGroup(const std::string& groupName)
{
    auto it = _audioGroups.find(groupName);
    return it == _audioGroups.end() ? nullptr : it->second.get();
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
