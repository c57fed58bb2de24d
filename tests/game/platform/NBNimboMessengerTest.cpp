// The message receiver: each message's payload rule, what it raises, and the handler-list rules.
#include "game/platform/NBNimboMessenger.h"
#include "engine/core/Error.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/SDKAdjust.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/monetization/VLAd.h"

#include <gtest/gtest.h>
#include <set>

using N = NBNimboMessenger;

namespace {

// An absent text prints as the word null, while an empty one prints as nothing. That keeps the two
// apart in the expected strings: "alert:exit,null" has no button, but "review-load:" carries an
// empty text.
std::string Show(const NullableText& t) { return t ? *t : "null"; }

// Subscribes one recorder to the events the cases below look at; every raise appends a line.
struct Recorder {
    // Holds the raises in the order they happened, until Take empties it.
    std::vector<std::string> lines;

    Recorder()
    {
        // A local of the constructor, so each handler below captures it by value; a reference
        // would dangle once the constructor returns. Each copy holds the address of this recorder,
        // so copying or moving the recorder would leave the handlers writing to the old one.
        auto add = [this](std::string line) { lines.push_back(std::move(line)); };
        // std::to_string turns a bool into 1 or 0, hence "setup:1" and "setup:0" in the table.
        N::eventIabSetupFinished.Add([add](bool v) { add("setup:" + std::to_string(v)); });
        N::eventRewardedVideoResult.Add([add](bool v) { add("video:" + std::to_string(v)); });
        N::eventFirebaseRemoteConfig.Add([add](bool v) { add("remote:" + std::to_string(v)); });
        N::eventCountryVersion.Add([add](bool v) { add("cn:" + std::to_string(v)); });
        N::eventSystemAlert.Add([add](const NullableText& tag, const NullableText& button) {
            add("alert:" + Show(tag) + "," + Show(button));
        });
        // The list comes as a pointer, and a null one is written as "subs:null", so it cannot be
        // mistaken for an empty list, which would give a bare "subs:". The payload [] is expected
        // to arrive as the null pointer.
        N::eventIabSubscriptions.Add([add](const std::vector<VLPurchase>* subs) {
            std::string line = "subs:";
            if (!subs)
                line += "null";
            else
                for (auto& s : *subs) line += s.productId + ";";
            add(line);
        });
        // Success and failure share this event and differ in the error text: null for a purchase
        // that went through, "failed" for one that did not.
        N::eventIabPurchaseFinished.Add([add](const VLPurchase& p, const NullableText& error) {
            add("purchase:" + p.productId + ",q" + std::to_string(p.quantity) + "," + Show(error));
        });
        N::eventIapRestorePurchase.Add([add](const std::vector<VLPurchase>& list) {
            std::string line = "restore:";
            for (auto& p : list) line += p.productId + ";";
            add(line);
        });
        // A restore can surface through two events: an array payload raises the list event above
        // once for all its purchases, and a single object raises this one.
        N::eventIabRestoreFinished.Add([add](const VLPurchase& p) { add("restored:" + p.productId); });
        N::eventTapjoyAddCurrency.Add([add](int32_t v) { add("currency:" + std::to_string(v)); });
        N::eventGoogleReviewLoadResult.Add([add](const NullableText& t) { add("review-load:" + Show(t)); });
        N::eventInterstitialDismissed.Add([add](const NullableText& t) { add("receiver-dismissed:" + Show(t)); });
        N::eventFirebaseDynamicLink.Add([add](VLFirebase::MatchType type, const NullableText& url) {
            add("link:" + std::to_string(static_cast<int>(type)) + "," + Show(url));
        });
        N::eventCloudAuth.Add([add](const NullableText& t) { add("cloud:" + Show(t)); });
        // Builds one handler per ad event, labelled with its name. Keeping the bare pointer is
        // sound because the labels passed in are string literals, which outlive the recorder.
        auto ad = [add](const char* what) {
            return [add, what](VLAd::AdType kind, const NullableText& token, const NullableText& platform) {
                add(std::string(what) + ":" + std::to_string(static_cast<int>(kind)) + "," + Show(token) + "," +
                    Show(platform));
            };
        };
        VLAd::eventLoad.Add(ad("load"));
        VLAd::eventPresent.Add(ad("present"));
        VLAd::eventDismiss.Add(ad("dismiss"));
        VLAd::eventReward.Add(ad("reward"));
        VLAd::eventSplashAd.Add([add] { add("splash"); });
    }

    // Joins the raises with " | " and empties the list, so each check sees just what happened
    // since the last one. Two raises from one message show their order as well: an interstitial's
    // dismissal reaches the VLAd event before the receiver's own.
    std::string Take()
    {
        std::string all;
        for (auto& l : lines) all += (all.empty() ? "" : " | ") + l;
        lines.clear();
        return all;
    }
};

}  // namespace

