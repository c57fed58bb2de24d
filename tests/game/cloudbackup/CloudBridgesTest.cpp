/*
 * Drives the two native cloud bridges, VLCloudClient and the older VLCloud, by delivering messages
 * by name and watching the events they raise. Their events and registrations are static, so
 * handlers must be removed before a test ends.
 */
#include "game/cloudbackup/VLCloud.h"
#include "game/cloudbackup/VLCloudClient.h"
#include "game/support/DeviceFixture.h"

using namespace CloudBackup::Runtime;

class CloudBridges : public DeviceTest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(CloudBridges, RepeatedInitRaisesEachAnswerOnce)
{
    std::vector<std::string> answers;
    // Initialised twice on purpose: a second registration of the same message would deliver one
    // login answer twice.
    VLCloudClient::Init(7, "dev-1", "key", "a", "b");
    VLCloudClient::Init(7, "dev-1", "key", "a", "b");
    NBNimboMessenger::Deliver("onDeviceLogin", std::string("{}"));  // nobody listens: dropped
    tess::Connection id =
        VLCloudClient::eventDeviceLogin.Connect([&](const NullableText& res) { answers.push_back(res.value_or("")); });
    VLCloudClient::DeviceLogin();
    Frames(3);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(tess::Json::Parse(answers[0]).GetBool("isSuccess"));
    id.Disconnect();
    // Neither call reaches the native side, as the count of zero below shows.
    VLCloudClient::AppleLogin("t", "u", "n", false);
    VLCloudClient::RefreshToken();
    EXPECT_EQ(bridge->Count("appleLogin") + bridge->Count("refreshToken"), 0u);
}

TEST_F(CloudBridges, OlderModulesReadTheirAnswers)
{
    std::vector<VLCloud::AuthData> auths;
    std::vector<bool> empty;
    VLCloud::eventAuth.Add([&](const VLCloud::AuthData& a) { auths.push_back(a); });
    VLCloud::eventPullData.Add([&](const VLCloud::CloudData& d) { empty.push_back(d.IsEmpty()); });
    VLCloud::Start("app");
    VLCloud::Start("app");
    // An object without fields gives error code 0 but still does not count as success, while text
    // that is not JSON gives -1. Check Succeeded(), not the code alone.
    NBNimboMessenger::Deliver("onCloudAuth", std::string("{}"));
    NBNimboMessenger::Deliver("onCloudAuth", std::string("garbage"));
    // The data field is itself JSON held as text, here an empty list.
    NBNimboMessenger::Deliver("onCloudPullData", std::string(R"({"data": "[]"})"));
    ASSERT_EQ(auths.size(), 2u);
    EXPECT_EQ(auths[0].errorCode, 0);
    EXPECT_FALSE(auths[0].Succeeded());
    EXPECT_EQ(auths[1].errorCode, -1);
    EXPECT_EQ(empty, std::vector<bool>{true});
    // The handlers refer to local vectors and would dangle in the static events after the test.
    VLCloud::eventAuth.Clear();
    VLCloud::eventPullData.Clear();

    VLCloudData::PlayerData player;
    player.Parse(tess::Json::Parse(R"({"uid": "9", "userData": "{}"})"));
    EXPECT_EQ(player.uid, "9");
    // A missing id stays unset and is not turned into a default value.
    EXPECT_EQ(player.bakupId, std::nullopt);
    EXPECT_TRUE(player.Succeeded());
}
