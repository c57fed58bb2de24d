// The high-reward panel of the reward screen: a box whose multiplier climbs to seven while it
// shakes, offering seven times the coins for a video of placement 107, or the base coins without.
// Either claim moves the last high-reward win round to the current win count.
#pragma once

#include "game/monetization/rewards/UIFinishedRewardPart.h"

#include <memory>
#include <string>

namespace tess {
class Button;
class Node;
class Text;
struct ClipEvent;
}  // namespace tess

namespace Tessary2 {

class LevelData;

class UIFinishedHighRewardPart final : public UIFinishedRewardPart {
public:
    UIFinishedHighRewardPart() : UIFinishedRewardPart(kPlacement) {}

    void SetData(int rewardCoinCount, std::shared_ptr<LevelData> levelData, std::function<void()> onAddRewardCompleted);
    tess::Task<> PlayStartAnim();

    void OnClickGet();
    void OnClickWatchX7();
    void OnVideoDismissX7(bool rewarded, EnumAdType adType);

    static std::string Title(int scale);

protected:
    void OnCreate() override;
    void OnVideoResult(bool rewarded, EnumAdType adType) override { OnVideoDismissX7(rewarded, adType); }
    void RestoreButtons() override;

private:
    static constexpr int kPlacement = 107;

    tess::Task<> WaitCloseFinishedForm();
    void WatchHighAdSucceedGetReward(int scale);
    void OnBoxEvent(const tess::ClipEvent& event);
    void OnBoxCompleted(int track, const std::string& clip);

    tess::Button* m_buttonWatchX7 = nullptr;  // children: live as long as the form
    tess::Button* m_buttonGet = nullptr;
    tess::Button* m_buttonGetFromX = nullptr;
    tess::Node* m_highRewardCoinRect = nullptr;
    tess::Node* m_normalRewardCoinRect = nullptr;
    tess::Text* m_textMultiply = nullptr;
    tess::Node* m_goRewardInfoBox = nullptr;
    tess::Text* m_textRewardCount = nullptr;
    tess::Text* m_textInfo = nullptr;
    tess::Text* m_textWatch = nullptr;
    tess::Node* m_rewardInfoRect = nullptr;
};

}  // namespace Tessary2
