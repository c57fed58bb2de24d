/*
 * Fills the shop's price cells from the purchase manager's product list and turns a finished video
 * or purchase into coins flying to the counter. The two sources pay differently: a video's coins
 * are paid by the flight itself, while a pack's coins go into the balance on delivery and the
 * flight only shows them. Between delivery and flight the amount waits in m_iUnshownCoins, which
 * is emptied by whichever comes first, the purchase event or the closing of the form. Each click
 * also stores the screen position from which the next flight starts.
 */
#include "game/monetization/rewards/UICoinShopForm.h"

#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/monetization/rewards/RewardEvents.h"
#include "game/monetization/rewards/UIFlyCoinForm.h"
#include "game/platform/KWJni.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr float kVideoBlockSeconds = 1;
// Indexes into the manager's product list: 0 to 2 are the coin packs, 3 is remove-ads and 4 is the
// mega bundle. Reordering that list breaks these cells, since products are matched by place and
// then checked by type.
constexpr size_t kRemoveAdsPosition = 3, kMegaPosition = 4;

}  // namespace

void UICoinShopForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    m_content = root.FindDeep("Content");
    m_coinPart = FindDeepComponent<UICoinPart>(root, "Coins");
    m_textTitle = FindDeepComponent<tess::Text>(root, "Title");
    m_buttonClose = FindDeepComponent<tess::Button>(root, "Close");
    m_watchCoinTransform = root.FindDeep("WatchCoin");
    m_buttonWatchAD = FindDeepComponent<tess::Button>(root, "Watch");
    m_buttonVideoPreparing = FindDeepComponent<tess::Button>(root, "Preparing");
    // Pointers to the three separate members, so that the loop can fill them by index next to the
    // arrays.
    tess::Node** coins[] = {&m_coin1Transform, &m_coin2Transform, &m_coin3Transform};
    for (size_t i = 0; i < 3; ++i) {
        tess::Node* pack = root.FindDeep(fmt::format("Pack{}", i + 1));
        // A layout without this pack leaves its pointers null; the code that uses them checks for
        // that.
        if (!pack) continue;
        *coins[i] = pack->FindDeep("Coin");
        m_textCoins[i] = FindDeepComponent<tess::Text>(*pack, "Amount");
        m_buttonBuyCoins[i] = FindDeepComponent<tess::Button>(*pack, "Buy");
        m_textCoinsPrice[i] = FindDeepComponent<tess::Text>(*pack, "Price");
    }
    if (tess::Node* mega = root.FindDeep("Mega")) {
        m_coinMegaBuddleTransform = mega->FindDeep("Coin");
        m_buttonBuyMegaBuddle = FindDeepComponent<tess::Button>(*mega, "Buy");
        m_textMegaBuddlePrice = FindDeepComponent<tess::Text>(*mega, "Price");
        m_textMegaBuddleCoins = FindDeepComponent<tess::Text>(*mega, "Amount");
        m_buttonSoldOutMegaBuddle = mega->FindDeep("SoldOut");
    }
    if (tess::Node* removeAds = root.FindDeep("RemoveAds")) {
        m_buttonBuyRemoveAds = FindDeepComponent<tess::Button>(*removeAds, "Buy");
        m_textRemoveAdsPrice = FindDeepComponent<tess::Text>(*removeAds, "Price");
        m_buttonSoldOutRemoveAds = removeAds->FindDeep("SoldOut");
    }
    if (m_buttonClose) m_buttonClose->onClick.Add(*this, [this] { Close(); });
    if (m_buttonWatchAD) m_buttonWatchAD->onClick.Add(this, &UICoinShopForm::OnClickWatchAd);
    if (m_buttonVideoPreparing) m_buttonVideoPreparing->onClick.Add(this, &UICoinShopForm::OnClickPreparing);
    // The click handlers take no argument, so each pack has its own method, picked here by index.
    void (UICoinShopForm::* buys[])() = {&UICoinShopForm::OnClickBuyCoins1, &UICoinShopForm::OnClickBuyCoins2,
                                         &UICoinShopForm::OnClickBuyCoins3};
    for (size_t i = 0; i < 3; ++i)
        if (m_buttonBuyCoins[i]) m_buttonBuyCoins[i]->onClick.Add(this, buys[i]);
    if (m_buttonBuyMegaBuddle) m_buttonBuyMegaBuddle->onClick.Add(this, &UICoinShopForm::OnClickBuyMegaBuddle);
    if (m_buttonBuyRemoveAds) m_buttonBuyRemoveAds->onClick.Add(this, &UICoinShopForm::OnClickBuyRemoveAllAds);
}

