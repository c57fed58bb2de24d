/*
 * Plays a generated WAV clip through one two-agent sound group and checks which sounds hold the
 * agents. Play calls return serial ids at once while loading runs on over later frames, so the
 * test steps the loop until an id has stopped loading before it asks whether it plays. Refusals
 * come back as failure events, collected in order and compared at the end.
 */
#include "framework/sound/SoundComponent.h"
#include "Frames.h"
#include "engine/io/File.h"
#include "framework/event/EventComponent.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace tess {
namespace {

// A second of silence as 16-bit mono WAV.
std::string Wav(int samples = 44100)
{
    // The bytes are copied as they lie in memory, which matches WAV's little-endian fields on a
    // little-endian host.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string data(samples * 2, '\0');
    // The RIFF size counts what follows its own field: 44100 samples give 88200 data bytes and a
    // size of 88236.
    return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(44100) + u32(88200) + u16(2) +
           u16(16) + "data" + u32(data.size()) + data;
}

TEST(SoundComponent, GroupsGiveSerialIdsReplaceByPriorityAndAMutedGroupPlaysOn)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    auto* sound = frames.Root().AddComponent<SoundComponent>();
    auto dir = TestFolder("sound");
    std::filesystem::create_directories(dir);
    std::string clip = (dir / "click.wav").string();
    File::WriteAtomic(clip, Wav());
    std::vector<PlaySoundErrorCode> failures;
    events->Subscribe(PlaySoundFailureEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          failures.push_back(static_cast<PlaySoundFailureEventArgs&>(e).ErrorCode);
                      }));

    ASSERT_TRUE(sound->AddSoundGroup("UISound", {.agentCount = 2}));
    // A second group of the same name is refused, so the two agents set above stay in force.
    EXPECT_FALSE(sound->AddSoundGroup("UISound", {}));
    sound->SetMute("UISound", true);
    int a = sound->PlaySound(clip, "UISound", 1, {.loop = true});
    int b = sound->PlaySound(clip, "UISound", 2, {.loop = true});
    EXPECT_EQ(b, a + 1);
    frames.StepUntil([&] { return !sound->IsLoadingSound(a) && !sound->IsLoadingSound(b); });
    EXPECT_TRUE(sound->IsPlaying(a)) << "muted, and playing";
    EXPECT_TRUE(sound->IsPlaying(b));
    // What plays on asks for no frame: the audio wakes the loop when something ends.
    auto due = frames.scene->ComponentsDue(Time::RealTime() + 60);
    EXPECT_EQ(std::count(due.begin(), due.end(), sound), 0);

    // Both agents are taken by priorities 1 and 2. Priority 3 takes the agent of a, then priority
    // 0 finds only 2 and 3 playing and is turned away, which is the first failure.
    int c = sound->PlaySound(clip, "UISound", 3, {.loop = true});
    int low = sound->PlaySound(clip, "UISound", 0, {.loop = true});
    frames.StepUntil([&] { return !sound->IsLoadingSound(c) && !sound->IsLoadingSound(low); });
    EXPECT_FALSE(sound->IsPlaying(a)) << "the lowest priority gave way";
    EXPECT_TRUE(sound->IsPlaying(c));
    EXPECT_FALSE(sound->IsPlaying(low));
    EXPECT_EQ(sound->PlayingCount("UISound"), 2);

    sound->SetMute("UISound", false);
    EXPECT_TRUE(sound->StopSound(c, 0.2f));
    // The first stop already took the id out, with no frame stepped in between.
    EXPECT_FALSE(sound->StopSound(c));
    sound->PlaySound(clip, "Nope");
    sound->PlaySound((dir / "missing.wav").string(), "UISound");
    frames.StepUntil([&] { return failures.size() == 3; });
    EXPECT_EQ(failures, (std::vector<PlaySoundErrorCode>{PlaySoundErrorCode::IgnoredDueToLowPriority,
                                                         PlaySoundErrorCode::SoundGroupNotExist,
                                                         PlaySoundErrorCode::LoadAssetFailure}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tess
