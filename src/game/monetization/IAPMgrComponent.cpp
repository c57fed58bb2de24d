#include "game/monetization/IAPMgrComponent.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/RoStaRecord.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/VLPurchase.h"
#include "game/platform/HNRAnalyticsService.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace Tessary2 {

namespace {

using N = NBNimboMessenger;
constexpr float kToastSeconds = 3;
constexpr const char* kForwardSwitch = "tamrel_ktforward_enable";
constexpr const char* kPayDayKey = "paidOn";

// The configured products: three coin packs, then the remove-ads and the mega bundle.
template <class T> std::shared_ptr<T> Product(int no, float price, const char* id, int coins)
{
    auto p = std::make_shared<T>();
    p->no = no;
    p->price = price;
    p->apppStoreIapId = id;
    p->googlePlayIapId = id;
    p->coinNum = coins;
    return p;
}

// One pending entry as stored: its kind and every field.
tess::Json ToJson(const IAPData& d)
{
    tess::Json j{{"no", d.no},
                 {"price", d.price},
                 {"apppStoreIapId", d.apppStoreIapId},
                 {"googlePlayIapId", d.googlePlayIapId},
                 {"isConsumedIAP", d.isConsumedIAP},
                 {"pageId", static_cast<int>(d.pageId)}};
    if (d.isPaid) j["paid"] = true;
    j["entryId"] = d.entryId;
    if (auto* n = dynamic_cast<const IAPDataNormal*>(&d)) {
        j["kind"] = "IAPDataNormal";
        j["coinNum"] = n->coinNum;
    } else if (auto* b = dynamic_cast<const IAPNoADBundle*>(&d)) {
        j["kind"] = "IAPNoADBundle";
        j["coinNum"] = b->coinNum;
    } else {
        j["kind"] = "IAPData";
    }
    return j;
}

std::shared_ptr<IAPData> FromJson(const tess::Json& j)
{
    std::string kind = j.GetString("kind");
    std::shared_ptr<IAPData> d;
    if (kind == "IAPDataNormal") {
        auto n = std::make_shared<IAPDataNormal>();
        n->coinNum = j.GetInt("coinNum");
        d = n;
    } else if (kind == "IAPNoADBundle") {
        auto b = std::make_shared<IAPNoADBundle>();
        b->coinNum = j.GetInt("coinNum");
        d = b;
    } else if (kind == "IAPData") {
        d = std::make_shared<IAPData>();
    } else {
        tess::Throw(tess::ErrorKind::Format, "iap.dat", "an entry of unknown kind \"" + kind + "\"");
    }
    d->no = j.GetInt("no");
    d->price = j.GetFloat("price");
    d->apppStoreIapId = j.GetString("apppStoreIapId");
    d->googlePlayIapId = j.GetString("googlePlayIapId");
    d->isConsumedIAP = j.GetBool("isConsumedIAP", true);
    d->pageId = static_cast<RoStaRecord::RoStaIapPageId>(j.GetInt("pageId"));
    d->isPaid = j.GetBool("paid", false);
    d->entryId = j.GetString("entryId", "");
    return d;
}

}  // namespace

IAPMgrComponent::IAPMgrComponent()
{
    allIapNormalDatas = {Product<IAPDataNormal>(1, 1.99f, "tessary.coins.small", 500),
                         Product<IAPDataNormal>(2, 4.99f, "tessary.coins.medium", 1500),
                         Product<IAPDataNormal>(3, 9.99f, "tessary.coins.large", 3500)};
    allIapNoADBundleDatas = {Product<IAPNoADBundle>(4, 2.99f, "tessary.noads", 200),
                             Product<IAPNoADBundle>(5, 7.99f, "tessary.noads.mega", 2500)};
}

IAPMgrComponent::~IAPMgrComponent() = default;

void IAPMgrComponent::SetProducts(std::vector<std::shared_ptr<IAPDataNormal>> packs,
                                  std::vector<std::shared_ptr<IAPNoADBundle>> bundles)
{
    allIapNormalDatas = std::move(packs);
    allIapNoADBundleDatas = std::move(bundles);
}

