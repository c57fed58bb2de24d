// The day's single coin gift (2008): 5 coins, or 15 for a rewarded video of placement 104. Offered
// in place of the four-gift bonus while that is switched off; its openers decide when it is due
// from the claim date and the counters kept here. No video is offered on the player's first day.
// Each opening pays once.
//
// Layout: "Content" (the zoom target), "Close", "Reward", "CoinStart", "Buttons" (an alpha group)
// with "Group1" ("Watch" with "Text", "Get1") and "Group2" ("Get2"), and the coin counter "Coins".
#pragma once

#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <functional>

namespace tess {
class Node;
class Text;
class CanvasGroup;
}  // namespace tess

namespace Tessary2 {

class UICoinPart;

class UIDailyRewardsForm final : public VexoFormEx {
public:
    static constexpr int kVideoPlacement = 104;
    static constexpr int kRewardCoinCount = 5;
    static constexpr int kVideoMultiple = 3;

    void OnClickGet();
    void OnClickWatch();
    void OnClickClose();
    bool Claimed() const { return m_bClaimed; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnQuit() override { m_bQuitApplication = true; }
    bool GetCanAndroidBackCloseForm() override { return m_bCanCloseByAndroidBack; }
    tess::Node* GetZoomRectTransform() override;

private:
    void OnVideoDismiss(bool rewarded, EnumAdType type);
    void SendClaimEvent();
    void FlyCoins(int count);
    void OnAddRewardCompleted();
    // The claim's counter and date, written once, in the frame the coin flight adds the coins.
    void StoreClaim();
    tess::Task<> CloseLater();
    void SetRewardText(int count);

    tess::Node* m_content = nullptr;  // children: live as long as the form
    tess::Text* m_textGetText = nullptr;
    tess::Node* m_buttonGroup1 = nullptr;
    tess::Node* m_buttonWatch = nullptr;
    tess::Node* m_buttonGroup2 = nullptr;
    tess::Text* m_textReward = nullptr;
    UICoinPart* m_coinPart = nullptr;
    int m_iRewardCoinCount = kRewardCoinCount;
    tess::Node* m_coinRect = nullptr;
    tess::CanvasGroup* m_buttonGroup = nullptr;
    bool m_bQuitApplication = false;
    bool m_bCanCloseByAndroidBack = true;
    bool m_bClaimed = false;  // this opening has paid
    bool m_bClaimStored = false;
    std::function<void()> m_onCloseCallBack;
};

}  // namespace Tessary2
