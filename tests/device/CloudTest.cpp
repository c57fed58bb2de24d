// The folder-backed cloud and the local social profile, as the cloud-backup manager sees them:
// through calls and their answer messages.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace tess;
using namespace tess::device;

namespace {
constexpr const char* kClient = "com.tarvo.velmogameshow.CloudClient";
constexpr const char* kFacebook = "com.quenzel.velmo.template.NimboFB";

// Calls go in through a device and answers come back as messages, which the receiver stores by
// name while the test runs frames by hand. The cloud folder is shared by all installs of a test,
// and the wall clock stands still unless a test moves m_now.
class Cloud : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = TestFolder("cloud");
        std::filesystem::remove_all(m_root);
        // Only the latest argument of each message is kept; a repeated message overwrites the one
        // before.
        m_receiver = Native::AddReceiver(DesktopDevice::kReceiver,
                                         [this](const std::string& m, const std::string& a) { m_answers[m] = a; });
        // The source reads m_now at each call, so assigning to it moves the time for the devices
        // at once.
        WallClock::SetSource([this] { return m_now; });
    }
    void TearDown() override
    {
        // The receiver goes first, since it captures the fixture and must not be called while the
        // devices are torn down. The devices go before the clock is reset and their folder
        // removed.
        Native::RemoveReceiver(m_receiver);
        m_devices.clear();
        WallClock::Reset();
        std::filesystem::remove_all(m_root);
    }

    // Different names are different phones on one cloud. The same name again is the same phone
    // started anew, on the files the earlier device left. Devices made before stay alive until
    // m_devices is cleared.
    DesktopDevice& Install(const std::string& name, const std::string& profile = "robin-1")
    {
        DeviceConfig config;
        config.cloudFolder = (m_root / "cloud").string();
        config.profileId = profile;
        config.profileName = "Robin";
        config.callLog = true;
        auto device = std::make_unique<DesktopDevice>(config, (m_root / name).string());
        InstallAll(*device);
        device->Call(kClient, "init",
                     {NativeValue(int32_t{7}), NativeValue(name + "-device"), NativeValue("s3cret-key"),
                      NativeValue("a"), NativeValue("b")});
        m_devices.push_back(std::move(device));
        // The device itself is on the heap, so this reference stays valid when later installs make
        // the vector grow. It ends when m_devices is cleared.
        return *m_devices.back();
    }
    // Makes one cloud call, runs three frames for its answer and returns that answer parsed.
    Json Ask(DesktopDevice& d, const char* method, NativeArgs args, const char* answer)
    {
        // Without this an answer left from an earlier call of the same kind would pass for the new
        // one.
        m_answers.erase(answer);
        d.Call(kClient, method, args);
        Frames(3);
        EXPECT_TRUE(m_answers.count(answer)) << method;
        return Json::Parse(m_answers[answer]);
    }
    // Signs in to the social profile first, then hands the token and user id from that answer to
    // the cloud, which ties the account to the profile. Returns the cloud's answer.
    Json BindSocial(DesktopDevice& d)
    {
        d.Call(kFacebook, "login", {NativeValue(R"(["public_profile"])")});
        Frames(10);
        Json token = Json::Parse(m_answers["onFBLogin"]);
        return Ask(
            d, "facebookLogin",
            {NativeValue(token.GetString("tokenString")), NativeValue(token.GetString("userID")), NativeValue(false)},
            "onFacebookLogin");
    }
    // Steps the main scheduler without sleeping. Frame time moves on but the wall clock does not,
    // so waiting for an answer never uses up a deletion's remaining time.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Time::BeginFrame(Time::kFrameSeconds);
            Scheduler::Main().RunFrame();
            Scheduler::Main().RunEndOfFrame();
        }
    }

    std::filesystem::path m_root;
    int m_receiver = 0;
    std::map<std::string, std::string> m_answers;
    std::vector<std::unique_ptr<DesktopDevice>> m_devices;
    DateTime m_now = DateTime::ParseExact("2027-03-07 10:00:00", "yyyy-MM-dd HH:mm:ss", DateTimeKind::Utc);
};
}  // namespace

