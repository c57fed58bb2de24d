/*
 * Plays short clips and music tracks through SDL_mixer; without a device it still gives out ids
 * and reports the ends of sounds. The state g belongs to the main thread, except for channelSound
 * and endedQueue, which the mixer's thread touches under endedMutex, and the atomic musicEnded. A
 * loaded clip is played on a free channel and recorded as a sound; when the channel ends, the hook
 * queues the pair (channel, sound) and wakes the scheduler. Update then drops the record and
 * raises Finished, so no end is reported until Update runs.
 */
#include "engine/sound/Audio.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace tess {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSamples = 1024;
constexpr int kFirstChannels = 16;

struct Sound {
    int channel = -1;  // -1 when silent
    Audio::ClipId clip = 0;
    float volume = 1;
    bool muted = false;
    bool loop = false;
    // Set by Stop when it ends the sound at once, so that a second Stop queues no second end; the
    // record itself stays until Update. A sound that plays out keeps false until then.
    bool ended = false;
};

struct Music {
    Bytes data;  // the decoder reads from it while playing
    Mix_Music* music = nullptr;
};

struct State {
    // Init was attempted, whatever came of it; a failed attempt is not repeated until Shutdown
    // clears this.
    bool tried = false;
    bool device = false;
    std::map<Audio::ClipId, Mix_Chunk*> clips;  // null chunks when silent
    std::map<Audio::SoundId, Sound> sounds;
    std::map<Audio::MusicId, std::unique_ptr<Music>> music;
    bool silent = false;  // asked for: no sound card is used
    // Ids count up from 1, leaving 0 for none, and Shutdown keeps the counters, so an old id does
    // not name a newer clip.
    int nextClip = 0;
    int nextSound = 0;
    int nextMusic = 0;
    Audio::MusicId currentMusic = 0;
    bool musicLoop = false;
    float musicVolume = 1;
    bool musicMuted = false;

    // Written by the mixer's thread as channels end; read on the main thread.
    std::mutex endedMutex;
    std::vector<int> channelSound;                // channel -> sound playing on it
    std::vector<std::pair<int, int>> endedQueue;  // (channel, sound)
    std::atomic<bool> musicEnded{false};          // the track stopped, by itself or halted
};
State g;

// On the mixer's thread, or in the call that halts the channel or the music.
void OnChannelEnded(int channel)
{
    {
        std::lock_guard lock(g.endedMutex);
        int sound = channel >= 0 && channel < static_cast<int>(g.channelSound.size()) ? g.channelSound[channel] : 0;
        if (!sound) return;
        g.endedQueue.emplace_back(channel, sound);
    }
    Scheduler::Main().Wake();
}

void OnMusicEnded()
{
    g.musicEnded = true;
    Scheduler::Main().Wake();
}

// Once it returns, the mixer's thread is in neither hook and calls none again.
void UnhookEnds()
{
    if (!g.device) return;
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
}

int ToMixerVolume(float volume, bool muted)
{
    if (muted) return 0;
    // Adding a half rounds to the nearest step: 0.7 * 128 = 89.6 gives 90. Volumes outside 0 to 1
    // are clamped.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

int Milliseconds(float seconds) { return static_cast<int>(std::max(0.0f, seconds) * 1000 + 0.5f); }

// What the decoders can take; checked also when silent, so that bad data fails the same way.
bool LooksLikeSound(std::span<const uint8_t> d)
{
    auto starts = [&](const char* magic, size_t at = 0) {
        size_t n = std::strlen(magic);
        return d.size() >= at + n && std::memcmp(d.data() + at, magic, n) == 0;
    };
    if (starts("RIFF") && starts("WAVE", 8)) return true;
    if (starts("OggS") || starts("ID3") || starts("fLaC")) return true;
    // Eleven set bits, the frame sync: FF FB passes, FF 1B does not.
    return d.size() >= 2 && d[0] == 0xFF && (d[1] & 0xE0) == 0xE0;  // an MPEG audio frame
}

bool EnsureInit()
{
    if (!g.tried) Audio::Init();
    return g.device;
}

void TrackChannel(int channel, int sound)
{
    std::lock_guard lock(g.endedMutex);
    if (channel >= static_cast<int>(g.channelSound.size())) g.channelSound.resize(channel + 1, 0);
    g.channelSound[channel] = sound;
}

// A free channel, growing the mixer's count when all are busy.
int FreeChannel()
{
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0) return channel;
    // Asking for -1 channels only reports the count, so 16 busy channels become 32. channelSound
    // grows with them, so that OnChannelEnded finds an entry for the new ones.
    int count = Mix_AllocateChannels(-1);
    Mix_AllocateChannels(count * 2);
    {
        std::lock_guard lock(g.endedMutex);
        g.channelSound.resize(static_cast<size_t>(count * 2), 0);
    }
    return Mix_GroupAvailable(-1);
}

}  // namespace

