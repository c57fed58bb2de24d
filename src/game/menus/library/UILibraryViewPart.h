// Tab 0 of the main page: the library. A recycling list whose row 0 is the banner carousel and
// whose other rows are pairs of level tiles and single collection tiles, from the catalogue; over
// it a continue-your-last-puzzle box that slides in from the side, a jump-to-top button and the
// daily-bonus button.
//
// Layout: "List" (a `RecyclingList` with the templates "BannerRow", "LevelRow", "CollectionRow"),
// "JumpToTop", "ContinueBox" (with "Picture", "Progress", "Button", "Bar/Fill"), "DailyBonus"
// (with "RedDot", "Anim", "Icon").
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/data/LevelDataComponent.h"
#include "game/menus/MenuKit.h"
#include "game/menus/UIBaseViewPart.h"

#include <memory>
#include <optional>

namespace tess {
class RecyclingList;
class RectMask;
class Node;
class Text;
class Image;
class RawImage;
class CanvasGroup;
class GameEventArgs;
}  // namespace tess

class AdFillChangeListener;

namespace Tessary2 {

class LevelData;
class Timer;
class LevelSimpleProgress;

class UILibraryViewPart final : public UIBaseViewPart {
public:
    static constexpr float kBannerRowHeight = 530, kSingleRowHeight = 474, kRowHeight = 486;
    static constexpr float kBoxOutX = 750, kBoxInX = 20, kBoxY = 270, kBoxSlide = 0.5f;

    void OnInit() override;
    void OnOpen() override {}
    void OnResume() override;
    void Show(bool isShow) override;
    void OnClose() override;

    void UpdateLevelList();
    void OnClickJumpToTop();
    void ShowProgressBoxNow();
    void HideProgressBox();
    void FreezeProgressBoxOnPop();
    void UnfreezeProgressBoxOnPop() { m_freezeProgressBox = false; }
    void OnClickContinueLastPlayingLevel();
    void OnCloseLoadingPop();
    void RefreshDailyBonusButton();
    void OnDailyBonusAdFillListener(bool fill);
    void OnDelayRefreshDailyBonusRedDot();
    void RegisterCheckDailyBonusRedDotTimer();
    void CancelCheckDailyBonusAdFill();
    void OnClickDailyReward();

    // -- for tests and the benchmark --
    int RowCount() const { return static_cast<int>(m_levelList.size()); }
    tess::RecyclingList* List() const { return m_list; }
    bool ProgressBoxPopped() const { return m_progressBoxPop; }
    bool DailyBonusRedDotTimerRegistered() const { return m_bDailyBonusRedDotTimerRegistered; }
    static constexpr float kRedDotRecheckSeconds = 300;

private:
    void SubscribeEvents();
    void OnUpdatePuzzleLevels(tess::Object*, tess::GameEventArgs&) { UpdateLevelList(); }
    void OnRefreshLevelScrollStateEvent(tess::Object*, tess::GameEventArgs&);
    void OnRefreshDailyBonusButtonEvent(tess::Object*, tess::GameEventArgs&) { RefreshDailyBonusButton(); }
    void OnRefreshDailyBonusRedDotEvent(tess::Object*, tess::GameEventArgs& e);
    void OnScrolled();
    void Bind(tess::Node& cell, int index);
    void RefreshVisibleCells();
    tess::Task<> CheckShowLastPlayingLevel();
    tess::Task<> ShowProgressBox();
    tess::Task<> DelayHideLastPlayingLevel();
    tess::Task<> LowerBlockerLater();

    tess::RecyclingList* m_list = nullptr;  // children: live as long as the view
    tess::RectMask* m_clipRect = nullptr;
    tess::Node* m_progressBox = nullptr;
    tess::CanvasGroup* m_progressBoxGroup = nullptr;
    tess::Text* m_textProgress = nullptr;
    tess::RawImage* m_progressPicture = nullptr;
    tess::Node* m_progressSlider = nullptr;
    tess::Image* m_fillImage = nullptr;
    tess::Node* m_buttonDailyBonus = nullptr;
    tess::Node* m_goDailyBonusRedDot = nullptr;
    tess::Node* m_goDailyBonusAnimObj = nullptr;
    tess::Node* m_goDailyBonusIcon = nullptr;
    AdFillChangeListener* m_dailyBonusAdFillChangeListener = nullptr;
    std::shared_ptr<Timer> m_checkDailyBonusTimer;
    bool m_bDailyBonusRedDotTimerRegistered = false;
    MenuKit::JumpToTop m_jumpToTop;
    LevelDataComponent::Grid m_levelList;
    bool m_built = false;
    bool m_subscribed = false;
    bool m_bDailyBonusBVersion = false;
    std::shared_ptr<LevelData> m_lastPlayingLevelData;
    float m_lastPlayingProgress = 0;
    bool m_progressBoxPop = false;
    bool m_freezeProgressBox = false;
    bool m_offeredContinue = false;
};

}  // namespace Tessary2
