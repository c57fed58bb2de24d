#include "CdnServer.h"
#include "SoundFiles.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include "engine/io/File.h"
#include "engine/sound/Audio.h"
#include "engine/ui/Text.h"
#include "framework/Frames.h"
#include "framework/config/ConfigComponent.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Rizuvuvidi::AudioPlugin::Runtime;
using tess::Json;
using tess::test::CdnServer;
using tess::test::Fixture;
using tess::test::Wave;

namespace {

const std::string kRoot = "SoundProjects/Corvane1/TestDemo/Sound";

class PreviewTest : public ::testing::Test {
protected:
    tess::test::Frames frames;
    CdnServer server;
    tess::Text* label = nullptr;

    void SetUp() override
    {
        AudioCustomPlugin::ResetForTests();
        auto* config = frames.Root().CreateChild("Framework")->AddComponent<tess::ConfigComponent>();
        config->ParseData(Json{{"AudioPlugin", Json{{"CdnBaseUrl", server.Base()}}}}.Dump());
        AudioCustomPlugin::SetResourceReader([](const std::string&) { return std::optional<std::string>(); });
        AudioCustomPlugin::Init();
        auto* tool = frames.Root().CreateChild("Tool");
        label = tool->CreateChild("Floating")->AddComponent<tess::Text>();
        tool->AddComponent<UIAudioCustomPlugin>()->SetFloatingTexts({label});
        frames.Step();
        AudioCustomPlugin::RegisterAudioGroup("Other", 3);
        AudioCustomPlugin::RegisterAudioGroup("UISound", 3);
    }
    void TearDown() override
    {
        frames.Step(240);  // the clean-ups that plays leave behind run out
        AudioCustomPlugin::ResetForTests();
    }