void IAPMgrComponent::OnCreate()
{
    N::eventIabPurchaseFinished.Add(this, &IAPMgrComponent::OnIabPurchaseFinished);
    N::eventIabValidateFinished.Add(this, &IAPMgrComponent::OnIabValidateFinished);
    N::eventIabSetupFinished.Add(this, &IAPMgrComponent::OnIabSetupFinished);
    LoadCachedPurchasingDatas();
    if (KWJni::IsIAPSupported()) {
        ValidateIAPIds();
        iapIsValidated = true;
    }
    if (!HasPurchasedIAP())
        SetHasPurchasedIAP(KWJni::IsIAPNoAD());
    else if (RoAppConfig::GetGameFunctionSettingBool(kForwardSwitch, true))
        HNRAnalyticsService_Android::SetControlUserTag(std::string("paid"));
    if (KWJni::IsTestOn("")) tess::Log::Info("userType = {}", HasPurchasedIAP() ? "paid" : "free");
}

void IAPMgrComponent::OnDestroy()
{
    N::eventIabPurchaseFinished.Remove(this, &IAPMgrComponent::OnIabPurchaseFinished);
    N::eventIabValidateFinished.Remove(this, &IAPMgrComponent::OnIabValidateFinished);
    N::eventIabSetupFinished.Remove(this, &IAPMgrComponent::OnIabSetupFinished);
}

// -- products and prices --

std::vector<IAPData*> IAPMgrComponent::GetAllIapDatas() const
{
    std::vector<IAPData*> all;
    for (auto& p : allIapNormalDatas) all.push_back(p.get());
    for (auto& p : allIapNoADBundleDatas) all.push_back(p.get());
    return all;
}

std::vector<std::string> IAPMgrComponent::GetAllProductIDs() const
{
    std::vector<std::string> ids;
    for (auto* p : GetAllIapDatas()) ids.push_back(p->googlePlayIapId);
    return ids;
}

void IAPMgrComponent::ValidateIAPIds()
{
    if (!KWJni::IsIAPSupported() || iapIsValidating) return;
    // Marked before the request: an answer given within the call is not taken for a later one.
    iapIsValidating = true;
    try {
        KWJni::ValidateIAPIds(GetAllProductIDs());
    } catch (...) {
        iapIsValidating = false;
        throw;
    }
}

void IAPMgrComponent::OnIabSetupFinished(bool isIabSupported)
{
    if (iapIsValidated || !isIabSupported) return;
    ValidateIAPIds();
    iapIsValidated = true;
}

tess::SettingComponent* IAPMgrComponent::Settings()
{
    // The manager asks the store as it is created, before the game's entry has gathered the
    // framework's components: a store that answers at once is answered before then.
    return GameEntry::Setting ? GameEntry::Setting : tess::Framework::Get<tess::SettingComponent>();
}

void IAPMgrComponent::OnIabValidateFinished(const NullableText& iapPrices)
{
    iapIsValidating = false;
    // Short answers such as "{}" keep the previous table.
    if (!iapPrices || iapPrices->size() <= 2) return;
    allIapPrices.reset();
    m_unstoredPrices = *iapPrices;
    StorePrices();
}

void IAPMgrComponent::StorePrices()
{
    tess::SettingComponent* settings = Settings();
    if (!m_unstoredPrices || !settings) return;
    settings->SetString(kPricesKey, *m_unstoredPrices);
    m_unstoredPrices.reset();
}

const std::map<std::string, NullableText>* IAPMgrComponent::GetAllIapPrices()
{
    StorePrices();
    if (allIapPrices) return &*allIapPrices;
    tess::SettingComponent* settings = Settings();
    std::string text = m_unstoredPrices ? *m_unstoredPrices
                       : settings       ? settings->GetString(kPricesKey, "")
                                        : std::string();
    if (text.empty()) return nullptr;
    tess::Json prices = tess::Json::Parse(text, kPricesKey);
    if (!prices.IsObject()) return nullptr;
    std::map<std::string, NullableText> cache;
    prices.ForEachMember([&](const std::string& id, const tess::Json& price) {
        cache[id] = price.IsString() ? NullableText(price.AsString()) : std::nullopt;
    });
    allIapPrices = std::move(cache);
    return &*allIapPrices;
}

NullableText IAPMgrComponent::GetIAPPriceOfProductId(const std::string& pid, const NullableText& defaultPrice)
{
    if (auto* prices = GetAllIapPrices())
        if (auto it = prices->find(pid); it != prices->end()) return it->second;
    return defaultPrice;
}