TEST(NimboMessenger, EachMessageReadsItsPayloadByItsRule)
{
    // One row delivers one message with one payload. The message name may repeat, since most rules
    // need several payloads to show where they accept, refuse or ignore.
    struct Case {
        const char* message;
        const char* payload;
        const char* raised;  // "" for nothing
    };
    const Case cases[] = {
        // exact "true"
        {"onIabSetupFinished", "true", "setup:1"},
        {"onIabSetupFinished", "True", "setup:0"},
        {"onIabSetupFinished", "1", "setup:0"},
        {"onIabSetupFinished", "", "setup:0"},
        {"onCountryVersion", "true", "cn:1"},
        // rewarded-video result: "2" is no result at all
        {"videoDismiss", "2", ""},
        {"videoDismiss", "0", "video:0"},
        {"videoDismiss", "", "video:0"},
        {"videoDismiss", "1", "video:1"},
        // "1" or "0"
        {"onFirebaseRemoteConfig", "", ""},
        {"onFirebaseRemoteConfig", "yes", ""},
        {"onFirebaseRemoteConfig", "1", "remote:1"},
        {"onFirebaseRemoteConfig", "0", "remote:0"},
        // guarded JSON object
        {"systemAlertDidDismiss", "{}", ""},
        {"systemAlertDidDismiss", R"({"tag":"exit"})", "alert:exit,null"},
        // billing
        {"onSubscriptions", "[]", "subs:null"},
        {"onSubscriptions", R"([{"productId":"a","autoRenewing":true},{"productId":"b"}])", "subs:a;b;"},
        {"productPurchaseFailed", "coins_1", "purchase:coins_1,q1,failed"},
        {"productPurchaseSucceeded", R"({"productId":"coins_2","quantity":3})", "purchase:coins_2,q3,null"},
        {"productRestoreSucceeded", R"([{"productId":"a"},{"productId":"b"},{"productId":"c"}])", "restore:a;b;c;"},
        {"productRestoreSucceeded", R"({"productId":"x"})", "restored:x"},
        {"productRestoreSucceeded", R"( [{"productId":"a"}])", ""},
        {"productRestoreSucceeded", "[not json", ""},  // caught and logged
        // decimal integer
        {"addTapjoyCurrency", " -12 ", "currency:-12"},
        // no payload
        {"onGoogleReviewLoadResult", "ignored", "review-load:"},
        // plain text
        {"onCloudAuth", R"({"uid":1})", R"(cloud:{"uid":1})"},
        // ads: forwarded with their kind; a short payload is not parsed
        {"onRewardedVideoCompleted", "", "reward:16,null,null"},
        {"onRewardedVideoLoaded", "{}", "load:16,null,null"},
        {"onInterstitialShown", R"({"token":"t"})", "present:8,t,null"},
        {"onInterstitialDismissed", R"({"token":"t","platform":"p"})",
         R"(dismiss:8,t,p | receiver-dismissed:{"token":"t","platform":"p"})"},
        {"onSplashAdFinished", "anything", "splash"},
        // dynamic links need both members
        {"onFirebaseDynamicLink", R"({"url":"u"})", ""},
        {"onFirebaseDynamicLink", R"({"url":"u","matchType":2})", "link:2,u"},
    };
    // Built once, outside the loop: subscriptions add up, so a recorder made per row would hear
    // its raises alongside those of the recorders before it.
    Recorder recorder;
    for (auto& c : cases) {
        // The result says that the name is known, not that an event was raised: rows that expect
        // "" must return true too. The payload "2" for videoDismiss is such a case.
        EXPECT_TRUE(N::Deliver(c.message, std::string(c.payload))) << c.message;
        EXPECT_EQ(recorder.Take(), c.raised) << c.message << " with '" << c.payload << "'";
    }
}

// The count is pinned, so adding or removing a message means changing it here. Comparing the size
// of the set with the size of the list then shows that no name appears twice.
TEST(NimboMessenger, KnowsNinetyThreeMessagesOnce)
{
    auto names = N::MessageNames();
    EXPECT_EQ(names.size(), 93u);
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
    // An unknown name gives false rather than an exception.
    EXPECT_FALSE(N::Deliver("onbannerloaded", std::string("{}")));  // names are case-sensitive
}

