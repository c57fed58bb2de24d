// The in-level chest (form 1103), opened after the chest button's video was watched: the chest
// opens on one hint (a third of the time) or a handful of coins, and the get button hands it
// over. A hint flies to the play screen's hint button and is added when it lands; coins are
// added by the coin flight. The back key closes the chest without a reward.
//
// Layout: "Chest" (a KeyframePlayer with the clips "open" and "loop" and the bones "prop" and
// "number"), "Icon" and "Count" (bone followers), "Get" (a button with a canvas group), "Coins"
// (a coin counter), and "Icons" holding one image a kind ("Hint", "Coin") whose sprite the icon
// takes. The form's `rewardCounts` attribute gives the count a kind, hint first ("1,20").
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <memory>
#include <string>
#include <vector>

namespace tess {
class BoneFollower;
class CanvasGroup;
class Image;
class KeyframePlayer;
class Node;
class Text;
struct Sprite;
}  // namespace tess

namespace Tessary2 {

class UICoinPart;

class UIGamePlayingRewardForm final : public VexoFormEx {
public:
    static constexpr int kHintKind = 0, kCoinKind = 1;
    static constexpr int kHintWeight = 33, kCoinWeight = 67;
    static constexpr float kButtonFade = 0.2f;

    int RewardType() const { return m_iRewardType; }
    int RewardCount() const { return m_rewardPropCount; }
    bool IsGetReward() const { return m_bIsGetReward; }
    void OnClickGet();

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    void OnInAnimCompleted() override;

private:
    void OnChestComplete(int track, const std::string& clip);
    static void OnGetHintAnimCompleted();

    tess::Node* m_buttonGet = nullptr;  // children: live as long as the form
    UICoinPart* m_coinPart = nullptr;
    tess::KeyframePlayer* m_boxSkeletonAnim = nullptr;
    tess::BoneFollower* m_propFollowerGraphic = nullptr;
    tess::BoneFollower* m_numberFollowerGraphic = nullptr;
    tess::Text* m_textReward = nullptr;
    tess::Image* m_imageReward = nullptr;
    std::vector<std::shared_ptr<tess::Sprite>> m_rewardPropIcons;  // by kind: hint, coins
    std::vector<int> m_rewardPropCounts{1, 20};
    tess::CanvasGroup* m_buttonAlpha = nullptr;
    int m_iRewardType = -1;
    int m_rewardPropCount = 0;
    bool m_bIsGetReward = false;
};

}  // namespace Tessary2
