// The purchase record, the billing facade's subscription map, the consent dialog's one answer,
// the cross-promotion list and the consent platform's callbacks.
#include "engine/io/FakeNativeBridge.h"
#include "engine/io/Preferences.h"
#include "game/monetization/VLAd.h"
#include "game/monetization/VLCB.h"
#include "game/monetization/VLCmp.h"
#include "game/monetization/VLIAP.h"
#include "game/platform/NBNimboMessenger.h"

#include <gtest/gtest.h>

using tess::FakeNativeBridge;
using tess::NativeValue;

namespace {
// The tests script the native side under these class names: an answer set with Returns is keyed by
// class and method, the facade is called, and its result or the recorded calls are checked.
// Traffic the other way, from the platform to the game, is played in with
// NBNimboMessenger::Deliver.
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";
constexpr const char* kIap = "com.velmo.billing.NimboIap";
constexpr const char* kGameShow = "com.tarvo.velmogameshow.VelmoGameShow";

// Installs the fake as the process-wide bridge. The test keeps the shared pointer so it can change
// answers midway, and must end with Native::Reset so the next test does not inherit them.
std::shared_ptr<FakeNativeBridge> Fake()
{
    auto fake = std::make_shared<FakeNativeBridge>();
    tess::Native::SetBridge(fake);
    return fake;
}

// Matches on the method name alone, so calls to the same name on different classes are added
// together.
size_t CallCount(const FakeNativeBridge& fake, const std::string& method)
{
    size_t n = 0;
    for (auto& c : fake.Calls()) n += c.method == method;
    return n;
}
}  // namespace

TEST(VLPurchase, ReadsTheStoresPurchaseJson)
{
    struct Case {
        const char* json;
        bool subscription, autoRenewing, testOrder;
        int quantity;
    };
    // The presence of autoRenewing makes a subscription, not its value: the second row is one
    // although it holds false. A missing or non-numeric quantity becomes 1, and isAutoRenewing is
    // not accepted as another spelling.
    const Case cases[] = {
        {R"({"productId":"p","isTestOrder":true})", false, false, true, 1},
        {R"({"productId":"p","autoRenewing":false,"quantity":2})", true, false, false, 2},
        {R"({"productId":"p","autoRenewing":true,"quantity":"many"})", true, true, false, 1},
        {R"({"productId":"p","isAutoRenewing":true})", false, false, false, 1},
    };
    for (auto& c : cases) {
        auto p = VLPurchase::Parse(c.json);
        EXPECT_EQ(p.productId, "p") << c.json;
        EXPECT_EQ(p.isSubscription, c.subscription) << c.json;
        EXPECT_EQ(p.isAutoRenewing, c.autoRenewing) << c.json;
        EXPECT_EQ(p.isTestOrder, c.testOrder) << c.json;
        EXPECT_EQ(p.quantity, c.quantity) << c.json;
    }
    EXPECT_THROW(VLPurchase::Parse("not json"), tess::Error);

    auto full = VLPurchase::Parse(R"({"autoRenewing":true,"productId":"s","quantity":1,"purchaseTime":1700000000123,
        "orderId":"GPA.1","obfuscatedAccountId":"acc","obfuscatedProfileId":"prof","isTestOrder":false})");
    // Milliseconds since the epoch exceed 32 bits, so the field must stay 64-bit all the way
    // through parsing and writing.
    EXPECT_EQ(full.purchaseTimeMs, 1700000000123);
    EXPECT_EQ(full.playload, "acc");
    EXPECT_EQ(full.transId, "prof");
    // The whole text is compared, so a changed key order fails as well as a changed value.
    EXPECT_EQ(full.ToJsonAndroid().Dump(),
              R"({"autoRenewing":true,"productId":"s","quantity":1,"purchaseTime":1700000000123,"orderId":"GPA.1",)"
              R"("obfuscatedAccountId":"acc","obfuscatedProfileId":"prof","isTestOrder":false})");
    VLPurchase copy = VLPurchase::CopyWithoutOrderId(full);
    EXPECT_EQ(copy.orderId, "");
    // Putting the order id back and comparing the whole record shows that the copy lost nothing
    // else that equality looks at.
    copy.orderId = full.orderId;
    EXPECT_EQ(copy, full);
}

