// The normal panel of the reward screen: the chest with the base coins, a video offer of five
// times the coins (placement 103) or, at the third win, the same for free. The chest's clip
// "fly_gold" pours the coins; at its "number_change" the coins beyond the base are credited.
#pragma once

#include "game/monetization/rewards/UIFinishedRewardPart.h"

#include <memory>
#include <string>

namespace tess {
class Button;
class Node;
class Text;
struct Bone;
struct ClipEvent;
}  // namespace tess

namespace Tessary2 {

class LevelData;

class UIFinishedNormalRewardPart final : public UIFinishedRewardPart {
public:
    UIFinishedNormalRewardPart() : UIFinishedRewardPart(kPlacement) {}

    void SetData(int rewardCoinCount, std::shared_ptr<LevelData> levelData, std::function<void()> onAddRewardCompleted);
    tess::Task<> PlayStartAnim();

    void OnClickGet();
    void OnClickFreeX5();
    void OnClickWatchX5();
    void OnVideoDismissX5(bool rewarded, EnumAdType adType);

protected:
    void OnCreate() override;
    void OnVideoResult(bool rewarded, EnumAdType adType) override { OnVideoDismissX5(rewarded, adType); }
    void RestoreButtons() override;

private:
    static constexpr int kPlacement = 103;

    void WatchAdSucceedGetReward(int scale);
    void PlayGetRewardAnim();
    void OnChestEvent(const tess::ClipEvent& event);
    // Adds the coins beyond the base once an opening, as soon as they are earned.
    void CreditExtra();
    void OnChestCompleted(int track, const std::string& clip);
    void ShowButtons(bool get, bool get1, bool free, bool watch);

    tess::Button* m_buttonGet = nullptr;  // children: live as long as the form
    tess::Button* m_buttonGet1 = nullptr;
    tess::Text* m_textFreeX5 = nullptr;
    tess::Button* m_buttonFreeX5 = nullptr;
    tess::Text* m_textWatchX5 = nullptr;
    tess::Button* m_buttonWatchX5 = nullptr;
    tess::Text* m_textReward = nullptr;
    tess::Node* m_rewardTextRect = nullptr;
    tess::Bone* m_endPointBone = nullptr;
    tess::Node* m_animRect = nullptr;
    bool m_bExtraCredited = false;  // the coins beyond the base, once an opening
};

}  // namespace Tessary2
