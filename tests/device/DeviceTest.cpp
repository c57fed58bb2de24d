/*
 * Drives a DesktopDevice through native calls made by class and method name, and checks parsing of
 * the device file, dispatch, the call log, and the answers that come back to receivers and
 * listeners. Answers travel through the scheduler, so a test makes its calls and then steps frames
 * by hand before it looks at what arrived. The clock moves only with those frames, which lets
 * waits of seconds be checked to within a few frames. What has to survive a launch is checked by
 * building a second device on the same folder.
 */
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace tess;
using namespace tess::device;

namespace {

// The folder is named after the running test and wiped first, so nothing left by an earlier run
// can change a result. Call it once per test and reuse the string, since a second call would
// delete what a device has already stored. It works only while a test runs, because
// current_test_info() is null otherwise. The suite's name is not part of the folder name, so two
// tests of the same name would share a folder.
std::string TempDir()
{
    auto dir = TestFolder("device-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The clock moves first, so work resumed by the scheduler sees the new time, and the end-of-frame
// work comes last, as the final step of each frame. Sixty calls make one second: the call log test
// below runs 30 frames and expects 0.5 s.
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
    // A file that cannot be opened reads as an empty string. A check that some text is absent
    // would then pass for nothing, so pair it with a check for text that must be there.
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
            // ADD_FAILURE records the failure without throwing or returning, so the handler below
            // is not entered and the remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
            // The second argument of FromJson is only a label for the source. It has to turn up in
            // the message together with the path of the bad member.
            EXPECT_NE(e.Message().find("dev.json"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << e.Message();
        }
    }
}

TEST(DeviceConfig, ReadsWhatItIsGivenAndDefaultsTheRest)
{
    auto c = DeviceConfig::FromJson(
        Json::Parse(R"({"country": "de", "testSwitches": {"test": true}, "failures": {"cloud.upload": 40001}})"), "x");
    // The file says "de", so this also checks that the country is turned into upper case.
    EXPECT_EQ(c.country, "DE");
    EXPECT_TRUE(c.TestOn("test"));
    EXPECT_FALSE(c.TestOn("DebuggerLog"));
    EXPECT_EQ(c.Failure("cloud.upload"), 40001);
    // A failure that is not configured is an empty optional, which keeps it apart from any
    // configured code, 0 included.
    EXPECT_FALSE(c.Failure("network").has_value());
    // The file above names neither ads nor a screen, so the checks from here to the screen size
    // pin the defaults.
    EXPECT_TRUE(c.ads.rewarded);
    EXPECT_FALSE(c.ads.interstitial);
    EXPECT_EQ(c.screen, glm::vec2(1080, 1920));
    // A missing file is an error and does not quietly fall back on the defaults.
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
        // The same name with one argument was answered just above. The argument count is part of
        // the lookup, so this call finds no method at all, and the error states the count that was
        // tried.
        device.Call(bridge, "isTestOn", {});
        ADD_FAILURE() << "a wrong argument count was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotSupported);
        EXPECT_NE(e.Message().find("isTestOn taking 0 arguments"), std::string::npos) << e.Message();
    }
    // The device id is stable across launches.
    std::string id = device.Call(bridge, "getDeviceId", {}).AsText();
    // The first device is still alive here, so the id must not depend on anything done when a
    // device is destroyed.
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
    // The last argument is a bit mask of secret arguments, with bit 0 for the first one, so the
    // token is hidden whole. The second argument is not marked: its "abc" has to be hidden because
    // of the member name accessToken, even though the JSON arrives as text.
    device.Add("Cloud", "upload", 2, [](DesktopDevice&, const NativeArgs&) { return NativeValue(); }, 0b01);
    device.Call("Cloud", "upload", {NativeValue("sekrit-token-value"), NativeValue(R"({"accessToken":"abc","n":1})")});
    // No mask is given here, so the appKey value can only be hidden by its member name, while
    // level beside it must stay readable.
    device.AddDefault("Stats", "logEvent", 1);
    device.Call("Stats", "logEvent", {NativeValue(Json{{"appKey", "k-123"}, {"level", 3}})});
    std::string log = ReadFile(dir + "/device/calls.jsonl");
    EXPECT_EQ(log.find("sekrit"), std::string::npos) << log;
    EXPECT_EQ(log.find("abc"), std::string::npos) << log;
    EXPECT_EQ(log.find("k-123"), std::string::npos) << log;
    // These two checks prove that the log was written and still tells the calls apart, which the
    // absence checks above cannot do.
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
    // Answer only queues. Were it to deliver inside the call, game code would be re-entered from
    // its own native call.
    EXPECT_TRUE(seen.empty());
    // The task is the life of the screen, here half a second of real time, and the last callable
    // runs once the screen has closed.
    device.ShowScreen(
        DesktopDevice::ScreenKind::Ad, []() -> Task<> { co_await Delay(0.5f, TimeKind::Real); },
        [&device] { device.Answer("videoDismiss", "1"); });
    EXPECT_TRUE(device.ScreenOpen());
    // One second of frames, twice what the screen needs.
    RunFrames(60);
    EXPECT_FALSE(device.ScreenOpen());
    // An exact count, so an event delivered twice fails as well. The order matters too: the answer
    // queued before the screen comes ahead of the pause, and the dismissal comes after the resume,
    // when the game is running again to handle it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "onThing:1");
    EXPECT_EQ(seen[1], "pause");
    EXPECT_EQ(seen[2], "resume");
    EXPECT_EQ(seen[3], "videoDismiss:1");
    // The receiver holds a reference to the local `seen`, so it must not outlive the test.
    Native::RemoveReceiver(id);
}

namespace {

// A device of the installed services whose file says `json`.
std::unique_ptr<DesktopDevice> DeviceWith(const std::string& dir, const std::string& json)
{
    // No file is read here: "dev.json" is just the name that errors quote. An Error from parsing
    // or from installing the services passes through to the caller.
    auto config = DeviceConfig::FromJson(Json::Parse(json), "dev.json");
    // The cloud folder is kept inside the test's own folder, so tests cannot see each other's
    // uploads.
    config.cloudFolder = dir + "/cloud";
    auto device = std::make_unique<DesktopDevice>(config, dir);
    InstallAll(*device);
    return device;
}

}  // namespace

TEST(DeviceAnswers, AWrongAnswerIsNamedAtStart)
{
    auto dir = TempDir();
    struct Case {
        const char* json;
        const char* mentions;
    };
    // A class can be given by its short name, so NimboSystem stands for
    // com.nimbo.velmo.NimboSystem. The cases go from an unknown class and method, through a method
    // that answers nothing, to malformed options: both value forms at once, an empty list, a
    // negative delay, an unknown member, and a class entry that is no object.
    const Case cases[] = {
        {R"({"answers": {"NoSuchClass": {"x": 1}}})", "'answers.NoSuchClass' is no native class"},
        {R"({"answers": {"NimboSystem": {"isGestureModes": true}}})",
         "'answers.NimboSystem.isGestureModes' is no method"},
        {R"({"answers": {"NimboSystem": {"vibrate": true}}})", "answers nothing that could be set"},
        {R"({"answers": {"NimboSystem": {"isGestureMode": {"value": true, "values": [false]}}}})", "not both"},
        {R"({"answers": {"NimboSystem": {"isGestureMode": {"values": []}}}})", "at least one answer"},
        {R"({"answers": {"NimboSystem": {"isGestureMode": {"after": -1}}}})", "at least 0 seconds"},
        {R"({"answers": {"NimboSystem": {"isGestureMode": {"soon": true}}}})",
         "'answers.NimboSystem.isGestureMode.soon'"},
        {R"({"answers": {"NimboSystem": true}})", "must be an object of method"},
    };
    for (auto& c : cases) {
        try {
            // No call is made: building the device must already fail, so that a typing error in
            // the file cannot go unnoticed until the method is used.
            DeviceWith(dir, c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format) << c.json;
            EXPECT_NE(e.Message().find("dev.json"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << e.Message();
        }
    }
    // A value of another kind, or beyond what the kind holds, is named when the game asks.
    struct Asked {
        const char* json;
        const char* className;
        const char* method;
        const char* mentions;
    };
    // The version code is a 32-bit integer. 5000000000 does not fit and would become 705032704 if
    // it were cut to 32 bits, so it has to be refused with the allowed range.
    const Asked wrongKinds[] = {
        {R"({"answers": {"NimboSystem": {"isGestureMode": 3}}})", "com.nimbo.velmo.NimboSystem", "isGestureMode",
         "'answers.NimboSystem.isGestureMode' must be true or false"},
        {R"({"answers": {"KWJni": {"getAppVersionCode": 5000000000}}})", "com.quenzel.velmo.template.KWJni",
         "getAppVersionCode",
         "'answers.KWJni.getAppVersionCode' must be a whole number from -2147483648 to 2147483647"},
    };
    for (auto& c : wrongKinds) {
        // Built outside the try on purpose: a value of the wrong kind must not stop the device
        // from loading, only the call that asks for it.
        auto device = DeviceWith(dir, c.json);
        try {
            device->Call(c.className, c.method, {});
            ADD_FAILURE() << c.json << " was answered";
        } catch (const Error& e) {
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << e.Message();
        }
    }
}

TEST(DeviceAnswers, ValuesComeInTurnAndTheLastStays)
{
    auto dir = TempDir();
    // Shows the short and the full class name side by side, and a bare value next to the longer
    // form with options.
    auto device = DeviceWith(dir, R"({"answers": {
        "NimboSystem": {"isGestureMode": true},
        "com.quenzel.velmo.template.KWJni": {"getCountryCode": {"values": ["JP", "BR"]}}}})");
    EXPECT_TRUE(device->Call("com.nimbo.velmo.NimboSystem", "isGestureMode", {}).AsBool());
    const char* bridge = "com.quenzel.velmo.template.KWJni";
    std::vector<std::string> countries;
    // Three calls against two values: the first takes JP, the second BR, and the third finds the
    // list used up and gets BR again.
    for (int i = 0; i < 3; ++i) countries.push_back(device->Call(bridge, "getCountryCode", {}).AsText());
    EXPECT_EQ(countries, (std::vector<std::string>{"JP", "BR", "BR"}));
    // What is not set answers as before.
    EXPECT_EQ(device->Call(bridge, "getAppVersion", {}).AsText(), "1.0.0");
}

TEST(DeviceAnswers, ASentAnswerComesLateOrNeverAndAScreensAnswerIsItsCalls)
{
    auto dir = TempDir();
    // The permission answer is itself an object, so it is wrapped in "value". Written bare, its
    // member album would be read as an option, as "soon" is in the cases above.
    auto device = DeviceWith(dir, R"({"answers": {
        "IVelmoReviewManager": {"loadGoogleReview": {"after": 2}, "openGoogleReview": {"never": true},
                                "startGoogleReview": "1"},
        "Permissions": {"requestPermissions": {"value": {"album": -1}}}}})");
    std::vector<std::pair<double, std::string>> seen;
    int id = Native::AddReceiver(DesktopDevice::kReceiver, [&](const std::string& method, const std::string& arg) {
        seen.emplace_back(Time::RealTime(), method + ":" + arg);
    });
    const char* review = "com.velmo.googlereview.IVelmoReviewManager";
    // The clock stands still until RunFrames, so all four requests share this one start time.
    double asked = Time::RealTime();
    device->Call(review, "openGoogleReview", {});
    device->Call(review, "loadGoogleReview", {});
    device->Call(review, "startGoogleReview", {});
    device->Call("com.nimbo.velmo.Permissions", "requestPermissions", {NativeValue("album")});
    // Three seconds, to go well past the two-second delay and to give the answer set to "never"
    // time to show up wrongly.
    RunFrames(3 * 60);
    // Removed ahead of the ASSERT, which returns from the test when it fails and would leave a
    // receiver with a reference to a dead vector.
    Native::RemoveReceiver(id);
    // Four requests but three answers, since openGoogleReview is set never to answer. They arrive
    // by delay and not in the order of the calls: loadGoogleReview was asked before
    // startGoogleReview but comes last.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, "onGoogleReviewShowResult:1");
    EXPECT_LT(seen[0].first - asked, 0.1);
    EXPECT_EQ(seen[1].second, R"(onRequestPermissionsResult:{"album":-1})") << "after its screen";
    EXPECT_EQ(seen[2].second, "onGoogleReviewLoadResult:");
    // The tolerance of 0.05 s is three frames, room for the frame steps that delivery takes.
    EXPECT_NEAR(seen[2].first - asked, 2.0, 0.05);
}

