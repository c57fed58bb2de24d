/*
 * Turns short note texts and score files into finished audio assets, and writes the configs that
 * describe them. Text becomes a `Score` timed in beats, `RenderScore` plays it through FluidSynth
 * into interleaved stereo floats, `Level` scales those in place, and `Encode` writes them to
 * memory through libsndfile. Parsing happens while jobs are being added, so a bad line stops the
 * bake early; rendering and encoding happen inside the jobs. The sound ids follow the order of
 * rows in the list.
 */
#include "bake/Sounds.h"

#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fluidsynth.h>
#include <mutex>
#include <sndfile.h>

namespace tess::bake {

namespace fs = std::filesystem;

namespace {

constexpr int FirstSoundId = 10000;

// Gives the MIDI key number, where C4 is 12 × (4 + 1) + 0 = 60 and Bb3 is 12 × 4 + 11 - 1 = 58.
// The accidental is applied after the octave is fixed by the letter, so Cb4 is 59, one below C4.
// With octaves 0 to 8 the result runs from 11 (Cb0) to 120 (B#8), inside MIDI's 0..127.
int ParseKey(std::string_view note, const std::string& origin)
{
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Two characters at least, so that reading `note[1]` below is within the text.
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G')
        Throw(ErrorKind::Format, origin, fmt::format("bad note \"{}\"", note));
    int key = base[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        key += 1, ++i;
    else if (note[i] == 'b')
        key -= 1, ++i;
    int octave = 0;
    auto [end, ec] = std::from_chars(note.data() + i, note.data() + note.size(), octave);
    // The octave must use up the rest of the note: "C#" leaves nothing to parse and "C4x" leaves a
    // letter over, and both are refused.
    if (ec != std::errc() || end != note.data() + note.size() || octave < 0 || octave > 8)
        Throw(ErrorKind::Format, origin, fmt::format("bad octave in \"{}\"", note));
    return 12 * (octave + 1) + key;
}

// The log functions belong to the whole process, so they are set once, even if renders start on
// several threads. A null function drops the messages of that level.
void QuietFluidSynth()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// Memory file for libsndfile.
struct MemoryFile {
    std::string bytes;
    // One position shared by reading, writing and seeking, as in an ordinary file.
    sf_count_t pos = 0;
};
// The callbacks capture nothing, so they convert to the plain C function pointers libsndfile
// takes; their state arrives through `u`, the `MemoryFile` given to `sf_open_virtual`.
SF_VIRTUAL_IO MemoryIo()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) -> sf_count_t { return static_cast<MemoryFile*>(u)->bytes.size(); };
    io.seek = [](sf_count_t offset, int whence, void* u) -> sf_count_t {
        auto* f = static_cast<MemoryFile*>(u);
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : sf_count_t(f->bytes.size());
        // The position cannot go below 0 but may pass the end; a later write then grows the
        // buffer, and the gap is filled with zeros.
        f->pos = std::max<sf_count_t>(0, base + offset);
        return f->pos;
    };
    io.read = [](void* ptr, sf_count_t count, void* u) -> sf_count_t {
        auto* f = static_cast<MemoryFile*>(u);
        sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(count, sf_count_t(f->bytes.size()) - f->pos));
        std::memcpy(ptr, f->bytes.data() + f->pos, size_t(n));
        f->pos += n;
        return n;
    };
    io.write = [](const void* ptr, sf_count_t count, void* u) -> sf_count_t {
        auto* f = static_cast<MemoryFile*>(u);
        // Grows the buffer but never shrinks it: the encoder may seek back to rewrite its header,
        // and the audio after the header must survive that.
        if (f->pos + count > sf_count_t(f->bytes.size())) f->bytes.resize(size_t(f->pos + count));
        std::memcpy(f->bytes.data() + f->pos, ptr, size_t(count));
        f->pos += count;
        return count;
    };
    io.tell = [](void* u) -> sf_count_t { return static_cast<MemoryFile*>(u)->pos; };
    return io;
}

// Takes interleaved stereo samples, left then right, and returns the bytes of a complete sound
// file.
std::string Encode(const std::vector<float>& samples, int format)
{
    MemoryFile file;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    // No handle exists after a failed open, so the error is asked for with a null one.
    if (!sf) Throw(ErrorKind::Format, "EncodeSound", sf_strerror(nullptr));
    // Samples beyond full scale are held at the limit when converted to integers; without this
    // they could wrap round and click.
    sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The count is in frames, and a frame is two floats.
    sf_writef_float(sf, samples.data(), sf_count_t(samples.size() / 2));
    // Closing flushes the encoder and completes the header, so the bytes are complete only after
    // this call.
    sf_close(sf);
    return std::move(file.bytes);
}