TEST(NimboMessenger, BadPayloadsAndFailingSubscribersEndTheHandler)
{
    Recorder recorder;
    EXPECT_THROW(N::Deliver("addTapjoyCurrency", std::string("12 coins")), tess::Error);
    EXPECT_THROW(N::Deliver("onSubscriptions", std::string("{not json")), tess::Error);
    EXPECT_THROW(N::Deliver("onInterstitialShown", std::string("not json")), tess::Error);
    // This payload is valid JSON, but it is an array where an object with a key is expected, and
    // that throws as well.
    EXPECT_THROW(N::Deliver("onDataDidChange", std::string("[1, 2]")), tess::Error);
    // Each of the four payloads must fail before its event is raised, so nothing may have been
    // recorded.
    EXPECT_EQ(recorder.Take(), "");

    // Subscribers run in the order they were added. An exception from this first one leaves
    // through Deliver and the second is not reached, which is why later stays 0.
    N::eventCloudPullData.Add(
        [](const NullableText&) { tess::Throw(tess::ErrorKind::IO, "test", "subscriber failed"); });
    int later = 0;
    N::eventCloudPullData.Add([&later](const NullableText&) { ++later; });
    EXPECT_THROW(N::Deliver("onCloudPullData", std::string("x")), tess::Error);
    EXPECT_EQ(later, 0);
}

TEST(NimboMessenger, HandlersRunOncePerSubscriptionAndLateOnesHearNothingOld)
{
    // Static because the handler is a static member function of a local class, which cannot use
    // the automatic variables around it. It has to be a plain function so that Remove can be given
    // the same pointer as Add.
    static int heard = 0;
    struct Local {
        static void Handler(const NullableText&) { ++heard; }
    };
    N::Deliver("onCloudAuth", std::string("before anyone listens"));
    N::eventCloudAuth.Add(&Local::Handler);
    EXPECT_EQ(heard, 0);
    // Adding the same handler again makes a second entry instead of replacing the first, so the
    // next delivery takes heard from 0 to 2.
    N::eventCloudAuth.Add(&Local::Handler);
    N::Deliver("onCloudAuth", std::string("{}"));
    EXPECT_EQ(heard, 2);
    // Takes away one entry, not both: the following delivery still adds one and heard becomes 3.
    N::eventCloudAuth.Remove(&Local::Handler);
    N::Deliver("onCloudAuth", std::string("{}"));
    EXPECT_EQ(heard, 3);
    N::eventCloudAuth.Remove(&Local::Handler);
    N::eventCloudAuth.Remove(&Local::Handler);  // not there: harmless
    N::Deliver("onCloudAuth", std::string("{}"));
    EXPECT_EQ(heard, 3);
}

TEST(NimboMessenger, DataChangesGoToTheirFacadeByKey)
{
    std::vector<std::string> heard;
    VLABTest::eventReady.Add([&](int32_t code) { heard.push_back("ab_code:" + std::to_string(code)); });
    SDKAdjust::eventAttributionChanged.Add([&](const SDKAdjust::AttributionPtr&) { heard.push_back("adjust"); });
    VLAppsFlyer::eventAttributionChanged.Add([&](const tess::Json&) { heard.push_back("second"); });
    VLGamePlugin::eventAccountId.Add(
        [&](const NullableText& id) { heard.push_back("account:" + id.value_or("null")); });
    // For ab_code the data must be a number, and the text "7" counts as 0. For account_id, missing
    // data gives an empty id while data that is not text gives a null one. The attribution key
    // goes to two facades, SDKAdjust first. An unknown key, a key that is not text and a missing
    // key raise nothing.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"key":"ab_code","data":"7"})", "ab_code:0"},
        {R"({"key":"ab_code","data":7})", "ab_code:7"},
        {R"({"key":"attribution","data":{}})", "adjust second"},
        {R"({"key":"account_id"})", "account:"},
        {R"({"key":"account_id","data":5})", "account:null"},
        {R"({"key":"account_id","data":"A-1"})", "account:A-1"},
        {R"({"key":"other","data":1})", ""},
        {R"({"key":3})", ""},
        {R"({"data":1})", ""},
        {"{}", ""},
    };
    for (auto& [payload, expected] : cases) {
        heard.clear();
        N::Deliver("onDataDidChange", std::string(payload));
        std::string all;
        for (auto& h : heard) all += (all.empty() ? "" : " ") + h;
        EXPECT_EQ(all, expected) << payload;
    }
}

// Surrounding white space and one leading sign are accepted, but nothing may stand between the
// sign and the digits. The range is checked at both ends: -2147483648 still fits, and 2147483648
// is one too many. Empty and null input throw instead of counting as 0.
TEST(NimboMessenger, ParsesSigned32BitDecimals)
{
    EXPECT_EQ(N::ParseDecimal(std::string(" +42\n")), 42);
    EXPECT_EQ(N::ParseDecimal(std::string("-2147483648")), INT32_MIN);
    for (const char* bad : {"", "4 2", "0x10", "2147483648", "1.5", "+-5", "++5", "+", "+ 5"})
        EXPECT_THROW(N::ParseDecimal(std::string(bad)), tess::Error) << bad;
    EXPECT_THROW(N::ParseDecimal(std::nullopt), tess::Error);
}
