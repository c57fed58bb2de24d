// The normal panel of the reward screen: the chest with the base coins, a video offer of five
// times the coins (placement 103) or, at the third win, the same for free. The chest's clip
// "fly_gold" pours the coins; at its "number_change" the coins beyond the base are credited.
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
struct Bone;
struct ClipEvent;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class UICoinPart;

class UIFinishedNormalRewardPart final : public tess::Component {
public:
    void SetData(int rewardCoinCount, std::shared_ptr<LevelData> levelData, std::function<void()> onAddRewardCompleted);
    tess::Task<> PlayStartAnim();
    void OnCloseFinished();
    void OnAddRewardCompleted();

    void OnClickGet();
    void OnClickFreeX5();
    void OnClickWatchX5();
    void OnVideoDismissX5(bool rewarded, EnumAdType adType);

    int RewardScale() const { return m_iRewardScale; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void WatchAdSucceedGetReward(int scale);
    void PlayGetRewardAnim();
    void DelayShowGetButton();
    void RestoreButtons();
    void CancelDelayShowGetButton();
    void OnChestEvent(const tess::ClipEvent& event);
    void OnChestCompleted(int track, const std::string& clip);
    void ShowButtons(bool get, bool get1, bool free, bool watch);

    tess::Button* m_buttonGet = nullptr;  // children: live as long as the form
    tess::Button* m_buttonGet1 = nullptr;
    tess::Text* m_textFreeX5 = nullptr;
    tess::Button* m_buttonFreeX5 = nullptr;
    tess::Text* m_textWatchX5 = nullptr;
    tess::Button* m_buttonWatchX5 = nullptr;
    tess::Text* m_textReward = nullptr;
    tess::KeyframePlayer* m_boxSkeletonAnim = nullptr;
    tess::CanvasGroup* m_buttonBox = nullptr;
    UICoinPart* m_coinPart = nullptr;
    int m_iRewardCoinCount = 0;
    int m_iRewardScale = 1;
    tess::Node* m_rewardTextRect = nullptr;
    tess::Bone* m_endPointBone = nullptr;
    tess::Node* m_animRect = nullptr;
    std::function<void()> m_onAddRewardCompleted;
    CancellableDelay m_delayShowButtons;  // the restore of the buttons when no result comes
    bool m_bExtraCredited = false;        // the coins beyond the base, once an opening
    bool m_bClaimed = false;              // a get or an x5 started the flight
};

}  // namespace Tessary2
