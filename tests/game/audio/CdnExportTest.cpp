/*
 * Runs the audio plugin's loading and saving of its two JSON tables against a local CdnServer. A
 * save downloads each CDN file, merges the tool's edits into it, uploads the result and rebuilds
 * the tables in memory; the outcome also appears as a floating text. The built-in files come from
 * a map in the fixture and stand in when a download fails. The work is done by tasks that advance
 * as frames are stepped, so the tests step frames until a task is done and then read the server's
 * files, the tables and the label.
 */
#include "CdnServer.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include "engine/ui/Text.h"
#include "framework/Frames.h"
#include "framework/config/ConfigComponent.h"

#include <gtest/gtest.h>
#include <map>

using namespace Rizuvuvidi::AudioPlugin::Runtime;
using tess::Json;
using tess::test::CdnServer;

namespace {

constexpr const char* kRoot = "SoundProjects/Corvane1/TestDemo/Sound";
const std::string kGroupsPath = std::string(kRoot) + "/SoundGroupConfigs.json";
const std::string kAssetsPath = std::string(kRoot) + "/SoundAssetConfigs.json";

// The built-in files hold one asset and one sound. The CDN's copies below add chime and sound
// 10001 and give click another volume, so the keys left after a save tell which file it started
// from.
constexpr const char* kBuiltinAssets = R"({"click": {"Suffix": "wav", "Volume": 1, "AssetPath": "UI"}})";
constexpr const char* kBuiltinGroups =
    R"({"UISound": {"10000": {"Id": 10000, "Name": "tap", "AssetNames": ["click"]}}})";

constexpr const char* kCdnAssets = R"({
  "click": {"Suffix": "wav", "Volume": 0.5, "AssetPath": "UI"},
  "chime": {"Suffix": "ogg", "Volume": 0.8, "AssetPath": "UI/Extra"}
})";
constexpr const char* kCdnGroups = R"({
  "UISound": {
    "10000": {"Id": 10000, "Name": "tap", "AssetNames": ["click"]},
    "10001": {"Id": 10001, "Name": "only on the cdn", "AssetNames": ["chime"]}
  }
})";

class CdnExportTest : public ::testing::Test {
protected:
    tess::test::Frames frames;
    std::unique_ptr<CdnServer> server = std::make_unique<CdnServer>();
    // The resource reader looks names up here at the time of the call, so a test can change the
    // built-in files after SetUp.
    std::map<std::string, std::string> builtin{{"SoundAssetConfigs", kBuiltinAssets},
                                               {"SoundGroupConfigs", kBuiltinGroups}};
    UIAudioCustomPlugin* tool = nullptr;
    tess::Text* label = nullptr;

    // The base address and the reader must be set before Init, which reads the plugin's record.
    // The reader captures this, so it must not be called once the fixture is gone.
    void SetUp() override
    {
        AudioCustomPlugin::ResetForTests();
        UseBase(server->Base());
        AudioCustomPlugin::SetResourceReader([this](const std::string& name) -> std::optional<std::string> {
            auto it = builtin.find(name);
            if (it == builtin.end()) return std::nullopt;
            return it->second;
        });
        // Short limits let the Slow fault run out of time without holding the test up for long.
        AudioCustomPlugin::SetCdnTimeouts(1, 1);
        AudioCustomPlugin::Init();
        auto* toolNode = frames.Root().CreateChild("Tool");
        label = toolNode->CreateChild("Floating")->AddComponent<tess::Text>();
        tool = toolNode->AddComponent<UIAudioCustomPlugin>();
        // The label is the tool's sole floating text, so index 0 means this label wherever the
        // tests ask about its animation.
        tool->SetFloatingTexts({label});
        frames.Step();
    }
    void TearDown() override { AudioCustomPlugin::ResetForTests(); }

    // Reuses an existing Framework node, so it can be called again during a test. It changes the
    // setting alone: a plugin that is already initialised takes the new address when
    // LoadPluginConfig runs.
    void UseBase(const std::string& base)
    {
        auto* node = frames.Root().Find("Framework");
        if (!node) node = frames.Root().CreateChild("Framework");
        auto* config = node->GetOrAddComponent<tess::ConfigComponent>();
        config->ParseData(Json{{"AudioPlugin", Json{{"CdnBaseUrl", base}}}}.Dump());
    }

