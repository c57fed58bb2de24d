// Music and interface sounds by id, chosen from the audio package's "Music" and "UISound" tables
// (one of a sound's assets at random, never the same twice running), played in the sound groups
// of the same names; and the groups' mute flags and volumes.
#pragma once

#include "framework/base/UserData.h"

#include <optional>
#include <string>

namespace tess {
class SoundComponent;
}

namespace Tessary2 {

enum class EnumMusic : int { None = 0, music = 1, bgmusic = 2 };

// The key into the "UISound" table.
enum class EnumUISound : int {
    None = 0,
    click = 10000,
    aside,
    edge,
    gem_get,
    hint,
    link,
    rotate_1,
    rotate_2,
    rotate_3,
    rotate_4,
    wheel,
    complete,
    button,
    switch_difficulty,
    link_1,
    link_2,
    edge_block_on,
    edge_block_off,
    hint_b,
    complete_b,
    chest_open,
    chest_open_height,
    jiasaw_chest,
    gem_get_b,
    win_animation_long,
    win_animation_longest,
    win_animation_short,
    FlipPage,
    journey_unlock,
    level_icon,
    souvenir_get,
    journey_chest_open,
    journey_photo_shoot,
    journey_guide,
    TrophyGet,
    bonus_get,
    bonus_BigGift,
    frame_get,
    UI_core_game_cleanslate,
    UI_core_game_combinationplace,
    UI_core_game_combinationsplicing,
    UI_core_game_edgecompleted,
    UI_core_game_phasecompleted,
    UI_core_game_thumbup,
};

class SoundExtension {
public:
    static constexpr float FadeVolumeDuration = 1.0f;  // seconds: music fades in and out
    static constexpr const char* kMusicGroup = "Music";
    static constexpr const char* kUISoundGroup = "UISound";

    // Stops the music first. Nothing when the id has no sound or the sound no asset.
    static std::optional<int> PlayMusic(tess::SoundComponent* soundComponent, EnumMusic musicId,
                                        const tess::UserData& userData = {});
    static void StopMusic(tess::SoundComponent* soundComponent);
    // Mute and unmute the music group; the music plays on silently.
    static void PauseMusic(tess::SoundComponent* soundComponent);
    static void ResumeMusic(tess::SoundComponent* soundComponent);

    // An asset without an entry in the audio table is an error.
    static std::optional<int> PlayUISound(tess::SoundComponent* soundComponent, EnumUISound uiSoundId,
                                          const tess::UserData& userData = {});
    static std::optional<int> PlayUISound(tess::SoundComponent* soundComponent, int uiSoundId,
                                          const tess::UserData& userData = {});
    static void StopUISound(tess::SoundComponent*, int) {}

    // An empty or unknown group: nothing, muted, volume 0.
    static void Mute(tess::SoundComponent* soundComponent, const std::string& soundGroupName, bool mute);
    static bool IsMuted(tess::SoundComponent* soundComponent, const std::string& soundGroupName);
    static float GetVolume(tess::SoundComponent* soundComponent, const std::string& soundGroupName);
    static void SetVolume(tess::SoundComponent* soundComponent, const std::string& soundGroupName, float volume);

    static std::optional<int> MusicSerialId() { return s_musicSerialId; }

private:
    static inline std::optional<int> s_musicSerialId;
};

}  // namespace Tessary2
