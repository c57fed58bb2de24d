// The high-reward panel of the reward screen: a box whose multiplier climbs to seven while it
// shakes, offering seven times the coins for a video of placement 107, or the base coins without.
// Either claim moves the last high-reward win round to the current win count.
#pragma once

#include "engine/scene/Component.h"
#include "game/foundation/CancellableDelay.h"
#include "game/monetization/ADMgr.h"

#include <functional>
#include <memory>

namespace tess {
class Button;
class CanvasGroup;
class KeyframePlayer;
class Node;
class Text;
struct ClipEvent;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class UICoinPart;

class UIFinishedHighRewardPart final : public tess::Component {
public:
    void SetData(int rewardCoinCount, std::shared_ptr<LevelData> levelData, std::function<void()> onAddRewardCompleted);
    tess::Task<> PlayStartAnim();
    void OnCloseFinished();
    void OnAddRewardCompleted();

    void OnClickGet();
    void OnClickWatchX7();
    void OnVideoDismissX7(bool rewarded, EnumAdType adType);

    static std::string Title(int scale);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    tess::Task<> WaitCloseFinishedForm();
    void WatchHighAdSucceedGetReward(int scale);
    void DelayShowGetButton();
    void RestoreButtons();
    void CancelDelayShowGetButton();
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
    tess::CanvasGroup* m_buttonBox = nullptr;
    UICoinPart* m_coinPart = nullptr;
    tess::KeyframePlayer* m_boxSkeletonAnim = nullptr;
    tess::Node* m_rewardInfoRect = nullptr;
    int m_iRewardCoinCount = 0;
    int m_iRewardScale = 1;
    std::function<void()> m_onAddRewardCompleted;
    CancellableDelay m_delayShowButtons;  // the restore of the buttons when no result comes
    bool m_bClaimed = false;              // one claim an opening
};

}  // namespace Tessary2
