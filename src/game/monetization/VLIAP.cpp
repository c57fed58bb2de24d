/*
 * Forwards billing requests to static native methods and keeps a map of subscriptions by product
 * id. Init fills the map from the native list and then listens to the messenger, whose
 * subscription message replaces the whole map and whose purchase message adds to it. Lookups read
 * the map alone, so they are only as fresh as the last message. Saving and reading back go through
 * one engine preference, and happen only when a caller asks.
 */
#include "game/monetization/VLIAP.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kIap = "com.velmo.billing.NimboIap";
constexpr std::string_view kPayRequest = "com.tarvo.velmogameshow.googlepay.GooglePayRequest";

const NM kIsIAPSupported{kIap, "isIAPSupported", ""};
const NM kIsIAPNoAD{kIap, "isIAPNoAD", ""};
const NM kIsSubscriptionInited{kIap, "isSubscriptionInited", ""};
// Two native methods share this name and differ only in their arguments, so the kinds "s" and "ss"
// decide which one is called. The same holds for the subscription and update pairs below.
const NM kPurchase{kIap, "purchase", "s"};
const NM kPurchaseWithPayload{kIap, "purchase", "ss"};
const NM kSubscription{kIap, "subscription", "s"};
const NM kSubscriptionWithPayload{kIap, "subscription", "ss"};
const NM kSetIsAck{kIap, "setIsAck", "sz"};
const NM kRestore{kIap, "restore", ""};
const NM kValidate{kIap, "validate", "s"};
const NM kGetSubscriptions{kIap, "getSubscriptions", ""};
const NM kSetNoAd{kIap, "setNoAd", "sz"};
const NM kUpdateSubscription{kIap, "updateSubscription", "ss"};
const NM kUpdateSubscriptionWithPayload{kIap, "updateSubscription", "sss"};
const NM kUserManagerSubscription{kIap, "userManagerSubscription", ""};
const NM kPayInit{kPayRequest, "init", "ss"};
const NM kPaySetTimeout{kPayRequest, "setTimeout", "ii"};

// Called ahead of each native call that opens the store, so the flag is up before the game is
// covered.
void Covering() { KWJni::SetIsPausedByApp(true); }
}  // namespace

VLIAP& VLIAP::Instance()
{
    static VLIAP instance;
    return instance;
}

bool VLIAP::IsIAPSupported() { return kIsIAPSupported().AsBool(); }

bool VLIAP::IsIAPNoAD()
{
    // A yes from the billing module settles it; the delegate is asked only after a no, and an
    // unset delegate counts as no.
    if (kIsIAPNoAD().AsBool()) return true;
    return delegateCheckNoAd ? delegateCheckNoAd() : false;
}

bool VLIAP::IsSubscriptionInited() { return kIsSubscriptionInited().AsBool(); }

bool VLIAP::IsSubscriptionInited2()
{
    // Only true is kept, so the native side is asked again until it first says yes, and never
    // after that.
    if (!sIsSubscriptionInited) sIsSubscriptionInited = kIsSubscriptionInited().AsBool();
    return sIsSubscriptionInited;
}

void VLIAP::StartPurchase(const NullableText& pid)
{
    Covering();
    kPurchase(pid);
}
void VLIAP::StartPurchase(const NullableText& pid, const NullableText& playload)
{
    Covering();
    kPurchaseWithPayload(pid, playload);
}
void VLIAP::StartSubscription(const NullableText& pid)
{
    Covering();
    kSubscription(pid);
}
void VLIAP::StartSubscription(const NullableText& pid, const NullableText& playload)
{
    Covering();
    kSubscriptionWithPayload(pid, playload);
}
void VLIAP::Restore()
{
    Covering();
    kRestore();
}

void VLIAP::SetIsAck(const NullableText& orderId, bool isAck) { kSetIsAck(orderId, isAck); }

void VLIAP::ValidateIAPIds(const std::vector<std::string>& ids)
{
    std::string joined;
    // The separator goes before each id but the first: "a" and "b" become "a|b", and an empty list
    // sends an empty text.
    for (size_t i = 0; i < ids.size(); ++i) joined += (i ? "|" : "") + ids[i];
    kValidate(joined);
}

NullableText VLIAP::GetSubscriptions() { return kGetSubscriptions().AsOptionalText(); }
void VLIAP::SetNoAd(const NullableText& pid, bool noad) { kSetNoAd(pid, noad); }
void VLIAP::UpdateSubscription(const NullableText& fromProductId, const NullableText& toProductId)
{
    kUpdateSubscription(fromProductId, toProductId);
}
void VLIAP::UpdateSubscription(const NullableText& fromProductId, const NullableText& toProductId,
                               const NullableText& playload)
{
    kUpdateSubscriptionWithPayload(fromProductId, toProductId, playload);
}
NullableText VLIAP::UserManagerSubscription() { return kUserManagerSubscription().AsOptionalText(); }
void VLIAP::TestClearNoAd(const std::string& methodName) { tess::Native::Call(kIap, methodName); }