TEST(VLIAP, KeepsTheActiveSubscriptionsInStepWithTheStore)
{
    auto fake = Fake();
    fake->Returns(
        kIap, "getSubscriptions",
        NativeValue(R"([{"productId":"vip","autoRenewing":true},{"autoRenewing":true},{"productId":"vip2"}])"));
    fake->Returns(kIap, "isSubscriptionInited", NativeValue(false));
    VLIAP iap;
    iap.Init();
    // The second Init must neither query the store again nor add a second subscription handler.
    iap.Init();
    EXPECT_EQ(CallCount(*fake, "getSubscriptions"), 1u);
    EXPECT_EQ(iap.Subscriptions().size(), 2u);  // the one without a product id is skipped
    EXPECT_EQ(NBNimboMessenger::eventIabSubscriptions.Count(), 1u);

    // Neither message may touch the map: one is a failure, the other a purchase without
    // autoRenewing and so no subscription. The next success carries the key and is added.
    NBNimboMessenger::Deliver("productPurchaseFailed", std::string("vip3"));
    NBNimboMessenger::Deliver("productPurchaseSucceeded", std::string(R"({"productId":"coins"})"));
    EXPECT_EQ(iap.Subscriptions().size(), 2u);
    NBNimboMessenger::Deliver("productPurchaseSucceeded", std::string(R"({"productId":"vip3","autoRenewing":true})"));
    EXPECT_EQ(iap.Subscriptions().count("vip3"), 1u);

    // A full list replaces the map instead of merging into it: three entries become one. Being
    // listed is enough here, as this entry has no autoRenewing.
    NBNimboMessenger::Deliver("onSubscriptions", std::string(R"([{"productId":"only"}])"));
    ASSERT_EQ(iap.Subscriptions().size(), 1u);
    EXPECT_EQ(iap.hasSubScription("only", 0), VLSubsStatus::True);
    // A product missing from the map is Undefine until the store reports its subscriptions as
    // initialised, then False. One that is present is True even before that.
    EXPECT_EQ(iap.hasSubScription("vip", 0), VLSubsStatus::Undefine);
    fake->Returns(kIap, "isSubscriptionInited", NativeValue(true));
    EXPECT_EQ(iap.hasSubScription("vip", 0), VLSubsStatus::False);

    NBNimboMessenger::Deliver("onSubscriptions", std::string("[]"));
    EXPECT_TRUE(iap.Subscriptions().empty());

    fake->Returns(kIap, "isIAPNoAD", NativeValue(false));
    EXPECT_FALSE(VLIAP::IsIAPNoAD());
    // The native answer is still false, so the true result comes from the delegate. The delegate
    // is static and is cleared below to keep it out of later tests.
    VLIAP::delegateCheckNoAd = [] { return true; };
    EXPECT_TRUE(VLIAP::IsIAPNoAD());
    VLIAP::delegateCheckNoAd = nullptr;
    tess::Native::Reset();
}

TEST(VLAd, TheConsentDialogIsAnsweredOnceAndRememberedWhateverTheAnswer)
{
    auto fake = Fake();
    fake->Returns(kBridge, "showConsent", NativeValue());
    fake->Returns(kBridge, "needConsent", NativeValue(true));
    std::vector<bool> answers;
    VLAd::eventConsentDimiss.Add([&](bool consent) { answers.push_back(consent); });

    EXPECT_TRUE(VLAd::NeedConsent());
    VLAd::ShowConsent();
    VLAd::ShowConsent();
    // Two requests and two results still give one event: the first result, "0", is passed on as
    // false and the later "1" is dropped.
    NBNimboMessenger::Deliver("onConsentDismissWithResult", std::string("0"));
    NBNimboMessenger::Deliver("onConsentDismissWithResult", std::string("1"));
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The stored 1 means the dialog was answered, not that consent was given; the answer here was
    // no.
    EXPECT_EQ(tess::Preferences::GetInt(VLAd::kAD_GDPR, -1), 1);
    // Once an answer is stored, NeedConsent returns false without asking the bridge, so the count
    // stays put even though the fake would still say true.
    size_t asked = CallCount(*fake, "needConsent");
    EXPECT_FALSE(VLAd::NeedConsent());
    EXPECT_EQ(CallCount(*fake, "needConsent"), asked);

    // The key is removed first so that the preference written above cannot be what makes
    // HasConsent true.
    tess::Preferences::DeleteKey(VLAd::kAD_GDPR);
    VLAd::OnAppUpdate();
    EXPECT_TRUE(VLAd::HasConsent());
    tess::Native::Reset();
}

