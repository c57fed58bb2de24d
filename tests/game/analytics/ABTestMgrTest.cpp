/*
 * Checks how the A/B test manager stores a version, decides whether a new one may be drawn, and
 * filters the configured tests by build, country and time. The manager is a singleton that reads
 * preferences, the native bridge and the package, so the fixtures put these in place first and
 * then clear or recreate it. One fixture works on stored versions with a desktop device, the other
 * mounts a package and records the native calls. The plain tests in between call the static
 * helpers with parsed JSON and need neither.
 */
#include "game/analytics/ABTestMgr.h"
#include "AnalyticsFixture.h"
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/io/Preferences.h"
#include "framework/Frames.h"
#include "framework/resource/ResourceComponent.h"
#include "game/foundation/PackageFixture.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using tess::DateTime;
using tess::Json;

namespace {
// Gives each test a desktop device, empty preferences and a cleared manager. The manager outlives
// the tests, so nothing it holds may be taken over from the one before.
class ABVersion : public ::testing::Test {
protected:
    void SetUp() override { Use("{}"); }
    // May be called again within a test to change the remote settings. That also replaces the
    // device and deletes the preferences, so stored versions are gone afterwards. Clear comes
    // last, when the new bridge and the empty preferences are already in place.
    void Use(const char* remote)
    {
        tess::device::DeviceConfig config;
        config.remoteSettings = Json::Parse(remote);
        m_dir = TestFolder("ab");
        m_device = std::make_shared<tess::device::DesktopDevice>(config, m_dir.string());
        tess::device::InstallAll(*m_device);
        tess::Native::SetBridge(m_device);
        tess::Preferences::DeleteAll();
        ABTestMgr::S().Clear();
    }
    void TearDown() override
    {
        tess::Native::Reset();
        tess::Preferences::DeleteAll();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    std::shared_ptr<tess::device::DesktopDevice> m_device;
};

ABTestMgr::ABTestConfig Config(const char* json) { return ABTestMgr::ABTestConfig::FromJson(Json::Parse(json)); }
}  // namespace

TEST_F(ABVersion, EveryWriteAppendsToTheHistory)
{
    auto& mgr = ABTestMgr::S();
    // Use has just deleted all preferences, so the key was written after that, by getting or
    // clearing the manager and not by a test version being set.
    EXPECT_TRUE(tess::Preferences::HasKey(ABTestMgr::FIRST_LOGIN_DAY));
    mgr.SetABTestVersion("A");
    mgr.SetABTestVersion("B");
    mgr.SetABTestVersion("B");
    // Clear drops what the manager holds in memory but not what is stored: the version and the
    // history are read back from the preferences below.
    mgr.Clear();
    EXPECT_EQ(mgr.ABTestVersion(), "B");
    // Setting the same version again is not folded into the earlier entry: A, B, B gives A_B_B.
    EXPECT_EQ(mgr.ABTestVersionHistory(), "A_B_B");
}

TEST_F(ABVersion, CountsOnlyOnceReadAndWhileTheRemoteSwitchIsOn)
{
    auto& mgr = ABTestMgr::S();
    // Written past the manager, as an earlier run would have left it. The manager does not know of
    // it until ABTestVersion reads it.
    tess::Preferences::SetString(ABTestMgr::AB_TEST_VERSION_CACHE_KEY, "DailyBonus_1.3.0_B");
    EXPECT_FALSE(mgr.AnyABTestVersionIsOn({"DailyBonus_1.3.0_B"}));  // not read yet in this run
    mgr.ABTestVersion();
    // One match in the list is enough; the unknown X does no harm.
    EXPECT_TRUE(mgr.AnyABTestVersionIsOn({"X", "DailyBonus_1.3.0_B"}));
    Use(R"({"EnableLocalAbTest": false})");
    mgr.ABTestVersion();
    EXPECT_FALSE(ABTestMgr::S().AnyABTestVersionIsOn({"DailyBonus_1.3.0_B"}));
}

TEST_F(ABVersion, DrawIsAllowedByTheStoredVersion)
{
    auto& mgr = ABTestMgr::S();  // the desktop's app version is 1.0.0
    struct Case {
        const char* stored;
        bool allowed;
    };
    // An empty store allows a draw, and so does a version older than the app's, bare or with the
    // ending A. The app's own version refuses it. The ending B refuses it even for the older
    // 0.9.0, and so does an entry without a version number.
    const Case cases[] = {{"", true},
                          {"0.9.0", true},
                          {"1.0.0", false},
                          {"key_0.9.0_A", true},
                          {"key_1.0.0_A", false},
                          {"key_0.9.0_B", false},
                          {"x_C", false}};
    for (auto& c : cases) {
        // Cleared before each case, or the manager could go on answering from the version it read
        // for the previous one.
        mgr.Clear();
        tess::Preferences::SetString(ABTestMgr::AB_TEST_VERSION_CACHE_KEY, c.stored);
        EXPECT_EQ(mgr.CanGenerateAbVersion(), c.allowed) << c.stored;
    }
    // Two decimal digits for each part: 1 * 10000 + 2 * 100 + 3 = 10203. Exactly three readable
    // parts are needed.
    EXPECT_EQ(ABTestMgr::VersionNumber("1.2.3"), 10203);
    EXPECT_EQ(ABTestMgr::VersionNumber("1..3"), 0);  // unreadable: 0, not an error
    EXPECT_EQ(ABTestMgr::VersionNumber("1.2.3.4"), 0);
}

TEST_F(ABVersion, WithNoValidTestTheLocalDrawGivesTheAppVersion)
{
    auto& mgr = ABTestMgr::S();
    mgr.GenerateABVersionByLocal();
    // The bare app version, without a key in front or a letter behind.
    EXPECT_EQ(mgr.ABTestVersion(), "1.0.0");
}

TEST(ABConfig, ValidityWindowCountryAndBuild)
{
    auto config = Config(R"({"key": "k", "buildVersion": 1, "startTime": "2027.03.01 00:00:00",
        "expiredTime": "2027.03.07 10:00:00", "weight": 1, "boundary": {"country": ["US", 7, "GB"]},
        "value": [{"name": "a", "version": "A", "weight": 1}]})");
    // The 7 is not a text and is left out; the rest of the list stays usable.
    EXPECT_EQ(config.Boundary.Country, (std::vector<std::string>{"US", "GB"}));
    DateTime end = DateTime::ParseExact("2027.03.07 10:00:00", "yyyy.MM.dd HH:mm:ss");
    // The end of the window still belongs to it; one second later the test is over. The country is
    // compared with its case, so callers have to pass it in capitals.
    EXPECT_TRUE(ABTestMgr::IsValid(config, 1, "GB", end));
    EXPECT_FALSE(ABTestMgr::IsValid(config, 1, "GB", end.AddSeconds(1)));
    EXPECT_FALSE(ABTestMgr::IsValid(config, 2, "GB", end));
    EXPECT_FALSE(ABTestMgr::IsValid(config, 1, "us", end));
    // Build, country and end match what is asked below, but the start is written with dashes. A
    // time that does not parse makes the test invalid and does not leave the window open on that
    // side.
    auto bad = Config(R"({"buildVersion": 1, "startTime": "2027-03-01", "expiredTime": "2027.03.07 10:00:00",
        "boundary": {"country": ["GB"]}})");
    EXPECT_FALSE(ABTestMgr::IsValid(bad, 1, "GB", end));
}

