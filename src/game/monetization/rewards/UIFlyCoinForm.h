// The coin flight (form 3002) that every coin reward opens: it adds its coins to the balance as it
// opens (unless its opener added them when they were paid), optionally shows "+N" first, flies
// coins from a start point to the coin counter, lets the counters count up 1.2 s after the flight
// starts and closes itself when the flight ends; closed before that, it counts them up and runs
// its opener's completion all the same. Several may be open at once. Layout nodes:
// "Flight" (a KeyframePlayer with the bones "zong" and "jb1", "jb2", ...; its "Path" carries the
// coins), "Info" (a canvas group) with "Reward".
#pragma once

#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace tess {
class CanvasGroup;
class KeyframePlayer;
class Node;
class Text;
struct Bone;
}  // namespace tess

namespace Tessary2 {

class OpenFlyCoinFormParam;

class UIFlyCoinForm final : public VexoFormEx {
public:
    // Bones "jb" + N above `visible` are hidden: fewer than 6 coins still fly 8.
    static int VisibleCoins(int rewardCount) { return rewardCount < kSmallReward ? kSmallRewardCoins : rewardCount; }
    // Opens a flight of coins the player has just been paid (a video's, a chest's): they go into
    // the store now, in the frame that pays them, and the flight, which may open frames later, only
    // shows them, so that a kill before it lands keeps them.
    static void PayAndOpen(std::unique_ptr<OpenFlyCoinFormParam> param);
    // Opens a flight whose opener waits on it: its coins are added, its OnCredited and its
    // OnCompleted run, once each, whatever becomes of the flight. Where no flight shows them (it
    // cannot open, its layout fails to load, or it is closed before it lands) the coins are added
    // and counted up in the frame after that is known, and OnCompleted runs there, as the landing
    // would have run it: a form waiting on it never stays open.
    static void Open(std::unique_ptr<OpenFlyCoinFormParam> param);

    void PlayFlyCoinSkeletonAnim(glm::vec3 start, glm::vec2 end);
    int RewardCoinCount() const { return m_iRewardCoinCount; }
    // Nothing in the game sets it; the scene may, making every flight report a purchase.
    bool m_bIsIAPPurchased = false;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    static constexpr int kSmallReward = 6;
    static constexpr int kSmallRewardCoins = 8;

    tess::Task<> DelaySetCoin();
    tess::Task<> DelayPlaySound();
    void OnFlyCoinSkeletonAnimComplete(int track, const std::string& clip);
    void SetVisibleCoins(int visible);

    tess::KeyframePlayer* m_flyCoinSkeletonAnim = nullptr;  // children: live as long as the form
    tess::Node* m_animRect = nullptr;
    tess::Text* m_textReward = nullptr;
    tess::CanvasGroup* m_infoBox = nullptr;
    tess::Bone* m_endPointBone = nullptr;
    int m_iRewardCoinCount = 0;
    std::function<void()> m_onAddRewardCompleted;
    bool m_bFlying = false;
};

}  // namespace Tessary2