TEST(DeviceAnswers, UnreadCountsReachTheListenerInTurnOffTheMainThread)
{
    auto dir = TempDir();
    auto device =
        DeviceWith(dir, R"({"answers": {"CustomerServiceManager": {"fetchUnreadInfo": {"values": [0, 2, 5]}}}})");
    std::vector<std::string> heard;
    std::vector<bool> onMain;
    auto listener = std::make_shared<NativeListener>("support", [&](const std::string& method, const NativeArgs& args) {
        heard.push_back(method + ":" + args.at(0).ToJson().Dump());
        onMain.push_back(IsMainThread());
    });
    const char* support = "com.velmo.ombrel.customerservice.CustomerServiceManager";
    device->Call(support, "addEventListener", {NativeValue(listener)});
    // Lets the status event that follows registration arrive first, so the counts below start from
    // one entry.
    RunFrames(2);
    for (int i = 0; i < 4; ++i) {
        device->Call(support, "fetchUnreadInfo", {});
        // Before call i the listener has heard the status event and i counts, that is i + 1
        // entries. The same number right after the call proves that nothing was delivered inside
        // it.
        EXPECT_EQ(heard.size(), size_t(i) + 1) << "not inside the call";
        RunFrames(2);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"onStatusChanged:true", "onUnreadInfo:0", "onUnreadInfo:2",
                                               "onUnreadInfo:5", "onUnreadInfo:5"}));
    // Listeners are called off the main thread, unlike receivers, so game code behind one must not
    // assume that it runs on the main thread.
    for (bool main : onMain) EXPECT_FALSE(main);
}