TEST(ABConfig, RandomIndexFollowsTheWeights)
{
    int counts[3] = {};
    // The weights add up to 4, so about 3000 draws fall on index 1 and 1000 on index 2. Chance
    // moves their ratio by roughly 0.11, which leaves the tolerance of 0.6 more than five times
    // that.
    for (int i = 0; i < 4000; ++i) ++counts[ABTestMgr::RandomIndex({0, 3, 1})];
    EXPECT_EQ(counts[0], 0);
    EXPECT_NEAR(static_cast<double>(counts[1]) / counts[2], 3.0, 0.6);
    EXPECT_EQ(ABTestMgr::RandomIndex({0, 0}), 0);
    // Index 0 comes back even for an empty list, so a caller has to rule that out before using it
    // as an index.
    EXPECT_EQ(ABTestMgr::RandomIndex({}), 0);
}

// The configurations come from the package's "ABTestConfig" text resource, read at the manager's
// first use.
class ABConfigFromPackage : public AnalyticsTest {
protected:
    // The order matters: the package is mounted and a frame has run before the instance is reset,
    // so that the next S() reads the configurations from this package.
    void Use(const std::filesystem::path& packageRoot)
    {
        frames.Root().AddComponent<tess::ResourceComponent>()->SetReadOnlyPath(packageRoot);
        frames.Step();
        ABTestMgr::ResetInstance();
    }
    tess::test::Frames frames;
    tess::test::Package package{"abtests"};
};

TEST_F(ABConfigFromPackage, OnlyTheTestsOfThisBuildCountryAndTimeAreKept)
{
    // Lower case on purpose. IsValid compares with case and the test lists DE, so Tray is kept
    // only if the manager puts the country in capitals first.
    bridge->Returns("getCountryCode", tess::NativeValue(std::string("de")));
    // The window runs from 2020 to 2099, which leaves build and country to tell the three tests
    // apart.
    auto test = [](const std::string& key, int build, const std::string& country) {
        return R"({"key": ")" + key + R"(", "buildVersion": )" + std::to_string(build) +
               R"(, "startTime": "2020.01.01 00:00:00", "expiredTime": "2099.12.31 23:59:59", "weight": 1,
                  "boundary": {"country": [")" +
               country + R"("]}, "value": [{"name": "b", "version": "B", "weight": 1}]})";
    };
    package.Add(std::string(ABTestMgr::kConfigAsset), "[" + test("Tray", 1, "DE") + "," + test("Elsewhere", 1, "FR") +
                                                          "," + test("NextBuild", 2, "DE") + "]");
    Use(package.root);
    const auto& valid = ABTestMgr::S().GetValidABTestConfigs();
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_EQ(valid[0].Key, "Tray");
}

TEST_F(ABConfigFromPackage, TheShippedEmptyListStillHasTheBuildAndCountryAskedFor)
{
    Use(BuiltPackage());
    EXPECT_TRUE(ABTestMgr::S().GetValidABTestConfigs().empty());
    // Asked for exactly once, even though there is no test to compare the build with.
    EXPECT_EQ(bridge->Calls("getAppVersionCode").size(), 1u);
    EXPECT_FALSE(bridge->Calls("getCountryCode").empty());
}