// Keeps empty fields: "a,,b" split at commas gives three parts, and an empty line gives one empty
// string. The result therefore has at least one element, and callers may read the first without
// checking.
std::vector<std::string> Split(const std::string& line, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = line.find(sep, start);
        out.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

}  // namespace

// Reads tokens such as "C4+E4:1.5@90": a chord, its length in beats and an optional velocity.
// `cursor` is the current beat, kept by the caller so that one track can span several calls. A
// token without "@" takes the `velocity` passed in.
void ParseNotes(std::string_view text, ScoreTrack& track, double& cursor, int velocity, const std::string& origin)
{
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos >= text.size()) break;
        size_t end = text.find_first_of(" \t", pos);
        std::string token(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end;
        auto colon = token.find(':');
        if (colon == std::string::npos)
            Throw(ErrorKind::Format, origin, fmt::format("\"{}\" has no \":BEATS\"", token));
        std::string notes = token.substr(0, colon), rest = token.substr(colon + 1);
        int noteVelocity = velocity;
        if (auto at = rest.find('@'); at != std::string::npos) {
            try {
                noteVelocity = std::stoi(rest.substr(at + 1));
            } catch (const std::exception&) {
                Throw(ErrorKind::Format, origin, fmt::format("bad velocity in \"{}\"", token));
            }
            // The velocity is cut off so that the rest holds only the length, which must parse to
            // its last character.
            rest = rest.substr(0, at);
            if (noteVelocity < 1 || noteVelocity > 127)
                Throw(ErrorKind::Format, origin, fmt::format("velocity outside 1..127 in \"{}\"", token));
        }
        double beats = 0;
        try {
            size_t used = 0;
            beats = std::stod(rest, &used);
            // Thrown to the handler just below, so that "1.5x" gets the same message as text that
            // is no number at all.
            if (used != rest.size()) throw std::invalid_argument("");
        } catch (const std::exception&) {
            Throw(ErrorKind::Format, origin, fmt::format("bad length in \"{}\"", token));
        }
        // Written as a negated range so that a NaN, which `stod` accepts, fails too.
        if (!(beats > 0 && beats <= 64))
            Throw(ErrorKind::Format, origin, fmt::format("length outside 0..64 in \"{}\"", token));
        // "r" is a rest: it adds no notes, but the cursor still moves. Notes of a chord share one
        // start, and the cursor moves once for the whole token.
        if (notes != "r")
            for (auto& n : Split(notes, '+')) track.notes.push_back({cursor, beats, ParseKey(n, origin), noteVelocity});
        cursor += beats;
    }
}

// A score file has a "tempo" line, "track" lines and lines of notes, which belong to the track
// above them. Times stay in beats until rendering, so the tempo line may stand anywhere, and the
// last one counts.
Score ReadScoreFile(const fs::path& path)
{
    Score score;
    std::string text = ReadFile(path);
    std::string file = path.filename().string();
    int lineNumber = 0, velocity = 80;
    double cursor = 0;
    bool sawTempo = false;
    for (auto& raw : Split(text, '\n')) {
        ++lineNumber;
        std::string line = raw;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        std::string origin = fmt::format("{}:{}", file, lineNumber);
        // Each single space separates, so a doubled space in a "tempo" or "track" line makes an
        // extra empty word and fails the count. Note lines go to `ParseNotes` whole, and runs of
        // spaces are fine there.
        auto words = Split(line, ' ');
        if (words[0] == "tempo") {
            if (words.size() != 2) Throw(ErrorKind::Format, origin, "tempo takes one number");
            // `atof` gives 0 for text that is no number, and the range check then refuses it.
            score.tempo = std::atof(words[1].c_str());
            if (!(score.tempo >= 20 && score.tempo <= 400)) Throw(ErrorKind::Format, origin, "tempo outside 20..400");
            sawTempo = true;
        } else if (words[0] == "track") {
            if (words.size() != 3) Throw(ErrorKind::Format, origin, "track takes a program and a velocity");
            ScoreTrack t;
            t.program = std::atoi(words[1].c_str());
            velocity = std::atoi(words[2].c_str());
            if (t.program < 0 || t.program > 127 || velocity < 1 || velocity > 127)
                Throw(ErrorKind::Format, origin, "program 0..127 and velocity 1..127");
            score.tracks.push_back(t);
            // Tracks sound together, so each starts again from beat 0.
            cursor = 0;
        } else {
            if (score.tracks.empty()) Throw(ErrorKind::Format, origin, "notes before the first track");
            ParseNotes(line, score.tracks.back(), cursor, velocity, origin);
            // The score is as long as its longest track: tracks of 16 and 12 beats make 16.
            score.beats = std::max(score.beats, cursor);
        }
    }
    if (!sawTempo || score.tracks.empty()) Throw(ErrorKind::Format, file, "a score needs a tempo and a track");
    return score;
}