// Prices, sold-out marks and the video cell are read again on each opening, so a change made while
// the shop was closed shows up here.
void UICoinShopForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    Subscribe(IAPPurchasedEventArgs::EventId(), tess::EventHandler(this, &UICoinShopForm::OnIAPPurchasedEvent));
    m_bIsBlockAndroidBack = false;
    RefreshButtons();
    if (auto* param = userData.As<OpenCoinShopFormParam>(); param && m_textTitle)
        m_textTitle->SetText(Loc::Get(param->IsFormAddCoins ? "GetMoreCoins" : "RemoveAds"));
    RewardEvents::ShouldShow(kPlacement);
}

// Shows exactly one of the two video buttons and reports which one. The query goes out before the
// question, and the answer of that moment decides: available gives "Watch" and "highlight",
// otherwise "Preparing" and "gray".
void UICoinShopForm::RefreshVideoCell()
{
    auto& ads = ADMgr::S();
    ads.QueryForAVideo(kPlacement);
    bool available = ads.AskForAVideo(kPlacement, true);
    SetShown(m_buttonWatchAD, available);
    SetShown(m_buttonVideoPreparing, !available);
    RewardEvents::ButtonShow(kPlacement, available ? "highlight" : "gray");
}

void UICoinShopForm::RefreshButtons()
{
    RefreshVideoCell();
    auto* shop = GameEntry::IAPMgr;
    if (!shop) return;
    std::vector<IAPData*> products = shop->GetAllIapDatas();
    // Looks up the store's price by product id and hands over the product's own price with a
    // dollar sign as the second argument; a lookup that returns no value leaves the label empty.
    auto price = [shop](const IAPData& p) {
        return shop->GetIAPPriceOfProductId(p.googlePlayIapId, fmt::format("$ {}", p.price)).value_or("");
    };
    IAPData** packs[] = {&m_coinsIAPData1, &m_coinsIAPData2, &m_coinsIAPData3};
    // Stops at the shorter of three cells and the product list. A product of another type is
    // skipped, so its cell keeps a null product and Buy ignores the click.
    for (size_t i = 0; i < 3 && i < products.size(); ++i) {
        auto* pack = dynamic_cast<IAPDataNormal*>(products[i]);
        if (!pack) continue;
        *packs[i] = pack;
        if (m_textCoinsPrice[i]) m_textCoinsPrice[i]->SetText(price(*pack));
        if (m_textCoins[i]) m_textCoins[i]->SetText(fmt::format("+{}", pack->coinNum));
    }
    if (products.size() > kRemoveAdsPosition)
        if (auto* bundle = dynamic_cast<IAPNoADBundle*>(products[kRemoveAdsPosition])) {
            m_removeAdIAPData = bundle;
            if (m_textRemoveAdsPrice) m_textRemoveAdsPrice->SetText(price(*bundle));
        }
    if (products.size() > kMegaPosition)
        if (auto* bundle = dynamic_cast<IAPNoADBundle*>(products[kMegaPosition])) {
            m_megaBuddleIAPData = bundle;
            if (m_textMegaBuddlePrice) m_textMegaBuddlePrice->SetText(price(*bundle));
            if (m_textMegaBuddleCoins)
                m_textMegaBuddleCoins->SetText(
                    Loc::Format("IAPExtraCoins", fmt::format("<color=#F59140>{}</color>", bundle->coinNum)));
        }
    // One entitlement covers both bundles: owning it hides both buy buttons and shows both
    // sold-out marks, whichever bundle was bought.
    bool owned = KWJni::IsIAPNoAD();
    if (m_buttonSoldOutMegaBuddle) m_buttonSoldOutMegaBuddle->SetActive(owned);
    if (m_buttonSoldOutRemoveAds) m_buttonSoldOutRemoveAds->SetActive(owned);
    SetShown(m_buttonBuyMegaBuddle, !owned);
    SetShown(m_buttonBuyRemoveAds, !owned);
}

void UICoinShopForm::OnClickWatchAd()
{
    // Taken at the click, since the flight starts only after the video has ended.
    if (m_watchCoinTransform) m_addCoinsStartWorldPosition = m_watchCoinTransform->WorldPosition();
    m_bIsBlockAndroidBack = true;
    RewardEvents::AdClick(kPlacement, "highlight");
    auto& ads = ADMgr::S();
    // Drops a listener left by an earlier click, so that one video does not pay through two
    // callbacks.
    ads.RemoveRewardVideoListener(kPlacement);
    if (!ads.ShowVideoAD(kPlacement, true)) return;
    BlockInput(kVideoBlockSeconds);
    // The result can arrive after the form is gone, so the callback holds a checked reference
    // instead of a bare this.
    tess::Ref<UICoinShopForm> self(this);
    ads.AddRewardVideoListener(kPlacement, [self](bool result, EnumAdType kind) {
        if (self) self->OnVideoDismiss(result, kind);
    });
}

