/*
 * Runs the sound engine against small tones built in memory, so no sound files are needed. Playing
 * returns a handle, the mixer works on its own while the test waits, and an end reaches listeners
 * when Audio::Update is called; most tests therefore start sounds, then either pump Update or
 * sleep, and look at what was reported. The engine is shared static state, so each test starts
 * with a guard that shuts it down on the way out. The last test runs without a device, where
 * sounds still get handles and still end.
 */
#include "engine/sound/Audio.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "support/Listening.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace tess;
using namespace std::chrono_literals;

namespace {

// A mono 16-bit PCM tone.
Bytes Wave(double seconds, int rate = 22050)
{
    // Rounded down: 0.05 s at 22050 is 1102 samples, which makes 2204 bytes of data.
    auto samples = static_cast<uint32_t>(seconds * rate);
    uint32_t dataSize = samples * 2;
    Bytes out;
    // RIFF numbers are stored low byte first; shifting writes them that way on a machine of either
    // byte order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The size leaves out the tag and itself: 4 for "WAVE", 8 + 16 for the format chunk and 8 for
    // the data header make 36, plus the samples.
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * 2));
    put16(2);
    put16(16);
    tag("data");
    put32(dataSize);
    // Goes through int16_t because turning a negative double straight into an unsigned type is
    // undefined.
    for (uint32_t i = 0; i < samples; ++i) put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
    return out;
}

// Lets the mixer run, delivering ends, until `done` or the time is up.
bool UpdateUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms)
{
    // Waits on real time, since the mixer does too. The limit turns an end that never comes into a
    // false result, not a hang.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        Audio::Update();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// Declared first in a test, so it is destroyed last, after the listeners and locals made below it,
// and also when an ASSERT leaves early.
struct Shutdown {
    ~Shutdown() { Audio::Shutdown(); }
};

}  // namespace

TEST(Audio, PlaysStopsAndReportsEnds)
{
    Shutdown shutdown;
    ASSERT_TRUE(Audio::Init()) << "the dummy driver should open";
    auto clip = Audio::LoadClip(Wave(0.05));
    std::vector<Audio::SoundId> ended;
    test::Listening listening(Audio::Finished(), [&](Audio::SoundId id) { ended.push_back(id); });

    auto shot = Audio::Play(clip, {.volume = 0.5f});
    auto loop = Audio::Play(clip, {.volume = 1, .loop = true, .fadeInSeconds = 0.05f});
    ASSERT_NE(shot, 0);
    ASSERT_NE(loop, 0);
    EXPECT_NE(shot, loop);
    EXPECT_TRUE(Audio::IsPlaying(shot));
    Audio::SetMuted(loop, true);
    Audio::SetVolume(loop, 0.2f);
    EXPECT_TRUE(UpdateUntil([&] { return !ended.empty(); }));
    // Only the one-shot may have ended: the loop plays the same short clip and has to go on.
    EXPECT_EQ(ended, std::vector<Audio::SoundId>{shot});
    EXPECT_FALSE(Audio::IsPlaying(shot));
    EXPECT_TRUE(Audio::IsPlaying(loop));

    Audio::Stop(loop, 0.05f);
    // A stopped sound is reported as an end too, once its fade is over.
    EXPECT_TRUE(UpdateUntil([&] { return ended.size() == 2; }));
    EXPECT_FALSE(Audio::IsPlaying(loop));

    // Many at once: more channels than the mixer starts with.
    std::vector<Audio::SoundId> many;
    for (int i = 0; i < 40; ++i) many.push_back(Audio::Play(clip, {.loop = true}));
    for (auto id : many) EXPECT_TRUE(Audio::IsPlaying(id));
    Audio::StopAll();
    for (auto id : many) EXPECT_FALSE(Audio::IsPlaying(id));
    Audio::Update();
    // The one-shot, the first loop and the 40 loops stopped together make 42.
    EXPECT_EQ(ended.size(), 42u);
    // Handles are never reused; stale ones are harmless.
    Audio::Stop(shot);
    Audio::SetVolume(shot, 1);
    // An unknown clip gives handle 0, the value that stands for no sound.
    EXPECT_EQ(Audio::Play(12345), 0);
}

