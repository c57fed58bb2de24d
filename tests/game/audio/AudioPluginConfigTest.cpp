/*
 * Checks how AudioPluginConfig builds the sound root and the CDN addresses, and how
 * AudioCustomPlugin uses a stored copy of that record. The base address comes from the
 * AudioPlugin.CdnBaseUrl setting, which the fixture places on a Framework node before a record is
 * made. The plugin's state is static, so it is reset on both sides of a test.
 */
#include "game/audio/AudioPluginConfig.h"
#include "game/audio/AudioCustomPlugin.h"

#include "framework/Frames.h"
#include "framework/config/ConfigComponent.h"

#include <gtest/gtest.h>

using namespace Rizuvuvidi::AudioPlugin::Runtime;

namespace {

struct AudioPluginConfigTest : ::testing::Test {
    tess::test::Frames frames;
    void SetUp() override
    {
        auto* config = frames.Root().CreateChild("Framework")->AddComponent<tess::ConfigComponent>();
        config->ParseData(R"({"AudioPlugin": {"CdnBaseUrl": "https://cdn.test"}})");
        AudioCustomPlugin::ResetForTests();
    }
    void TearDown() override { AudioCustomPlugin::ResetForTests(); }
};

TEST_F(AudioPluginConfigTest, DefaultsGiveTheSoundRootAndServiceAddresses)
{
    AudioPluginConfig config;
    EXPECT_TRUE(config.IsValid());
    // The path is SoundProjects, project, branch and the last segment of the sound folder; here
    // Corvane1, TestDemo and Sound.
    EXPECT_EQ(config.GetConfigBasePath(), "SoundProjects/Corvane1/TestDemo/Sound");
    EXPECT_EQ(config.GetCdnSoundUrl(), "https://cdn.test/SoundProjects/Corvane1/TestDemo/Sound");
    EXPECT_EQ(config.GetDirectoryUrl(),
              "https://cdn.test/it-api/tool/getCdnContents?searchDir=SoundProjects/Corvane1/TestDemo/Sound");
    EXPECT_EQ(config.GetUploadUrl(), "https://cdn.test/it-api/tool/uploadCdnFile");
}

TEST_F(AudioPluginConfigTest, RootDirectoryIsTheLastSegmentOfTheSoundFolder)
{
    struct Case {
        const char* folder;
        const char* root;
        bool valid;
    };
    // Both slash kinds separate segments and trailing ones are dropped, so a/b\c/ gives c. An
    // empty folder falls back to Sound but is invalid; one made of separators alone is valid
    // although its root name is empty.
    for (auto c : {Case{"Assets/Audio/", "Audio", true}, Case{"Audio\\Sfx", "Sfx", true}, Case{"Sfx", "Sfx", true},
                   Case{"", "Sound", false}, Case{"//\\", "", true}, Case{"a/b\\c/", "c", true}}) {
        AudioPluginConfig config;
        config.soundFolderPath = c.folder;
        EXPECT_EQ(config.GetRootDirectoryName(), c.root) << c.folder;
        EXPECT_EQ(config.IsValid(), c.valid) << c.folder;
    }
    AudioPluginConfig noConfigFolder;
    noConfigFolder.configFolderPath.clear();
    EXPECT_TRUE(noConfigFolder.IsValid());
}

TEST_F(AudioPluginConfigTest, StoredAssetReplacesTheEditableFieldsOnly)
{
    // The reader has to be in place before Init, which loads the record through it. Assets/Sfx
    // contributes just Sfx to the path, and the asset's cdnBaseUrl of x is ignored.
    AudioCustomPlugin::SetResourceReader([](const std::string& name) -> std::optional<std::string> {
        if (name == "AudioPluginConfig")
            return R"({"projectName": "P", "branchName": "B", "soundFolderPath": "Assets/Sfx", "cdnBaseUrl": "x"})";
        return std::nullopt;
    });
    AudioCustomPlugin::Init();
    EXPECT_EQ(AudioCustomPlugin::cdnConfigBasePath(), "SoundProjects/P/B/Sfx");
    // The sound root's address, not the bare host; the base address never comes from the asset.
    EXPECT_EQ(AudioCustomPlugin::cdnBaseUrl(), "https://cdn.test/SoundProjects/P/B/Sfx");
    EXPECT_EQ(AudioCustomPlugin::uploadCdnFileUrl(), "https://cdn.test/it-api/tool/uploadCdnFile");
    EXPECT_EQ(AudioCustomPlugin::dirJsonUrl(),
              "https://cdn.test/it-api/tool/getCdnContents?searchDir=SoundProjects/P/B/Sfx");
}

TEST_F(AudioPluginConfigTest, WithoutTheSettingTheRecordIsInvalid)
{
    // The setting is removed before the record is made, so the record finds no base address.
    frames.Root().Find("Framework")->GetComponent<tess::ConfigComponent>()->RemoveConfig("AudioPlugin.CdnBaseUrl");
    AudioPluginConfig config;
    EXPECT_FALSE(config.IsValid());
}

}  // namespace