// Plays the score offline and returns interleaved stereo. With `loop` the result lasts exactly the
// score's beats; otherwise it ends soon after the sound dies away, at most `tailSeconds` past the
// last beat.
std::vector<float> RenderScore(const Score& score, double tailSeconds, bool loop)
{
    QuietFluidSynth();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", SampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setnum(settings, "synth.reverb.room-size", 0.45);
    fluid_settings_setnum(settings, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(settings, "synth.reverb.width", 0.6);
    fluid_settings_setnum(settings, "synth.reverb.level", 0.25);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    // The soundfont is loaded before the program changes below, which pick instruments from it.
    // These C handles have no destructors, so both are freed by hand before the throw.
    if (fluid_synth_sfload(synth, SoundFont, 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        Throw(ErrorKind::FileNotFound, SoundFont, "cannot load the soundfont");
    }

    struct Event {
        int64_t frame;
        bool on;
        int channel, key, velocity;
    };
    std::vector<Event> events;
    // At tempo 120 a beat is half a second of frames.
    double framesPerBeat = SampleRate * 60.0 / score.tempo;
    for (size_t t = 0; t < score.tracks.size(); ++t) {
        // Tracks 0 to 8 keep their number and later ones move up by one, so track 9 plays on
        // channel 10.
        int channel = int(t) >= 9 ? int(t) + 1 : int(t);  // channel 9 is percussion
        fluid_synth_program_change(synth, channel, score.tracks[t].program);
        for (auto& n : score.tracks[t].notes) {
            // Frames are rounded from the absolute beat, not added up note by note, so rounding
            // errors do not build up over a long score. A note's end is the same sum as the cursor
            // of the next token, so both fall on the same frame.
            events.push_back({int64_t(std::llround(n.start * framesPerBeat)), true, channel, n.key, n.velocity});
            events.push_back({int64_t(std::llround((n.start + n.length) * framesPerBeat)), false, channel, n.key, 0});
        }
    }
    // Note-offs before note-ons of the same frame, so that a repeated note sounds again.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // False sorts before true, which puts the note-offs first; channel and key then settle the
        // order of events in the same frame.
        return std::tie(a.frame, a.on, a.channel, a.key) < std::tie(b.frame, b.on, b.channel, b.key);
    });
    int64_t length = int64_t(std::llround(score.beats * framesPerBeat));
    int64_t total = length + int64_t(tailSeconds * SampleRate);
    std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
    int64_t done = 0;
    // Advances the synth up to `frame`, in blocks of at most 4096, and does nothing if it is
    // already there. `done` only grows, which is why the events have to be sorted.
    auto renderTo = [&](int64_t frame) {
        while (done < frame) {
            int n = int(std::min<int64_t>(frame - done, 4096));
            fluid_synth_write_float(synth, n, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += n;
        }
    };
    for (auto& e : events) {
        // The audio before an event is rendered first, because a note change affects only what is
        // rendered after it.
        renderTo(std::min(e.frame, total));
        if (e.on)
            fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(synth, e.channel, e.key);
    }
    // Renders what is left after the last event: the notes' release and the reverb.
    renderTo(total);
    // The synth uses the settings, so it is deleted before them.
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);

    if (loop) {
        // The tail past the last beat is mixed into the start, so that on repeat the final notes
        // ring over the beginning instead of being cut. The tail should be shorter than the loop;
        // the music here has 6 seconds against at least 60.
        for (int64_t i = length; i < total; ++i) {
            left[size_t(i - length)] += left[size_t(i)];
            right[size_t(i - length)] += right[size_t(i)];
        }
        total = length;
    } else {
        // Trim the silent end, then fade the last 20 ms.
        int64_t last = 0;
        for (int64_t i = 0; i < total; ++i)
            if (std::fabs(left[size_t(i)]) > 1e-4f || std::fabs(right[size_t(i)]) > 1e-4f) last = i;
        // Keeps 20 ms after the last audible frame, so the fade below begins at that frame and
        // spares the sound before it. An entirely silent render shrinks to 20 ms at most, and
        // `Level` then refuses it.
        total = std::min(total, last + SampleRate / 50);
        int64_t fade = std::min<int64_t>(total, SampleRate / 50);
        for (int64_t i = 0; i < fade; ++i) {
            // `i` counts back from the end, so the gain is 0 on the very last frame and rises
            // towards 1; the sound ends at exactly zero, without a click.
            float g = float(i) / float(fade);
            left[size_t(total - 1 - i)] *= g;
            right[size_t(total - 1 - i)] *= g;
        }
    }
    std::vector<float> out(size_t(total) * 2);
    for (int64_t i = 0; i < total; ++i) {
        out[size_t(2 * i)] = left[size_t(i)];
        out[size_t(2 * i + 1)] = right[size_t(i)];
    }
    return out;
}

