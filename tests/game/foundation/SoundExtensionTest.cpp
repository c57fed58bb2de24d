/*
 * Checks playing, pausing, muting and volume through the sound extension, against a real sound
 * component with two groups. SetUp clears the static audio plugin and loads it with a small set of
 * configurations, some left incomplete on purpose so that each way of failing can be reached. The
 * music tests depend on call order, because the extension remembers the serial id of the music
 * last started.
 */
#include "game/foundation/SoundExtension.h"
#include "framework/Frames.h"
#include "framework/event/EventComponent.h"
#include "framework/sound/SoundComponent.h"
#include "game/audio/AudioCustomPlugin.h"

#include <gtest/gtest.h>

namespace Tessary2 {
namespace {

using namespace Rizuvuvidi::AudioPlugin::Runtime;

// Builds a configuration for the given assets. With withEntries false the asset names are there
// but have no settings behind them, which is the case that makes playing throw.
SoundConfigPtr Sound(int id, std::vector<std::string> assets, bool withEntries = true)
{
    auto config = std::make_shared<SoundConfig>();
    config->Id = id;
    config->AssetNames = assets;
    SoundAssetConfigMap entries;
    if (withEntries)
        for (auto& a : assets) {
            auto entry = std::make_shared<SoundAssetConfig>();
            entry->Suffix = "ogg";
            entry->Volume = 0.5f;
            entries[a] = entry;
        }
    config->SetAssetConfigs(entries);
    return config;
}

class SoundExtensionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioCustomPlugin::ResetForTests();
        m_frames.Root().AddComponent<tess::EventComponent>();
        m_sound = m_frames.Root().AddComponent<tess::SoundComponent>();
        m_sound->AddSoundGroup("Music", {.music = true});
        m_sound->AddSoundGroup("UISound", {});
        // One interface sound is complete, one names an asset that has no entry and one has no
        // asset, so the interface test meets each outcome.
        AudioCustomPlugin::SetDefines(
            {{"Music", {Sound(2, {"calm"})}},
             {"UISound", {Sound(10012, {"a", "b", "c"}), Sound(10000, {"x"}, false), Sound(10001, {})}}});
    }
    tess::test::Frames m_frames;
    tess::SoundComponent* m_sound = nullptr;
};

TEST_F(SoundExtensionTest, MusicKeepsOnlyTheLatestSerialIdAndAnUnknownIdStillStopsIt)
{
    auto first = SoundExtension::PlayMusic(m_sound, EnumMusic::bgmusic);
    auto second = SoundExtension::PlayMusic(m_sound, EnumMusic::bgmusic);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(SoundExtension::MusicSerialId(), second);
    EXPECT_FALSE(SoundExtension::PlayMusic(m_sound, EnumMusic::music));
    // The failed request still ended the music before it, so no serial id is left. That is also
    // why the first PauseMusic below finds nothing to mute.
    EXPECT_FALSE(SoundExtension::MusicSerialId());
    // Nothing playing: pausing leaves the group alone.
    SoundExtension::PauseMusic(m_sound);
    EXPECT_FALSE(SoundExtension::IsMuted(m_sound, "Music"));
    SoundExtension::PlayMusic(m_sound, EnumMusic::bgmusic);
    SoundExtension::PauseMusic(m_sound);
    EXPECT_TRUE(SoundExtension::IsMuted(m_sound, "Music"));
    SoundExtension::ResumeMusic(m_sound);
    EXPECT_FALSE(SoundExtension::IsMuted(m_sound, "Music"));
}

TEST_F(SoundExtensionTest, InterfaceSoundsNeedAConfigurationAnAssetAndItsEntry)
{
    EXPECT_TRUE(SoundExtension::PlayUISound(m_sound, EnumUISound::button));
    EXPECT_FALSE(SoundExtension::PlayUISound(m_sound, EnumUISound::hint));   // no configuration
    EXPECT_FALSE(SoundExtension::PlayUISound(m_sound, EnumUISound::aside));  // no asset
    // A missing configuration or asset gives an empty result, but an asset without its entry is an
    // error.
    EXPECT_THROW(SoundExtension::PlayUISound(m_sound, EnumUISound::click), tess::Error);
    auto config = AudioCustomPlugin::GetUISoundConfigs()->at(10012);
    std::string last;
    // The same asset must not come twice running. With three assets a free choice would repeat one
    // time in three, so 29 comparisons would pass by luck only about 8 times in a million.
    for (int i = 0; i < 30; ++i) {
        std::string picked = *config->GetRandomAssetName();
        EXPECT_NE(picked, last);
        last = picked;
    }
}

TEST_F(SoundExtensionTest, GroupsThatDoNotExistAreMutedSilentAndUntouched)
{
    for (std::string group : {"", "Voices"}) {
        SoundExtension::Mute(m_sound, group, false);
        SoundExtension::SetVolume(m_sound, group, 0.7f);
        // The calls above are ignored rather than stored: the group still reads as muted after
        // Mute with false, and its volume reads 0 after 0.7 was set.
        EXPECT_TRUE(SoundExtension::IsMuted(m_sound, group));
        EXPECT_FLOAT_EQ(SoundExtension::GetVolume(m_sound, group), 0);
    }
    SoundExtension::SetVolume(m_sound, "UISound", 0.25f);
    EXPECT_FLOAT_EQ(SoundExtension::GetVolume(m_sound, "UISound"), 0.25f);
}

}  // namespace
}  // namespace Tessary2
