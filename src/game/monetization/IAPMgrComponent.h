// The purchase manager: sells coin packs and no-ads bundles through the billing bridge. It asks
// the store to validate the product ids and caches the localized prices, keeps purchases that
// were started but not yet answered in "/iap.dat" under the persistent data path (so a result
// that comes after a restart is still delivered), and delivers each result once: statistics, a
// thank-you toast, the coins, `eventPurchaseSuccessed`, `IAPPurchasedEventArgs` when the toast
// closes, and the player's "paid" tag. A result that comes before the player's data is loaded is
// kept as paid in the file and delivered once it is.
//
// A kill at any step pays a purchase once: its result marks the entry paid in the file before
// anything is credited; the balance is saved together with the entry's name in the framework
// settings ("IAPCreditedEntries"), and only then does the entry leave the file. An entry that
// the next start finds both in the file and among the credited names was paid and goes without
// a second credit; a paid entry the balance does not name is credited again.
//
// No screen offers a purchase in this configuration (`IsSupportIAP` is false); validation, the
// price cache and the delivery of pending purchases run all the same. Main thread only.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "game/foundation/JsonHelper.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VLPurchase;

namespace tess {
class SettingComponent;
}

namespace Tessary2 {

class IAPData;
class IAPDataNormal;
class IAPNoADBundle;
class AllIAPDatas;

class IAPMgrComponent final : public tess::Component {
public:
    IAPMgrComponent();
    ~IAPMgrComponent() override;

    static constexpr int32_t kMaxConsumedIAPCount = 3;                  // pending entries one consumable may have
    static constexpr const char* kPricesKey = "IAPPrices";              // framework setting
    static constexpr const char* kHasPurchasedKey = "HasPurchasedIAP";  // engine preference, 1 or 0
    static constexpr const char* kPendingFile = "/iap.dat";
    // Framework setting, beside the balance: the names of the pending entries it has paid.
    static constexpr const char* kCreditedKey = "IAPCreditedEntries";

    // Raised on the main thread once a purchase has been delivered, with the item. A handler that
    // gives the player this product's coins itself calls `ClaimCredit` while it runs; otherwise
    // the manager adds them, whoever else listens.
    tess::Signal<IAPData*> eventPurchaseSuccessed;
    void ClaimCredit() { m_creditClaimed = true; }

    bool IsSupportIAP() const { return false; }

    // -- products: the coin packs, then the bundles (remove-ads, then the mega bundle) --
    std::vector<IAPData*> GetAllIapDatas() const;
    const std::vector<std::shared_ptr<IAPDataNormal>>& GetAllNormalIapDatas() const { return allIapNormalDatas; }
    const std::vector<std::shared_ptr<IAPNoADBundle>>& GetAllNoADBundleDatas() const { return allIapNoADBundleDatas; }
    std::vector<std::string> GetAllProductIDs() const;
    // Replaces the configured products (the scene's list by default).
    void SetProducts(std::vector<std::shared_ptr<IAPDataNormal>> packs,
                     std::vector<std::shared_ptr<IAPNoADBundle>> bundles);

    // -- prices --
    // The cached localized price, else `defaultPrice`; null for a price that is not text.
    NullableText GetIAPPriceOfProductId(const std::string& pid, const NullableText& defaultPrice);
    // Loaded from "IAPPrices" on first use; none without a stored object.
    const std::map<std::string, NullableText>* GetAllIapPrices();
    void ClearCachedIAPPrice();
    void ValidateIAPIds();

    // -- purchases --
    // Records the product as pending, then opens the store.
    void StartPurchase(const IAPData& product);
    const AllIAPDatas& PurchasingIAPs() const { return *purchasingIAPs; }
    bool HasPurchasedIAP() const;
    void SetHasPurchasedIAP(bool value);

    // -- the receiver's events --
    // Delivers a result at once when the player's data is loaded; before that, the pending entry
    // is kept as paid and delivered by `OnPlayerDataLoaded`.
    void OnIabPurchaseFinished(const VLPurchase& purchase, const NullableText& error);
    // Called once the player's data of this run is loaded (the data initialisation): delivers
    // every entry paid while it was not, this run's and those a killed run left.
    void OnPlayerDataLoaded();
    void OnIabValidateFinished(const NullableText& iapPrices);
    void OnIabSetupFinished(bool isIabSupported);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static tess::SettingComponent* Settings();
    // Writes a price table that came while no settings could take it.
    void StorePrices();
    void LoadCachedPurchasingDatas();
    void SavePurchasingIAPs();
    static bool PlayerDataLoaded();
    // The last payment date, and the first one while none is stored.
    static void WritePaymentDates(const tess::DateTime& day);
    // Statistics, the thank-you toast, the coins (unless a listener claims them), then the entry
    // leaves the pending list, once the balance and the entry's name are on disk.
    void Deliver(std::shared_ptr<IAPData> entry);
    // Writes the player's stored values (the coin balance among them) at once; false when the
    // settings could not be written.
    static bool SavePlayerData();
    // Drops the entries that the stored balance has paid already (a run killed between the
    // balance's save and the file's), then forgets the names.
    void ForgetCreditedEntries();
    std::string NewEntryId() const;
    bool AddPurchasingIAP(const IAPData& product);
    void RemovingPurchasingIAP(const IAPData& entry);
    static std::string PendingPath();

    std::vector<std::shared_ptr<IAPDataNormal>> allIapNormalDatas;
    std::vector<std::shared_ptr<IAPNoADBundle>> allIapNoADBundleDatas;
    std::unique_ptr<AllIAPDatas> purchasingIAPs;
    // The day of a result that came before the player's data was loaded, kept in the file until
    // the payment dates are written.
    std::optional<tess::DateTime> m_unrecordedPayDay;
    std::optional<std::map<std::string, NullableText>> allIapPrices;
    std::optional<std::string> m_unstoredPrices;  // the store's last table, until it is written
    bool iapIsValidating = false;
    bool iapIsValidated = false;
    bool m_creditClaimed = false;
};

}  // namespace Tessary2