void Audio::PlaySilently()
{
    g.silent = true;
    // Shutdown drops the loaded clips and music too; the next Init sees silent and opens nothing.
    if (g.device) Shutdown();
}

bool Audio::Init()
{
    if (g.tried) return g.device;
    g.tried = true;
    if (g.silent) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("No sound output ({}); the game plays silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
        Log::Warn("No sound output ({}); the game plays silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kFirstChannels);
    {
        std::lock_guard lock(g.endedMutex);
        g.channelSound.assign(kFirstChannels, 0);
    }
    // The mixer's thread tells ends until the device closes, which nothing does at the process's
    // end: its hooks go before the loop's scheduler, which they wake, is gone. The scheduler is
    // made first, so that what the process's end runs for the hooks comes before it goes.
    static const bool unhookedAtExit = [] {
        Scheduler::Main();
        return std::atexit(UnhookEnds) == 0;
    }();
    (void)unhookedAtExit;
    Mix_ChannelFinished(OnChannelEnded);
    Mix_HookMusicFinished(OnMusicEnded);
    g.device = true;
    return true;
}

void Audio::Shutdown()
{
    if (g.device) {
        // Unhooked before the halts, which would otherwise queue an end for each playing sound;
        // Finished is not raised for sounds cut off here.
        UnhookEnds();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [id, chunk] : g.clips)
            if (chunk) Mix_FreeChunk(chunk);
        for (auto& [id, m] : g.music)
            if (m->music) Mix_FreeMusic(m->music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    {
        std::lock_guard lock(g.endedMutex);
        g.channelSound.clear();
        g.endedQueue.clear();
    }
    g.clips.clear();
    g.sounds.clear();
    g.music.clear();
    g.currentMusic = 0;
    g.musicEnded = false;
    g.device = false;
    g.tried = false;
}

bool Audio::HasDevice() { return EnsureInit(); }

Audio::ClipId Audio::LoadClip(std::span<const uint8_t> data)
{
    if (!LooksLikeSound(data)) Throw(ErrorKind::Format, "Audio::LoadClip", "the data is not a known sound format");
    Mix_Chunk* chunk = nullptr;
    if (EnsureInit()) {
        // The samples are decoded into the chunk, so the caller's data may go once this returns.
        // The final 1 makes the mixer close the stream.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
        if (!chunk)
            Throw(ErrorKind::Format, "Audio::LoadClip", fmt::format("cannot decode the sound: {}", Mix_GetError()));
    }
    ClipId id = ++g.nextClip;
    g.clips[id] = chunk;
    return id;
}

Audio::ClipId Audio::LoadClip(const std::filesystem::path& file) { return LoadClip(File::ReadBytes(file)); }

void Audio::UnloadClip(ClipId clip)
{
    auto it = g.clips.find(clip);
    if (it == g.clips.end()) return;
    // Stop marks and queues but erases no record, so the map may be walked while stopping. The
    // sounds go before the chunk, whose samples the mixer reads as they play.
    for (auto& [id, sound] : g.sounds)
        if (sound.clip == clip && !sound.ended) Stop(id);
    if (it->second) Mix_FreeChunk(it->second);
    g.clips.erase(it);
}

double Audio::ClipSeconds(ClipId clip)
{
    auto it = g.clips.find(clip);
    if (it == g.clips.end() || !it->second) return 0;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    if (bytesPerSample <= 0) return 0;
    // Chunks are converted to the device's format on loading: at 44100 Hz, stereo, 16 bits, 176400
    // bytes last 1 second.
    return double(it->second->alen) / (double(frequency) * channels * bytesPerSample);
}

Audio::SoundId Audio::Play(ClipId clip, const PlayOptions& options)
{
    auto it = g.clips.find(clip);
    if (it == g.clips.end()) return 0;
    SoundId id = ++g.nextSound;
    Sound sound;
    sound.clip = clip;
    sound.volume = options.volume;
    sound.loop = options.loop;
    if (EnsureInit() && it->second) {
        int channel = FreeChannel();
        if (channel >= 0) {
            // Tracked before it plays: a very short sound may end before the play call returns,
            // and the hook needs its id by then.
            TrackChannel(channel, id);
            Mix_Volume(channel, ToMixerVolume(options.volume, false));
            // For a channel this counts repeats, so 0 plays once; in PlayMusic the count is of
            // plays, so there 1 plays once.
            int loops = options.loop ? -1 : 0;
            int played = options.fadeInSeconds > 0
                             ? Mix_FadeInChannel(channel, it->second, loops, Milliseconds(options.fadeInSeconds))
                             : Mix_PlayChannel(channel, it->second, loops);
            if (played >= 0)
                sound.channel = played;
            else
                Log::Warn("A sound could not be played: {}", Mix_GetError());
        }
    }
    // An end the hook has queued by now is not lost: Update reads the queue later, when the record
    // is there.
    g.sounds[id] = sound;
    // A sound that cannot be heard ends at once, unless it loops.
    if (sound.channel < 0 && !sound.loop) {
        std::lock_guard lock(g.endedMutex);
        g.endedQueue.emplace_back(-1, id);
    }
    return id;
}

void Audio::Stop(SoundId id, float fadeOutSeconds)
{
    auto it = g.sounds.find(id);
    if (it == g.sounds.end() || it->second.ended) return;
    Sound& sound = it->second;
    if (sound.channel < 0) {
        sound.ended = true;
        std::lock_guard lock(g.endedMutex);
        g.endedQueue.emplace_back(-1, id);
        return;
    }
    if (fadeOutSeconds > 0) {
        // ended stays false while the sound fades, so IsPlaying is still true and another Stop can
        // halt it; the hook queues the end when the fade is over.
        Mix_FadeOutChannel(sound.channel, Milliseconds(fadeOutSeconds));
    } else {
        sound.ended = true;
        // The hook runs inside this call and locks endedMutex, so the lock must not be held here.
        Mix_HaltChannel(sound.channel);  // queues the end
    }
}

void Audio::StopAll()
{
    std::vector<SoundId> ids;
    for (auto& [id, sound] : g.sounds) ids.push_back(id);
    for (auto id : ids) Stop(id);
}

bool Audio::IsPlaying(SoundId id)
{
    auto it = g.sounds.find(id);
    if (it == g.sounds.end() || it->second.ended) return false;
    // Without a channel only a loop plays on, until Stop; a single play has had its end queued
    // already.
    if (it->second.channel < 0) return it->second.loop;
    return true;  // until the mixer reports its end
}

void Audio::SetVolume(SoundId id, float volume)
{
    auto it = g.sounds.find(id);
    if (it == g.sounds.end()) return;
    it->second.volume = volume;
    if (it->second.channel >= 0 && !it->second.ended)
        Mix_Volume(it->second.channel, ToMixerVolume(volume, it->second.muted));
}

void Audio::SetMuted(SoundId id, bool muted)
{
    auto it = g.sounds.find(id);
    if (it == g.sounds.end()) return;
    it->second.muted = muted;
    if (it->second.channel >= 0 && !it->second.ended)
        Mix_Volume(it->second.channel, ToMixerVolume(it->second.volume, muted));
}

Signal<Audio::SoundId>& Audio::Finished()
{
    static Signal<SoundId> finished;
    return finished;
}

Audio::MusicId Audio::LoadMusic(std::span<const uint8_t> data)
{
    if (!LooksLikeSound(data)) Throw(ErrorKind::Format, "Audio::LoadMusic", "the data is not a known sound format");
    auto m = std::make_unique<Music>();
    // Copied, unlike a clip's data, because music is decoded as it plays and the caller's bytes
    // may be gone by then.
    m->data.assign(data.begin(), data.end());
    if (EnsureInit()) {
        m->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(m->data.data(), static_cast<int>(m->data.size())), 1);
        if (!m->music)
            Throw(ErrorKind::Format, "Audio::LoadMusic", fmt::format("cannot decode the music: {}", Mix_GetError()));
    }
    MusicId id = ++g.nextMusic;
    g.music[id] = std::move(m);
    return id;
}

Audio::MusicId Audio::LoadMusic(const std::filesystem::path& file) { return LoadMusic(File::ReadBytes(file)); }

void Audio::UnloadMusic(MusicId id)
{
    auto it = g.music.find(id);
    if (it == g.music.end()) return;
    if (g.currentMusic == id) StopMusic();
    // The decoder goes first, because it reads from the data that the erase frees.
    if (it->second->music) Mix_FreeMusic(it->second->music);
    g.music.erase(it);
}

void Audio::PlayMusic(MusicId id, bool loop, float fadeInSeconds, float volume)
{
    auto it = g.music.find(id);
    if (it == g.music.end()) return;
    g.currentMusic = id;
    g.musicLoop = loop;
    g.musicVolume = volume;
    if (!it->second->music) {
        if (!loop) g.musicEnded = true;  // silent: a track that plays once is over at once
        return;
    }
    // The volume comes anew with each track, while a mute set earlier carries over.
    Mix_VolumeMusic(ToMixerVolume(volume, g.musicMuted));
    int loops = loop ? -1 : 1;
    int rc = fadeInSeconds > 0 ? Mix_FadeInMusic(it->second->music, loops, Milliseconds(fadeInSeconds))
                               : Mix_PlayMusic(it->second->music, loops);
    if (rc != 0) {
        Log::Warn("Music could not be played: {}", Mix_GetError());
        g.musicEnded = true;
    }
}

void Audio::StopMusic(float fadeOutSeconds)
{
    if (!g.currentMusic) return;
    // Cleared first, so IsMusicPlaying says false at once, even while the track still fades out.
    g.currentMusic = 0;
    g.musicEnded = true;
    if (!g.device) return;
    if (fadeOutSeconds > 0)
        Mix_FadeOutMusic(Milliseconds(fadeOutSeconds));
    else
        Mix_HaltMusic();
}

bool Audio::IsMusicPlaying()
{
    if (!g.currentMusic) return false;
    auto it = g.music.find(g.currentMusic);
    if (it == g.music.end()) return false;
    if (!it->second->music) return g.musicLoop;  // silent: a looping track plays on
    return Mix_PlayingMusic() != 0;
}

void Audio::SetMusicVolume(float volume)
{
    g.musicVolume = volume;
    if (g.device) Mix_VolumeMusic(ToMixerVolume(volume, g.musicMuted));
}

void Audio::SetMusicMuted(bool muted)
{
    g.musicMuted = muted;
    if (g.device) Mix_VolumeMusic(ToMixerVolume(g.musicVolume, muted));
}

bool Audio::EndsWaiting()
{
    // musicEnded is read only here: it tells that a track stopped, not which one, and stays set
    // until Update.
    if (g.musicEnded) return true;
    std::lock_guard lock(g.endedMutex);
    return !g.endedQueue.empty();
}

void Audio::Update()
{
    // Cleared before the rest, so that a track ending during this call is kept for the next one.
    g.musicEnded = false;
    std::vector<std::pair<int, int>> ended;
    {
        std::lock_guard lock(g.endedMutex);
        ended.swap(g.endedQueue);
        // The channel may have been taken again since: if sound 7 ended on channel 3 and sound 8
        // now plays there, (3, 7) finds 8 and leaves it.
        for (auto& [channel, sound] : ended)
            if (channel >= 0 && channel < static_cast<int>(g.channelSound.size()) && g.channelSound[channel] == sound)
                g.channelSound[channel] = 0;
    }
    // The lock is released and the batch is local, so a listener may call Play or Stop; ends
    // queued by those calls wait for the next Update.
    for (auto& [channel, id] : ended) {
        auto it = g.sounds.find(id);
        if (it == g.sounds.end()) continue;
        // Erased before Finished is raised, so IsPlaying is false for the listener, and a second
        // queued end of the same id is skipped.
        g.sounds.erase(it);
        Finished()(id);
    }
}

}  // namespace tess