TEST(DeviceAnswers, TheNoAdsBundleBoughtOrToldStaysOwnedAcrossLaunches)
{
    auto dir = TempDir();
    const char* iap = "com.velmo.billing.NimboIap";
    const char* file = R"({"store": {"products": [{"id": "noads", "price": "$2.99", "noAds": true},
                                                  {"id": "coins", "price": "$0.99"}]}})";
    {
        auto device = DeviceWith(dir, file);
        EXPECT_FALSE(device->Call(iap, "isIAPNoAD", {}).AsBool());
        device->Call(iap, "purchase", {NativeValue("coins")});
        // A purchase is not finished when the call returns, so ownership is checked only after
        // three seconds of frames.
        RunFrames(3 * 60);
        EXPECT_FALSE(device->Call(iap, "isIAPNoAD", {}).AsBool()) << "coins remove no ads";
        device->Call(iap, "purchase", {NativeValue("noads")});
        RunFrames(3 * 60);
        EXPECT_TRUE(device->Call(iap, "isIAPNoAD", {}).AsBool());
    }
    {
        // The first device was destroyed with its block, so ownership can only come from what was
        // kept in the folder.
        auto device = DeviceWith(dir, file);
        EXPECT_TRUE(device->Call(iap, "isIAPNoAD", {}).AsBool()) << "the next launch";
        device->Call(iap, "setNoAd", {NativeValue("noads"), NativeValue(false)});
        EXPECT_FALSE(device->Call(iap, "isIAPNoAD", {}).AsBool());
        // Sets the flag for an id that the store file does not list. The next device is built with
        // no products at all and must still report the bundle as owned.
        device->Call(iap, "setNoAd", {NativeValue("other"), NativeValue(true)});
    }
    auto device = DeviceWith(dir, "{}");
    EXPECT_TRUE(device->Call(iap, "isIAPNoAD", {}).AsBool());
    // The device file can say otherwise.
    auto told = DeviceWith(dir, R"({"answers": {"NimboIap": {"isIAPNoAD": false}}})");
    // The folder still says owned, so this shows that an answer in the device file wins over
    // stored state.
    EXPECT_FALSE(told->Call(iap, "isIAPNoAD", {}).AsBool());
}