TEST_F(Cloud, BackupsGrowFromOneAndTheCurrentOneComesWithoutData)
{
    auto& d = Install("a");
    Json guest = Ask(d, "deviceLogin", {}, "onDeviceLogin");
    EXPECT_TRUE(guest.GetBool("isSuccess"));
    EXPECT_EQ(guest.GetInt("isNew"), 1);
    Json bound = BindSocial(d);
    ASSERT_TRUE(bound.GetBool("isSuccess")) << bound.Dump();
    EXPECT_EQ(bound["bindInfo"].GetInt("facebook"), 1);
    // The answer to binding names the guest account this phone was using, so the caller can tell
    // the two apart.
    EXPECT_EQ(bound.GetInt64("localUid"), guest.GetInt64("uid"));

    // The number is the backup the caller already has; 0 means none, so a backup would come with
    // its data. There is none yet, which is error 40001, and no statusInfo, as no deletion has
    // been asked for.
    Json empty = Ask(d, "downloadPlayer", {NativeValue(int32_t{0}), NativeValue(false)}, "onDownloadPlayer");
    EXPECT_FALSE(empty.GetBool("isSuccess"));
    EXPECT_EQ(empty.GetInt("error"), 40001);
    EXPECT_EQ(empty.Find("statusInfo"), nullptr);

    Json up = Ask(d, "uploadPlayer", {NativeValue(R"({"coins":5})"), NativeValue(false)}, "onUploadPlayer");
    EXPECT_EQ(up.GetInt("bakupId"), 1);
    EXPECT_EQ(
        Ask(d, "uploadPlayer", {NativeValue(R"({"coins":6})"), NativeValue(false)}, "onUploadPlayer").GetInt("bakupId"),
        2);
    // The second upload made backup 2 the current one. Asking with 2 succeeds but leaves userData
    // out, as the caller has it already.
    Json same = Ask(d, "downloadPlayer", {NativeValue(int32_t{2}), NativeValue(false)}, "onDownloadPlayer");
    EXPECT_TRUE(same.GetBool("isSuccess"));
    EXPECT_EQ(same.Find("userData"), nullptr);

    // A second install with the same profile finds the backup.
    auto& other = Install("b");
    // The second phone starts with a guest account of its own. Binding the known profile then
    // reports isNew 0, and asking with 0 brings the latest data, coins 6 and not 5.
    Ask(other, "deviceLogin", {}, "onDeviceLogin");
    EXPECT_EQ(BindSocial(other).GetInt("isNew"), 0);
    Json fetched = Ask(other, "downloadPlayer", {NativeValue(int32_t{0}), NativeValue(false)}, "onDownloadPlayer");
    EXPECT_EQ(fetched.GetString("userData"), R"({"coins":6})");

    // Nothing in the folder or the call log gives a token or the secret key away.
    std::string all;
    for (auto& f : std::filesystem::recursive_directory_iterator(m_root)) {
        EXPECT_EQ(f.path().filename().string().find("robin-1"), std::string::npos);  // ids are hashed
        // These two files are left out of the content search only; their names are still checked
        // above. The session file is where an install keeps its own token, so the token is
        // expected there.
        if (f.is_regular_file() && f.path().filename() != "social.json" &&
            f.path().filename() != "cloud-session.json") {
            std::ifstream in(f.path());
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_EQ(all.find(bound["token"].GetString("token")), std::string::npos);
    EXPECT_EQ(all.find("s3cret-key"), std::string::npos);
}

TEST_F(Cloud, TokensAreChecked)
{
    auto& d = Install("a");
    Ask(d, "deviceLogin", {}, "onDeviceLogin");
    // The user id is the right one and only the token is made up, so knowing an id is not enough
    // to sign in.
    Json refused =
        Ask(d, "facebookLogin", {NativeValue("forged"), NativeValue("robin-1"), NativeValue(false)}, "onFacebookLogin");
    EXPECT_FALSE(refused.GetBool("isSuccess"));
    // A session whose token the cloud no longer knows has expired.
    std::ofstream(m_root / "a" / "device" / "cloud-session.json") << R"({"uid": 100001, "token": "stale"})";
    auto& again = Install("a");
    // No deviceLogin comes first, so the session used is the one from the file.
    Json expired = Ask(again, "uploadPlayer", {NativeValue("{}"), NativeValue(false)}, "onUploadPlayer");
    EXPECT_EQ(expired.GetInt("error"), 11008);
}

TEST_F(Cloud, DeletionIsPendingThenDoneThenForgotten)
{
    auto& d = Install("a");
    Ask(d, "deviceLogin", {}, "onDeviceLogin");
    // Kept to show at the end that the profile gets a different account after the deletion.
    int64_t uid = BindSocial(d).GetInt64("bindUid");
    Json deleting = Ask(d, "deleteAccount", {NativeValue(false)}, "onDeleteAccount");
    EXPECT_TRUE(deleting.GetBool("isSuccess"));
    EXPECT_GT(deleting["statusInfo"].GetInt("leftTime"), 0);
    // Status 2 is a deletion still waiting; it can be cancelled once. A second cancel finds
    // nothing pending and answers 11102.
    Json pending = Ask(d, "downloadPlayer", {NativeValue(int32_t{0}), NativeValue(false)}, "onDownloadPlayer");
    EXPECT_EQ(pending["statusInfo"].GetInt("status"), 2);
    EXPECT_EQ(Ask(d, "cancelDeleteAccount", {NativeValue(false)}, "onCancelDeleteAccount").GetBool("isSuccess"), true);
    EXPECT_EQ(Ask(d, "cancelDeleteAccount", {NativeValue(false)}, "onCancelDeleteAccount").GetInt("error"), 11102);

    Ask(d, "deleteAccount", {NativeValue(false)}, "onDeleteAccount");
    // Only the clock moves, past the waiting time. The next call must notice by itself that the
    // deletion is due: status becomes 1, and cancelling is now too late, 11101.
    m_now = m_now.AddDays(8);
    Json gone = Ask(d, "uploadPlayer", {NativeValue("{}"), NativeValue(false)}, "onUploadPlayer");
    EXPECT_EQ(gone["statusInfo"].GetInt("status"), 1);
    EXPECT_EQ(Ask(d, "cancelDeleteAccount", {NativeValue(false)}, "onCancelDeleteAccount").GetInt("error"), 11101);
    EXPECT_EQ(BindSocial(d)["statusInfo"].GetInt("status"), 1);  // told once at the next sign-in
    // The sign-in before this one reported the deletion and used that notice up, so this one
    // starts a new account.
    Json fresh = BindSocial(d);
    EXPECT_EQ(fresh.GetInt("isNew"), 1);
    EXPECT_NE(fresh.GetInt64("bindUid"), uid);
}

TEST_F(Cloud, ADamagedRecordIsSetAsideAndNoAccountIdIsGivenTwice)
{
    namespace fs = std::filesystem;
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto& d = Install("a");
    int64_t guest = Ask(d, "deviceLogin", {}, "onDeviceLogin").GetInt64("uid");
    ASSERT_TRUE(BindSocial(d).GetBool("isSuccess"));
    Ask(d, "uploadPlayer", {NativeValue(R"({"coins":5})"), NativeValue(false)}, "onUploadPlayer");
    // The devices are closed before the folder is copied, so the saved records are in their final
    // state.
    m_devices.clear();
    fs::path cloud = m_root / "cloud", saved = m_root / "saved-cloud";
    fs::copy(cloud, saved, fs::copy_options::recursive);
    // Paths are kept relative to the folder, so each one names the same record in the saved copy
    // and in the cloud rebuilt from it.
    std::vector<fs::path> records;
    for (auto& f : fs::recursive_directory_iterator(saved))
        if (f.is_regular_file()) records.push_back(fs::relative(f.path(), saved));
    ASSERT_GE(records.size(), 4u);  // meta.json, a device, an account or two, a profile

    // Three kinds of damage: no bytes at all, the first half only, and bytes that are not valid
    // UTF-8. The last is at least 64 bytes long even for a shorter record.
    const std::pair<const char*, std::function<std::string(const std::string&)>> damages[] = {
        {"emptied", [](const std::string&) { return std::string(); }},
        {"cut short", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"garbled", [](const std::string& s) { return std::string(std::max<size_t>(s.size(), 64), '\x9c'); }},
    };
    for (auto& record : records) {
        for (auto& [how, damage] : damages) {
            SCOPED_TRACE(record.string() + " " + how);
            // Each round ends the devices of the last one and restores the whole cloud, so exactly
            // one record is damaged at a time.
            m_devices.clear();
            fs::remove_all(cloud);
            fs::copy(saved, cloud, fs::copy_options::recursive);
            std::string damaged = damage(read(cloud / record));
            std::ofstream(cloud / record, std::ios::binary | std::ios::trunc) << damaged;

            // The same install signs in again, and a new one gets an account of its own.
            auto& again = Install("a");
            EXPECT_TRUE(Ask(again, "deviceLogin", {}, "onDeviceLogin").GetBool("isSuccess"));
            // The answer is not judged, since it depends on which record was damaged; the sign-in
            // only has to come through.
            BindSocial(again);
            auto& other = Install("c" + std::to_string(m_devices.size()));
            Json fresh = Ask(other, "deviceLogin", {}, "onDeviceLogin");
            EXPECT_TRUE(fresh.GetBool("isSuccess"));
            // The guest and the profile bound after it can have taken two ids, guest and guest +
            // 1, so a new id must lie above both. This holds even when the damaged record is the
            // one the next id is worked out from.
            EXPECT_GT(fresh.GetInt64("uid"), guest + 1) << "a new account takes an id no account had";
            // An emptied record has no bytes to keep, so that case passes at once. Otherwise some
            // file in the record's folder, whatever its name, must hold exactly the damaged bytes;
            // a record left as it was counts too.
            bool kept = damaged.empty();
            for (auto& f : fs::directory_iterator((cloud / record).parent_path()))
                kept = kept || (f.is_regular_file() && read(f.path()) == damaged);
            EXPECT_TRUE(kept) << "the damaged bytes are kept beside the record";
        }
    }
}
