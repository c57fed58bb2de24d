#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::device;

namespace {

std::string TempDir()
{
    auto dir = TestFolder("device-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void RunFrames(int n)
{
    for (int i = 0; i < n; ++i) {
        Time::BeginFrame(Time::kFrameSeconds);
        Scheduler::Main().RunFrame();
        Scheduler::Main().RunEndOfFrame();
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DeviceConfig, BadFilesNameTheMember)
{
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"colour": 1})", "'colour' is not a known member"},
        {R"({"ads": {"banner": "yes"}})", "'ads.banner' must be true or false"},
        {R"({"screen": {"width": 100, "height": 100}})", "'screen' width and height"},
        {R"({"store": {"products": [{"price": "$1"}]}})", "'store.products[0].id' is required"},
        {R"({"failures": {"network": "down"}})", "'failures.network' must be"},
        {R"([1, 2])", "must be an object"},
    };
    for (auto& c : cases) {
        try {
            DeviceConfig::FromJson(Json::Parse(c.json), "dev.json");
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
            EXPECT_NE(e.Message().find("dev.json"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << e.Message();
        }
    }
}

TEST(DeviceConfig, ReadsWhatItIsGivenAndDefaultsTheRest)
{
    auto c = DeviceConfig::FromJson(
        Json::Parse(R"({"country": "de", "testSwitches": {"test": true}, "failures": {"cloud.upload": 40001}})"), "x");
    EXPECT_EQ(c.country, "DE");
    EXPECT_TRUE(c.TestOn("test"));
    EXPECT_FALSE(c.TestOn("DebuggerLog"));
    EXPECT_EQ(c.Failure("cloud.upload"), 40001);
    EXPECT_FALSE(c.Failure("network").has_value());
    EXPECT_TRUE(c.ads.rewarded);
    EXPECT_FALSE(c.ads.interstitial);
    EXPECT_EQ(c.screen, glm::vec2(1080, 1920));
    EXPECT_THROW(DeviceConfig::Load("/nonexistent/device.json"), Error);
}

TEST(Device, DispatchesOnClassMethodAndArgumentCount)
{
    auto dir = TempDir();
    DesktopDevice device(DeviceConfig{}, dir);
    InstallAll(device);
    const char* bridge = "com.quenzel.velmo.template.KWJni";
    EXPECT_EQ(device.Call(bridge, "getAppVersion", {}).AsText(), "1.0.0");
    EXPECT_GT(device.Call(bridge, "getAppVersionCode", {}).AsInt(), 0);
    EXPECT_FALSE(device.Call(bridge, "isTestOn", {NativeValue("test")}).AsBool());
    try {
        device.Call(bridge, "isTestOn", {});
        ADD_FAILURE() << "a wrong argument count was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotSupported);
        EXPECT_NE(e.Message().find("isTestOn taking 0 arguments"), std::string::npos) << e.Message();
    }
    // The device id is stable across launches.
    std::string id = device.Call(bridge, "getDeviceId", {}).AsText();
    DesktopDevice again(DeviceConfig{}, dir);
    InstallAll(again);
    EXPECT_EQ(again.Call(bridge, "getDeviceId", {}).AsText(), id);
    EXPECT_FALSE(id.empty());
}

TEST(Device, CallLogMasksKeysAndTokens)
{
    auto dir = TempDir();
    DeviceConfig config;
    config.callLog = true;
    DesktopDevice device(config, dir);
    device.Add("Cloud", "upload", 2, [](DesktopDevice&, const NativeArgs&) { return NativeValue(); }, 0b01);
    device.Call("Cloud", "upload", {NativeValue("sekrit-token-value"), NativeValue(R"({"accessToken":"abc","n":1})")});
    device.AddDefault("Stats", "logEvent", 1);
    device.Call("Stats", "logEvent", {NativeValue(Json{{"appKey", "k-123"}, {"level", 3}})});
    std::string log = ReadFile(dir + "/device/calls.jsonl");
    EXPECT_EQ(log.find("sekrit"), std::string::npos) << log;
    EXPECT_EQ(log.find("abc"), std::string::npos) << log;
    EXPECT_EQ(log.find("k-123"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("class":"Cloud","method":"upload")"), std::string::npos) << log;
    EXPECT_NE(log.find("\"level\":3"), std::string::npos) << log;
}

TEST(Device, AnswersArriveInALaterFrameAndScreensPauseThenResume)
{
    auto dir = TempDir();
    DesktopDevice device(DeviceConfig{}, dir);
    std::vector<std::string> seen;
    int id = Native::AddReceiver(DesktopDevice::kReceiver, [&](const std::string& method, const std::string& arg) {
        seen.push_back(method + ":" + arg);
    });
    device.onLifecyclePause = [&](bool paused) { seen.push_back(paused ? "pause" : "resume"); };
    device.Answer("onThing", "1");
    EXPECT_TRUE(seen.empty());
    device.ShowScreen(
        DesktopDevice::ScreenKind::Ad, []() -> Task<> { co_await Delay(0.5f, TimeKind::Real); },
        [&device] { device.Answer("videoDismiss", "1"); });
    EXPECT_TRUE(device.ScreenOpen());
    RunFrames(60);
    EXPECT_FALSE(device.ScreenOpen());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "onThing:1");
    EXPECT_EQ(seen[1], "pause");
    EXPECT_EQ(seen[2], "resume");
    EXPECT_EQ(seen[3], "videoDismiss:1");
    Native::RemoveReceiver(id);
}
