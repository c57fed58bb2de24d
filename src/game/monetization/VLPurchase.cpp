/*
 * Converts a purchase between its fields and the store's JSON, using the same keys both ways so
 * that a written record can be read again.
 */
#include "game/monetization/VLPurchase.h"

#include "game/foundation/JsonHelper.h"

VLPurchase VLPurchase::Parse(const std::string& json)
{
    VLPurchase purchase;
    purchase.ParseAndroid(tess::Json::Parse(json, "VLPurchase"));
    return purchase;
}

VLPurchase VLPurchase::CopyWithoutOrderId(const VLPurchase& purchase)
{
    VLPurchase copy = purchase;
    copy.orderId.clear();
    return copy;
}

void VLPurchase::ParseAndroid(const tess::Json& data)
{
    auto text = [&data](const char* key) { return JsonHelper::GetString(data, key, "").value_or(""); };
    // The key's presence decides, not its value: {"productId":"p","autoRenewing":false} is a
    // subscription that will not renew.
    isSubscription = JsonHelper::ContainsKey(&data, "autoRenewing");
    productId = text("productId");
    purchaseTimeMs = JsonHelper::GetLong(data, "purchaseTime", 0);
    // A purchase that does not state a quantity counts as one item.
    quantity = JsonHelper::GetInt(data, "quantity", 1);
    orderId = text("orderId");
    playload = text("obfuscatedAccountId");
    transId = text("obfuscatedProfileId");
    if (isSubscription) isAutoRenewing = JsonHelper::GetBool(data, "autoRenewing", false);
    isTestOrder = JsonHelper::GetBool(data, "isTestOrder", false);
}

tess::Json VLPurchase::ToJsonAndroid() const
{
    tess::Json json = tess::Json::Object();
    // Written for subscriptions only, since the key on a one-off purchase would turn it into a
    // subscription when parsed.
    if (isSubscription) json["autoRenewing"] = tess::Json(isAutoRenewing);
    json["productId"] = productId;
    json["quantity"] = quantity;
    json["purchaseTime"] = purchaseTimeMs;
    json["orderId"] = orderId;
    json["obfuscatedAccountId"] = playload;
    json["obfuscatedProfileId"] = transId;
    json["isTestOrder"] = tess::Json(isTestOrder);
    return json;
}
