/*
 * Checks how two attribution services tell where an install came from: the network name, its match
 * with an advertising channel, and the payload taken from the attribution. The answers come from a
 * fake native bridge that each test fills, and calls are counted where it matters whether the
 * cache was used. Both services keep static caches, so these are emptied whenever a new bridge is
 * set and again after each test.
 */
#include "engine/io/FakeNativeBridge.h"
#include "game/analytics/SDKAdjust.h"

#include <gtest/gtest.h>

using tess::FakeNativeBridge;
using tess::Json;
using tess::NativeValue;

namespace {
constexpr const char* kAdjust = "com.nimbo.velmo.NimboAdjust";
constexpr const char* kFlyer = "com.velmo.nimboappsflyer.NimboAppsFlyer";

// Scripts the three answers of the first service and makes the bridge current. The caches are
// emptied too, since otherwise a name known from an earlier bridge would hide the new one. The
// returned bridge lets a test change an answer or count calls later.
std::shared_ptr<FakeNativeBridge> Bridge(std::string network, bool organic = false, std::string attribution = "")
{
    auto bridge = std::make_shared<FakeNativeBridge>();
    bridge->Returns(kAdjust, "adjustGetAttrNetwork", NativeValue(std::move(network)));
    bridge->Returns(kAdjust, "isOrganic", NativeValue(organic));
    bridge->Returns(kAdjust, "adjustGetAttribution", NativeValue(std::move(attribution)));
    tess::Native::SetBridge(bridge);
    SDKAdjust::ResetCache();
    VLAppsFlyer::ResetCache();
    return bridge;
}

size_t CountCalls(const FakeNativeBridge& bridge, std::string_view method)
{
    size_t n = 0;
    // Counts by method name alone, whatever the class; the comparison adds 1 or 0.
    for (auto& c : bridge.Calls()) n += c.method == method;
    return n;
}
}  // namespace

class Attribution : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The bridge and the caches are process-wide and would otherwise reach into the next test.
        tess::Native::Reset();
        SDKAdjust::ResetCache();
        VLAppsFlyer::ResetCache();
    }
};

TEST_F(Attribution, NetworkNamesAreMatchedIgnoringCase)
{
    using C = SDKAdjust::NetworkChannel;
    struct Case {
        const char* network;
        C channel;
        bool expected;
    };
    // A name matches when it contains a channel's word, so "INSTAGRAM Installs" counts as
    // Facebook. Unattributed installs and Messenger count as Facebook too.
    const Case cases[] = {
        {"Unattributed", C::Facebook, true},    {"INSTAGRAM Installs", C::Facebook, true},
        {"Messenger", C::Facebook, true},       {"Google Ads ACI", C::Google, true},
        {"Google Ads ACI", C::Facebook, false}, {"AppLovin", C::Applovin, true},
        {"Organic", C::Tapjoy, false},          {"gmoSmaAD", C::GMOSmaAD, true},
    };
    for (auto& c : cases) {
        // A new bridge for each case, because a network name is kept once it is known.
        Bridge(c.network);
        EXPECT_EQ(SDKAdjust::IsNetworkChannel(c.channel), c.expected) << c.network;
    }
    Bridge("Google", true);
    EXPECT_TRUE(SDKAdjust::IsNetworkChannel(C::Organic));  // asks the service, not the name
    EXPECT_TRUE(SDKAdjust::IsCoreChannelNetwork());
}

TEST_F(Attribution, NetworkNameIsAskedForUntilItIsKnown)
{
    auto bridge = Bridge("");
    EXPECT_EQ(SDKAdjust::AdjustGetAttrNetwork(), "");
    EXPECT_EQ(SDKAdjust::AdjustGetAttrNetwork(), "");
    bridge->Returns(kAdjust, "adjustGetAttrNetwork", NativeValue("Facebook Installs"));
    EXPECT_EQ(SDKAdjust::AdjustGetAttrNetwork(), "Facebook Installs");
    EXPECT_EQ(SDKAdjust::AdjustGetAttrNetwork(), "Facebook Installs");
    // Four reads make three calls. The two empty answers are not cached and are asked for again,
    // the third is kept, and the fourth read comes from the cache.
    EXPECT_EQ(CountCalls(*bridge, "adjustGetAttrNetwork"), 3u);
}

