// Sound groups over the engine's audio. A group has a volume, a mute switch and a number of
// agents (sounds it plays at once); a play request names an asset and a group and gets a serial
// id at once, while the clip loads. A full group replaces its lowest-priority sound, or refuses
// the request. A muted group still plays, silently, so unmuting resumes mid-sound. A group marked
// as music plays through the engine's one music track. No sound card is no error: everything runs
// silently.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include "engine/core/Signal.h"
#include "engine/core/Task.h"

#include <map>
#include <string>
#include <vector>

namespace tess {

struct PlaySoundParams {
    float time = 0;  // unused: sounds start at their beginning
    bool muteInSoundGroup = false;
    bool loop = false;
    int priority = 0;
    float volumeInSoundGroup = 1;
    float fadeInSeconds = 0;
    float pitch = 1;  // unused: the mixer plays at the recorded pitch
    int id = 0;       // what the caller names the sound by (its table id), for `SoundComponent::Heard`
};

// What happened to a sound, as `SoundComponent::Heard` tells it.
struct SoundHeard {
    enum class What { Start, Stop, Fail };
    What what = What::Start;
    int serialId = 0;
    int id = 0;  // the caller's id of the sound; 0 when it gave none
    std::string asset;
    std::string group;
    bool music = false;
};

enum class PlaySoundErrorCode {
    Unknown,
    SoundGroupNotExist,
    SoundGroupHasNoAgent,
    LoadAssetFailure,
    IgnoredDueToLowPriority,
    SetSoundAssetFailure
};

class PlaySoundSuccessEventArgs final : public EventArgs<PlaySoundSuccessEventArgs> {
public:
    int SerialId = 0;
    std::string SoundAssetName;
    float Duration = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class PlaySoundFailureEventArgs final : public EventArgs<PlaySoundFailureEventArgs> {
public:
    int SerialId = 0;
    std::string SoundAssetName;
    std::string SoundGroupName;
    PlaySoundErrorCode ErrorCode = PlaySoundErrorCode::Unknown;
    std::string ErrorMessage;
    UserData Data;
    void Clear() override { Data = {}; }
};

class SoundComponent final : public FrameworkComponent {
public:
    struct GroupOptions {
        bool avoidBeingReplacedBySamePriority = false;
        bool mute = false;
        float volume = 1;
        int agentCount = 1;
        bool music = false;
    };

    SoundComponent();
    ~SoundComponent() override;

    bool AddSoundGroup(const std::string& name, GroupOptions options);
    bool HasSoundGroup(const std::string& name) const { return m_groups.count(name) > 0; }
    bool GetMute(const std::string& group) const;
    void SetMute(const std::string& group, bool mute);
    float GetVolume(const std::string& group) const;
    void SetVolume(const std::string& group, float volume);
    // Sounds playing in the group now.
    int PlayingCount(const std::string& group) const;

    // The serial id; failures are told by event (and logged), never thrown.
    int PlaySound(const std::string& soundAssetName, const std::string& soundGroupName, int priority = 0,
                  PlaySoundParams params = {}, const UserData& userData = {});
    bool IsLoadingSound(int serialId) const { return m_loading.count(serialId) > 0; }
    bool IsPlaying(int serialId) const;
    // A loading sound is dropped when it arrives. False for an id that is neither.
    bool StopSound(int serialId, float fadeOutSeconds = 0);

    // Told of every sound asked for (at the request, as it loads), stopped by the game, or not
    // played; a sound that ends by itself is not told. Main thread.
    static Signal<const SoundHeard&>& Heard();

protected:
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Once something it plays has ended: the audio wakes the frame loop for it.
    double NextUpdate() const override;

private:
    struct Group {
        GroupOptions options;
    };
    struct Playing {
        int serialId = 0;
        std::string group;
        int priority = 0;
        float volumeInGroup = 1;
        bool muteInGroup = false;
        int sound = 0;  // engine handle; 0 for the music track
        double started = 0;
        int id = 0;
        std::string asset;
    };
    struct Request {
        bool dropped = false;
        int id = 0;
        std::string asset;
        std::string group;
    };
    void Tell(SoundHeard::What what, int serialId, int id, const std::string& asset, const std::string& group);
    Task<> Load(int serialId, std::string assetName, std::string groupName, PlaySoundParams params, UserData userData);
    void Fail(int serialId, const std::string& asset, const std::string& group, PlaySoundErrorCode code,
              const std::string& message, const UserData& userData);
    void Apply(const Playing& p) const;
    void Forget(int serialId);

    std::map<std::string, Group> m_groups;
    std::map<int, Request> m_loading;  // by serial id
    std::vector<Playing> m_playing;
    std::map<std::string, int> m_clips;   // asset -> loaded clip
    std::map<std::string, int> m_tracks;  // asset -> loaded music
    int m_serial = 0;
    int m_finishedHandler = 0;
};

}  // namespace tess