    template <class T> T Await(tess::Task<T> task)
    {
        EXPECT_TRUE(frames.StepUntil([&] { return task.IsDone(); }));
        if constexpr (std::is_void_v<T>)
            task.await_resume();
        else
            return task.await_resume();
    }
    std::string Floating() const { return label->GetNode().ActiveSelf() ? label->GetText() : ""; }
};

TEST_F(PreviewTest, WavOggAndMp3FromTheSoundRootDecodeAndPlay)
{
    server.Put(kRoot + "/UI/Extra/click.wav", Wave(0.3));
    server.Put(kRoot + "/Music/Sound/theme.ogg", Fixture("beep.ogg"));
    server.Put(kRoot + "/Music/quiet.mp3", Fixture("quiet.mp3"));

    // An asset of the tables: its whole directory below the root, nothing else taken out.
    bool failed = false;
    const std::string asset = AudioCustomPlugin::GetSoundAsset("UI/Extra", "click", "wav");
    EXPECT_EQ(asset, "Assets/Sound/UI/Extra/click.wav");
    Await(AudioCustomPlugin::TryPlaySound(asset, "UISound", {false, 10, 0.5f, 0}, [&] { failed = true; }));
    EXPECT_FALSE(failed);
    auto& ui = AudioCustomPlugin::GetAudioGroup("UISound")->Sources();
    EXPECT_EQ(ui[0]->CurrentSoundAssetName(), asset);
    ASSERT_TRUE(ui[0]->Source()->clip);
    EXPECT_FLOAT_EQ(ui[0]->Source()->volume, 0.5f);
    EXPECT_EQ(ui[0]->Source()->priority, 10);
    // One at the root itself has no directory, and no empty folder in its address.
    server.Put(kRoot + "/tap.wav", Wave(0.1));
    Await(AudioCustomPlugin::TryPlaySound(AudioCustomPlugin::GetSoundAsset("", "tap", "wav"), "UISound", {},
                                          [&] { failed = true; }));
    EXPECT_FALSE(failed);
    EXPECT_EQ(server.Fetched().back(), kRoot + "/tap.wav");

    // Files of the CDN folder, by their path below the root (a folder named Sound stays).
    for (const std::string path : {"Music/Sound/theme.ogg", "Music/quiet.mp3"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Await(AudioCustomPlugin::PlaySoundByRelativePath(path, "Other", std::nullopt)));
        auto& other = AudioCustomPlugin::GetAudioGroup("Other")->Sources();
        auto it = std::find_if(other.begin(), other.end(), [&](auto& s) { return s->CurrentSoundAssetName() == path; });
        ASSERT_NE(it, other.end());
        EXPECT_FLOAT_EQ((*it)->Source()->volume, 1);
        EXPECT_EQ((*it)->Source()->priority, 128);
        EXPECT_FALSE((*it)->Source()->loop);
        if (tess::Audio::HasDevice()) EXPECT_GT((*it)->Source()->clip->Length(), 0.1);
    }
    const auto records = AudioCustomPlugin::GetPlayRecords();
    EXPECT_EQ(records.size(), 4u);
    EXPECT_EQ(records.at(asset).Count, 1);
}

TEST_F(PreviewTest, AFileThatCannotBeFetchedOrDecodedCallsTheFailure)
{
    server.Put(kRoot + "/UI/noise.wav", "not a sound at all");
    struct Case {
        const char* asset;
        const char* floating;  // the red text's start, or empty for none
    };
    const Case cases[] = {
        {"Assets/Sound/UI/missing.wav", "网络波动 CDN加载失败: "},
        {"Assets/Sound/UI/noise.wav", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.asset);
        int failures = 0;
        Await(AudioCustomPlugin::TryPlaySound(k.asset, "UISound", {}, [&] { ++failures; }));
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(Floating().rfind(k.floating, 0), 0u) << Floating();
        frames.Step(100);
    }
    // A clip for a group nobody registered is dropped, and that is no failure of the download.
    server.Put(kRoot + "/UI/ok.wav", Wave(0.1));
    int failures = 0;
    Await(AudioCustomPlugin::TryPlaySound("Assets/Sound/UI/ok.wav", "Nowhere", {}, [&] { ++failures; }));
    EXPECT_EQ(failures, 0);
}

TEST_F(PreviewTest, SourcesAreHandedOutInTurnAndALaterPlayKeepsItsClip)
{
    auto& group = AudioCustomPlugin::RegisterAudioGroup("Loops", 3);
    std::vector<int> used;
    for (int i = 0; i < 4; ++i) {
        auto* source = group.FindAvailableSource();
        used.push_back(source->Index);
        source->Play(AudioClip::Decode(Wave(0.2), "loop"), {true, 128, 1, 0}, "loop");
    }
    if (tess::Audio::HasDevice()) {
        EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
        EXPECT_EQ(group.NextIndex(), 1);
    }
    group.StopAll();
    for (auto& source : group.Sources()) EXPECT_TRUE(source->CurrentSoundAssetName().empty());

    // One source: a clip that does not loop, then, once its length has passed in game time (the
    // mixer plays in real time, so it is still heard), another play while the first one's
    // clean-up waits for it to end. The clean-up must leave the new clip alone.
    auto& single = AudioCustomPlugin::RegisterAudioGroup("Single", 1);
    auto& wrapper = *single.Sources()[0];
    wrapper.Play(AudioClip::Decode(Wave(1.0), "first"), {false, 128, 1, 0}, "first");
    frames.Step(65);
    wrapper.Play(AudioClip::Decode(Wave(2.0), "second"), {true, 128, 1, 0}, "second");
    frames.Step(120);
    EXPECT_EQ(wrapper.CurrentSoundAssetName(), "second");
    ASSERT_TRUE(wrapper.Source()->clip);
    EXPECT_EQ(wrapper.Source()->clip->Name(), "second");
    EXPECT_EQ(wrapper.PlayCounter(), 2);
    wrapper.Stop();

    EXPECT_EQ(AudioCustomPlugin::GetAudioType("a.wav"), AudioType::WAV);
    EXPECT_EQ(AudioCustomPlugin::GetAudioType("a.ogg"), AudioType::OGGVORBIS);
    EXPECT_EQ(AudioCustomPlugin::GetAudioType("a.WAV"), AudioType::MPEG);
    EXPECT_EQ(AudioCustomPlugin::GetAudioType("a.mp3"), AudioType::MPEG);
    EXPECT_TRUE(AudioCustomPlugin::GetPlayRecords().empty());
}

}  // namespace
