// The reward screen that closes every finished picture (form 1102). It shows the normal chest (the
// base coins, five times as many for a video or, at the third win, for free) or, once every few
// wins while a video is ready, the high-reward box (seven times for a video). When the reward is
// taken it tells the task manager of the level-up, closes, and calls the play screen's close
// callback exactly once. The base coins were credited before it opened; it adds only the rest.
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <memory>

namespace tess {
class KeyframePlayer;
}

namespace Tessary2 {

class Timer;
class UIFinishedHighRewardPart;
class UIFinishedNormalRewardPart;

class UIGameFinishedForm final : public VexoFormEx {
public:
    void OnAddRewardCompleted();
    UIFinishedNormalRewardPart* NormalPart() const { return m_normalRewardPart; }
    UIFinishedHighRewardPart* HighPart() const { return m_highRewardPart; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnInAnimCompleted() override;
    void OnCloseFinished() override;
    void OnDestroy() override;

private:
    void CallCloseCallbackAction();

    UIFinishedHighRewardPart* m_highRewardPart = nullptr;  // children: live as long as the form
    UIFinishedNormalRewardPart* m_normalRewardPart = nullptr;
    std::vector<tess::KeyframePlayer*> m_skeletonViews;
    std::function<void()> m_onCloseCallBack;
    std::shared_ptr<Timer> m_delayCallCloseActionTimer;
    bool m_bRewardCompleted = false;
};

}  // namespace Tessary2
