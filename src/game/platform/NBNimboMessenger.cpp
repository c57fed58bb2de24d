/*
 * Turns the text messages of the native SDK into typed events and direct calls. The constructor
 * registers a receiver under kObjectName; each message goes to Deliver, which finds its handler by
 * name through ByName, an index over the Catalogue table, and runs it with the payload. Small
 * handler factories cover the common payload rules, and free functions cover messages that need
 * parsing or several steps. The events are static members of the messenger, so handlers hold
 * references to them and look for a listener at delivery time. Exceptions thrown by a handler
 * leave Deliver, except in RestoreSucceeded, which logs its own.
 */
#include "game/platform/NBNimboMessenger.h"

#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/Native.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/SDKAdjust.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/monetization/VLAd.h"
#include "game/monetization/VLCB.h"
#include "game/monetization/VLCmp.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>

namespace {
using N = NBNimboMessenger;
using Kind = VLAd::AdType;
using Handler = std::function<void(const NullableText&)>;
using AdHandler = void (*)(Kind, const NullableText&);

// -- the payload rules --

// 1: the text as it came.
Handler Plain(N::OnNimboMessenger& event)
{
    // The reference capture relies on the event being static, because the handler stays in the
    // catalogue for the rest of the run. Emptiness is tested per message, so a listener added
    // after the catalogue was built is still heard. A null payload is passed on as null.
    return [&event](const NullableText& p) {
        if (!event.Empty()) event(p);
    };
}
// 2: true for exactly "true", false for anything else.
Handler ExactTrue(N::OnNimboMessengerBool& event)
{
    // A null payload compares unequal to "true", so null, "1" and "TRUE" all raise false rather
    // than staying silent.
    return [&event](const NullableText& p) {
        if (!event.Empty()) event(p == "true");
    };
}
// 3: "1" or "0"; anything else raises nothing.
Handler OneOrZero(std::function<bool()> listening, std::function<void(bool)> raise)
{
    // Takes two functions instead of an event so that a callback kept outside the messenger, such
    // as the one of VLCmp, can follow the same rule. The listener test runs at each message.
    // Unlike ExactTrue, the text "false" or a null raises nothing here.
    return [listening, raise](const NullableText& p) {
        if (!listening()) return;
        if (p == "1")
            raise(true);
        else if (p == "0")
            raise(false);
    };
}
Handler OneOrZero(N::OnNimboMessengerBool& event)
{
    return OneOrZero([&event] { return !event.Empty(); }, [&event](bool v) { event(v); });
}
// Forwarded to the ad facade with the kind; some also raise a receiver event of their own.
Handler Ad(Kind kind, AdHandler forward, N::OnNimboMessenger* also = nullptr)
{
    // The facade hears the message before the receiver event does, and both get the same payload.
    // `also` stays null for messages without an event of their own; otherwise it points to a
    // static event and so stays valid.
    return [kind, forward, also](const NullableText& p) {
        forward(kind, p);
        if (also && !also->Empty()) (*also)(p);
    };
}
// 5: a JSON object, parsed only from 3 characters on.
std::optional<tess::Json> GuardedObject(const NullableText& p, const char* origin)
{
    // Null, "" and "{}" (2 characters) give no value, which callers treat as nothing to do. The
    // test is on length only: "[1]" has 3 characters and is parsed, so a caller that needs an
    // object has to check for one.
    if (!p || p->size() < 3) return std::nullopt;
    return tess::Json::Parse(*p, origin);
}

// Keys and tokens of a store answer stay out of the log.
std::string ForLog(const NullableText& payload)
{
    if (!payload) return "null";
    auto json = tess::Json::TryParse(*payload);
    if (!json || !json->IsObject()) return *payload;
    for (auto& key : json->Keys()) {
        std::string lower = key;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a char of a non-ASCII key can have. Lower-casing lets "purchaseToken"
        // become "purchasetoken" and match "token".
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // A substring match, which leans towards hiding: a field called "keyword" is masked too,
        // because it contains "key".
        if (lower.find("token") != std::string::npos || lower.find("signature") != std::string::npos ||
            lower.find("key") != std::string::npos)
            (*json)[key] = "***";
    }
    return json->Dump();
}

// -- the handlers that spell out their own steps --

void VideoDismiss(const NullableText& p)
{
    // "2" raises no result at all, "1" raises true, and whatever else arrives, null included,
    // raises false.
    if (p == "2") return;
    if (!N::eventRewardedVideoResult.Empty()) N::eventRewardedVideoResult(p == "1");
}

void AddTapjoyCurrency(const NullableText& p)
{
    // The listener test comes before parsing, so a malformed amount throws only when somebody
    // listens. A missing listener is logged as an error here, where most handlers drop the message
    // silently, since the currency would go uncredited.
    if (N::eventTapjoyAddCurrency.Empty()) {
        tess::Log::Error("addTapjoyCurrency is missing!");
        return;
    }
    N::eventTapjoyAddCurrency(N::ParseDecimal(p));
}

void CmpLoadResult(const NullableText& p)
{
    // Logged before parsing so that a payload which makes ParseDecimal throw still leaves its text
    // in the log. Parsing also precedes the callback test, so a malformed result throws even when
    // no callback is set.
    tess::Log::Info("onCMPLoadResult 1 : {}", p.value_or(""));
    int32_t result = N::ParseDecimal(p);
    tess::Log::Info("onCMPLoadResult 2 : {}", result);
    if (VLCmp::myEventOnCmpLoadResult) VLCmp::myEventOnCmpLoadResult(result);
}

void PurchaseSucceeded(const NullableText& p)
{
    // The "Callback" line is written before the listener test and the "Event" line after the
    // listener returns. A log with the first but not the second means that nobody listened or that
    // parsing or the listener threw.
    tess::Log::Info("iapmgr productPurchaseSucceeded Callback: {}", ForLog(p));
    if (N::eventIabPurchaseFinished.Empty()) return;
    // A null error text marks success; PurchaseFailed raises the same event with "failed", so
    // listeners tell the two apart by the second argument.
    N::eventIabPurchaseFinished(VLPurchase::Parse(p.value_or("")), std::nullopt);
    tess::Log::Info("iapmgr productPurchaseSucceeded Event: {}", ForLog(p));
}

void PurchaseFailed(const NullableText& p)
{
    tess::Log::Info("iapmgr productPurchaseFailed Callback: {}", p.value_or(""));
    if (N::eventIabPurchaseFinished.Empty()) return;
    // For a failure the payload is the bare product id, not JSON, so only productId is filled and
    // the other fields keep their defaults.
    VLPurchase purchase;
    purchase.productId = p.value_or("");
    N::eventIabPurchaseFinished(purchase, NullableText("failed"));
    tess::Log::Info("iapmgr productPurchaseFailed Event: {}", p.value_or(""));
}

void RestoreSucceeded(const NullableText& p)
{
    std::string payload = p.value_or("");
    // The first character selects the event: "[" gives one eventIapRestorePurchase with the whole
    // list, "{" gives eventIabRestoreFinished with a single purchase. A payload with a leading
    // space, or a null one, which becomes empty, goes to the error log. The listeners run inside
    // the try block, so their standard exceptions are logged here as well.
    try {
        if (payload.starts_with("[")) {
            std::vector<VLPurchase> purchases;
            // VLPurchase::Parse takes text, so each element is written back to JSON first. Two
            // elements give two purchases in one event, and "[]" gives an event with an empty
            // list.
            tess::Json::Parse(payload, "productRestoreSucceeded").ForEach([&purchases](const tess::Json& element) {
                purchases.push_back(VLPurchase::Parse(element.Dump()));
            });
            if (!N::eventIapRestorePurchase.Empty()) N::eventIapRestorePurchase(purchases);
        } else if (payload.starts_with("{")) {
            VLPurchase purchase = VLPurchase::Parse(payload);
            if (!N::eventIabRestoreFinished.Empty()) N::eventIabRestoreFinished(purchase);
        } else {
            tess::Log::Error("productRestoreSucceeded: {} 不支持！", ForLog(p));
        }
    } catch (const std::exception& e) {
        // The engine's own error carries a message and an origin; for other exceptions what() and
        // the message name take their place.
        auto* error = dynamic_cast<const tess::Error*>(&e);
        tess::Log::Error("Exception in productRestoreSucceeded: {}\n{}", error ? error->Message() : e.what(),
                         error ? error->Origin() : "productRestoreSucceeded");
    }
}

void Subscriptions(const NullableText& p)
{
    if (N::eventIabSubscriptions.Empty()) return;
    if (!p || p->size() < 3) {
        // Null, "" and "[]" reach the listener as a null pointer, so it has to test for one. "[
        // ]", with 3 characters, is parsed instead and arrives as a pointer to an empty list.
        N::eventIabSubscriptions(nullptr);
        return;
    }
    auto data = tess::Json::Parse(*p, "onSubscriptions");
    if (!data.IsArray()) tess::Throw(tess::ErrorKind::Json, "onSubscriptions", "the subscriptions are not an array");
    std::vector<VLPurchase> subs(data.Size());
    for (size_t i = 0; i < subs.size(); ++i) subs[i].ParseJson(data[i]);
    // The pointer refers to a local vector that is gone once this function returns; a listener
    // that needs the records later has to copy them.
    N::eventIabSubscriptions(&subs);
}

void DataDidChange(const NullableText& p)
{
    // Routes one message to several modules by its "key" field. The modules receive the whole
    // object, not just its "data", except for the account id. An object whose key is missing, not
    // a text or unknown is ignored.
    auto data = GuardedObject(p, "onDataDidChange");
    if (!data) return;
    // "[1]" gets past the length test and throws here, while a null or very short payload has
    // already been dropped quietly.
    if (!data->IsObject()) tess::Throw(tess::ErrorKind::Json, "onDataDidChange", "the data change is not an object");
    const tess::Json* key = data->Find("key");
    if (!key || !key->IsString()) return;
    const std::string& name = key->AsString();
    if (name == "ab_code") {
        VLABTest::OnABDataDidChange(name, *data);
    } else if (name == "attribution") {
        // Both attribution clients are told, in this order; an exception from the first would keep
        // the change from the second.
        SDKAdjust::OnAttributionChanged(name, *data);
        VLAppsFlyer::OnAttributionChanged(name, *data);
    } else if (name == "account_id") {
        // A "data" that is not a text passes as null; a missing one as the empty text.
        VLGamePlugin::OnAccountIdChanged(data->Contains("data") ? JsonHelper::GetString(*data, "data")
                                                                : NullableText(""));
    }
}

void DynamicLink(const NullableText& p)
{
    // Without a listener the payload is not even parsed. With one, both "url" and "matchType" have
    // to be present, or the link is dropped without an event.
    if (N::eventFirebaseDynamicLink.Empty()) return;
    auto data = tess::Json::Parse(p.value_or(""), "onFirebaseDynamicLink");
    if (!data.IsObject() || !data.Contains("url") || !data.Contains("matchType")) return;
    // The number is cast directly to the enum, so the values of MatchType have to keep the
    // numbering that the sender uses.
    N::eventFirebaseDynamicLink(static_cast<VLFirebase::MatchType>(JsonHelper::GetInt(data, "matchType", 0)),
                                JsonHelper::GetString(data, "url"));
}

void SystemAlert(const NullableText& p)
{
    // The tag given to the five-argument KWJni::ShowSystemAlert comes back here, so that a
    // listener can recognise its own alert: {"tag":"a","button":"OK"} raises the event with "a"
    // and "OK".
    if (N::eventSystemAlert.Empty()) return;
    auto data = GuardedObject(p, "systemAlertDidDismiss");
    if (!data) return;
    N::eventSystemAlert(JsonHelper::GetString(*data, "tag"), JsonHelper::GetString(*data, "button"));
}

void TrimMemory(const NullableText& p)
{
    // Written whether or not anybody listens, so memory pressure shows up in the log in either
    // case.
    tess::Log::Warn("memlog NBNimboMessenger onTrimMemory{}", p.value_or(""));
    if (!N::eventOnTrimMemory.Empty()) N::eventOnTrimMemory(p);
}

void AppQuit(const NullableText&)
{
    // Without a current application there is nothing to quit, and the message has no effect.
    if (auto* app = tess::Application::Current()) app->RequestQuit();
}

// The name is a view that owns no characters, so it has to come from a string literal or other
// storage that outlives the table.
struct Message {
    std::string_view name;
    Handler handle;
};

// Every message the native SDK sends, by family.
const std::vector<Message>& Catalogue()
{
    // Built on the first call and constant afterwards, which ByName depends on because it keeps
    // pointers into this vector. Names are matched exactly as the sender spells them, so
    // correcting an odd one such as "onQueryNotificatonSetting" on this side alone would leave its
    // message without a handler.
    static const std::vector<Message> messages = {
        // ad lifecycle, forwarded to the ad facade
        {"onBannerLoaded", Ad(Kind::Banner, &VLAd::OnAdLoadMessage)},
        {"onBannerShown", Ad(Kind::Banner, &VLAd::OnAdPresentMessage)},
        {"onBannerClicked", Ad(Kind::Banner, &VLAd::OnAdClickMessage)},
        {"onBbannerLoaded", Ad(Kind::Bbanner, &VLAd::OnAdLoadMessage)},
        {"onBbannerShown", Ad(Kind::Bbanner, &VLAd::OnAdPresentMessage, &N::eventBbannerShown)},
        {"onBbannerClicked", Ad(Kind::Bbanner, &VLAd::OnAdClickMessage)},
        {"onInterstitialLoaded", Ad(Kind::Interstitial, &VLAd::OnAdLoadMessage)},
        {"onInterstitialShown", Ad(Kind::Interstitial, &VLAd::OnAdPresentMessage, &N::eventInterstitialShown)},
        {"onInterstitialClicked", Ad(Kind::Interstitial, &VLAd::OnAdClickMessage, &N::eventInterstitialClicked)},
        {"onInterstitialDismissed", Ad(Kind::Interstitial, &VLAd::OnAdDismissMessage, &N::eventInterstitialDismissed)},
        {"onRewardedVideoLoaded", Ad(Kind::RewardedVideo, &VLAd::OnAdLoadMessage)},
        {"onRewardedVideoShown", Ad(Kind::RewardedVideo, &VLAd::OnAdPresentMessage, &N::eventRewardedVideoShown)},
        {"onRewardedVideoClicked", Ad(Kind::RewardedVideo, &VLAd::OnAdClickMessage)},
        {"onRewardedVideoDismissed", Ad(Kind::RewardedVideo, &VLAd::OnAdDismissMessage)},
        {"onRewardedVideoCompleted", Ad(Kind::RewardedVideo, &VLAd::OnAdRewardMessage)},
        {"onNativeAdLoaded", Ad(Kind::Native, &VLAd::OnAdLoadMessage)},
        {"onNativeAdShown", Ad(Kind::Native, &VLAd::OnAdPresentMessage, &N::eventNativeAdShown)},
        {"onNativeAdClicked", Ad(Kind::Native, &VLAd::OnAdClickMessage)},
        {"onSplashAdDidLoad", Ad(Kind::Splash, &VLAd::OnAdLoadMessage)},
        {"onSplashAdDidShown", Ad(Kind::Splash, &VLAd::OnAdPresentMessage)},
        {"onSplashAdDidClicked", Ad(Kind::Splash, &VLAd::OnAdClickMessage)},
        {"onSplashAdDidDismissed", Ad(Kind::Splash, &VLAd::OnAdDismissMessage)},
        {"onSplashAdFinished", [](const NullableText&) { VLAd::OnAdFinishedMessage(Kind::Splash); }},
        // other ad results
        {"videoDismiss", VideoDismiss},
        {"onNativeXDismissed", Plain(N::eventNativeXDismissed)},
        {"adDidLoad", Plain(N::eventBannerDidLoad)},
        {"onEcpmLaunched", Plain(N::eventEcpmDidLaunch)},
        // start-up interstitial
        {"startInterstitialDidShow", Plain(N::eventStartInterstitialDidShow)},
        {"startInterstitialDidClick", Plain(N::eventStartInterstitialDidClick)},
        {"startInterstitialDidClose", Plain(N::eventStartInterstitialDidClose)},
        // interstitials, stickee and more-games panel
        {"interstitialDidShow", Plain(N::eventInterstitialDidShow)},
        {"interstitialDidClick", Plain(N::eventInterstitialDidClick)},
        {"interstitialDidClose", Plain(N::eventInterstitialDidClose)},
        {"stickeeDidShow", Plain(N::eventStickeeDidShow)},
        {"stickeeDidClick", Plain(N::eventStickeeDidClick)},
        {"moreDidShow", Plain(N::eventMoreDidShow)},
        {"moreDidClick", Plain(N::eventMoreDidClick)},
        {"moreDidRefresh", &VLCB::OnMoreReadyMessage},
        // offer wall
        {"tapjoyContentIsReady", Plain(N::eventTapjoyContentReady)},
        {"tapjoyContentDidAppear", Plain(N::eventTapjoyContentDidAppear)},
        {"tapjoyContentDidDisappear", Plain(N::eventTapjoyContentDidDisappear)},
        {"addTapjoyCurrency", AddTapjoyCurrency},
        // consent
        {"onConsentDismissWithResult", Plain(N::eventConsentDismiss)},
        {"onCMPLoadResult", CmpLoadResult},
        {"onShowCMP",
         OneOrZero([] { return bool(VLCmp::myEventOnShowCMP); }, [](bool shown) { VLCmp::myEventOnShowCMP(shown); })},
        // billing
        {"onIabSetupFinished",
         [](const NullableText& p) {
             // Raised for a failed setup too: anything but "true", null included, arrives as
             // false.
             if (!N::eventIabSetupFinished.Empty()) N::eventIabSetupFinished(p == "true");
         }},
        {"productPurchaseSucceeded", PurchaseSucceeded},
        {"productPurchaseFailed", PurchaseFailed},
        {"onIapPurchaseFailure", Plain(N::eventIapPurchaseFailure)},
        {"productValidateSucceeded", Plain(N::eventIabValidateFinished)},
        {"productRestoreSucceeded", RestoreSucceeded},
        {"productRestoreFailed", Plain(N::eventIabRestoreFailed)},
        {"onSubscriptions", Subscriptions},
        // remote configuration, A/B test, attribution and account id
        {"onFirebaseRemoteConfig", OneOrZero(N::eventFirebaseRemoteConfig)},
        {"onDataDidChange", DataDidChange},
        {"onCountryVersion", ExactTrue(N::eventCountryVersion)},
        // links
        {"onFirebaseShortUrl", Plain(N::eventFirebaseShortUrl)},
        {"onFirebaseDynamicLink", DynamicLink},
        // notifications and system alerts
        {"willPresentNotification", Plain(N::eventWillPresentNotification)},
        {"didReceiveNotification", Plain(N::eventDidReceiveNotification)},
        {"onQueryNotificatonSetting", ExactTrue(N::eventQueryNotificatonSetting)},
        {"systemAlertDidDismiss", SystemAlert},
        // sharing, permissions and in-app review
        {"onNimboShareResult", Plain(N::eventNimboShareResult)},
        {"onRequestPermissionsResult", Plain(N::eventNimboPermissionResult)},
        {"onGoogleReviewShowResult", Plain(N::eventGoogleReviewShowResult)},
        {"onGoogleReviewLoadResult",
         [](const NullableText&) {
             // The payload is not passed on; the listener learns that an answer came, not what it
             // said.
             if (!N::eventGoogleReviewLoadResult.Empty()) N::eventGoogleReviewLoadResult(NullableText(""));
         }},
        // social network
        {"onFBLogin", Plain(N::eventPlatformLogin)},
        {"onFBFriends", Plain(N::eventPlatformFriends)},
        {"onFBShare", Plain(N::eventPlatformShare)},
        {"onFBAppInvite", Plain(N::eventPlatformAppInvite)},
        {"onFBGameRequest", Plain(N::eventPlatformGameRequest)},
        {"onFBGraphRequest", Plain(N::eventPlatformGraphRequest)},
        {"onFBPromotionCode", Plain(N::eventPlatformPromotionCode)},
        // cloud client
        {"onDeviceLogin", Plain(N::eventOnDeviceLogin)},
        {"onFacebookLogin", Plain(N::eventOnFacebookLogin)},
        {"onAppleLogin", Plain(N::eventOnAppleLogin)},
        {"onBindInfo", Plain(N::eventOnBindInfo)},
        {"onDeleteAccount", Plain(N::eventOnDeleteAccount)},
        {"onCancelDeleteAccount", Plain(N::eventOnCancelDeleteAccount)},
        {"onUploadPlayer", Plain(N::eventOnUploadPlayer)},
        {"onDownloadPlayer", Plain(N::eventOnDownloadPlayer)},
        {"onDeletePlayer", Plain(N::eventOnDeletePlayer)},
        {"onRefreshToken", Plain(N::eventOnRefreshToken)},
        // older cloud-save module
        {"onCloudAuth", Plain(N::eventCloudAuth)},
        {"onCloudPullData", Plain(N::eventCloudPullData)},
        {"onCloudPushData", Plain(N::eventCloudPushData)},
        {"onCloudPullDeviceData", Plain(N::eventCloudPullDeviceData)},
        {"onCloudPushDeviceData", Plain(N::eventCloudPushDeviceData)},
        // sign-in with an Apple ID
        {"onAppleIdLogin", Plain(N::eventAppleIdLogin)},
        {"onCheckAppleIdLoginStatus", ExactTrue(N::eventCheckAppleIdLogin)},
        // system
        {"onNetworkInfo", Plain(N::eventNetworkInfo)},
        {"onTrimMemory", TrimMemory},
        {"onAppQuit", AppQuit},
    };
    return messages;
}

const std::unordered_map<std::string_view, const Handler*>& ByName()
{
    // Built once from the catalogue by a lambda called on the spot. emplace keeps the first entry
    // for a name, so a second entry with the same name would never be run, although MessageNames
    // would still list it.
    static const auto byName = [] {
        std::unordered_map<std::string_view, const Handler*> map;
        for (auto& m : Catalogue()) map.emplace(m.name, &m.handle);
        return map;
    }();
    return byName;
}
}  // namespace

