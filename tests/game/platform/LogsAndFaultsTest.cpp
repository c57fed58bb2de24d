// What a whole run writes down and what it survives. No configured key, no login token and no
// token the platform hands over appears in the game's log or in the record of native calls, even
// with every diagnostic switch on. Malformed native messages, like storage failures, leave the game
// running; any other fault is reported and ends the application after the crash delay.
#include "device/Device.h"
#include "driver/Driver.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/io/Native.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "game/analytics/CrashReporter.h"
#include "game/analytics/QVService.h"
#include "game/cloudbackup/VLCloud.h"
#include "game/cloudbackup/VLCloudClient.h"
#include "game/monetization/VLAd.h"
#include "game/platform/HNRAnalyticsService.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/Platform.h"
#include "game/platform/VLCustomService.h"
#include "game/platform/VLFacebook.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>

using namespace tess;

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Every line the engine's log receives, at every level, from any thread.
class LogCapture {
public:
    LogCapture()
    {
        m_id = Log::Listeners().Connect([this](LogLevel, const std::string& message, const std::string& stack) {
            std::lock_guard lock(m_mutex);
            m_text += message + "\n" + stack;
        });
    }
    ~LogCapture() { m_id.Disconnect(); }
    std::string Text()
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    tess::Connection m_id;
    std::mutex m_mutex;
    std::string m_text;
};

// The values of members named like keys or tokens, at any depth of a JSON text.
void CollectSecrets(const Json& value, std::vector<std::string>& out)
{
    if (value.IsObject()) {
        value.ForEachMember([&](const std::string& name, const Json& member) {
            std::string lower;
            for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool secret = lower.find("token") != std::string::npos || lower.find("key") != std::string::npos ||
                          lower.find("secret") != std::string::npos;
            if (secret && member.IsString() && member.AsString().size() >= 6) out.push_back(member.AsString());
            CollectSecrets(member, out);
        });
    } else if (value.IsArray()) {
        value.ForEach([&](const Json& element) { CollectSecrets(element, out); });
    }
}

// Whether `text` holds `key` as a word of its own: a key that is only part of a longer number or
// name is a coincidence, not a leak.
bool Holds(const std::string& text, const std::string& key)
{
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        bool before = at > 0 && word(text[at - 1]);
        bool after = at + key.size() < text.size() && word(text[at + key.size()]);
        if (!before && !after) return true;
    }
    return false;
}

std::filesystem::path DeviceFile(const std::filesystem::path& dir, const std::string& json)
{
    std::filesystem::create_directories(dir);
    auto path = dir / "device.json";
    std::ofstream(path) << json;
    return path;
}

}  // namespace

