// Remote settings read through the desktop device: its answers for keys the device file sets, the
// caller's default for the rest, and the game's parsing of composite values.
#include "device/Device.h"
#include "device/services/Services.h"
#include "game/analytics/QVService.h"
#include "game/analytics/RoAppConfig.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

using tess::Json;

namespace {

// Puts a desktop device with chosen remote settings, country and test templates behind the native
// bridge. Each test calls Use before it reads a setting, as there is no SetUp to do it.
class RemoteSettings : public ::testing::Test {
protected:
    void Use(const char* remote, const char* country = "GB", const char* templates = "[]")
    {
        tess::device::DeviceConfig config;
        config.remoteSettings = Json::Parse(remote);
        config.abTemplates = Json::Parse(templates);
        config.country = country;
        m_dir = TestFolder("remote");
        m_device = std::make_shared<tess::device::DesktopDevice>(config, m_dir.string());
        // The services go in before the device becomes the bridge, so no call can meet a device
        // without them.
        tess::device::InstallAll(*m_device);
        tess::Native::SetBridge(m_device);
    }
    void TearDown() override
    {
        // The bridge lets go first and the fixture's own pointer second, so the device is released
        // before its folder is deleted.
        tess::Native::Reset();
        m_device.reset();
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::shared_ptr<tess::device::DesktopDevice> m_device;
};

}  // namespace

// A pair is two unsigned numbers in square brackets with one comma and nothing else; even the
// space in "[1, 2]" makes it malformed.
TEST(RoGameConfigParse, LimitPairs)
{
    struct Case {
        NullableText text;
        bool ok;
        int32_t a, b;
    };
    const Case cases[] = {
        {"[11,100]", true, 11, 100},
        {"[0,0]", true, 0, 0},
        {"[5,7]", true, 5, 7},
        {"[7]", false, 0, 0},
        {"[1, 2]", false, 0, 0},
        {"[-1,2]", false, 0, 0},
        {"[1,2,3]", false, 0, 0},
        {"(1,2)", false, 0, 0},
        {"[,12]", false, 0, 0},
        {"[12,]", false, 0, 0},
        {std::nullopt, false, 0, 0},
        {"", false, 0, 0},
        {"[2147483647,1]", true, 2147483647, 1},
        {"[99999999999,1]", false, 0, 0},  // too large for 32 bits: malformed, not wrapped
    };
    for (auto& c : cases) {
        // Starting from -1 shows that a failed parse really writes 0 to both. "[0,0]" gives the
        // same numbers, so only the return value tells the two apart.
        int32_t a = -1, b = -1;
        EXPECT_EQ(RoGameConfig::TryParseNumbers(c.text, a, b), c.ok) << c.text.value_or("(null)");
        EXPECT_EQ(a, c.a) << c.text.value_or("(null)");
        EXPECT_EQ(b, c.b) << c.text.value_or("(null)");
    }
}

TEST(RoGameConfigParse, CountryLists)
{
    // The list names the countries where the prompt stays hidden. The comparison minds the case,
    // so "gb" is not found in it, and neither is an empty country.
    EXPECT_FALSE(RoGameConfig::AutoShowRateFor("[US,GB]", "GB"));
    EXPECT_TRUE(RoGameConfig::AutoShowRateFor("[US,GB]", "gb"));
    EXPECT_TRUE(RoGameConfig::AutoShowRateFor("[US,GB]", ""));
    EXPECT_TRUE(RoGameConfig::AutoShowRateFor("[]", "US"));

    // Each entry is a country and its chance. DE stands here twice to show that the search goes on
    // after an unreadable number and takes the 7.
    const NullableText chances = "[US:40,GB:10,FR,DE:x,DE:7]";
    EXPECT_EQ(RoGameConfig::RateInStoreProbFor(chances, "GB"), 10);
    EXPECT_EQ(RoGameConfig::RateInStoreProbFor(chances, "FR"), std::nullopt);  // no number: skipped
    EXPECT_EQ(RoGameConfig::RateInStoreProbFor(chances, "DE"), 7);             // "x" is skipped, not fatal
    EXPECT_EQ(RoGameConfig::RateInStoreProbFor(chances, "IT"), std::nullopt);
}

// With no remote values at all, each getter has to answer with the default built into the game.
TEST_F(RemoteSettings, DefaultsAnswerWhenTheDeviceHasNoValue)
{
    Use("{}");
    EXPECT_TRUE(RoGameConfig::IsCloudBackupOn());
    EXPECT_TRUE(RoGameConfig::FirstLoginByOffline());
    EXPECT_EQ(RoGameConfig::GetEdgeCompletedLimit(), RoGameConfig::LimitPair(11, 100));
    EXPECT_EQ(RoGameConfig::GetCleanSlateLimit(), RoGameConfig::LimitPair(26, 144));
    EXPECT_EQ(RoGameConfig::GetCrashReportLines(), 4);
    // A null default reads a missing value as null; the empty default as empty.
    EXPECT_EQ(RoAppConfig::GetGameFunctionSettingString("adjust_play_win", std::nullopt), std::nullopt);
    EXPECT_EQ(RoAppConfig::GetGameFunctionSettingString("adjust_play_win", std::string()), "");
    RoGameConfig config;
    EXPECT_TRUE(config.GetAutoShowRate());
    EXPECT_EQ(config.GetRateInStoreProb(), 0);
    EXPECT_EQ(config.GetRate5StarInStoreProb(), 100);  // organic
    // Constructing a config makes it the current one, with no separate call.
    EXPECT_EQ(RoGameConfig::Current(), &config);
}

TEST_F(RemoteSettings, RemoteValuesAreReadAndParsed)
{
    // Mixes good values with malformed and oversized ones, so each getter shows what it does with
    // its own kind. The country is GB by default, which the two country lists rely on.
    Use(R"({"CloudBackupOn": false, "EdgeCompleted": "[3,36]", "HintHighlight": "[1, 2]",
            "07_ISAuditedVersion": 1.9, "CrashLines": 1e12, "69_RateHiddenCountries": "[US,GB]",
            "69_RateInStoreCountry": "[US:40,GB:10]", "69_RateInStoreProb": 5, "Day1BonuspicAdShow": "1,3,5,x",
            "adjust_play_win": ""})");
    EXPECT_FALSE(RoGameConfig::IsCloudBackupOn());
    EXPECT_EQ(RoGameConfig::GetEdgeCompletedLimit(), RoGameConfig::LimitPair(3, 36));
    EXPECT_EQ(RoGameConfig::GetHintHighlightLimit(), RoGameConfig::LimitPair(0, 0));      // malformed, not the default
    EXPECT_EQ(RoGameConfig::GetCrashReportLines(), std::numeric_limits<int32_t>::max());  // saturated
    // A remote value that is empty reads as null when the default is null, just like a missing
    // one.
    EXPECT_EQ(RoAppConfig::GetGameFunctionSettingString("adjust_play_win", std::nullopt), std::nullopt);