    // Steps frames until the task has finished and then takes its result by calling await_resume
    // directly, since a test body is not a coroutine. The task is held by value, so it lives until
    // its result is read.
    template <class T> T Await(tess::Task<T> task)
    {
        EXPECT_TRUE(frames.StepUntil([&] { return task.IsDone(); }));
        return task.await_resume();
    }
    void AwaitVoid(tess::Task<void> task)
    {
        EXPECT_TRUE(frames.StepUntil([&] { return task.IsDone(); }));
        task.await_resume();
    }

    // The tool's edits: the click asset at a new volume, a new asset, sound 10000 given both
    // assets and a new sound 10002.
    bool SaveEdits()
    {
        // Both collections are built anew on each call, so repeated saves in one test start from
        // the same edits.
        auto sounds = std::make_shared<SoundConfigCollection>();
        auto tap =
            SoundConfig::FromJson(Json::Parse(R"({"Id": 10000, "Name": "tap", "AssetNames": ["click", "pop"]})"));
        auto fresh = SoundConfig::FromJson(Json::Parse(R"({"Id": 10002, "Name": "new", "AssetNames": ["pop"]})"));
        (*sounds)["UISound"]["10000"] = tap;
        (*sounds)["UISound"]["10002"] = fresh;
        auto assets = std::make_shared<SoundAssetConfigCollection>();
        assets->Assets["click"] =
            SoundAssetConfig::FromJson(Json::Parse(R"({"Suffix": "wav", "Volume": 0.25, "AssetPath": "UI"})"));
        assets->Assets["pop"] =
            SoundAssetConfig::FromJson(Json::Parse(R"({"Suffix": "mp3", "Volume": 1, "AssetPath": "UI"})"));
        return Await(AudioCustomPlugin::ExportAllConfigsAsync(sounds, assets));
    }
    // A hidden label reads as empty, so comparing the text also proves that it is on show.
    std::string Floating() const { return label->GetNode().ActiveSelf() ? label->GetText() : ""; }
};

TEST_F(CdnExportTest, SaveMergesIntoTheCdnFilesAndRebuildsTheTables)
{
    server->Put(kAssetsPath, kCdnAssets);
    server->Put(kGroupsPath, kCdnGroups);
    ASSERT_TRUE(SaveEdits());
    EXPECT_EQ(Floating(), "[ExportAllConfigsAsync] 配置保存成功");
    EXPECT_EQ(label->Color(), glm::vec4(0, 1, 0, 1));

    const Json groups = server->ReadJson(kGroupsPath);
    const Json& ui = groups["UISound"];
    // The CDN's keys keep their places, 10001 survives although the tool never had it, and the new
    // 10002 goes to the end.
    EXPECT_EQ(ui.Keys(), (std::vector<std::string>{"10000", "10001", "10002"}));
    EXPECT_EQ(ui["10000"]["AssetNames"].Size(), 2u);  // replaced whole
    EXPECT_EQ(ui["10001"].GetString("Name"), "only on the cdn");
    EXPECT_TRUE(ui["10002"]["Desc"].IsNull());  // every public field, absent texts as null
    EXPECT_EQ(ui["10000"].Keys(), (std::vector<std::string>{"Id", "Desc", "Name", "AssetNames", "IsRandom"}));

    const Json assets = server->ReadJson(kAssetsPath);
    EXPECT_EQ(assets.Keys(), (std::vector<std::string>{"click", "chime", "pop"}));
    // Click was 1 in the built-in file and 0.5 on the CDN; the tool's 0.25 wins over both.
    EXPECT_FLOAT_EQ(assets["click"].GetFloat("Volume"), 0.25f);
    EXPECT_EQ(assets["chime"].GetString("AssetPath"), "UI/Extra");
    // A volume is stored as it was typed, without the noise of a float widened to a double.
    EXPECT_NE(server->Read(kAssetsPath).find(R"("Volume": 0.8,)"), std::string::npos) << server->Read(kAssetsPath);
    EXPECT_EQ(assets["click"].Keys(),
              (std::vector<std::string>{"Suffix", "Priority", "Volume", "Delay", "Passage", "Loop", "AssetPath"}));

    // The body: the path below the CDN's root and the file as one string of indented JSON.
    const auto bodies = server->UploadBodies();
    ASSERT_EQ(bodies.size(), 2u);
    const Json first = Json::Parse(bodies[0]);
    EXPECT_EQ(first.Keys(), (std::vector<std::string>{"path", "content"}));
    EXPECT_EQ(first.GetString("path"), kGroupsPath);
    EXPECT_NE(first.GetString("content").find('\n'), std::string::npos);
    // The file's line breaks are escaped inside the JSON string, so the body itself is a single
    // line although its content is indented.
    EXPECT_EQ(bodies[0].find('\n'), std::string::npos);

    // The tables come from the CDN's new files.
    auto table = AudioCustomPlugin::GetUISoundConfigs();
    // Sounds 10000, 10001 and 10002. The tool's own collections lack 10001, so its presence shows
    // that the table was read back from the merged file.
    ASSERT_EQ(table->size(), 3u);
    EXPECT_FLOAT_EQ(table->at(10000)->GetAssetConfigByName("click")->Volume, 0.25f);
    EXPECT_TRUE(table->at(10001)->GetAssetConfigByName("chime"));
}

