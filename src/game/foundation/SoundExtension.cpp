/*
 * Turns a sound id into a playing sound: the id selects a table entry, the entry yields an asset
 * name, and that asset's settings fill the play parameters. Music is limited to one piece at a
 * time through a shared serial id, which stopping, pausing and resuming all depend on. Interface
 * sounds are not tracked; their serial id is just handed to the caller.
 */
#include "game/foundation/SoundExtension.h"

#include "engine/core/Error.h"
#include "framework/sound/SoundComponent.h"
#include "game/audio/AudioCustomPlugin.h"
#include "game/foundation/AssetUtility.h"

namespace Tessary2 {

using Rizuvuvidi::AudioPlugin::Runtime::AudioCustomPlugin;

namespace {
// Load priorities are passed to PlaySound as an argument of their own, while the play priority
// travels in the parameters. Interface sounds have no constant for the latter because their table
// entry supplies it.
constexpr int kMusicLoadPriority = 20;
constexpr int kMusicPlayPriority = 64;
constexpr int kUISoundLoadPriority = 30;

// The null test comes first, so the volume and mute methods accept a null component.
bool HasGroup(tess::SoundComponent* sound, const std::string& group)
{
    return sound && !group.empty() && sound->HasSoundGroup(group);
}
}  // namespace

std::optional<int> SoundExtension::PlayMusic(tess::SoundComponent* soundComponent, EnumMusic musicId,
                                             const tess::UserData& userData)
{
    // Runs before the id is looked up, so an unknown id such as None still ends the current music
    // when the table has no sound for it.
    StopMusic(soundComponent);
    auto configs = AudioCustomPlugin::GetMusicConfigs();
    auto it = configs->find(static_cast<int32_t>(musicId));
    if (it == configs->end() || !it->second || !soundComponent) return std::nullopt;
    auto name = it->second->GetRandomAssetName();
    if (!name || name->empty()) return std::nullopt;
    auto entry = it->second->GetAssetConfigByName(*name);
    tess::PlaySoundParams params;
    params.priority = kMusicPlayPriority;
    params.loop = true;
    // Music without an asset entry plays at volume 1, whereas PlayUISound throws in that case.
    params.volumeInSoundGroup = entry ? entry->Volume : 1;
    params.fadeInSeconds = FadeVolumeDuration;
    params.id = static_cast<int>(musicId);
    s_musicSerialId = soundComponent->PlaySound(AssetUtility::GetMusicAsset(*name), kMusicGroup, kMusicLoadPriority,
                                                params, userData);
    return s_musicSerialId;
}

void SoundExtension::StopMusic(tess::SoundComponent* soundComponent)
{
    // The id is forgotten even when the component is null, so a second call does nothing.
    if (!s_musicSerialId) return;
    if (soundComponent) soundComponent->StopSound(*s_musicSerialId, FadeVolumeDuration);
    s_musicSerialId.reset();
}

void SoundExtension::PauseMusic(tess::SoundComponent* soundComponent)
{
    // Acts on the whole group and keeps the serial id, which is what lets ResumeMusic pass the
    // same test later.
    if (s_musicSerialId) Mute(soundComponent, kMusicGroup, true);
}

void SoundExtension::ResumeMusic(tess::SoundComponent* soundComponent)
{
    if (s_musicSerialId) Mute(soundComponent, kMusicGroup, false);
}

std::optional<int> SoundExtension::PlayUISound(tess::SoundComponent* soundComponent, EnumUISound uiSoundId,
                                               const tess::UserData& userData)
{
    return PlayUISound(soundComponent, static_cast<int>(uiSoundId), userData);
}

std::optional<int> SoundExtension::PlayUISound(tess::SoundComponent* soundComponent, int uiSoundId,
                                               const tess::UserData& userData)
{
    auto configs = AudioCustomPlugin::GetUISoundConfigs();
    auto it = configs->find(uiSoundId);
    if (it == configs->end() || !it->second || !soundComponent) return std::nullopt;
    auto name = it->second->GetRandomAssetName();
    if (!name || name->empty()) return std::nullopt;
    auto entry = it->second->GetAssetConfigByName(*name);
    // Reached only once a name was drawn; an unknown id or a missing name has already returned
    // nothing without an error.
    if (!entry)
        tess::Throw(tess::ErrorKind::Argument, "SoundExtension::PlayUISound",
                    "The sound '" + *name + "' has no asset entry.");
    tess::PlaySoundParams params;
    params.priority = entry->Priority;
    params.volumeInSoundGroup = entry->Volume;
    params.id = uiSoundId;
    return soundComponent->PlaySound(AssetUtility::GetUISoundAsset(*name, entry->Suffix.value_or("")), kUISoundGroup,
                                     kUISoundLoadPriority, params, userData);
}

void SoundExtension::Mute(tess::SoundComponent* soundComponent, const std::string& soundGroupName, bool mute)
{
    if (HasGroup(soundComponent, soundGroupName)) soundComponent->SetMute(soundGroupName, mute);
}

bool SoundExtension::IsMuted(tess::SoundComponent* soundComponent, const std::string& soundGroupName)
{
    // A group that cannot be found counts as muted, in line with GetVolume giving 0 for it.
    return !HasGroup(soundComponent, soundGroupName) || soundComponent->GetMute(soundGroupName);
}

float SoundExtension::GetVolume(tess::SoundComponent* soundComponent, const std::string& soundGroupName)
{
    return HasGroup(soundComponent, soundGroupName) ? soundComponent->GetVolume(soundGroupName) : 0;
}

void SoundExtension::SetVolume(tess::SoundComponent* soundComponent, const std::string& soundGroupName, float volume)
{
    if (HasGroup(soundComponent, soundGroupName)) soundComponent->SetVolume(soundGroupName, volume);
}

}  // namespace Tessary2
