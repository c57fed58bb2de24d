// A list of rewards handed over with a flourish (form 3021): a coin row and a hint row appear,
// and the collect button flies each to where its record says, where the record's callback
// credits it. The form closes when the last flight has landed. It counts one flight a record,
// so an opener passes at most one coin and one hint record, and at least one of them.
//
// Layout: "Award" (a KeyframePlayer with the states "AwardAppear", whose end raises the event
// "AwardAppearCompleted", and "AwardDisappear"), "Rows" (a layout group) with "CoinRow" (its
// "CoinCount") and "HintRow" (its "HintCount" and "HintIcon"), "CoinFlight" (clip "animation")
// and "HintFlight" (clips "appear" and "collect"), the stop points "CoinStop" and "HintStop",
// and "Collect".
#pragma once

#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <string>

namespace tess {
class Image;
class KeyframePlayer;
class Node;
class Text;
struct ClipEvent;
}  // namespace tess

namespace Tessary2 {

class UIGetRewardsForm final : public VexoFormEx {
public:
    static constexpr float kRowDelay = 0.1f, kHintFade = 0.1f, kHintFadeDelay = 0.5f;

    bool IsAppearCompleted() const { return m_bIsAppearCompleted; }
    int FlightsLeft() const { return m_iGetRewardCount; }
    void OnClickCollect();
    void OnAwardAppearCompleted() { m_bIsAppearCompleted = true; }
    void OnAwardDisappearCompleted() {}

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;

private:
    tess::Task<> PlayCollectAnim();
    void OnAwardEvent(const tess::ClipEvent& event);
    void OnCoinFlightComplete(int track, const std::string& clip);
    void OnHintFlightComplete(int track, const std::string& clip);
    void OneFlightLanded();

    tess::KeyframePlayer* m_animator = nullptr;  // children: live as long as the form
    tess::Node* m_layoutGroup = nullptr;
    tess::Node* m_goRewardCoin = nullptr;
    tess::Text* m_textCoinCount = nullptr;
    tess::KeyframePlayer* m_flyCoinSkeletonView = nullptr;
    tess::Node* m_flyCoinStopPoint = nullptr;
    tess::Node* m_goRewardHint = nullptr;
    tess::Text* m_textHintCount = nullptr;
    tess::Image* m_imageHint = nullptr;
    tess::KeyframePlayer* m_flyHintSkeletonView = nullptr;
    tess::Node* m_flyHintStopPoint = nullptr;
    tess::Node* m_buttonCollect = nullptr;
    std::function<void()> m_flyCoinCompleted;
    std::function<void()> m_flyHintCompleted;
    bool m_bIsAppearCompleted = false;
    int m_iGetRewardCount = 0;
};

}  // namespace Tessary2
