// A sandbox store: it owns nothing, has no subscriptions, and sends a result only when asked:
// a purchase goes through its screen and succeeds unless the player closes the card or the
// device file injects "store.purchase"; a restore finds nothing; validation prices the products
// the device file lists.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"

namespace tess::device {

namespace {
constexpr const char* kIap = "com.velmo.billing.NimboIap";
constexpr const char* kPayRequest = "com.tarvo.velmogameshow.googlepay.GooglePayRequest";
constexpr float kStoreSeconds = 1;

using Kind = DesktopDevice::ScreenKind;

struct Order {
    std::string productId;
    NativeValue payload;
    bool subscription = false;
};

Task<> StoreCard(DesktopDevice* d, std::shared_ptr<bool> bought)
{
    *bought = co_await d->PlayCard(Kind::Store, kStoreSeconds);
}

void Purchase(DesktopDevice& d, Order order)
{
    static int s_orders = 0;
    DesktopDevice* device = &d;
    auto bought = std::make_shared<bool>(false);
    d.ShowScreen(
        Kind::Store, [device, bought] { return StoreCard(device, bought); },
        [device, bought, order, number = ++s_orders] {
            if (!*bought || device->Config().Failure("store.purchase")) {
                device->Answer("productPurchaseFailed", order.productId);
                return;
            }
            Json purchase = Json::Object();
            if (order.subscription) purchase["autoRenewing"] = Json(true);
            purchase["orderId"] = fmt::format("SANDBOX.{}", number);
            purchase["productId"] = order.productId;
            purchase["purchaseTime"] = DateTime::UtcNow().ToUnixMilliseconds();
            purchase["quantity"] = 1;
            if (!order.payload.IsVoid() && !order.payload.IsNullText())
                purchase["obfuscatedAccountId"] = order.payload.AsText();
            device->Answer("productPurchaseSucceeded", purchase.Dump());
        });
}

RowHandler Buy(bool subscription)
{
    return [subscription](DesktopDevice& dev, const NativeArgs& a) {
        Purchase(dev, Order{a[0].AsText(), a.size() > 1 ? a[1] : NativeValue(), subscription});
        return NativeValue();
    };
}
}  // namespace

void AddBilling(DesktopDevice& d)
{
    d.Add(kIap, "isIAPSupported", 0,
          [](DesktopDevice& dev, const NativeArgs&) { return NativeValue(dev.Config().storeSupported); });
    d.AddDefault(kIap, "isIAPNoAD", 0, false);
    d.AddDefault(kIap, "isSubscriptionInited", 0, true);
    d.AddDefault(kIap, "getSubscriptions", 0, NativeValue("[]"));
    d.AddDefault(kIap, "userManagerSubscription", 0, NativeValue(""));
    d.Add(kIap, "purchase", 1, Buy(false));
    d.Add(kIap, "purchase", 2, Buy(false));
    d.Add(kIap, "subscription", 1, Buy(true));
    d.Add(kIap, "subscription", 2, Buy(true));
    d.Add(kIap, "restore", 0, [](DesktopDevice& dev, const NativeArgs&) {
        DesktopDevice* device = &dev;
        dev.ShowScreen(Kind::Store, {}, [device] { device->Answer("productRestoreSucceeded", "[]"); });
        return NativeValue();
    });
    d.Add(kIap, "validate", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        Json prices = Json::Object();
        std::string ids = a[0].AsText();
        for (size_t start = 0; start <= ids.size();) {
            size_t bar = ids.find('|', start);
            std::string id = ids.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            for (auto& product : dev.Config().products)
                if (product.id == id) prices[id] = product.price;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        dev.Answer("productValidateSucceeded", prices.Dump());
        return NativeValue();
    });
    d.AddDefault(kIap, "setIsAck", 2);
    d.AddDefault(kIap, "setNoAd", 2);
    d.AddDefault(kIap, "updateSubscription", 2);
    d.AddDefault(kIap, "updateSubscription", 3);
    d.AddDefault(kPayRequest, "init", 2);
    d.AddDefault(kPayRequest, "setTimeout", 2);
}

}  // namespace tess::device
