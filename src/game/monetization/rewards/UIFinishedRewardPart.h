// What the two panels of the reward screen share: the base coins and the multiplier of one
// opening, the form's handler for a reward taken, a video offer of the panel's placement with its
// listener, and the restore that brings buttons back when the video's result never comes.
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/foundation/CancellableDelay.h"
#include "game/monetization/ADMgr.h"

#include <functional>

namespace tess {
class CanvasGroup;
class KeyframePlayer;
class Node;
}  // namespace tess

namespace Tessary2 {

class UICoinPart;

class UIFinishedRewardPart : public tess::Component {
public:
    // The form has finished closing: no restore, no video result reaches the panel any more.
    void OnCloseFinished();
    void OnAddRewardCompleted();

    int RewardScale() const { return m_iRewardScale; }

protected:
    explicit UIFinishedRewardPart(int placement) : m_iPlacement(placement) {}

    void OnDestroy() override;

    // The nodes both panels have: the button group, the animation by its node's name, and the
    // form's coin counter.
    void FindShared(const char* animation);
    // A new opening: nothing claimed yet, multiplier 1.
    void Begin(int rewardCoinCount, std::function<void()> onAddRewardCompleted);
    // The pause before the start animation; false when the panel went meanwhile.
    tess::Task<bool> WaitBeforeStart();
    // The video button's tap, once nothing is claimed: the video of the placement, input blocked
    // while it plays, the restore armed and the listener registered. False when none could start.
    bool WatchVideo();
    virtual void OnVideoResult(bool rewarded, EnumAdType adType) = 0;
    virtual void RestoreButtons() = 0;
    void DelayShowGetButton();
    void CancelDelayShowGetButton();

    const int m_iPlacement;
    tess::CanvasGroup* m_buttonBox = nullptr;  // children: live as long as the form
    tess::KeyframePlayer* m_boxSkeletonAnim = nullptr;
    UICoinPart* m_coinPart = nullptr;
    int m_iRewardCoinCount = 0;
    int m_iRewardScale = 1;
    std::function<void()> m_onAddRewardCompleted;
    CancellableDelay m_delayShowButtons;  // the restore of the buttons when no result comes
    bool m_bClaimed = false;              // one claim an opening
};

}  // namespace Tessary2
