// Sound effects and music, decoded by content (WAV, OGG, MP3).
//
// Effects play on mixer channels; each play gets a handle of its own (never reused), through which
// it is stopped, faded, muted or turned up and down. One music track plays at a time.
// No sound card is no error: it is logged once and everything plays silently, still answering
// with handles and success, so callers behave the same. Main thread only.
#pragma once

#include "engine/core/Signal.h"
#include "engine/io/Bytes.h"

#include <filesystem>
#include <span>

namespace tess {

struct PlayOptions {
    float volume = 1;  // 0..1
    bool loop = false;
    float fadeInSeconds = 0;
};

class Audio {
public:
    using ClipId = int;   // a loaded effect; 0 is none
    using SoundId = int;  // one playing of an effect; 0 is none
    using MusicId = int;  // a loaded track; 0 is none

    // Opens the output; false (logged once) when there is no sound card. Called once by the loop;
    // the other operations open it on first use.
    static bool Init();
    static void Shutdown();
    static bool HasDevice();
    // No sound card from now on, whatever there is: everything plays silently (a player whose
    // clock is not the card's, as the driver's).
    static void PlaySilently();

    // Throws Error(Format) for data that is no known sound (also when silent).
    static ClipId LoadClip(std::span<const uint8_t> data);
    static ClipId LoadClip(const std::filesystem::path& file);
    static void UnloadClip(ClipId clip);  // stops its sounds
    // The decoded length in seconds; 0 when silent or unknown.
    static double ClipSeconds(ClipId clip);

    static SoundId Play(ClipId clip, const PlayOptions& options = {});
    // Fades out first when `fadeOutSeconds` > 0.
    static void Stop(SoundId sound, float fadeOutSeconds = 0);
    static void StopAll();
    static bool IsPlaying(SoundId sound);
    static void SetVolume(SoundId sound, float volume);
    static void SetMuted(SoundId sound, bool muted);
    // Told, on the main thread, when a sound ends or is stopped.
    static Signal<SoundId>& Finished();

    static MusicId LoadMusic(std::span<const uint8_t> data);
    static MusicId LoadMusic(const std::filesystem::path& file);
    static void UnloadMusic(MusicId music);
    // Replaces the current track.
    static void PlayMusic(MusicId music, bool loop = true, float fadeInSeconds = 0, float volume = 1);
    static void StopMusic(float fadeOutSeconds = 0);
    static bool IsMusicPlaying();
    static void SetMusicVolume(float volume);
    static void SetMusicMuted(bool muted);

    // Delivers finished sounds; called in the frames that run.
    static void Update();
    // A sound or the music ended since the last `Update`, which has news to deliver. As one ends
    // by itself, the mixer's thread wakes the frame loop, so that a still game need not look.
    static bool EndsWaiting();
};

}  // namespace tess
