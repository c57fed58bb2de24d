/*
 * Checks how AudioCustomPlugin turns two JSON resources, one of groups and one of assets, into
 * linked tables. The fixture serves the resources from a map in memory, so a test changes a "file"
 * by assigning to the map and then calls Init or RefreshCfgData to load it. The plugin's state is
 * static, so it is reset before and after each test. The last tests work on SoundConfig and
 * SoundAssetConfig objects directly, for the random choice and the JSON form.
 */
#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <map>

using namespace Rizuvuvidi::AudioPlugin::Runtime;

namespace {

class SoundTablesTest : public ::testing::Test {
protected:
    // Keyed by resource name without an extension. The reader looks here at each call, so a later
    // assignment is seen by the next load.
    std::map<std::string, std::string> files;
    // Texts logged at Error level only. Other levels are dropped by the listener.
    std::vector<std::string> errors;
    tess::Connection listener;

    void SetUp() override
    {
        AudioCustomPlugin::ResetForTests();
        // A name that isn't in the map reads as nullopt, which is how the tests stand for a
        // missing file.
        AudioCustomPlugin::SetResourceReader([this](const std::string& name) -> std::optional<std::string> {
            auto it = files.find(name);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
        listener =
            tess::Log::Listeners().Connect([this](tess::LogLevel level, const std::string& m, const std::string&) {
                if (level == tess::LogLevel::Error) errors.push_back(m);
            });
    }
    void TearDown() override
    {
        // The callback writes into errors, so it is disconnected while the fixture still exists.
        listener.Disconnect();
        AudioCustomPlugin::ResetForTests();
    }
};

// "tune" leaves out Priority and AssetPath and has a member "Extra", to show that absent members
// take defaults and an additional one does not stop the load.
constexpr const char* kAssets = R"({
  "click": {"Suffix": "wav", "Priority": 128, "Volume": 0.5, "Delay": 3, "Passage": 4, "Loop": 0, "AssetPath": "UI"},
  "tune": {"Suffix": "mp3", "Volume": 0.75, "Extra": true}
})";

TEST_F(SoundTablesTest, BuildsGroupTablesLinkedToAssetSettings)
{
    files["SoundAssetConfigs"] = kAssets;
    files["SoundGroupConfigs"] = R"({
      "Music": {"1": {"Id": 1, "Name": "bg", "AssetNames": ["tune"]}},
      "UISound": {
        "10000": {"Id": 3, "Desc": null, "AssetNames": ["click", "missing"], "IsRandom": true},
        "7": {"Id": 7, "Name": "first"},
        "07": {"Id": 7, "Name": "second"},
        "8": {"Id": 8}
      },
      "Empty": {}
    })";
    AudioCustomPlugin::Init();
    // Init switches the package's logging off. The test for the unknown asset relies on this and
    // loads with RefreshCfgData first.
    EXPECT_FALSE(AudioPluginLogger::EnableLog);

    auto ui = AudioCustomPlugin::GetUISoundConfigs();
    ASSERT_EQ(ui->size(), 3u);
    // Ids come from the member names; "07" replaces "7" in its place.
    std::vector<int> ids;
    // The order is that of the file and not numeric, so 10000 stays first. Its "Id" of 3 is not
    // used as the key.
    for (auto& [id, sound] : *ui) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{10000, 7, 8}));
    EXPECT_EQ(*ui->at(7)->Name, "second");

    auto& click = ui->at(10000);
    auto settings = click->GetAssetConfigByName("click");
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings->Suffix, "wav");
    EXPECT_EQ(settings->Priority, 128);
    EXPECT_FLOAT_EQ(settings->Volume, 0.5f);
    EXPECT_EQ(settings->Delay, 3);
    EXPECT_EQ(*settings->AssetPath, "UI");
    // "missing" is named by the sound but has no asset entry, so the lookup gives nothing while
    // "click" beside it is still linked.
    EXPECT_FALSE(click->GetAssetConfigByName("missing"));
    EXPECT_FALSE(ui->at(8)->AssetConfigs().has_value());  // no names: never linked

    auto music = AudioCustomPlugin::GetMusicConfigs();
    ASSERT_EQ(music->size(), 1u);
    EXPECT_FLOAT_EQ(music->at(1)->GetAssetConfigByName("tune")->Volume, 0.75f);
    // The default for an absent Priority is 0, although the sounds that set one here use 128.
    EXPECT_EQ(music->at(1)->GetAssetConfigByName("tune")->Priority, 0);

    // A group without members still stands; the first group is the file's first.
    EXPECT_EQ(AudioCustomPlugin::GetAllSoundGroupConfigs().begin()->first, "Music");
    EXPECT_TRUE(AudioCustomPlugin::GetSoundConfigsByGroup("Empty")->empty());

    // The tables share their objects with the cached collection.
    EXPECT_EQ(AudioCustomPlugin::LoadSoundConfigs()->at("UISound").at("10000"), click);
    EXPECT_EQ(AudioCustomPlugin::LoadSoundAssetConfigs()->Assets.at("click"), settings);
}