void IAPMgrComponent::ClearCachedIAPPrice()
{
    m_unstoredPrices.reset();
    if (tess::SettingComponent* settings = Settings()) settings->SetString(kPricesKey, "");
    allIapPrices.reset();
}

// -- the paid tag --

bool IAPMgrComponent::HasPurchasedIAP() const { return tess::Preferences::GetInt(kHasPurchasedKey, 0) == 1; }

void IAPMgrComponent::SetHasPurchasedIAP(bool value)
{
    tess::Preferences::SetInt(kHasPurchasedKey, value ? 1 : 0);
    const char* tag = value ? "paid" : "free";
    if (RoAppConfig::GetGameFunctionSettingBool(kForwardSwitch, true))
        HNRAnalyticsService_Android::SetControlUserTag(std::string(tag));
    if (KWJni::IsTestOn("")) tess::Log::Info("userType = {}", tag);
}

// -- pending purchases --

std::string IAPMgrComponent::PendingPath() { return tess::Framework::PersistentDataPath() + kPendingFile; }

void IAPMgrComponent::LoadCachedPurchasingDatas()
{
    if (purchasingIAPs) return;
    auto list = std::make_unique<AllIAPDatas>();
    try {
        std::string path = PendingPath();
        if (tess::File::Exists(path)) {
            std::string text = tess::File::ReadText(path);
            if (!text.empty()) {
                tess::Json stored = tess::Json::Parse(text, path);
                const tess::Json* datas = stored.Find("datas");
                if (!datas || !datas->IsArray()) tess::Throw(tess::ErrorKind::Format, path, "no pending list");
                datas->ForEach([&](const tess::Json& entry) { list->datas.push_back(FromJson(entry)); });
                if (const tess::Json* day = stored.Find(kPayDayKey); day && day->IsString())
                    m_unrecordedPayDay =
                        tess::DateTime::TryParseExact(day->AsString(), DataManagerComponent::kDateFormat);
            }
        }
    } catch (const std::exception& e) {
        // An unreadable or foreign file gives an empty list. It is set aside, so that the next
        // save cannot overwrite what may still be read by hand.
        tess::Log::Warn("[IAPMgr] the pending purchases were not read: {}", e.what());
        list = std::make_unique<AllIAPDatas>();
        try {
            if (tess::File::Exists(PendingPath()))
                tess::Log::Warn("[IAPMgr] the unreadable file was kept as {}",
                                tess::File::SetAside(PendingPath()).filename().string());
        } catch (const std::exception& aside) {
            tess::Log::Warn("[IAPMgr] the unreadable file could not be set aside: {}", aside.what());
        }
    }
    purchasingIAPs = std::move(list);
    // Entries of earlier versions have no name yet: named, and written, before any is paid.
    bool named = false;
    for (auto& d : purchasingIAPs->datas)
        if (d->entryId.empty()) {
            d->entryId = NewEntryId();
            named = true;
        }
    if (named) SavePurchasingIAPs();
    ForgetCreditedEntries();
}

std::string IAPMgrComponent::NewEntryId() const
{
    // The clock's milliseconds, with a serial for entries made in the same one.
    int64_t now = tess::DateTime::UtcNow().ToUnixMilliseconds();
    for (int serial = 0;; ++serial) {
        std::string id = fmt::format("{}-{}", now, serial);
        auto& datas = purchasingIAPs->datas;
        if (std::none_of(datas.begin(), datas.end(), [&](auto& d) { return d->entryId == id; })) return id;
    }
}

void IAPMgrComponent::ForgetCreditedEntries()
{
    auto* settings = GameEntry::Setting;
    if (!settings || !settings->HasSetting(kCreditedKey)) return;
    tess::Json credited = settings->GetObject(kCreditedKey);
    auto paid = [&](const std::shared_ptr<IAPData>& d) {
        bool found = false;
        if (credited.IsArray())
            credited.ForEach(
                [&](const tess::Json& id) { found = found || (id.IsString() && id.AsString() == d->entryId); });
        return found;
    };
    if (std::erase_if(purchasingIAPs->datas, paid) > 0) {
        tess::Log::Info("[IAPMgr] a purchase paid before the game ended left the pending list");
        SavePurchasingIAPs();
    }
    settings->RemoveSetting(kCreditedKey);
    try {
        settings->Save();
    } catch (const std::exception& e) {
        tess::Log::Warn("[IAPMgr] the paid purchases were not forgotten: {}", e.what());
    }
}