// Scales the samples in place by one gain and returns it. The target loudness is met only if the
// peak stays under the cap: with RMS 0.1, peak 0.5, target 0.2 and cap 0.89 the gain is min(2,
// 1.78) = 1.78, leaving an RMS of 0.178.
double Level(std::vector<float>& samples, double targetRms, double peakCap)
{
    double peak = 0;
    for (float s : samples) peak = std::max(peak, double(std::fabs(s)));
    // Loudness: the RMS of the loudest 50 ms window.
    const size_t window = size_t(SampleRate / 20) * 2;
    double loudest = 0, sum = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        // A running sum: the sample leaving the window is subtracted, so the cost does not depend
        // on the window's length.
        if (i >= window) sum -= double(samples[i - window]) * samples[i - window];
        loudest = std::max(loudest, sum);
    }
    // A sound shorter than the window is averaged over its own length, not padded with silence.
    // The 1 avoids dividing by zero when there are no samples.
    double rms = std::sqrt(loudest / double(std::min(window, std::max<size_t>(1, samples.size()))));
    // Empty or silent input stops here, before the divisions by `rms` and `peak`.
    if (peak <= 0 || rms <= 0) Throw(ErrorKind::Format, "Level", "the sound is silent");
    double gain = std::min(targetRms / rms, peakCap / peak);
    for (float& s : samples) s = float(s * gain);
    return gain;
}

std::string EncodeWav(const std::vector<float>& samples) { return Encode(samples, SF_FORMAT_WAV | SF_FORMAT_PCM_16); }