TEST_F(SoundTablesTest, UnknownAssetIsLoggedWithTheFullWidthCommaBeforeInit)
{
    files["SoundAssetConfigs"] = kAssets;
    files["SoundGroupConfigs"] = R"({"UISound": {"1": {"AssetNames": ["nope"]}}})";
    // Called without Init, so logging is still on and the unknown name reaches the listener.
    AudioCustomPlugin::RefreshCfgData();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[AudioPlugin] 未找到资源配置 看SoundAssetConfig: nope，");
    auto sound = AudioCustomPlugin::GetUISoundConfigs()->at(1);
    // A list of names that matched nothing gives an empty table, unlike a sound without names,
    // which has no table at all.
    ASSERT_TRUE(sound->AssetConfigs().has_value());
    EXPECT_TRUE(sound->AssetConfigs()->empty());

    // After Init the package is silent.
    errors.clear();
    // The resources still name the unknown asset, so the check below covers Init itself as well as
    // the direct call to LogError.
    AudioCustomPlugin::Init();
    AudioPluginLogger::LogError("x");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundTablesTest, MissingOrBadFilesGiveEmptyTablesAndKeepTheCaches)
{
    AudioCustomPlugin::Init();
    auto first = AudioCustomPlugin::GetMusicConfigs();
    EXPECT_TRUE(first->empty());
    EXPECT_NE(first, AudioCustomPlugin::GetMusicConfigs());  // a new map each time
    auto uncached = AudioCustomPlugin::LoadSoundConfigs();
    EXPECT_TRUE(uncached->empty());
    // An empty result of a failed load is not cached, so each call gives a new object. Once a good
    // file has been read, the same object comes back, as the loop below checks.
    EXPECT_NE(uncached, AudioCustomPlugin::LoadSoundConfigs());

    files["SoundGroupConfigs"] = R"({"Music": {"1": {"AssetNames": []}}})";
    AudioCustomPlugin::RefreshCfgData();
    auto cached = AudioCustomPlugin::LoadSoundConfigs();
    EXPECT_EQ(cached->size(), 1u);

    // Three kinds of bad content: a valid document that is null, broken JSON, and a member of the
    // wrong type.
    for (const char* bad : {"null", "{not json", R"({"Music": {"1": {"Id": "one"}}})"}) {
        files["SoundGroupConfigs"] = bad;
        AudioCustomPlugin::RefreshCfgData();
        // The group tables become empty, but the collection cached from the last good file stays
        // the same object.
        EXPECT_TRUE(AudioCustomPlugin::GetAllSoundGroupConfigs().empty()) << bad;
        EXPECT_EQ(AudioCustomPlugin::LoadSoundConfigs(), cached) << bad;
    }
}

TEST_F(SoundTablesTest, NonNumericIdStopsTheLoadAndKeepsTheTables)
{
    files["SoundGroupConfigs"] = R"({"Music": {"1": {}}})";
    AudioCustomPlugin::RefreshCfgData();
    // "2" is valid and comes before the bad id. Since the old entry 1 is still there after the
    // throw, the failed load has not replaced the tables.
    files["SoundGroupConfigs"] = R"({"Music": {"2": {}, "two": {}}})";
    EXPECT_THROW(AudioCustomPlugin::RefreshCfgData(), tess::Error);
    EXPECT_EQ(AudioCustomPlugin::GetMusicConfigs()->count(1), 1u);
    // The id consists of digits but is above 2147483647, the largest 32-bit int, so it must fail
    // and not wrap to another id.
    files["SoundGroupConfigs"] = R"({"Music": {"99999999999": {}}})";
    EXPECT_THROW(AudioCustomPlugin::RefreshCfgData(), tess::Error);
}

TEST_F(SoundTablesTest, RandomChoiceNeverRepeatsThePreviousPick)
{
    // A fixed seed makes the picks the same in each run.
    tess::Random::Main().Seed(7);
    SoundConfig none;
    EXPECT_FALSE(none.GetRandomAssetName());
    SoundConfig one;
    one.AssetNames = std::vector<std::string>{"a"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.GetRandomAssetName(), "a");
    // With a single name there is nothing to choose, so no index is remembered and it keeps its
    // initial -1.
    EXPECT_EQ(one.LastPlayedAssetIndex(), -1);

    SoundConfig two;
    two.AssetNames = std::vector<std::string>{"a", "b"};
    auto previous = two.GetRandomAssetName();
    // With two names, never repeating means strict alternation, so one repeat in the 20 picks
    // fails the test.
    for (int i = 0; i < 20; ++i) {
        auto next = two.GetRandomAssetName();
        EXPECT_NE(next, previous);
        previous = next;
    }
    SoundConfig three;
    three.AssetNames = std::vector<std::string>{"a", "b", "c"};
    std::map<std::string, int> seen;
    previous = three.GetRandomAssetName();
    // Each pick has two candidates left. Besides the absence of repeats, all three names must turn
    // up, which a choice that only swaps between two of them would fail.
    for (int i = 0; i < 300; ++i) {
        auto next = three.GetRandomAssetName();
        ASSERT_NE(next, previous);
        ++seen[*next];
        previous = next;
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SoundTablesTest, TablesRoundTripThroughTheirJsonForm)
{
    auto asset =
        SoundAssetConfig::FromJson(tess::Json::Parse(R"({"Suffix":"wav","Priority":2,"Volume":0.5,"Loop":1})"));
    auto again = SoundAssetConfig::FromJson(asset->ToJson());
    // Compares the JSON of both objects, so a member lost or altered on the way back shows up. The
    // absent AssetPath must remain unset and not become an empty string.
    EXPECT_EQ(again->ToJson(), asset->ToJson());
    EXPECT_FALSE(again->AssetPath);

    auto sound = SoundConfig::FromJson(tess::Json::Parse(R"({"Id":3,"Name":"n","AssetNames":["x"],"IsRandom":true})"));
    // The exact text pins the order of the members, and that an unset Desc is written as null and
    // not left out.
    EXPECT_EQ(sound->ToJson().Dump(), R"({"Id":3,"Desc":null,"Name":"n","AssetNames":["x"],"IsRandom":true})");
}

}  // namespace