void IAPMgrComponent::SavePurchasingIAPs()
{
    tess::Json datas = tess::Json::Array();
    for (auto& d : purchasingIAPs->datas) datas.Push(ToJson(*d));
    tess::Json stored{{"datas", datas}};
    if (m_unrecordedPayDay) stored[kPayDayKey] = m_unrecordedPayDay->ToString(DataManagerComponent::kDateFormat);
    try {
        tess::File::WriteAtomic(PendingPath(), stored.Dump());
    } catch (const std::exception& e) {
        tess::Log::Warn("[IAPMgr] the pending purchases were not written: {}", e.what());
    }
}

bool IAPMgrComponent::AddPurchasingIAP(const IAPData& product)
{
    auto& datas = purchasingIAPs->datas;
    auto entry = product.Clone();
    entry->isPaid = false;
    entry->entryId = NewEntryId();
    if (datas.empty()) {
        datas.push_back(std::move(entry));
    } else {
        int limit = product.isConsumedIAP ? kMaxConsumedIAPCount : 1;
        int count = 0;
        for (auto& d : datas)
            if (d->googlePlayIapId == product.googlePlayIapId && ++count >= limit) return false;
        datas.insert(datas.begin(), std::move(entry));
    }
    SavePurchasingIAPs();
    return true;
}

void IAPMgrComponent::RemovingPurchasingIAP(const IAPData& entry)
{
    auto& datas = purchasingIAPs->datas;
    if (datas.empty()) return;
    std::string id = entry.googlePlayIapId;
    if (entry.isConsumedIAP) {
        // The very entry delivered: beside it may wait others of the same pack, paid or not.
        auto it = std::find_if(datas.begin(), datas.end(), [&](auto& d) { return d.get() == &entry; });
        if (it != datas.end()) datas.erase(it);
    } else {
        std::erase_if(datas, [&](auto& d) { return d->googlePlayIapId == id; });
    }
    SavePurchasingIAPs();
}

void IAPMgrComponent::StartPurchase(const IAPData& product)
{
    AddPurchasingIAP(product);
    // Also when the list is full: the store decides.
    KWJni::Startpurchase(product.googlePlayIapId);
}

// -- delivery --

bool IAPMgrComponent::PlayerDataLoaded() { return GameEntry::DataManager && GameEntry::DataManager->LaunchSucceed; }

void IAPMgrComponent::OnIabPurchaseFinished(const VLPurchase& purchase, const NullableText& error)
{
    if (error) return;
    auto& datas = purchasingIAPs->datas;
    // The newest entry of the product that is still waiting for the store; one already paid is
    // owed from an earlier result.
    auto found = std::find_if(datas.begin(), datas.end(),
                              [&](auto& d) { return d->googlePlayIapId == purchase.productId && !d->isPaid; });
    tess::DateTime today = tess::DateTime::Today();
    if (!PlayerDataLoaded()) {
        // A result that comes as the game starts (a purchase the store finished while the game was
        // gone) finds no balance to pay into yet: the entry is kept as paid, and the day of the
        // payment with it, on disk; both are written into the player's data once it is loaded, in
        // this run or, after a kill, in the next. A product that is not pending gets its dates too.
        if (found != datas.end()) (*found)->isPaid = true;
        m_unrecordedPayDay = today;
        SavePurchasingIAPs();
        return;
    }
    WritePaymentDates(today);
    // A result for a product that is not pending gives nothing.
    if (found == datas.end()) return;
    // On disk as paid, with its day, before anything is credited: a kill during the delivery
    // leaves it owed. The day leaves the file with the entry, once the balance is saved.
    std::shared_ptr<IAPData> entry = *found;
    entry->isPaid = true;
    m_unrecordedPayDay = today;
    SavePurchasingIAPs();
    Deliver(entry);
}

void IAPMgrComponent::OnPlayerDataLoaded()
{
    StorePrices();
    if (!purchasingIAPs || !PlayerDataLoaded()) return;
    ForgetCreditedEntries();
    std::vector<std::shared_ptr<IAPData>> owed;
    for (auto& d : purchasingIAPs->datas)
        if (d->isPaid) owed.push_back(d);
    if (auto day = std::exchange(m_unrecordedPayDay, std::nullopt)) {
        WritePaymentDates(*day);
        // With nothing owed the dates are saved here; otherwise with the first delivery's balance.
        if (owed.empty() && SavePlayerData()) SavePurchasingIAPs();
    }
    for (auto& entry : owed) Deliver(entry);
}