TEST_F(CdnExportTest, AFileTheCdnLacksIsStartedFromTheBuiltInOne)
{
    server->Put(kAssetsPath, kCdnAssets);  // no sound-group file yet
    ASSERT_TRUE(SaveEdits());
    const Json ui = server->ReadJson(kGroupsPath)["UISound"];
    // 10000 exists in the built-in file and 10002 is the tool's. 10001 is missing because the
    // CDN's sound groups were never put on the server.
    EXPECT_EQ(ui.Keys(), (std::vector<std::string>{"10000", "10002"}));
}

TEST_F(CdnExportTest, ACdnFileThatCannotBeHadIsReplacedByTheBuiltInOneAndTheSaveGoesOn)
{
    // The built-in files hold an asset and a sound that neither the CDN nor the tool has.
    builtin["SoundAssetConfigs"] =
        R"({"click": {"Suffix": "wav", "Volume": 1, "AssetPath": "UI"}, "hum": {"Suffix": "wav", "AssetPath": "UI"}})";
    builtin["SoundGroupConfigs"] = R"({"UISound": {"10000": {"Id": 10000, "Name": "tap", "AssetNames": ["click"]},
                                                   "10003": {"Id": 10003, "Name": "built in", "AssetNames": ["hum"]}}})";
    using Keys = std::vector<std::string>;
    // Keys are compared in order: those of the starting file first, then the ones the tool adds.
    // That is why 10003 stands before 10002.
    struct Case {
        const char* name;
        CdnServer::Fault fault;
        Keys assets;
        Keys sounds;
    };
    const Case cases[] = {
        // A download that fails or runs out of time: the built-in file, merged.
        {"slow", CdnServer::Fault::Slow, {"click", "hum", "pop"}, {"10000", "10003", "10002"}},
        {"server error", CdnServer::Fault::ServerError, {"click", "hum", "pop"}, {"10000", "10003", "10002"}},
        // A file that comes but does not parse: an empty one, holding only the tool's edits.
        {"garbage", CdnServer::Fault::Garbage, {"click", "pop"}, {"10000", "10002"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Intact files are stored first in each round, which also undoes the previous save.
        // Neither chime nor 10001 appears in the expected keys: what the CDN alone held is gone
        // after such a save.
        server->Put(kAssetsPath, kCdnAssets);
        server->Put(kGroupsPath, kCdnGroups);
        // The fault must spare the uploads, since the save is expected to succeed while it is set.
        server->SetFault(k.fault, true);
        EXPECT_TRUE(SaveEdits());
        EXPECT_EQ(Floating(), "[ExportAllConfigsAsync] 配置保存成功");
        EXPECT_EQ(server->ReadJson(kAssetsPath).Keys(), k.assets);
        EXPECT_EQ(server->ReadJson(kGroupsPath)["UISound"].Keys(), k.sounds);
        EXPECT_FLOAT_EQ(server->ReadJson(kAssetsPath)["click"].GetFloat("Volume"), 0.25f);  // the tool's edit
        server->SetFault(CdnServer::Fault::None);
        // Waits for the floating text to finish, so that the next round sees the text of its own
        // save and not a leftover.
        frames.StepUntil([&] { return !tool->IsFloatingTextAnimating(0); });
    }
}

TEST_F(CdnExportTest, WithTheCdnDownTheSaveFailsAndTheTablesStay)
{
    UseBase(CdnServer::Unreachable());
    // The plugin was initialised with the running server's address, so the record is loaded again
    // to pick up the unreachable one.
    AudioCustomPlugin::LoadPluginConfig();
    const auto tablesBefore = AudioCustomPlugin::GetUISoundConfigs();
    EXPECT_FALSE(SaveEdits());
    EXPECT_EQ(Floating(), "[ExportAllConfigsAsync] 配置保存失败");
    EXPECT_EQ(label->Color(), glm::vec4(1, 0, 0, 1));
    // Compares the pointers and not the contents: the table must be the same object, not an equal
    // one built again.
    EXPECT_EQ(AudioCustomPlugin::GetUISoundConfigs(), tablesBefore);
    EXPECT_EQ(server->Uploads(), 0);
}

TEST_F(CdnExportTest, ARefusedUploadIsAFailedSave)
{
    server->Put(kAssetsPath, kCdnAssets);
    server->Put(kGroupsPath, kCdnGroups);
    // One refused file is enough to fail the save, but it does not stop the other file from being
    // stored.
    server->RefuseUploadsOf("SoundGroupConfigs.json");
    EXPECT_FALSE(SaveEdits());
    EXPECT_EQ(Floating(), "[ExportAllConfigsAsync] 配置保存失败");
    // The asset file was stored and the tables rebuilt from the CDN (old sound groups).
    EXPECT_FLOAT_EQ(server->ReadJson(kAssetsPath)["click"].GetFloat("Volume"), 0.25f);
    EXPECT_EQ(server->Read(kGroupsPath), kCdnGroups);
    // Sounds 10000 and 10001 of the untouched CDN file; the built-in file would give one sound and
    // the tool's edits 10002 as well.
    EXPECT_EQ(AudioCustomPlugin::GetUISoundConfigs()->size(), 2u);

    // Without a tool object the outcome is still reported, and nothing is shown.
    frames.Root().Find("Tool")->Destroy();
    // The frame lets the destruction take effect before instance is read. The label hung below the
    // Tool node and goes with it, so Floating() must not be called from here on.
    frames.Step();
    EXPECT_EQ(UIAudioCustomPlugin::instance, nullptr);
    EXPECT_FALSE(SaveEdits());
}

TEST_F(CdnExportTest, LoadersPreferTheCdnAndFallBackToTheBuiltInFiles)
{
    // Nothing is on the server yet, so the download gives an empty optional, and the loader below
    // turns to the built-in file with its single sound.
    EXPECT_FALSE(Await(AudioCustomPlugin::DownloadJsonFromCDN("SoundGroupConfigs.json")));
    auto groups = Await(AudioCustomPlugin::LoadSoundConfigsAsync());
    EXPECT_EQ((*groups)["UISound"].size(), 1u);  // the built-in file

    server->Put(kGroupsPath, kCdnGroups);
    EXPECT_EQ(*Await(AudioCustomPlugin::DownloadJsonFromCDN("SoundGroupConfigs.json")), kCdnGroups);
    // Both files are on the server before the refresh, so the two sounds counted next come from
    // the CDN.
    server->Put(kAssetsPath, kCdnAssets);
    AwaitVoid(AudioCustomPlugin::RefreshCfgDataAsync());
    EXPECT_EQ(AudioCustomPlugin::GetUISoundConfigs()->size(), 2u);

    // A CDN file that does not parse gives an empty collection, not the built-in one.
    server->Put(kGroupsPath, "{broken");
    EXPECT_TRUE(Await(AudioCustomPlugin::LoadSoundConfigsAsync())->empty());

    // Exporting an absent collection stores nothing.
    EXPECT_FALSE(Await(AudioCustomPlugin::ExportSoundAssetConfigsAsync(nullptr)));
    EXPECT_FALSE(Await(AudioCustomPlugin::ExportSoundConfigsAsync(nullptr)));
    // Counts the whole test: loading and refreshing upload nothing either.
    EXPECT_EQ(server->Uploads(), 0);
}

}  // namespace
