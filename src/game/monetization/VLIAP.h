// The billing module: purchases, subscriptions, restore, product validation with localized prices
// and the no-ads entitlement. Outcomes arrive later as receiver messages. The one instance keeps
// the active subscriptions by product id, in step with the subscription and purchase messages.
#pragma once

#include "engine/core/Object.h"
#include "game/foundation/JsonHelper.h"
#include "game/monetization/VLPurchase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class VLSubsStatus : int32_t { Undefine = 0, True = 1, False = 2 };

class VLIAP : public tess::Object {
public:
    using NoAdDelegate = std::function<bool()>;
    // A fallback no-ads check, asked when the billing module says no. Nothing registers one here.
    static inline NoAdDelegate delegateCheckNoAd;
    static constexpr const char* kSubs = "VLIAP_kSubs";  // engine preference: the saved subscriptions

    static VLIAP& Instance();

    static bool IsIAPSupported();
    // Asked anew at every call.
    static bool IsIAPNoAD();
    static bool IsSubscriptionInited();
    // As above, but a true answer is remembered.
    static bool IsSubscriptionInited2();

    // These open the store's screen: they raise `KWJni::IsPausedByApp` first.
    static void StartPurchase(const NullableText& pid);
    static void StartPurchase(const NullableText& pid, const NullableText& playload);
    static void StartSubscription(const NullableText& pid);
    static void StartSubscription(const NullableText& pid, const NullableText& playload);
    static void Restore();

    static void SetIsAck(const NullableText& orderId, bool isAck);
    // Prices arrive as "productValidateSucceeded"; the ids are sent joined with "|".
    static void ValidateIAPIds(const std::vector<std::string>& ids);
    static NullableText GetSubscriptions();
    static void SetNoAd(const NullableText& pid, bool noad);
    static void UpdateSubscription(const NullableText& fromProductId, const NullableText& toProductId);
    static void UpdateSubscription(const NullableText& fromProductId, const NullableText& toProductId,
                                   const NullableText& playload);
    static NullableText UserManagerSubscription();
    // Calls the billing class's method of that name, without arguments.
    static void TestClearNoAd(const std::string& methodName);

    // -- the instance --
    // Once: reloads the subscriptions and follows the subscription and purchase messages.
    void Init();
    void Init_v2(const NullableText& host, const NullableText& key);
    void SetTimeout(int32_t connectTimeout, int32_t readTimeout);
    VLSubsStatus hasSubScription(const std::string& productId, double nowUtcSecs) const;
    const VLPurchase* GetSubScription(const std::string& productId) const;
    void SaveSubs() const;
    void ReadSubs();
    bool IsInited() const { return mInited; }
    const std::map<std::string, VLPurchase>& Subscriptions() const { return mSubs; }

    void OnIabPurchaseFinished(const VLPurchase& purchase, const NullableText& error);
    void OnIabSubscriptions(const std::vector<VLPurchase>* subs);

private:
    void OnSubsData(const tess::Json& data);

    bool mInited = false;
    std::map<std::string, VLPurchase> mSubs;
    static inline bool sIsSubscriptionInited = false;
};
