// The rewarded-video offers: ten coins for a video (2002) and one hint for a video (2003, from
// level selection or the game screen). Each asks the ad manager on opening whether a video can be
// shown, offers Watch or a greyed Preparing button, and grants its reward after a watched video.
// `UICoinPart` is the coin counter they and the pages show: it counts to the new balance and opens
// the coins offer from its plus button.
//
// Layouts: "Content", "Close", "Watch", "Preparing", "Test"; the coins form's "Title", "Desc",
// "CoinStart" and a coin counter; the hint form's "Body", "Shine", "HintIcon", "HintBox", "Background".
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <functional>
#include <glm/glm.hpp>
#include <optional>

namespace tess {
class Text;
class Node;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class UICoinPart final : public tess::Component {
public:
    static constexpr float kCountSeconds = 0.5f;
    glm::vec2 GetCoinScreenPosition() const;
    void OnClickAdd();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void UpdateCoin(tess::Object* sender, tess::GameEventArgs& e);

    tess::Text* m_textCoin = nullptr;  // children: live as long as the counter
    tess::Node* m_coin = nullptr;
    bool m_subscribed = false;
};

// What both offers share: the Watch, Preparing, Close and test buttons, the zoomed content, and the
// video of the form's placement with its listener.
class UIWatchAdsForm : public VexoFormEx {
public:
    static constexpr float kVideoBlock = 5, kCountedAfter = 5;

protected:
    // Finds and wires the shared buttons; the test button shows in test mode only, and runs `onTest`.
    void InitOffer(std::function<void()> onTest);
    // Asks whether a video may show and offers Watch or Preparing; `query` asks the network first.
    // Openings within a few seconds of the last counted one (`lastOpen`) do not count as no-fill again.
    void OfferVideo(bool query, float& lastOpen);
    // Shows the placement's video; its end reaches `OnVideoDismiss` while the form lives.
    void WatchVideo();
    virtual void OnClickWatch() { WatchVideo(); }
    virtual void OnVideoDismiss(bool result, EnumAdType adType) = 0;
    virtual int Placement() const = 0;

    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;

    tess::Node* m_buttonWatch = nullptr;  // children: live as long as the form
    tess::Node* m_buttonPreparing = nullptr;
};

class UIWatchAdsGetCoinsForm final : public UIWatchAdsForm {
public:
    static constexpr int kPlacement = 105, kRewardCount = 10, kTestCoins = 500;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    int Placement() const override { return kPlacement; }

private:
    void OnVideoDismiss(bool result, EnumAdType adType) override;
    void OnAddRewardCompleted();

    tess::Node* m_coinRectTransform = nullptr;  // children: live as long as the form
    tess::Text* m_textTitle = nullptr;
    tess::Text* m_textDesc = nullptr;
    UICoinPart* m_coinPart = nullptr;
    static inline float s_iLastOpenFormTime = -1000;
};

class UIWatchAdsGetHintForm final : public UIWatchAdsForm {
public:
    static constexpr int kTestHints = 10;
    static constexpr float kShineSeconds = 2;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnDestroy() override;
    int Placement() const override { return m_iAdId; }

private:
    void OnClickWatch() override;
    void OnVideoDismiss(bool result, EnumAdType adType) override;
    tess::Task<> OnAddRewardCompleted(tess::CancellationToken token);
    // `added`: the hint went into the balance when the video paid it; only the counter catches up.
    void OnGetHintAnimCompleted(bool added);

    tess::Node* m_content = nullptr;  // children: live as long as the form
    tess::Node* m_rotate = nullptr;
    tess::Node* m_hintImageTransform = nullptr;
    tess::Node* m_hintBox = nullptr;
    tess::Node* m_goBackground = nullptr;
    int m_iAdId = 101;
    bool m_bIsInLevel = false;
    std::function<void(bool)> m_onGetHintCallback;
    bool m_bIsWatchAdSucceed = false;
    bool m_bHintAdded = false;  // this opening's hint is in the balance
    // The shine of this opening; a close ends it, so that it never closes a later opening.
    std::optional<tess::CancellationSource> m_shineCancellation;
    static inline float s_iLastOpenFormTime = -1000;
};

}  // namespace Tessary2