void UICoinShopForm::OnClickPreparing() { RewardEvents::AdClick(kPlacement, "gray"); }

void UICoinShopForm::OnVideoDismiss(bool result, EnumAdType)
{
    UnblockInput();
    if (!result) {
        m_bIsBlockAndroidBack = false;
        return;
    }
    RefreshVideoCell();
    tess::Ref<UICoinShopForm> self(this);
    // Pays and flies the 10 coins. Android back stays blocked until the flight reports its end
    // through OnAddRewardCompleted.
    FlyCoins(m_iWatchAdAddCoinCount, [self] {
        if (self) self->OnAddRewardCompleted();
    });
}

// Called in two ways: FlyCoins(10, callback) pays 10 and flies them, while FlyCoins(0, nullptr,
// 500) pays nothing and flies 500 that are in the balance already. Passing a purchase's coins as
// the first argument would pay them twice.
void UICoinShopForm::FlyCoins(int coins, std::function<void()> onCompleted, int shownCoins)
{
    glm::vec2 end = m_coinPart ? m_coinPart->GetCoinScreenPosition() : glm::vec2(0);
    UIFlyCoinForm::PayAndOpen(OpenFlyCoinFormParam::Create(coins, std::move(onCompleted),
                                                           {m_addCoinsStartWorldPosition, 0}, end, false, shownCoins));
}

void UICoinShopForm::Buy(IAPData* product, tess::Node* coinIcon)
{
    auto* shop = GameEntry::IAPMgr;
    // The product is null when RefreshButtons found none of the right type for the cell.
    if (!product || !shop) return;
    m_bIsBlockAndroidBack = true;
    if (coinIcon) m_addCoinsStartWorldPosition = coinIcon->WorldPosition();
    // Removing before adding keeps a single subscription when a buy button is pressed repeatedly;
    // two would credit one delivery twice.
    shop->eventPurchaseSuccessed.Remove(this, &UICoinShopForm::OnIapPurchaseSuccessed);
    shop->eventPurchaseSuccessed.Add(this, &UICoinShopForm::OnIapPurchaseSuccessed);
    shop->StartPurchase(*product);
}

void UICoinShopForm::OnIapPurchaseSuccessed(IAPData* product)
{
    // One subscription serves one delivery; the next Buy subscribes again.
    UnsubscribePurchase();
    if (!product || !GameEntry::IAPMgr) return;
    // The shop pays this product itself, at once, so that the purchase manager writes the balance
    // before it forgets the purchase. The counter catches up when the coins fly in (the thank-you
    // toast closes) or when the shop closes first.
    GameEntry::IAPMgr->ClaimCredit();
    int coins = CoinsOf(*product);
    if (coins <= 0 || !GameEntry::DataManager) return;
    GameEntry::DataManager->SetCoinCount(GameEntry::DataManager->CoinCount() + coins);
    // Adds up, so a second delivery before the toast closes joins the same flight. With a balance
    // of 200, a pack of 500 makes the balance 700 here and leaves 500 to show.
    m_iUnshownCoins += coins;
}

void UICoinShopForm::OnIAPPurchasedEvent(tess::Object*, tess::GameEventArgs& e)
{
    auto* args = dynamic_cast<IAPPurchasedEventArgs*>(&e);
    if (!args) return;
    m_bIsBlockAndroidBack = false;
    if (args->NeedRefreshButtons) RefreshButtons();
    // What this shop's own listener received, not what the toast says: a pack the manager
    // credited itself is not shown again. The coins are in the balance already; the flight only
    // shows them.
    int coins = std::exchange(m_iUnshownCoins, 0);
    if (coins > 0) FlyCoins(0, nullptr, coins);
}

// Used when no flight will come any more: the counter is set to the balance, which already holds
// the coins. With nothing waiting it leaves the counter alone.
void UICoinShopForm::CatchUpCoins()
{
    if (std::exchange(m_iUnshownCoins, 0) > 0 && GameEntry::DataManager)
        GameEntry::DataManager->RefreshDisplayingCoinCount();
}

void UICoinShopForm::UnsubscribePurchase()
{
    if (GameEntry::IAPMgr)
        GameEntry::IAPMgr->eventPurchaseSuccessed.Remove(this, &UICoinShopForm::OnIapPurchaseSuccessed);
}

void UICoinShopForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // From here on this form no longer credits a delivery or receives a video result.
    UnsubscribePurchase();
    ADMgr::S().RemoveRewardVideoListener(kPlacement);
    CatchUpCoins();
}

}  // namespace Tessary2