    RoGameConfig config;
    // 1.9 is cut to 1 before the comparison, so it counts as audited.
    EXPECT_TRUE(config.GetISAuditedVersion());
    EXPECT_FALSE(config.GetAutoShowRate());
    // The entry for GB in the country list wins over the general chance of 5.
    EXPECT_EQ(config.GetRateInStoreProb(), 10);

    auto first = RoGameConfig::GetDailyBonusAdNeedShow(true);
    // For true, the 1 and the 3 switch on the first and third entries. The 5 lies beyond the four
    // entries and "x" is no number, and both are skipped without spoiling the rest.
    EXPECT_EQ(first, (RoGameConfig::DailyBonusAdMap{true, false, true, false}));
    EXPECT_EQ(RoGameConfig::GetDailyBonusAdNeedShow(false), (RoGameConfig::DailyBonusAdMap{false, true, true, false}));
}

// Together with the 1.9 above this shows that the setting is compared with 1 and not merely tested
// for non-zero.
TEST_F(RemoteSettings, AuditedVersionIsExactlyOne)
{
    Use(R"({"07_ISAuditedVersion": 2})");
    EXPECT_FALSE(RoGameConfig().GetISAuditedVersion());
}

TEST_F(RemoteSettings, TestTemplatesAnswerTheirParameters)
{
    // The parameter is the text "true" and not a JSON boolean, and it has to come back as text.
    Use("{}", "GB", R"([{"template": "item_hint_template", "params": {"is_new_guide_performance": "true"}}])");
    EXPECT_TRUE(QVService::IsInAbTest("item_hint_template"));
    auto params = Json::Parse(QVService::GetConfigParams("item_hint_template").value_or("{}"));
    EXPECT_EQ(params.GetString("is_new_guide_performance"), "true");
    // A template the device does not know gives empty text and not null, so the fallback to "{}"
    // used above would not step in.
    EXPECT_EQ(QVService::GetConfigParams("other"), "");
    // Nothing is checked after these two calls; the test only needs them to return without
    // throwing.
    QVService::InitQvApi("app", "key", "number", 10, false);
    QVService::RequestActivity({"a"}, "1.0.0");
}
