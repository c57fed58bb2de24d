// One store purchase as the billing module reports it, read from and written back to the store's
// purchase JSON.
#pragma once

#include "engine/core/Json.h"

#include <cstdint>
#include <string>

class VLPurchase {
public:
    std::string productId;
    int32_t quantity = 1;
    int64_t purchaseTimeMs = 0;
    bool isTestOrder = false;
    bool isSubscription = false;  // the JSON has "autoRenewing"
    bool isAutoRenewing = false;  // read for subscriptions only
    int64_t expiresTimeMs = 0;    // not part of the JSON
    std::string orderId;
    std::string playload;  // "obfuscatedAccountId"
    std::string transId;   // "obfuscatedProfileId"

    // A record filled from the JSON text; text that is not JSON is Error(Json).
    static VLPurchase Parse(const std::string& json);
    // Every field but `orderId`, which keeps its default.
    static VLPurchase CopyWithoutOrderId(const VLPurchase& purchase);

    void ParseJson(const tess::Json& data) { ParseAndroid(data); }
    // Reads the purchase keys; a missing key or one of another kind gives the field's default.
    void ParseAndroid(const tess::Json& data);
    tess::Json ToJson() const { return ToJsonAndroid(); }
    // Keys in the store's order: "autoRenewing" (subscriptions only), "productId", "quantity",
    // "purchaseTime", "orderId", "obfuscatedAccountId", "obfuscatedProfileId", "isTestOrder".
    tess::Json ToJsonAndroid() const;

    bool operator==(const VLPurchase&) const = default;
};
