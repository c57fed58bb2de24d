// The daily bonus (2015): four gifts a day, claimed strictly in order. The first three give coins
// or hints; the fourth, the big gift, unlocks the next bonus picture with 50 coins and shows that
// picture before the form closes. Gifts that cost a rewarded video (placement 104) follow the
// remote rule of the day; the day's progress lives in the player's data.
//
// Layout: "Content" (the zoom target), "Close", "Panel" (an alpha group) with "ProgressMask",
// "Number0".. and "Check0".. (the steps), "Box0" .. "Box3" (each with "Gray", "Yellow", "Effect"
// and "Video"), "BigGift", "BigGiftAnim", "BigGiftOpened", "BigGiftCheck", "ClaimAllBelow",
// "ClaimBigGift"; "Claim", "WatchAd", "AdLoading" and "ComeBackTomorrow" (each button with a
// "Text"); "PictureDisplay" (animation states "GiftBoxOpen", "GiftBoxOpen2") with "Icon", "Line"
// and "Continue"; "AdFill" (the ad fill listener).
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Task.h"
#include "game/analytics/RoAppConfig.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Node;
class Text;
class CanvasGroup;
class Image;
class KeyframePlayer;
class HorizontalLayoutGroup;
}  // namespace tess

class AdFillChangeListener;

namespace Tessary2 {

class Timer;
class UILevelIconImage;

class UIDailyBonusForm final : public VexoFormEx {
public:
    static constexpr int kBoxCount = 4;
    static constexpr int kVideoPlacement = 104;
    static constexpr float kVideoCountdown = 120;  // seconds after a claim while the video may load
    static constexpr float kClaimBlock = 10;       // seconds of blocked input while a gift opens
    static constexpr float kProgressWidth = 81;
    static constexpr std::array<float, 5> kProgressHeights{139, 359, 578, 767, 767};
    static constexpr int kSoundBonusGet = 10035, kSoundBigGift = 10036;

    void OnClickBox();
    void OnClickClaim();
    void OnClickWatchAd();
    void OnClickPreparing();
    void OnClickContinue();
    void OnClickClose();

    int ClaimedRewardCount() const { return m_iClaimedRewardCount; }
    bool NeedsVideo(int box) const { return box >= 0 && box < kBoxCount && m_dictAdNeedShow[box]; }
    bool AnimPlaying() const { return m_bAnimPlaying; }
    bool PictureShowing() const;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;
    void CloseByAndroidBack() override;
    tess::Node* GetZoomRectTransform() override;

private:
    struct Box {
        tess::Node* button = nullptr;  // children: live as long as the form
        tess::Image* gray = nullptr;
        tess::CanvasGroup* yellow = nullptr;
        tess::Node* effect = nullptr;
        tess::Node* video = nullptr;
    };

    void RefreshUI();
    void RefreshButtons(bool force);
    // The time left and the caption ("01:30 ...") while `counting`, else the caption alone.
    void SetPreparingCaption(float left, bool counting);
    void OnUpdateAdLoadingTime();
    void OnDailyBonusAdFillListener(bool available);
    void WatchAd();
    void OnVideoDismiss(bool rewarded, EnumAdType type);
    void GetReward();
    tess::Task<> PlayClaimAnim(int current, int next);
    tess::Task<> LeavePicture(bool fromButton);
    void SetBar(float height);

    tess::Node* m_content = nullptr;
    tess::Node* m_buttonClaim = nullptr;
    tess::Node* m_buttonWatchAd = nullptr;
    tess::Node* m_goButtonAdLoading = nullptr;
    tess::Text* m_textWatch = nullptr;
    tess::Text* m_textAdLoading = nullptr;
    tess::Node* m_textComeBackTomorrow = nullptr;
    tess::Node* m_progressMask = nullptr;
    std::vector<tess::CanvasGroup*> m_progressNumberList;
    std::vector<tess::Node*> m_progressCheckBoxList;
    std::array<Box, kBoxCount> m_boxes{};
    tess::Node* m_goBigGiftCheckBox = nullptr;
    tess::Node* m_imageBigGift = nullptr;
    tess::Node* m_imageOpenedBigGift = nullptr;
    tess::Node* m_goBigGiftAnim = nullptr;
    tess::Node* m_textClaimAllBelow = nullptr;
    tess::Node* m_textClaimBigGift = nullptr;
    tess::CanvasGroup* m_panelGroup = nullptr;
    tess::Node* m_panel = nullptr;
    tess::Node* m_pictureDisplay = nullptr;
    tess::KeyframePlayer* m_textureAnimator = nullptr;
    UILevelIconImage* m_levelIconImage = nullptr;
    UILevelIconImage* m_bigGiftPicture = nullptr;  // the same picture, small, on the big gift
    AdFillChangeListener* m_adFillChangeListener = nullptr;
    tess::HorizontalLayoutGroup* m_lineHorizontalLayoutGroup = nullptr;

    bool m_bHaveNewUnlockedTexture = false;
    int m_iClaimedRewardCount = 0;
    tess::DateTime m_formOpenDate;
    bool m_bAutoOpenForm = false;
    bool m_bAnimPlaying = false;
    float m_fWatchAdLoadingLastTime = 0;
    RoGameConfig::DailyBonusAdMap m_dictAdNeedShow{};
    bool m_isAdNotFill = false;
    std::string m_buttonState;
    std::shared_ptr<Timer> m_adLoadingTimer;
    bool m_bIsClickBoxClaim = false;
    bool m_bWatchingAd = false;  // a video of this form's is showing
};

}  // namespace Tessary2