// A sound that ends by itself wakes the frame loop, which then finds the end waiting; what loops
// wakes nothing while it plays.
TEST(Audio, AnEndWakesTheLoop)
{
    Shutdown shutdown;
    ASSERT_TRUE(Audio::Init());
    // Atomic because the waker runs on another thread: the test only sleeps while it waits for it.
    std::atomic<int> woken{0};
    Scheduler::Main().SetWaker([&] { ++woken; });
    // Takes the waker away before woken, which it refers to, goes out of scope.
    struct Unwake {
        ~Unwake() { Scheduler::Main().SetWaker(nullptr); }
    } unwake;
    auto clip = Audio::LoadClip(Wave(0.05));
    auto track = Audio::LoadMusic(Wave(0.05));
    Audio::PlayMusic(track, true);
    auto loop = Audio::Play(clip, {.loop = true});
    auto shot = Audio::Play(clip);
    // Update is left out on purpose; it would deliver the end, and nothing would be waiting in the
    // check below.
    for (int i = 0; i < 300 && woken == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_GT(woken.load(), 0);
    EXPECT_TRUE(Audio::EndsWaiting());
    Audio::Update();
    EXPECT_FALSE(Audio::IsPlaying(shot));
    EXPECT_FALSE(Audio::EndsWaiting());

    woken = 0;
    // Long enough for the 0.05 s loop and track to wrap about six times, so a wake on each wrap
    // would be seen.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(woken.load(), 0);
    EXPECT_FALSE(Audio::EndsWaiting());
    EXPECT_TRUE(Audio::IsPlaying(loop));
    EXPECT_TRUE(Audio::IsMusicPlaying());
}

TEST(Audio, MusicLoopsAndStops)
{
    Shutdown shutdown;
    ASSERT_TRUE(Audio::Init());
    auto track = Audio::LoadMusic(Wave(0.05));
    Audio::PlayMusic(track, true, 0.02f, 0.7f);
    // About four lengths of the track, so it has to have looped to be playing still.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    Audio::SetMusicMuted(true);
    Audio::SetMusicVolume(0.3f);
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());
    Audio::PlayMusic(track, false);
    EXPECT_TRUE(UpdateUntil([] { return !Audio::IsMusicPlaying(); }));
    Audio::UnloadMusic(track);
}

TEST(Audio, BadDataIsAFormatError)
{
    Shutdown shutdown;
    Bytes junk = ToBytes("this is not a sound at all");
    // The plus turns each lambda into a plain function pointer, giving the list a single element
    // type.
    for (auto load : {+[](const Bytes& b) { Audio::LoadClip(b); }, +[](const Bytes& b) { Audio::LoadMusic(b); }}) {
        try {
            load(junk);
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
        }
    }
    // A damaged header that passes the first look is refused by the decoder.
    Bytes damaged = Wave(0.05);
    // Leaves the RIFF and WAVE tags whole and cuts the format chunk short, 10 bytes into its 16.
    damaged.resize(30);
    if (Audio::Init()) EXPECT_THROW(Audio::LoadClip(damaged), Error);
}

TEST(Audio, NoSoundCardIsNoError)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Shutdown shutdown;
    int warnings = 0;
    test::Listening warned(Log::Listeners(), [&](LogLevel level, const std::string&, const std::string&) {
        if (level == LogLevel::Warning) ++warnings;
    });
    EXPECT_FALSE(Audio::Init());
    EXPECT_FALSE(Audio::HasDevice());
    auto clip = Audio::LoadClip(Wave(0.05));
    EXPECT_NE(clip, 0);
    std::vector<Audio::SoundId> ended;
    test::Listening listening(Audio::Finished(), [&](Audio::SoundId id) { ended.push_back(id); });
    auto shot = Audio::Play(clip);
    auto loop = Audio::Play(clip, {.loop = true});
    EXPECT_NE(shot, 0);
    EXPECT_NE(loop, 0);
    Audio::Update();
    EXPECT_EQ(ended, std::vector<Audio::SoundId>{shot});  // a silent one-shot ends at once
    EXPECT_TRUE(Audio::IsPlaying(loop));                  // a silent loop plays on
    Audio::SetVolume(loop, 0.5f);
    // With no mixer running there is nothing to fade, so the one-second fade is over by the next
    // Update.
    Audio::Stop(loop, 1.0f);
    Audio::Update();
    EXPECT_EQ(ended.size(), 2u);

    auto track = Audio::LoadMusic(Wave(0.05));
    Audio::PlayMusic(track, true);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    Audio::StopMusic(0.5f);
    EXPECT_FALSE(Audio::IsMusicPlaying());
    // Init, two loads and several plays without a device give one warning between them.
    EXPECT_EQ(warnings, 1);  // told once
}
