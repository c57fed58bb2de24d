/*
 * Plays sounds by asset name in named groups that share a volume, a mute switch and a limit on
 * sounds at once. A request gets its serial id first and waits in m_loading while a coroutine
 * finds or loads the clip; on arrival it takes a place in its group, pushing out a weaker sound if
 * it must, and moves to m_playing. Loaded clips and tracks stay cached by asset name until the
 * component is destroyed. An entry in m_playing with engine handle 0 stands for the music track,
 * so calls to the audio branch on that handle. The Heard signal tells of requests, stops and
 * failures, while events tell of sounds started or failed.
 */
#include "framework/sound/SoundComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/sound/Audio.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"

#include <algorithm>

namespace tess {

SoundComponent::SoundComponent() = default;

Signal<const SoundHeard&>& SoundComponent::Heard()
{
    // Built at the first call and shared by the whole process, so a listener's connection does not
    // depend on a component being alive.
    static Signal<const SoundHeard&> heard;
    return heard;
}

void SoundComponent::Tell(SoundHeard::What what, int serialId, int id, const std::string& asset,
                          const std::string& group)
{
    // A request for an unknown group is told with music false, as there are no options to read.
    auto it = m_groups.find(group);
    Heard()(SoundHeard{what, serialId, id, asset, group, it != m_groups.end() && it->second.options.music});
}

SoundComponent::~SoundComponent()
{
    // Playback stops before the clips and tracks it uses are unloaded below. Heard is not told of
    // these stops.
    for (auto& p : m_playing) {
        if (p.sound) {
            Audio::Stop(p.sound);
        } else {
            Audio::StopMusic();
        }
    }
    for (auto& [asset, clip] : m_clips) Audio::UnloadClip(clip);
    for (auto& [asset, track] : m_tracks) Audio::UnloadMusic(track);
}

bool SoundComponent::AddSoundGroup(const std::string& name, GroupOptions options)
{
    // A second add under the same name is refused and leaves the existing group's options as they
    // were.
    if (name.empty() || HasSoundGroup(name)) return false;
    m_groups[name] = {options};
    return true;
}

bool SoundComponent::GetMute(const std::string& group) const
{
    auto it = m_groups.find(group);
    return it != m_groups.end() && it->second.options.mute;
}

void SoundComponent::SetMute(const std::string& group, bool mute)
{
    auto it = m_groups.find(group);
    if (it == m_groups.end()) return;
    it->second.options.mute = mute;
    // Only sounds already playing need this; one still loading reads the group's options when it
    // arrives.
    for (auto& p : m_playing)
        if (p.group == group) Apply(p);
}

float SoundComponent::GetVolume(const std::string& group) const
{
    auto it = m_groups.find(group);
    return it == m_groups.end() ? 0 : it->second.options.volume;
}

void SoundComponent::SetVolume(const std::string& group, float volume)
{
    auto it = m_groups.find(group);
    if (it == m_groups.end()) return;
    it->second.options.volume = std::clamp(volume, 0.0f, 1.0f);
    for (auto& p : m_playing)
        if (p.group == group) Apply(p);
}

int SoundComponent::PlayingCount(const std::string& group) const
{
    return static_cast<int>(
        std::count_if(m_playing.begin(), m_playing.end(), [&](auto& p) { return p.group == group; }));
}

void SoundComponent::Apply(const Playing& p) const
{
    auto& options = m_groups.at(p.group).options;
    bool muted = options.mute || p.muteInGroup;
    float volume = options.volume * p.volumeInGroup;
    if (p.sound) {
        Audio::SetMuted(p.sound, muted);
        Audio::SetVolume(p.sound, volume);
    } else {
        Audio::SetMusicMuted(muted);
        Audio::SetMusicVolume(volume);
    }
}

int SoundComponent::PlaySound(const std::string& assetName, const std::string& groupName, int priority,
                              PlaySoundParams params, const UserData& userData)
{
    // Refused requests use up an id too, so the failure event carries the same id that the caller
    // gets back.
    int serialId = ++m_serial;
    // The argument replaces a priority set in params, even when it is left at its default.
    params.priority = priority;
    if (!HasSoundGroup(groupName)) {
        Fail(serialId, assetName, groupName, PlaySoundErrorCode::SoundGroupNotExist,
             "Sound group '" + groupName + "' is not exist.", userData);
        return serialId;
    }
    if (m_groups[groupName].options.agentCount <= 0) {
        Fail(serialId, assetName, groupName, PlaySoundErrorCode::SoundGroupHasNoAgent,
             "Sound group '" + groupName + "' has no agent.", userData);
        return serialId;
    }
    // The entry must be in place before Load runs: with a cached clip Load has nothing to wait
    // for, and it takes a missing entry for a dropped request.
    m_loading[serialId] = Request{false, params.id, assetName, groupName};
    Tell(SoundHeard::What::Start, serialId, params.id, assetName, groupName);
    Load(serialId, assetName, groupName, params, userData).Detach();
    return serialId;
}

// Strings and params are taken by value because the coroutine can outlive the caller's arguments.
Task<> SoundComponent::Load(int serialId, std::string assetName, std::string groupName, PlaySoundParams params,
                            UserData userData)
{
    double started = Time::RealTime();
    bool music = m_groups[groupName].options.music;
    std::string error;
    int handle = 0;
    try {
        // Clips and music have separate handles, so an asset used in both kinds of group is loaded
        // once for each.
        auto& cache = music ? m_tracks : m_clips;
        if (auto it = cache.find(assetName); it != cache.end()) {
            handle = it->second;
        } else {
            Bytes bytes;
            if (auto* resources = Framework::Get<ResourceComponent>()) {
                AssetRef asset = co_await resources->LoadAssetAsync(assetName);
                bytes = asset->Data();
            } else {
                // Without a resource component the asset name is read as a file path.
                bytes = File::ReadBytes(assetName);
            }
            handle = music ? Audio::LoadMusic(bytes) : Audio::LoadClip(bytes);
            cache[assetName] = handle;
        }
    } catch (const Error& e) {
        // Cancellation is passed on instead of being reported as a failed sound.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    }
    // Looked up only after the load, so a sound stopped meanwhile still leaves its clip in the
    // cache for the next request. This comes before the error check, so a stopped sound reports no
    // failure.
    auto loading = m_loading.find(serialId);
    bool dropped = loading == m_loading.end() || loading->second.dropped;
    if (loading != m_loading.end()) m_loading.erase(loading);
    if (dropped) co_return;
    if (!error.empty()) {
        Fail(serialId, assetName, groupName, PlaySoundErrorCode::LoadAssetFailure, error, userData);
        co_return;
    }

    // A free agent, or the lowest-priority sound of the group gives way.
    auto& options = m_groups[groupName].options;
    // The weakest is the lowest priority and, among equals, the one started first. With two agents
    // busy at priority 0, started at 5.0 and 7.0, a new sound of priority 0 replaces the one from
    // 5.0 unless the group avoids same-priority replacement; one of priority -1 is refused.
    if (PlayingCount(groupName) >= options.agentCount) {
        Playing* weakest = nullptr;
        for (auto& p : m_playing)
            if (p.group == groupName && (!weakest || p.priority < weakest->priority ||
                                         (p.priority == weakest->priority && p.started < weakest->started)))
                weakest = &p;
        bool replace = weakest && (weakest->priority < params.priority ||
                                   (weakest->priority == params.priority && !options.avoidBeingReplacedBySamePriority));
        if (!replace) {
            Fail(serialId, assetName, groupName, PlaySoundErrorCode::IgnoredDueToLowPriority,
                 "Sound group '" + groupName + "' is full of sounds of higher priority.", userData);
            co_return;
        }
        // Erases the entry that weakest points to, so the pointer must not be used afterwards.
        StopSound(weakest->serialId);
    }

    Playing p;
    p.serialId = serialId;
    p.group = groupName;
    p.priority = params.priority;
    p.volumeInGroup = params.volumeInSoundGroup;
    p.muteInGroup = params.muteInSoundGroup;
    p.started = Time::RealTime();
    p.id = params.id;
    p.asset = assetName;
    float volume = options.volume * params.volumeInSoundGroup;
    if (music) {
        Audio::PlayMusic(handle, params.loop, params.fadeInSeconds, volume);
    } else {
        p.sound = Audio::Play(handle, PlayOptions{volume, params.loop, params.fadeInSeconds});
    }
    m_playing.push_back(p);
    // The play calls above take no mute flag, so a muted group or sound is silenced here.
    Apply(p);

    auto e = PlaySoundSuccessEventArgs::Acquire();
    e->SerialId = serialId;
    e->SoundAssetName = assetName;
    // Seconds from the start of the load to the start of playback, not the length of the sound.
    e->Duration = static_cast<float>(Time::RealTime() - started);
    e->Data = userData;
    if (auto* events = Framework::Get<EventComponent>())
        events->Fire(this, std::move(e));
    else
        ReferencePool::Release(std::move(e));
}

void SoundComponent::Fail(int serialId, const std::string& asset, const std::string& group, PlaySoundErrorCode code,
                          const std::string& message, const UserData& userData)
{
    Log::Warn("Velmo Play sound failure, asset name '{}', error message '{}'.", asset, message);
    Tell(SoundHeard::What::Fail, serialId, 0, asset, group);
    auto e = PlaySoundFailureEventArgs::Acquire();
    e->SerialId = serialId;
    e->SoundAssetName = asset;
    e->SoundGroupName = group;
    e->ErrorCode = code;
    e->ErrorMessage = message;
    e->Data = userData;
    if (auto* events = Framework::Get<EventComponent>())
        events->Fire(this, std::move(e));
    else
        ReferencePool::Release(std::move(e));
}

bool SoundComponent::IsPlaying(int serialId) const
{
    return std::any_of(m_playing.begin(), m_playing.end(), [&](auto& p) { return p.serialId == serialId; });
}

void SoundComponent::Forget(int serialId)
{
    // Only drops the entry, which frees the agent; the caller stops the audio itself.
    std::erase_if(m_playing, [&](auto& p) { return p.serialId == serialId; });
}

bool SoundComponent::StopSound(int serialId, float fadeOutSeconds)
{
    if (auto it = m_loading.find(serialId); it != m_loading.end()) {
        // The entry stays until Load ends, so a repeated stop still returns true but is told only
        // once.
        if (!it->second.dropped)
            Tell(SoundHeard::What::Stop, serialId, it->second.id, it->second.asset, it->second.group);
        it->second.dropped = true;
        return true;
    }
    for (auto& p : m_playing) {
        if (p.serialId != serialId) continue;
        Tell(SoundHeard::What::Stop, serialId, p.id, p.asset, p.group);
        if (p.sound) {
            Audio::Stop(p.sound, fadeOutSeconds);
        } else {
            Audio::StopMusic(fadeOutSeconds);
        }
        Forget(serialId);
        return true;
    }
    return false;
}

double SoundComponent::NextUpdate() const
{
    // Without an ended sound waiting there is nothing to clean up, so no frame is asked for.
    return !m_playing.empty() && Audio::EndsWaiting() ? Time::kEveryFrame : Time::kNever;
}

void SoundComponent::OnUpdate(float)
{
    // Sounds that ended by themselves free their agent.
    Audio::Update();
    std::erase_if(m_playing,
                  [](const Playing& p) { return p.sound ? !Audio::IsPlaying(p.sound) : !Audio::IsMusicPlaying(); });
}

}  // namespace tess
