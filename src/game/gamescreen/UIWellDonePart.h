// The well-done banner of the play screen: early in a later game of a hint-template player it
// slides in once per install, and three free hints fly to the hint button. The play screen shows
// it; it hides itself 1.5 s after the hints were granted. A tap on the banner grants them at once.
//
// Layout: "Banner" (a canvas group) with "Content" (the moving card) and "Close" (a button over
// it), "Lamp" (a KeyframePlayer with the clip "lamp") and "FlyStop" (where the lamp lands).
#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <optional>

namespace tess {
class CanvasGroup;
class KeyframePlayer;
class Node;
}  // namespace tess

namespace Tessary2 {

class UIWellDonePart final : public tess::Component {
public:
    static constexpr int kRewardHints = 3;
    static constexpr float kInY = 144, kOutY = 244;
    static constexpr float kInSeconds = 0.5f, kHoldSeconds = 1, kOutSeconds = 0.3f;
    static constexpr float kRefreshDelay = 1.5f;

    void Show(glm::vec3 hintButtonPosition);
    void OnClickClose() { OnPlayFlyHintAnim(); }
    void OnPlayFlyHintAnim();
    void CancelSequence();
    tess::Task<> DelayRefreshHint();
    bool IsGetReward() const { return m_bIsGetReward; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Bind();

    tess::Node* m_buttonClose = nullptr;  // children: live as long as the part
    tess::CanvasGroup* m_alphaGroup = nullptr;
    tess::Node* m_content = nullptr;
    tess::KeyframePlayer* m_lampSkeleton = nullptr;
    tess::Node* m_flyStopPoint = nullptr;
    std::optional<tess::Sequence> m_sequence;
    bool m_bIsGetReward = false;
    bool m_bound = false;
};

}  // namespace Tessary2