TEST_F(Attribution, PayloadPrefersTheFieldOfTheNetwork)
{
    // An empty field does not count as present, so the payload comes from the other one. With both
    // filled, as below, AppLovin takes the creative and Facebook the adgroup.
    Bridge("Google Ads", false, R"({"adgroup": "", "creative": "level_12"})");
    EXPECT_EQ(SDKAdjust::GetPayload(), "level_12");
    Bridge("AppLovin", false, R"({"adgroup": "g", "creative": "c"})");
    EXPECT_EQ(SDKAdjust::GetPayload(), "c");
    Bridge("Facebook", false, R"({"adgroup": "g", "creative": "c"})");
    EXPECT_EQ(SDKAdjust::GetPayload(), "g");
    Bridge("Google", false, "{}");  // two characters: no attribution
    EXPECT_EQ(SDKAdjust::AdjustGetAttribution(), nullptr);
    // Without an attribution the payload is empty text, so callers need no null check here.
    EXPECT_EQ(SDKAdjust::GetPayload(), "");
}

TEST_F(Attribution, ChangedAttributionReplacesTheCacheAndIsRaised)
{
    // The old answer is there to be ignored: the change fills the cache itself, and the count of 0
    // below shows that the service was never asked.
    auto bridge = Bridge("Organic", false, R"({"network": "old"})");
    SDKAdjust::AttributionPtr heard;
    tess::Connection id =
        SDKAdjust::eventAttributionChanged.Connect([&](const SDKAdjust::AttributionPtr& a) { heard = a; });
    SDKAdjust::OnAttributionChanged("attribution", Json::Parse(R"({"key": "attribution",
        "data": {"adid": "ad-1", "network": 7, "campaign": "spring"}})"));
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->adid, "ad-1");
    // A field has three outcomes: a text is taken, another type such as the 7 gives no value, and
    // an absent field keeps its default. Code reading one has to allow for nullopt.
    EXPECT_EQ(heard->network, std::nullopt);  // present but not a text
    EXPECT_EQ(heard->creative, "");           // absent: untouched
    // The listener and the cache share one object, not two equal ones.
    EXPECT_EQ(SDKAdjust::AdjustGetAttribution(), heard);
    EXPECT_EQ(CountCalls(*bridge, "adjustGetAttribution"), 0u);
    // The listener writes to a local variable, so it has to be gone before the test returns.
    id.Disconnect();
}

TEST_F(Attribution, SecondServiceReadsItsConversionData)
{
    EXPECT_EQ(VLAppsFlyer::GetMediaSource(R"({"media_source": "tapjoy_int"})"), "tapjoy_int");
    // Unreadable data gives an empty source and does not throw.
    EXPECT_EQ(VLAppsFlyer::GetMediaSource("not json"), "");
    // The empty ad is passed over and the adset taken in its place.
    EXPECT_EQ(VLAppsFlyer::GetPlayLoad(R"({"ad": "", "adset": "set-3"})"), "set-3");
    auto bridge = Bridge("");
    bridge->Returns(kFlyer, "getConversionData", NativeValue(R"({"media_source": "GNACompany"})"));
    // The source's text need not resemble the channel's name, so the match goes through the
    // service's own list of words.
    EXPECT_TRUE(VLAppsFlyer::IsNetworkChannel(VLAppsFlyer::NetworkChannel::Playio));
    EXPECT_FALSE(VLAppsFlyer::IsNetworkChannel(VLAppsFlyer::NetworkChannel::Google));
}
