// The desktop's analytics, statistics and remote settings: reports reach only the call log, with
// keys and tokens masked; queries answer like a fresh phone.
#include "device/Device.h"
#include "device/services/Services.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::device;

namespace {
// A folder named after the running test, so tests do not see each other's files. Make it inside a
// test body, since there is no current test elsewhere, and before the device, so that the device
// is destroyed first and the folder removed after it.
struct Dir {
    std::filesystem::path path =
        TestFolder("device-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left, as the destructor would not have run then.
    Dir() { std::filesystem::remove_all(path); }
    ~Dir() { std::filesystem::remove_all(path); }
};
constexpr const char* kSta = "com.tarvo.velmogameshow.VelmoSta";
constexpr const char* kConfig = "com.tarvo.velmogameshow.AppConfig";
}  // namespace

TEST(AnalyticsServices, TheCallLogKeepsNoKeyOrToken)
{
    Dir dir;
    DeviceConfig config;
    config.callLog = true;
    {
        // The device lives only in this block, so it has been destroyed before its log is read.
        DesktopDevice device(config, dir.path.string());
        InstallAll(device);
        // The first argument is an ordinary id that must stay readable in the log; the second is a
        // secret. Masking the whole call would fail the search for app-1.
        device.Call("com.velmo.tamrel.TamrelHelper", "initTamrel", {"app-1", "sign-secret-1", NativeValue::NullText()});
        device.Call(kSta, "uploadRemotePushToken", {"push-secret-2"});
        // The token appears first as an answer and then as an argument of two other calls, and
        // must be masked in each place. The search for sta-104 below is aimed at it.
        auto token = device.Call(kSta, "getToken", {int32_t{104}, int32_t{3}}).AsText();
        device.Call(kSta, "onAdShow", {token});
        device.Call(kSta, "onAdPresentByToken", {token, int32_t{3}, false});
        // Here the token sits inside a JSON text argument, so masking whole arguments by position
        // is not enough to find it.
        device.Call("com.velmo.sdk.KT", "track", {"ad_show", R"({"ad_token":"json-secret-3","n":1})"});
        device.Call(kSta, "onEvent", {int32_t{1000}, int32_t{-1}, R"({"msg":"x"})"});
    }
    std::ifstream in(dir.path / "device" / "calls.jsonl");
    std::string log(std::istreambuf_iterator<char>(in), {});
    // These two come first because a missing or empty log would pass every search for a secret.
    EXPECT_NE(log.find("onEvent"), std::string::npos);
    EXPECT_NE(log.find("app-1"), std::string::npos);
    for (const char* secret : {"sign-secret-1", "push-secret-2", "json-secret-3", "sta-104"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

TEST(AnalyticsServices, QueriesAnswerLikeAFreshPhone)
{
    Dir dir;
    DeviceConfig config;
    config.country = "DE";
    config.daysInstalled = 4;
    config.remoteSettings = Json::Parse(R"({"CrashReportOn": false, "CrashLines": 3, "CrashIgnores": "X"})");
    DesktopDevice device(config, dir.path.string());
    InstallAll(device);
    EXPECT_TRUE(device.Call("com.velmo.sdk.KT", "isUserEnabled", {}).AsBool());
    EXPECT_FALSE(device.Call("com.velmo.sdk.KT", "getDeviceId", {}).AsText().empty());
    EXPECT_GE(device.Call("com.velmo.sdk.KT", "getSessionTime", {}).AsLong(), 0);
    EXPECT_EQ(device.Call(kSta, "getCountryCode", {}).AsText(), "DE");
    EXPECT_EQ(device.Call("com.nimbo.velmo.NimboSta", "getAppTotalDays", {}).AsInt(), 4);
    // The same arguments twice must give two different tokens.
    EXPECT_NE(device.Call(kSta, "getToken", {int32_t{1}, int32_t{0}}).AsText(),
              device.Call(kSta, "getToken", {int32_t{1}, int32_t{0}}).AsText());

    // Remote settings: the device file's value of the right kind, else the caller's default.
    EXPECT_FALSE(device.Call(kConfig, "getGameFunctionSettingBool", {"CrashReportOn", true}).AsBool());
    EXPECT_TRUE(device.Call(kConfig, "getGameFunctionSettingBool", {"Other", true}).AsBool());
    // CrashLines holds the number 3, which is no bool, so the default answers. A number taken as
    // true would fail here.
    EXPECT_FALSE(device.Call(kConfig, "getGameFunctionSettingBool", {"CrashLines", false}).AsBool());
    // A whole number does count as a float: the stored 3 wins over the default 9.
    EXPECT_EQ(device.Call(kConfig, "getGameFunctionSettingFloat", {"CrashLines", 9.0f}).AsFloat(), 3.0f);
    EXPECT_EQ(device.Call(kConfig, "getGameFunctionSettingString", {"CrashIgnores", "Json"}).AsText(), "X");
    EXPECT_EQ(device.Call(kConfig, "getGameFunctionSettingString", {"Missing", ""}).AsText(), "");
    EXPECT_EQ(device.Call("com.wendrall.android.VLFirebaseRemoteConfig", "getLong", {"k", int64_t{7}}).AsLong(), 7);
}

TEST(AnalyticsServices, TheStatisticsAndTheBridgeReportOneCountry)
{
    Dir dir;
    // Set before the device is built, so the locale is in place whenever the country is worked
    // out.
    setenv("LC_ALL", "pt_BR.UTF-8", 1);  // a locale and no country in the device file
    DesktopDevice device(DeviceConfig{}, dir.path.string());
    InstallAll(device);
    EXPECT_EQ(device.Call("com.quenzel.velmo.template.KWJni", "getCountryCode", {}).AsText(), "BR");
    EXPECT_EQ(device.Call(kSta, "getCountryCode", {}).AsText(), "BR");
    // The environment belongs to the whole process, so the variable must not outlast this test.
    // The checks above do not return early, so this line is reached even when they fail.
    unsetenv("LC_ALL");
}