TEST(VLCB, TheMoreGamesListAndItsReadyMessage)
{
    auto fake = Fake();
    fake->Returns(kGameShow, "hasMore", NativeValue(false));
    EXPECT_TRUE(VLCB::GetMoreGames().empty());
    // hasMore is a gate: when it is false the list is not fetched.
    EXPECT_EQ(CallCount(*fake, "getMoreGames"), 0u);

    fake->Returns(kGameShow, "hasMore", NativeValue(true));
    // A top-level object or unreadable text gives an empty list instead of an error. Null elements
    // are skipped, so three elements yield two items.
    const std::pair<const char*, size_t> lists[] = {
        {"[]", 0}, {R"({"package":"a"})", 0}, {"bad", 0}, {R"([{"package":"a","c_tag":3},null,{"name":"b"}])", 2}};
    for (auto& [text, count] : lists) {
        fake->Returns(kGameShow, "getMoreGames", NativeValue(text));
        EXPECT_EQ(VLCB::GetMoreGames().size(), count) << text;
    }
    // The fake still returns the last list of the loop, so these are its "a" and "b" items, the
    // second of which has no c_tag and shows the defaults.
    auto items = VLCB::GetMoreGames();
    EXPECT_EQ(items[0].Tag, 3);
    EXPECT_EQ(items[1].Tag, 0);
    EXPECT_EQ(items[1].StoreJumpAction, VLCBStoreJumpAction::InApp);
    // Parsing null reports failure and leaves the fields already read as they were.
    EXPECT_FALSE(items[1].ParseJsonData(nullptr));
    EXPECT_EQ(items[1].Name, "b");

    fake->Returns(kGameShow, "onMoreItemDidClick", NativeValue());
    VLCB::OnMoreGameItemDidClick(items[1]);  // no tracker: the click is still reported, untracked
    EXPECT_EQ(CallCount(*fake, "onMoreItemDidClick"), 1u);
    EXPECT_EQ(CallCount(*fake, "adjustTrackUrl") + CallCount(*fake, "trackUrl"), 0u);

    std::vector<std::pair<uint64_t, uint64_t>> ready;
    VLCB::eventReadyMore.Add([&](uint64_t size, uint64_t caches) { ready.emplace_back(size, caches); });
    NBNimboMessenger::Deliver("moreDidRefresh", std::string("{}"));
    NBNimboMessenger::Deliver("moreDidRefresh", std::string(R"({"other":1})"));
    NBNimboMessenger::Deliver("moreDidRefresh", std::string(R"({"size":5,"caches":2})"));
    // Three messages give two events: of the two without sizes, one is reported as zeros and the
    // other is dropped, and this check does not tell which.
    EXPECT_EQ(ready, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}, {5, 2}}));
    tess::Native::Reset();
}

TEST(VLCmp, TheStoredCallbacksHearTheConsentPlatform)
{
    // These must come before InitCMP, while no callbacks are stored yet.
    NBNimboMessenger::Deliver("onCMPLoadResult", std::string("3"));  // nothing stored: only logged
    NBNimboMessenger::Deliver("onShowCMP", std::string("1"));

    auto fake = Fake();
    fake->Returns("com.velmo.privacy.PrivacyManager", "isCMPLoadSuccess", NativeValue(true));
    std::vector<std::string> heard;
    VLCmp::InitCMP([&](int r) { heard.push_back("load:" + std::to_string(r)); },
                   [&](bool shown) { heard.push_back(shown ? "shown" : "hidden"); });
    // The platform already reports a successful load, so InitCMP calls the load callback itself
    // with 0, before any message arrives.
    EXPECT_EQ(heard, std::vector<std::string>{"load:0"});
    // "1" is heard as shown and "0" as hidden; "true" and the empty text reach no callback, so
    // four payloads add two entries.
    for (const char* payload : {"1", "0", "true", ""}) NBNimboMessenger::Deliver("onShowCMP", std::string(payload));
    // The load callback stays stored after its first call and receives the later result's number
    // unchanged.
    NBNimboMessenger::Deliver("onCMPLoadResult", std::string("3"));
    EXPECT_EQ(heard, (std::vector<std::string>{"load:0", "shown", "hidden", "load:3"}));
    tess::Native::Reset();
}