NBNimboMessenger::NBNimboMessenger()
{
    // The callback captures nothing and Deliver is static, so it does not depend on this object's
    // address. The argument is a plain string here, so native messages always carry a payload;
    // null reaches the handlers only through direct calls of Deliver. An unknown name is logged
    // and otherwise ignored.
    m_receiverId = tess::Native::AddReceiver(kObjectName, [](const std::string& method, const std::string& argument) {
        if (!Deliver(method, argument)) tess::Log::Debug("NimboMessenger has no handler {}", method);
    });
}

// Uses the id that the constructor stored, which ties the registration to the lifetime of this
// object.
NBNimboMessenger::~NBNimboMessenger() { tess::Native::RemoveReceiver(m_receiverId); }

// True means that a handler exists for the name, not that an event was raised: the handler may
// have found no listener or ignored the payload. The handler runs before this returns.
bool NBNimboMessenger::Deliver(std::string_view method, const NullableText& payload)
{
    auto& byName = ByName();
    auto it = byName.find(method);
    if (it == byName.end()) return false;
    (*it->second)(payload);
    return true;
}

// In catalogue order, not the unordered order of the index. The views point to string literals and
// stay valid for the whole run.
std::vector<std::string_view> NBNimboMessenger::MessageNames()
{
    std::vector<std::string_view> names;
    for (auto& m : Catalogue()) names.push_back(m.name);
    return names;
}