TEST(DeviceAnswers, TheCallLogHasTheTimeOfEachCall)
{
    auto dir = TempDir();
    DeviceConfig config;
    config.callLog = true;
    DesktopDevice device(config, dir);
    device.AddDefault("Stats", "logEvent", 1);
    // No frame runs between this reading and the first call, so the two times must agree.
    double start = Time::RealTime();
    device.Call("Stats", "logEvent", {NativeValue("a")});
    RunFrames(30);
    device.Call("Stats", "logEvent", {NativeValue("b")});
    std::istringstream log(ReadFile(dir + "/device/calls.jsonl"));
    std::vector<double> times;
    // The log holds one JSON object per line, so each line parses by itself.
    for (std::string line; std::getline(log, line);) times.push_back(Json::Parse(line).GetDouble("time"));
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], start, 0.001);
    // 30 frames make 0.5 s. The tolerance is far below one frame, so a time taken one frame late
    // would fail.
    EXPECT_NEAR(times[1] - times[0], 0.5, 0.001);
}

// The answer set for a method that returns one is its value alone: what it sends meanwhile (here
// the purchase that a killed game left open, delivered when billing is first asked about) goes as
// it stands, and is not lost to the answer's text.
TEST(DeviceAnswers, AnAnswerSetForAValueLeavesWhatTheCallSendsAsItIs)
{
    auto dir = TempDir();
    std::filesystem::create_directories(dir + "/device");
    // The temporary stream closes at the end of this statement, so the record is complete on disk
    // before the device is built. The key 4 comes back below as the order id SANDBOX.4.
    std::ofstream(dir + "/device/store.json") << R"({"4": {"productId": "coins", "subscription": false}})";
    auto device = DeviceWith(dir, R"({"answers": {"NimboIap": {"isIAPSupported": false}}})");
    std::vector<std::string> seen;
    int id = Native::AddReceiver(DesktopDevice::kReceiver, [&](const std::string& method, const std::string& arg) {
        seen.push_back(method + ":" + arg);
    });
    EXPECT_FALSE(device->Call("com.velmo.billing.NimboIap", "isIAPSupported", {}).AsBool());
    RunFrames(2);
    Native::RemoveReceiver(id);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(seen[0].starts_with("productPurchaseSucceeded:{")) << seen[0];
    // Cuts at the first colon, which the check above has shown to be the one after the method
    // name. The later colons belong to the JSON.
    Json purchase = Json::Parse(seen[0].substr(seen[0].find(':') + 1));
    EXPECT_EQ(purchase.GetString("productId"), "coins");
    EXPECT_EQ(purchase.GetString("orderId"), "SANDBOX.4");
}
