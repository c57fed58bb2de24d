// A sandbox store: it has no subscriptions, and sends a result only when asked:
// a purchase goes through its screen and succeeds unless the player closes the card or the
// device file injects "store.purchase"; a restore finds nothing; validation prices the products
// the device file lists.
//
// What the player owns for good is kept in `device/owned.json`: the products that removed the ads
// (bought, when the device file marks them "noAds", or told by `setNoAd`), so that a player who
// owns the no-ads bundle is one at every launch.
//
// An order stays open at the store, in `device/store.json`, from the request until its answer. As
// a phone's store finishes a payment while the game is gone, an order left open by a game that
// was killed succeeds, and is answered once the next run first asks whether billing works.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"

#include <filesystem>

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

std::filesystem::path OrdersPath(const DesktopDevice& d) { return std::filesystem::path(d.StateDir()) / "store.json"; }

Json ToJson(const Order& o)
{
    Json j{{"productId", o.productId}, {"subscription", o.subscription}};
    if (!o.payload.IsVoid() && !o.payload.IsNullText()) j["payload"] = o.payload.AsText();
    return j;
}

// The open orders by number; an unreadable file holds none and is set aside, so that the next
// write does not overwrite it.
Json ReadOrders(const DesktopDevice& d)
{
    auto path = OrdersPath(d);
    if (!File::Exists(path)) return Json::Object();
    try {
        auto orders = Json::TryParse(File::ReadText(path));
        if (orders && orders->IsObject()) return *orders;
        Log::Warn("device: the store's open orders were unreadable; kept as {}",
                  File::SetAside(path).filename().string());
    } catch (const std::exception& e) {
        Log::Warn("device: the store's open orders were not read: {}", e.what());
    }
    return Json::Object();
}

void WriteOrders(const DesktopDevice& d, const Json& orders)
{
    try {
        File::CreateDirectories(d.StateDir());
        File::WriteAtomic(OrdersPath(d), orders.Dump(1));
    } catch (const std::exception& e) {
        Log::Warn("device: the store's open orders were not written: {}", e.what());
    }
}

void OpenOrder(const DesktopDevice& d, int number, const Order& order)
{
    Json orders = ReadOrders(d);
    orders[std::to_string(number)] = ToJson(order);
    WriteOrders(d, orders);
}

void CloseOrder(const DesktopDevice& d, int number)
{
    Json orders = ReadOrders(d);
    if (orders.Erase(std::to_string(number))) WriteOrders(d, orders);
}

std::filesystem::path OwnedPath(const DesktopDevice& d) { return std::filesystem::path(d.StateDir()) / "owned.json"; }

// The products owned that removed the ads.
Json NoAdsProducts(const DesktopDevice& d)
{
    try {
        Json owned = JsonFile::Load(OwnedPath(d)).value;
        if (auto* list = owned.Find("noAds"); list && list->IsArray()) return *list;
    } catch (const std::exception& e) {
        Log::Warn("device: what the player owns was not read: {}", e.what());
    }
    return Json::Array();
}

void SetNoAds(const DesktopDevice& d, const std::string& productId, bool owned)
{
    Json kept = Json::Array();
    NoAdsProducts(d).ForEach([&](const Json& id) {
        if (!(id.IsString() && id.AsString() == productId)) kept.Push(id);
    });
    if (owned) kept.Push(Json(productId));
    try {
        File::CreateDirectories(d.StateDir());
        JsonFile::Save(OwnedPath(d), Json{{"noAds", kept}});
    } catch (const std::exception& e) {
        Log::Warn("device: what the player owns was not written: {}", e.what());
    }
}

bool RemovesAds(const DesktopDevice& d, const std::string& productId)
{
    for (auto& product : d.Config().products)
        if (product.id == productId && product.noAds) return true;
    return false;
}

void AnswerBought(DesktopDevice& d, const Order& order, int number)
{
    if (RemovesAds(d, order.productId)) SetNoAds(d, order.productId, true);
    Json purchase = Json::Object();
    if (order.subscription) purchase["autoRenewing"] = Json(true);
    purchase["orderId"] = fmt::format("SANDBOX.{}", number);
    purchase["productId"] = order.productId;
    purchase["purchaseTime"] = DateTime::UtcNow().ToUnixMilliseconds();
    purchase["quantity"] = 1;
    if (!order.payload.IsVoid() && !order.payload.IsNullText())
        purchase["obfuscatedAccountId"] = order.payload.AsText();
    d.Answer("productPurchaseSucceeded", purchase.Dump());
}

Task<> StoreCard(DesktopDevice* d, std::shared_ptr<bool> bought)
{
    *bought = co_await d->PlayCard(Kind::Store, kStoreSeconds);
}

int NextOrderNumber(const DesktopDevice& d)
{
    // Numbers go on from those still open, so that a leftover is never overwritten.
    static int s_orders = 0;
    Json open = ReadOrders(d);
    for (auto& key : open.Keys()) s_orders = std::max(s_orders, std::atoi(key.c_str()));
    return ++s_orders;
}

void Purchase(DesktopDevice& d, Order order)
{
    DesktopDevice* device = &d;
    auto bought = std::make_shared<bool>(false);
    int number = NextOrderNumber(d);
    OpenOrder(d, number, order);
    d.ShowScreen(
        Kind::Store, [device, bought] { return StoreCard(device, bought); },
        [device, bought, order, number] {
            CloseOrder(*device, number);
            if (!*bought || device->Config().Failure("store.purchase")) {
                device->Answer("productPurchaseFailed", order.productId);
                return;
            }
            AnswerBought(*device, order, number);
        });
}

// Orders a killed game left open, answered once the next run asks whether billing works.
void DeliverLeftovers(DesktopDevice& d, const Json& leftovers)
{
    leftovers.ForEachMember([&](const std::string& key, const Json& o) {
        Order order{o.GetString("productId"), NativeValue(), o.GetBool("subscription")};
        if (auto* payload = o.Find("payload"); payload && payload->IsString())
            order.payload = NativeValue(payload->AsString());
        CloseOrder(d, std::atoi(key.c_str()));
        AnswerBought(d, order, std::atoi(key.c_str()));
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
    auto leftovers = std::make_shared<Json>(ReadOrders(d));
    d.Add(kIap, "isIAPSupported", 0, [leftovers](DesktopDevice& dev, const NativeArgs&) {
        if (dev.Config().storeSupported && !leftovers->Empty()) {
            DeliverLeftovers(dev, *leftovers);
            *leftovers = Json::Object();
        }
        return NativeValue(dev.Config().storeSupported);
    });
    d.Add(kIap, "isIAPNoAD", 0,
          [](DesktopDevice& dev, const NativeArgs&) { return NativeValue(NoAdsProducts(dev).Size() > 0); });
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
    d.AddSilent(kIap, "setNoAd", 2, [](DesktopDevice& dev, const NativeArgs& a) {
        if (!a[0].IsNullText()) SetNoAds(dev, a[0].AsText(), a[1].AsBool());
        return NativeValue();
    });
    d.AddDefault(kIap, "updateSubscription", 2);
    d.AddDefault(kIap, "updateSubscription", 3);
    d.AddDefault(kPayRequest, "init", 2);
    d.AddDefault(kPayRequest, "setTimeout", 2);
}

}  // namespace tess::device
