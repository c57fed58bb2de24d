/*
 * Follows a sound from its written notes through rendering and levelling to a WAV file, which
 * libsndfile opens again. Notes are added to a track while a cursor counts the beats, and that
 * cursor becomes the length of the score. The last test checks the references in a layout against
 * a version list and a set of text keys, both made by hand.
 */
#include "bake/Sounds.h"
#include "bake/Hash.h"
#include "bake/References.h"
#include "engine/core/Error.h"
#include "support/TestFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace tess;
using namespace tess::bake;

namespace {

TEST(Sounds, BadNotesAreNamed)
{
    // One fault each: no length, no such note, an octave out of range, a length of zero, a length
    // that is no number, a velocity beyond MIDI's 127, and a "+" with no second note.
    for (std::string text : {"C5", "H5:1", "C9:1", "C5:0", "C5:x", "C5:1@200", "C5+:1"}) {
        ScoreTrack track;
        double cursor = 0;
        try {
            ParseNotes(text, track, cursor, 90, "sounds.tsv:4");
            ADD_FAILURE() << text;
        } catch (const Error& e) {
            EXPECT_EQ(e.Origin(), "sounds.tsv:4") << text;
        }
    }
    ScoreTrack track;
    double cursor = 0;
    // The chord starts both its notes at 0 and lasts one beat, the rest moves the cursor to 1.5
    // without adding a note, and F#5 ends at 2. With C4 as 60, F#5 is 60 + 12 + 6 = 78.
    ParseNotes("C4+E4:1 r:0.5 F#5:0.5@40", track, cursor, 90, "x");
    ASSERT_EQ(track.notes.size(), 3u);
    EXPECT_EQ(track.notes[0].key, 60);
    EXPECT_EQ(track.notes[2].key, 78);
    EXPECT_EQ(track.notes[2].start, 1.5);
    EXPECT_EQ(track.notes[2].velocity, 40);
    EXPECT_EQ(cursor, 2.0);
}

// A rendered, levelled sound is audible, unclipped, and decodes to the frames that were written.
TEST(Sounds, RenderedSoundsAreLevelledAndLoopsKeepTheirLength)
{
    Score score;
    score.tempo = 120;
    score.tracks.push_back({12, {}});
    double cursor = 0;
    ParseNotes("C5:0.5 E5:0.5 G5:1", score.tracks[0], cursor, 100, "x");
    score.beats = cursor;
    auto samples = RenderScore(score, 1.0, false);
    Level(samples, 0.2, 0.89);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // A silent result would pass the upper limit, so a lower one is checked as well.
    EXPECT_GT(peak, 0.3f);
    // Slightly above the 0.89 asked for, since a float can't hold that value exactly.
    EXPECT_LE(peak, 0.8901f);

    std::string wav = EncodeWav(samples);
    test::TempDir dir;
    WriteFileAtomic(dir.Path() / "a.wav", wav);
    SF_INFO info{};
    SNDFILE* sf = sf_open((dir.Path() / "a.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    // The samples of the two channels alternate, so a frame is two of them.
    EXPECT_EQ(info.frames, sf_count_t(samples.size() / 2));
    sf_close(sf);
    EXPECT_EQ(EncodeWav(samples), wav);

    // The length comes from the beats and the tempo alone; no time for notes to die away is added,
    // which would leave a gap at each repeat.
    auto loop = RenderScore(score, 2.0, true);
    EXPECT_EQ(loop.size(), size_t(SampleRate) * 2);  // two beats at 120 are one second, in stereo
}

TEST(References, AMissingTextSpriteOrSoundIsNamedByFileAndLine)
{
    test::TempDir dir;
    VersionList list;
    std::string digest(64, 'a');
    list.Set({"Assets/UI/UISprites/common/coin.png", "files/x", 1, digest, "Base"});
    list.Set({"Assets/UISounds/click.wav", "files/y", 1, digest, "Base"});
    std::set<std::string> keys{"Stay"};
    auto check = [&](const std::string& body) {
        WriteFileAtomic(dir.Path() / "layouts" / "Form.xml",
                        "<Form>\n  <Use layout=\"Dialog\">\n" + body + "\n  </Use>\n</Form>\n");
        CheckReferences(dir.Path(), list, keys);
    };
    // The sprite is found by its bare name here and by folder and name in the next check.
    EXPECT_NO_THROW(check("<Button text=\"@Stay\" sprite=\"coin\" sound=\"click\"/>"));
    EXPECT_NO_THROW(check("<Image image=\"common/coin\"/>"));
    // Each body has one reference that leads nowhere: a text, a sprite, a sound.
    for (std::string body : {"<Button text=\"@Leave\"/>", "<Image sprite=\"gem\"/>", "<Button sound=\"boom\"/>"}) {
        try {
            check(body);
            ADD_FAILURE() << body;
        } catch (const Error& e) {
            EXPECT_EQ(e.Origin(), "layouts/Form.xml:3") << body;
        }
    }
}

}  // namespace