void VLIAP::Init()
{
    // Later calls return here, so the map is not reloaded and the listeners are not added again.
    if (mInited) return;
    mInited = true;
    mSubs.clear();
    NullableText subs = GetSubscriptions();
    // An empty list "[]" has two characters, so only longer text is worth parsing.
    if (subs && subs->size() > 2) {
        auto data = tess::Json::Parse(*subs, "VLIAP.Init");
        if (data.Size() > 0) OnSubsData(data);
    }
    auto& subscriptions = NBNimboMessenger::eventIabSubscriptions;
    // Removing before adding leaves this instance registered once, so each message is handled a
    // single time.
    subscriptions.Remove(this, &VLIAP::OnIabSubscriptions);
    subscriptions.Add(this, &VLIAP::OnIabSubscriptions);
    auto& purchases = NBNimboMessenger::eventIabPurchaseFinished;
    purchases.Remove(this, &VLIAP::OnIabPurchaseFinished);
    purchases.Add(this, &VLIAP::OnIabPurchaseFinished);
}

void VLIAP::Init_v2(const NullableText& host, const NullableText& key)
{
    // The native side gets the host and key before Init asks it for subscriptions. On a repeated
    // call they are sent again, while Init does nothing.
    kPayInit(host, key);
    Init();
}

void VLIAP::SetTimeout(int32_t connectTimeout, int32_t readTimeout) { kPaySetTimeout(connectTimeout, readTimeout); }

void VLIAP::OnSubsData(const tess::Json& data)
{
    data.ForEach([this](const tess::Json& element) {
        VLPurchase purchase;
        purchase.ParseAndroid(element);
        // The product id is the map key, so an entry without one is logged and left out. When two
        // entries share an id, the later one wins.
        if (purchase.productId.empty()) {
            tess::Log::Debug("OnSubsData:{}", element.Dump());
            return;
        }
        mSubs[purchase.productId] = purchase;
    });
}

void VLIAP::OnIabSubscriptions(const std::vector<VLPurchase>* subs)
{
    // The message carries the full set: whatever it does not list is dropped, and a null list
    // leaves the map empty.
    mSubs.clear();
    if (!subs) return;
    for (auto& purchase : *subs) mSubs[purchase.productId] = purchase;
}

void VLIAP::OnIabPurchaseFinished(const VLPurchase& purchase, const NullableText& error)
{
    // A null error means success. One-off products are not stored, and a renewed subscription
    // overwrites its earlier entry.
    if (!error && purchase.isSubscription) mSubs[purchase.productId] = purchase;
}

VLSubsStatus VLIAP::hasSubScription(const std::string& productId, double /*nowUtcSecs*/) const
{
    if (mSubs.count(productId)) return VLSubsStatus::True;
    // A missing entry means "not subscribed" only once the billing module has its subscriptions
    // ready; until then the answer stays undefined.
    return IsSubscriptionInited2() ? VLSubsStatus::False : VLSubsStatus::Undefine;
}

const VLPurchase* VLIAP::GetSubScription(const std::string& productId) const
{
    auto it = mSubs.find(productId);
    // The pointer leads into the map, so it must not be kept across a subscription message, which
    // clears the map.
    return it == mSubs.end() ? nullptr : &it->second;
}

void VLIAP::SaveSubs() const
{
    if (mSubs.empty()) {
        tess::Preferences::SetString(kSubs, "");
    } else {
        tess::Json list = tess::Json::Array();
        for (auto& [id, purchase] : mSubs) {
            VLPurchase copy = VLPurchase::CopyWithoutOrderId(purchase);
            // Only the copy changes. A subscription still writes its "autoRenewing" key, now
            // false, and that key is what marks it as a subscription when read back.
            copy.isAutoRenewing = false;
            list.Push(copy.ToJsonAndroid());
        }
        tess::Preferences::SetString(kSubs, list.Dump());
    }
    tess::Preferences::Save();
}

void VLIAP::ReadSubs()
{
    std::string saved = tess::Preferences::GetString(kSubs, "");
    // Covers both a missing preference and the empty text saved for an empty map.
    if (saved.size() < 3) return;
    auto data = tess::Json::Parse(saved, "VLIAP.ReadSubs");
    // Saved entries are merged into the map without clearing it, replacing those with the same id.
    // The first Init clears the map, so entries read before it are lost.
    if (data.Size() > 0) OnSubsData(data);
}