TEST(LogsAndFaults, NoKeyOrTokenReachesAnyLog)
{
    auto dir = TestFolder("logs-keys");
    std::filesystem::remove_all(dir);
    drive::DriverOptions o;
    o.app.dataDir = (dir / "data").string();
    // The baked package, with the game's own configuration.
    const char* build = std::getenv("TESSARY_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    o.app.packageDir = (std::filesystem::path(build) / "package").string();
    o.app.devicePath = DeviceFile(dir, R"({"testSwitches": {"": true, "test": true, "DebuggerLog": true}})").string();
    LogCapture log;
    std::vector<std::string> handedOver;
    auto heard = Native::Messages().Connect([&](const NativeMessage& m) {
        if (auto json = Json::TryParse(m.argument)) CollectSecrets(*json, handedOver);
    });

    drive::Driver d(o);
    d.Execute("past-tutorial");
    d.RunSeconds(3);  // the game's own start-up
    ASSERT_NE(Platform::NimboMessenger(), nullptr);
    auto* config = Framework::Get<ConfigComponent>();
    ASSERT_NE(config, nullptr);
    std::vector<std::string> keys;
    for (const char* name : {"Statistics.SignKey", "CloudBackup.ArchiveKey", "QVService.Release.AppKey",
                             "QVService.Release.KeyNumber", "QVService.Test.AppKey", "QVService.Test.KeyNumber"}) {
        keys.push_back(config->GetString(name));
        ASSERT_GE(keys.back().size(), 6u) << name;
    }

    // Each place a key or token crosses to the platform or comes back from it.
    HNRAnalyticsService::Init(config->GetString("Statistics.AppId"), config->GetString("Statistics.SignKey"));
    for (bool test : {true, false}) {
        auto c = QVService::ReadCredentials(test);
        QVService::InitQvApi(c.appId, c.appKey, c.keyNumber, 10, test);
    }
    CloudBackup::Runtime::VLCloudData::Start(true, config->GetString("CloudBackup.ArchiveKey"));
    VLCustomService::SetDebugMode(true, true);
    VLCustomService::Init(R"({"userId": "robin"})");
    VLFacebook::Login();
    d.RunSeconds(3);
    VLFacebook::Token token(VLFacebook::GetToken());
    ASSERT_TRUE(token.isValid());
    CloudBackup::Runtime::VLCloudClient::FacebookLogin(token.token, token.userId, false);
    CloudBackup::Runtime::VLCloud::AuthFacebook(token.userId, token.token);
    d.RunSeconds(3);
    heard.Disconnect();

    ASSERT_FALSE(handedOver.empty());  // the platform did hand tokens over
    keys.insert(keys.end(), handedOver.begin(), handedOver.end());
    std::string calls = ReadAll(std::filesystem::path(o.app.dataDir) / "device" / "calls.jsonl");
    EXPECT_NE(calls.find("initQVApi"), std::string::npos);  // the calls were recorded
    std::string text = log.Text();
    EXPECT_FALSE(text.empty());
    for (auto& key : keys) {
        EXPECT_FALSE(Holds(text, key)) << "the log holds " << key;
        EXPECT_FALSE(Holds(calls, key)) << "the call record holds " << key;
    }
    KWJni::SetIsPausedByApp(false);
}

namespace {

drive::DriverOptions FaultScene(const std::string& name)
{
    drive::DriverOptions o;
    o.app.dataDir = TestFolder(name).string();
    o.scene = [](Application&) {
        auto scene = std::make_unique<Scene>("Game");
        scene->Root().CreateChild("Crash")->AddComponent<CrashReporter>();
        return scene;
    };
    return o;
}

int Reports(const std::filesystem::path& dataDir)
{
    std::string calls = ReadAll(dataDir / "device" / "calls.jsonl");
    int count = 0;
    for (size_t at = 0; (at = calls.find(R"("onEvent")", at)) != std::string::npos; ++at) ++count;
    return count;
}

}  // namespace

TEST(LogsAndFaults, MalformedMessagesAndStorageFailuresAreSurvivedOtherFaultsQuit)
{
    auto o = FaultScene("logs-faults");
    drive::Driver d(o);
    d.RunFrames(1);
    ASSERT_NE(Platform::NimboMessenger(), nullptr);
    // Listeners, so that the handlers read their payloads.
    auto tapjoy = NBNimboMessenger::eventTapjoyAddCurrency.Connect([](int32_t) {});
    auto links = NBNimboMessenger::eventFirebaseDynamicLink.Connect([](VLFirebase::MatchType, const NullableText&) {});
    auto subs = NBNimboMessenger::eventIabSubscriptions.Connect([](const std::vector<VLPurchase>*) {});
    auto rewards = VLAd::eventReward.Connect([](VLAd::AdType, const NullableText&, const NullableText&) {});

    const std::pair<const char*, const char*> malformed[] = {
        {"onDataDidChange", "{\"key\":"},  {"onSubscriptions", "[{\"productId\""}, {"onFirebaseDynamicLink", ""},
        {"productRestoreSucceeded", "[{"}, {"onRewardedVideoCompleted", "tok"},
    };
    for (auto& [method, payload] : malformed) Native::SendMessage(NBNimboMessenger::kObjectName, method, payload);
    Scheduler::Main().Post([] { Throw(ErrorKind::IO, "SettingHelper.Save", "disk full"); });
    Scheduler::Main().Post([] { Throw(ErrorKind::Access, "File.Write", "read-only"); });
    d.RunSeconds(2);
    EXPECT_FALSE(d.Finished());
    EXPECT_EQ(Reports(o.app.dataDir), 0);

    // A payload that is no number where the handler needs one is a fault of its own.
    Native::SendMessage(NBNimboMessenger::kObjectName, "addTapjoyCurrency", "ten");
    d.RunFrames(2);
    EXPECT_EQ(Reports(o.app.dataDir), 1);
    d.RunSeconds(0.6);
    EXPECT_FALSE(d.Finished());  // the crash delay runs first
    d.RunSeconds(0.5);
    EXPECT_TRUE(d.Finished());

    tapjoy.Disconnect();
    links.Disconnect();
    subs.Disconnect();
    rewards.Disconnect();
}
