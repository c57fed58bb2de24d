// The coin shop (form 2010): three coin packs, a remove-ads bundle and a mega bundle with extra
// coins, each at its store price, and ten coins for a rewarded video (placement 105). The bundles
// show sold out once the no-ads entitlement is owned. A delivered pack is credited by the shop
// itself, once: it flies in when the store's thank-you toast closes, or is added at once when the
// shop closes or the game quits first. Nothing offers the shop while purchases are not offered;
// it opens by its id. Layout nodes: "Content", "Title", "Close", "Coins" (the counter), "Watch",
// "Preparing", "WatchCoin", "Pack1".."Pack3" each with "Coin", "Amount", "Buy" and "Price",
// "Mega" with "Coin", "Amount", "Buy", "Price", "SoldOut", and "RemoveAds" with "Buy", "Price",
// "SoldOut".
#pragma once

#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <array>
#include <glm/glm.hpp>

namespace tess {
class Button;
class GameEventArgs;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class IAPData;
class UICoinPart;

class UICoinShopForm final : public VexoFormEx {
public:
    static constexpr int kPlacement = 105;

    void OnClickWatchAd();
    void OnClickPreparing();
    void OnClickBuyCoins1() { Buy(m_coinsIAPData1, m_coin1Transform); }
    void OnClickBuyCoins2() { Buy(m_coinsIAPData2, m_coin2Transform); }
    void OnClickBuyCoins3() { Buy(m_coinsIAPData3, m_coin3Transform); }
    void OnClickBuyMegaBuddle() { Buy(m_megaBuddleIAPData, m_coinMegaBuddleTransform); }
    void OnClickBuyRemoveAllAds() { Buy(m_removeAdIAPData, nullptr); }
    void OnVideoDismiss(bool result, EnumAdType kind);
    void OnAddRewardCompleted() { m_bIsBlockAndroidBack = false; }
    void OnIapPurchaseSuccessed(IAPData* product);
    void OnIAPPurchasedEvent(tess::Object* sender, tess::GameEventArgs& e);
    void RefreshButtons();

    // Coins of delivered purchases, already in the balance, that have not been shown flying in yet.
    int UnshownCoins() const { return m_iUnshownCoins; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnQuit() override { CatchUpCoins(); }
    bool GetCanAndroidBackCloseForm() override { return !m_bIsBlockAndroidBack; }
    tess::Node* GetZoomRectTransform() override { return m_content ? m_content : VexoFormEx::GetZoomRectTransform(); }

private:
    void Buy(IAPData* product, tess::Node* coinIcon);
    void RefreshVideoCell();
    // Pays `coins` now and flies them, showing `shownCoins` where given (coins paid before).
    void FlyCoins(int coins, std::function<void()> onCompleted, int shownCoins = 0);
    void CatchUpCoins();
    void UnsubscribePurchase();

    tess::Node* m_content = nullptr;  // children: live as long as the form
    UICoinPart* m_coinPart = nullptr;
    tess::Text* m_textTitle = nullptr;
    tess::Button* m_buttonClose = nullptr;
    tess::Node* m_watchCoinTransform = nullptr;
    tess::Button* m_buttonWatchAD = nullptr;
    tess::Button* m_buttonVideoPreparing = nullptr;
    tess::Node* m_coin1Transform = nullptr;
    tess::Node* m_coin2Transform = nullptr;
    tess::Node* m_coin3Transform = nullptr;
    std::array<tess::Text*, 3> m_textCoins{};
    std::array<tess::Button*, 3> m_buttonBuyCoins{};
    std::array<tess::Text*, 3> m_textCoinsPrice{};
    tess::Node* m_coinMegaBuddleTransform = nullptr;
    tess::Button* m_buttonBuyMegaBuddle = nullptr;
    tess::Text* m_textMegaBuddlePrice = nullptr;
    tess::Text* m_textMegaBuddleCoins = nullptr;
    tess::Node* m_buttonSoldOutMegaBuddle = nullptr;
    tess::Button* m_buttonBuyRemoveAds = nullptr;
    tess::Text* m_textRemoveAdsPrice = nullptr;
    tess::Node* m_buttonSoldOutRemoveAds = nullptr;

    IAPData* m_coinsIAPData1 = nullptr;  // the purchase manager's products
    IAPData* m_coinsIAPData2 = nullptr;
    IAPData* m_coinsIAPData3 = nullptr;
    IAPData* m_megaBuddleIAPData = nullptr;
    IAPData* m_removeAdIAPData = nullptr;
    bool m_bIsBlockAndroidBack = false;
    glm::vec2 m_addCoinsStartWorldPosition{0, 0};
    int m_iWatchAdAddCoinCount = 10;
    int m_iUnshownCoins = 0;
};

}  // namespace Tessary2
