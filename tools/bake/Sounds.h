// Sounds from short text scores, played through FluidSynth with the General MIDI soundfont, levelled
// and never clipped: the interface sounds of "sounds.tsv" (WAV) and the music loop of "music/" (MP3),
// with the audio package's sound-group and sound-asset files.
//
// A score is notes in order: NOTE[+NOTE...]:BEATS[@VELOCITY] (NOTE as C5, F#4, Bb3) or r:BEATS for a
// rest. A score file holds "tempo N" and one or more "track PROGRAM VELOCITY" sections of such notes.
#pragma once

#include "bake/Baker.h"
#include "bake/Tables.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tess::bake {

struct ScoreNote {
    double start = 0, length = 0;  // beats
    int key = 60, velocity = 90;
};
struct ScoreTrack {
    int program = 0;
    std::vector<ScoreNote> notes;
};
struct Score {
    double tempo = 120;
    double beats = 0;  // length
    std::vector<ScoreTrack> tracks;
};

// Appends the notes of `text` to `track`, from `track`'s end. Throws Error(Format) naming `origin`.
void ParseNotes(std::string_view text, ScoreTrack& track, double& cursor, int velocity, const std::string& origin);
Score ReadScoreFile(const std::filesystem::path& path);

inline constexpr int SampleRate = 44100;
inline constexpr char SoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Interleaved stereo samples; `tailSeconds` of release after the last note. With `loop` the tail is
// folded onto the start and the result is exactly the score's length, so that it repeats seamlessly.
std::vector<float> RenderScore(const Score& score, double tailSeconds, bool loop);
// Scales to the loudness target, keeping the peak at or below `peakCap`. Returns the gain.
double Level(std::vector<float>& samples, double targetRms, double peakCap);

std::string EncodeWav(const std::vector<float>& samples);
std::string EncodeMp3(const std::vector<float>& samples);

// Reads "sounds.tsv" (a bad line throws "sounds.tsv:N: why"), adds a job a sound and the music, and
// returns the rows for the sound table.
std::vector<SoundRow> AddSoundJobs(Baker& baker, std::string& musicName);

}  // namespace tess::bake