std::string EncodeMp3(const std::vector<float>& samples)
{
    // Needs a libsndfile built with MPEG support; without it the open fails and `Encode` throws.
    return Encode(samples, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

// Returns the interface sounds in file order, so row i has id `FirstSoundId` + i, and sets
// `musicName` to the looping score. The configs are built up while the rows are read, and their
// job is added last, when they are complete.
std::vector<SoundRow> AddSoundJobs(Baker& baker, std::string& musicName)
{
    auto& content = baker.Options().content;
    fs::path listPath = content / "sounds.tsv";
    std::string file = listPath.filename().string();
    std::vector<SoundRow> rows;
    Json assets = Json::Object(), groups = Json::Object();
    Json ui = Json::Object();
    int lineNumber = 0;
    for (auto& raw : Split(ReadFile(listPath), '\n')) {
        ++lineNumber;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a leading "#" makes a comment, so a sharp such as F#4 in the notes cell is kept.
        if (line.empty() || line[0] == '#') continue;
        std::string origin = fmt::format("{}:{}", file, lineNumber);
        auto cells = Split(line, '\t');
        if (cells.size() != 6)
            Throw(ErrorKind::Format, origin, "expected name, priority, volume, program, tempo and notes");
        SoundRow row{cells[0], 0, 0};
        int program = 0;
        double tempo = 0;
        try {
            row.priority = std::stoi(cells[1]);
            row.volume = std::stod(cells[2]);
            program = std::stoi(cells[3]);
            tempo = std::stod(cells[4]);
        } catch (const std::exception&) {
            Throw(ErrorKind::Format, origin, "priority, volume, program and tempo are numbers");
        }
        if (!(row.volume > 0 && row.volume <= 1)) Throw(ErrorKind::Format, origin, "volume outside 0..1");
        if (program < 0 || program > 127 || !(tempo >= 20 && tempo <= 400))
            Throw(ErrorKind::Format, origin, "program 0..127 and tempo 20..400");
        Score score;
        score.tempo = tempo;
        score.tracks.push_back({program, {}});
        double cursor = 0;
        // Notes without their own "@" velocity play at 100.
        ParseNotes(cells[5], score.tracks[0], cursor, 100, origin);
        score.beats = cursor;
        // A row of rests alone would parse, but would render to silence.
        if (score.tracks[0].notes.empty()) Throw(ErrorKind::Format, origin, "a sound needs a note");
        // Blank and comment lines take no id: the first sound is 10000, the second 10001.
        // Inserting a row shifts the ids of all the rows below it.
        int id = FirstSoundId + int(rows.size());
        rows.push_back(row);
        assets[row.name] =
            Json{{"Suffix", "wav"}, {"Priority", row.priority}, {"Volume", row.volume}, {"Delay", 0}, {"Passage", 0},
                 {"Loop", 0},       {"AssetPath", "UISounds"}};
        ui[std::to_string(id)] = Json{{"Id", id},
                                      {"Desc", "interface sound"},
                                      {"Name", row.name},
                                      {"AssetNames", std::vector<std::string>{row.name}},
                                      {"IsRandom", false}};
        // The job holds copies of the row and the score, since both are locals of this loop pass.
        baker.Add({"sound/" + row.name, {}, line + " " + SoundFont, [row, score] {
                       auto samples = RenderScore(score, 2.0, false);
                       Level(samples, 0.2, 0.89);
                       return std::vector<Asset>{
                           {fmt::format("Assets/UISounds/{}.wav", row.name), "Base", EncodeWav(samples)}};
                   }});
    }
    // The number of rows is fixed, so adding or removing a sound means changing it here too.
    if (rows.size() != 44)
        Throw(ErrorKind::Format, file, fmt::format("expected the 44 interface sounds, found {}", rows.size()));

    // The music: every score file in music/, the first by name being the game's loop.
    std::vector<fs::path> scores;
    std::error_code ec;
    if (fs::is_directory(content / "music", ec))
        for (auto& e : fs::directory_iterator(content / "music"))
            if (e.path().extension() == ".score") scores.push_back(e.path());
    // The sort decides which score becomes the game's loop, so renaming a score file can change
    // the music.
    std::sort(scores.begin(), scores.end());
    if (scores.empty()) Throw(ErrorKind::FileNotFound, "music", "no score");
    musicName = scores.front().stem().string();
    for (auto& path : scores) {
        Score score = ReadScoreFile(path);  // read now, so that a bad score names its line before any work
        std::string name = path.stem().string();
        // 120 beats at tempo 120 last 60 seconds, just enough to pass.
        double seconds = score.beats * 60 / score.tempo;
        if (seconds < 60)
            Throw(ErrorKind::Format, path.filename().string(),
                  fmt::format("the loop lasts {:.1f} s, under a minute", seconds));
        assets[name] = Json{{"Suffix", "mp3"}, {"Priority", 64}, {"Volume", 0.6},       {"Delay", 0},
                            {"Passage", 0},    {"Loop", 1},      {"AssetPath", "Music"}};
        baker.Add({"music/" + name, {path}, SoundFont, [name, score] {
                       // The 6-second tail is folded into the start, so the rendered samples last
                       // exactly `seconds`.
                       auto samples = RenderScore(score, 6.0, true);
                       Level(samples, 0.12, 0.85);
                       return std::vector<Asset>{
                           {fmt::format("Assets/Music/{}.mp3", name), "Base", EncodeMp3(samples)}};
                   }});
    }
    // Both music groups point at the first score. Further scores are still baked and get an asset
    // entry, but no group here names them.
    Json music = Json::Object();
    music["1"] = Json{{"Id", 1},
                      {"Desc", "music"},
                      {"Name", "music"},
                      {"AssetNames", std::vector<std::string>{musicName}},
                      {"IsRandom", false}};
    music["2"] = Json{{"Id", 2},
                      {"Desc", "background music"},
                      {"Name", "bgmusic"},
                      {"AssetNames", std::vector<std::string>{musicName}},
                      {"IsRandom", false}};
    groups["Music"] = std::move(music);
    groups["UISound"] = std::move(ui);
    // Dumped once, so the job's third field and the assets it writes come from the same text.
    std::string groupText = groups.Dump(1) + "\n", assetText = assets.Dump(1) + "\n";
    baker.Add({"sound/configs", {}, groupText + assetText, [groupText, assetText] {
                   return std::vector<Asset>{{"Assets/Configs/SoundGroupConfigs.json", "Base", groupText},
                                             {"Assets/Configs/SoundAssetConfigs.json", "Base", assetText}};
               }});
    return rows;
}

}  // namespace tess::bake