void NBNimboMessenger::startInterstitialDidClose(const NullableText& message)
{
    // Goes through the catalogue like a native message, so listeners cannot tell a close reported
    // by the game from one reported by the SDK.
    Deliver("startInterstitialDidClose", message);
}

// Only sets the flag; the receiver stays registered until the destructor runs.
void NBNimboMessenger::OnQuit() { applicationIsQuitting = true; }

// Accepts a whole 32-bit decimal number with optional surrounding white space and one sign, and
// throws a Format error for everything else. " +42 " gives 42 and "-7" gives -7; null, "", "12a"
// and "2147483648" throw, so callers never get a made-up default.
int32_t NBNimboMessenger::ParseDecimal(const NullableText& text)
{
    std::string_view s = text ? std::string_view(*text) : std::string_view();
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    // One sign at most: a "+" is dropped, and what follows it must be a digit.
    if (!s.empty() && s.front() == '+') {
        // std::from_chars understands a leading "-" but not a "+", hence the removal by hand. The
        // digit test stops "+-5" from being read as -5: the view is emptied and the text is
        // rejected below.
        s.remove_prefix(1);
        if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) s = std::string_view();
    }
    int32_t value = 0;
    bool ok = !s.empty();
    if (ok) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // Both tests are needed. from_chars reports success for "12a" after reading 12, and only
        // the end position shows the leftover; a number out of range is reported through ec.
        ok = ec == std::errc() && end == s.data() + s.size();
    }
    if (!ok)
        tess::Throw(tess::ErrorKind::Format, "NBNimboMessenger",
                    fmt::format("'{}' is not a 32-bit decimal number", text.value_or("")));
    return value;
}