void IAPMgrComponent::WritePaymentDates(const tess::DateTime& day)
{
    auto* data = GameEntry::DataManager;
    if (!data) return;
    data->SetLastPayTime(day);
    // The first payment's day stays for good, as the first payment's level does.
    if (data->FirstPayTime() == tess::DateTime::MinValue()) data->SetFirstPayTime(day);
}

void IAPMgrComponent::Deliver(std::shared_ptr<IAPData> entry)
{
    auto* data = GameEntry::DataManager;
    int coins = 0;
    int payId = 0;
    if (dynamic_cast<IAPDataNormal*>(entry.get())) payId = RoStaRecord::BuyCoins;
    if (dynamic_cast<IAPNoADBundle*>(entry.get())) payId = RoStaRecord::BuyNoAD;
    if (payId) {
        coins = CoinsOf(*entry);
        int level = (data ? data->TotalGameWinCount() : 0) + 1;
        if (RoStaRecord::FirstPayMaxLevel() == 1) RoStaRecord::SetFirstPayMaxLevel(level);
        RoStaRecord::OnPay(entry->price, payId, VLSta::IapType::Dollars, entry->pageId, level);
        tess::Ref<IAPMgrComponent> self(this);
        if (GameEntry::UI)
            UIExtension::OpenUIForm(
                GameEntry::UI, EnumUIForm::UISmallDialogForm,
                OpenSmallDialogFormParam::Create(kToastSeconds, Loc::Get("ThanksForYourPurchase"), true, [self, coins] {
                    if (self && GameEntry::Event)
                        GameEntry::Event->Fire(self.Get(), IAPPurchasedEventArgs::Create(true, coins));
                }));
    }

    // A listener that credits this product claims it; the banner fixes, which credit nothing, do
    // not, so the coins are never lost.
    m_creditClaimed = false;
    eventPurchaseSuccessed(entry.get());
    bool claimed = m_creditClaimed;
    m_creditClaimed = false;
    if (!claimed && coins != 0 && data) {
        data->SetCoinCount(data->CoinCount() + coins);
        data->RefreshDisplayingCoinCount();
        if (GameEntry::TaskMgr) GameEntry::TaskMgr->OnPurchaseSucceed();
    }
    SetHasPurchasedIAP(true);
    // The balance and the name of the entry it paid reach the disk in one write, before the entry
    // leaves the file: a kill before it pays the entry at the next start, a kill after it finds
    // the entry paid. Unsaved, the entry stays: the next start pays it unless the balance was
    // saved with its name after all.
    auto* settings = GameEntry::Setting;
    tess::Json credited = tess::Json::Array();
    if (settings && settings->HasSetting(kCreditedKey) && settings->GetObject(kCreditedKey).IsArray())
        credited = settings->GetObject(kCreditedKey);
    credited.Push(tess::Json(entry->entryId));
    if (settings) settings->SetObject(kCreditedKey, credited);
    if (!SavePlayerData()) return;
    // The payment dates were saved with the balance.
    m_unrecordedPayDay.reset();
    RemovingPurchasingIAP(*entry);
    if (!settings) return;
    // Forgotten again with the next save: the entry is gone from the file.
    tess::Json left = tess::Json::Array();
    credited.ForEach([&](const tess::Json& id) {
        if (!(id.IsString() && id.AsString() == entry->entryId)) left.Push(id);
    });
    if (left.Size() == 0)
        settings->RemoveSetting(kCreditedKey);
    else
        settings->SetObject(kCreditedKey, left);
}

bool IAPMgrComponent::SavePlayerData()
{
    try {
        if (auto* store = CloudBackup::Runtime::SettingMgr::Instance()) store->Save();
        if (GameEntry::Setting) GameEntry::Setting->Save();
        tess::Preferences::Save();
        return true;
    } catch (const std::exception& e) {
        tess::Log::Warn("[IAPMgr] the balance was not written at delivery: {}", e.what());
        return false;
    }
}

}  // namespace Tessary2
