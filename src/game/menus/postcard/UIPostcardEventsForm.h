// A postcard event (1007): its name, banner and time left, a snapping carousel with one page a
// postcard, each page a button for each of the postcard's levels over the postcard's picture, the
// page points, and one button below whose part follows the chosen postcard: play its chosen
// level, unlock it by a video, go to the postcard that can be played, go to the next one, or open
// the awards. A level is entered from here with a loading bar; back from it, the newly finished
// levels uncover their part of the picture and a completed postcard is claimed in its award form.
//
// Layout: "Close", "Name", "BannerPicture", "Time", "Coins"; "Carousel" (pages made from the
// template "PostcardPage"), "Point0".. (their number bounds the postcards shown); the buttons
// "EnterGame", "UnlockPostcard", "ToActivated", "NextPostcard", "OpenReward"; "Loading" with
// "Fill"; "Blocker". A page: "UnlockedBox" with "Level0"..; "PostcardIconBox" with "Icon";
// "LockedBox". A level: "Select" (a toggle button), "Icon", "LockedBox", "PieceCount",
// "PieceCount1", "ProgressTag" with "Fill" and "Progress", "Selected" and "Chip".
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "framework/event/EventHandler.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Node;
class Text;
class RawImage;
class Image;
class CanvasGroup;
class Carousel;
class ScrollView;
class Texture;
}  // namespace tess

class ToggleButton;

namespace Tessary2 {

class LevelData;
class PostcardData;
class PostcardEventsData;
class UILevelIconImage;
class UIAwardRoomButton;
class Timer;

class UIPostcardLevelItem final : public tess::Component {
public:
    static constexpr float kCoverDelay = 0.5f, kCoverFade = 0.5f;

    void SetData(std::shared_ptr<LevelData> level, std::shared_ptr<PostcardData> postcard,
                 std::function<void(std::shared_ptr<LevelData>)> onSelect);
    void Clear();
    void RefreshProgress();
    void SetSelected(bool selected);
    void PlayCompletedAnimation();
    const std::shared_ptr<LevelData>& LevelData() const { return m_levelData; }

protected:
    void OnCreate() override;

private:
    void Bind();
    void OnClick();

    ToggleButton* m_buttonSelect = nullptr;  // children: live as long as the item
    tess::Text* m_textPieceCount = nullptr;
    tess::Text* m_textPieceCount1 = nullptr;
    tess::Node* m_goLockedBox = nullptr;
    tess::CanvasGroup* m_lockedGroup = nullptr;
    tess::Node* m_progressTag = nullptr;
    tess::Image* m_progressImage = nullptr;
    tess::Text* m_textProgress = nullptr;
    UILevelIconImage* m_levelIconImage = nullptr;
    bool m_bound = false;
    std::shared_ptr<Tessary2::LevelData> m_levelData;
    std::shared_ptr<PostcardData> m_postcardData;
    std::function<void(std::shared_ptr<Tessary2::LevelData>)> m_onSelectAction;
};

class UIPostcardEventsCell final : public tess::Component {
public:
    static constexpr int kPicturePriority = 300;

    void SetData(std::shared_ptr<PostcardData> postcard, std::function<void(std::shared_ptr<LevelData>)> onSelect);
    void RefreshProgress();
    void SelectInProgressLevel();
    // Yields whether the postcard is now complete.
    tess::Task<bool> PlaySelectLevelCompletedAnim(std::vector<std::string> newCompleted);
    const std::shared_ptr<PostcardData>& PostcardData() const { return m_postcardData; }
    bool IsUnlocked() const { return m_bIsUnlocked; }
    const std::vector<UIPostcardLevelItem*>& Levels() const { return m_postcardLevelItemList; }

protected:
    void OnCreate() override;

private:
    void Bind();
    void OnLevelSelected(std::shared_ptr<LevelData> level);

    tess::Node* m_goPostcardIconBox = nullptr;  // children: live as long as the page
    tess::CanvasGroup* m_postcardIconGroup = nullptr;
    UILevelIconImage* m_levelIconImage = nullptr;
    tess::Node* m_goUnlockedBox = nullptr;
    tess::Node* m_goLockedBox = nullptr;
    std::vector<UIPostcardLevelItem*> m_postcardLevelItemList;
    bool m_bound = false;
    std::shared_ptr<Tessary2::PostcardData> m_postcardData;
    std::shared_ptr<LevelData> m_selectedLevelData;
    std::function<void(std::shared_ptr<LevelData>)> m_levelItemSelectAction;
    bool m_bIsUnlocked = false;
};

class UIPostcardEventsForm final : public VexoFormEx {
public:
    static constexpr int kVideoPlacement = 109;
    static constexpr float kCountdownPeriod = 360;  // seconds of real time between countdown refreshes
    static constexpr float kBlockedGeneration = 0.8f;
    static constexpr float kMovingSpeed = 50;
    static constexpr const char* kTweenId = "UIPostcardEventsFormExitID";
    static constexpr const char* kUnlockKeyPrefix = "PostcardUnlockedCacheKeyPrefixs-";

    static std::string UnlockKey(int postcardId) { return kUnlockKeyPrefix + std::to_string(postcardId); }
    static bool IsUnlocked(const PostcardData& postcard);
    // "2d 23h": whole days, and the hours of the last day counted up, between 1 and 23.
    static std::string CountdownText(const tess::DateTime& end, const tess::DateTime& now);

    void OnClickClose();
    void OnClickEnterLevel();
    void OnClickUnlockPostcard();
    void OnClickToActivated();
    void OnClickNextPostcard();
    void OnClickOpenReward();

    int SelectedPostcardIndex() const { return m_iSelectedPostcardIndex; }
    const std::shared_ptr<LevelData>& SelectedLevel() const { return m_selectedLevelData; }
    const std::vector<UIPostcardEventsCell*>& Pages() const { return m_postcardEventsCellList; }
    bool IsEnteringLevel() const { return m_bIsEnteringLevel; }
    // Which bottom button shows ("EnterGame", ... ), or empty.
    std::string BottomButton() const;

    // pointDefaultSize, pointDefaultColor, pointSelectedSize, pointSelectedColor, pointTweenDuration.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnPause() override;
    void OnResume() override;
    void OnInAnimCompleted() override;
    void OnQuit() override { m_bQuitApplication = true; }
    bool GetCanAndroidBackCloseForm() override;
    void CloseByAndroidBack() override;

private:
    void RefreshCountdown();
    void RefreshProgress();
    tess::Task<> SelectUncompletedPostcard();
    void OnBannerCellSelected(int newIndex, int lastIndex);
    void RefreshSelectedPostcardState();
    void OnSelectLevel(std::shared_ptr<LevelData> level);
    void OnVideoDismiss(bool result, EnumAdType type);
    tess::Task<> ClearWatchingLater();
    void OnUnlockCallback(const std::string& levelName, bool unlocked, bool byVideo, std::shared_ptr<tess::Texture>);
    void EnterSelectLevelForm(bool isVideoUnlockLevel);
    tess::Task<> RefreshSelectPostcardCell();
    void OnUpdateLoadingProgress(tess::Object* sender, tess::GameEventArgs& e);
    void OnCancelEnterGame(tess::Object* sender, tess::GameEventArgs& e);
    void ResetUI();
    void SetBlocker(bool on);
    bool CarouselMoving() const;
    void MoveTo(int index);
    void SetSnapSpeed(float speed);
    int VisibleCount() const;
    // The banner across the canvas's width, and on a wide screen the carousel at 0.7, size and all.
    void FitToScreen();

    tess::Text* m_textName = nullptr;  // children: live as long as the form
    tess::RawImage* m_bannerPicture = nullptr;
    tess::Text* m_textCountdownTime = nullptr;
    tess::Node* m_contentArea = nullptr;
    glm::vec2 m_carouselSize{0};  // the carousel's size in the layout
    tess::Node* m_buttonEnterGame = nullptr;
    tess::Node* m_buttonUnlockPostcard = nullptr;
    tess::Node* m_buttonToActivated = nullptr;
    tess::Node* m_buttonNextPostcard = nullptr;
    tess::Node* m_buttonOpenReward = nullptr;
    tess::Node* m_boxLoading = nullptr;
    tess::Image* m_loadingProgressImage = nullptr;
    tess::Node* m_goBlocker = nullptr;
    tess::Node* m_buttonAddCoin = nullptr;
    tess::Carousel* m_postcardSnapScroller = nullptr;
    tess::ScrollView* m_scrollView = nullptr;
    tess::Node* m_pageTemplate = nullptr;
    UIAwardRoomButton* m_awardRoomButton = nullptr;
    std::vector<tess::Image*> m_pointImages;
    glm::vec2 m_pointDefaultSize{14, 14};
    glm::vec4 m_pointDefaultColor{0, 0, 0, 0.4f};
    glm::vec2 m_pointSelectedSize{70, 14};
    glm::vec4 m_pointSelectedColor{1, 1, 1, 1};
    float m_pointTweenDuration = 0.5f;

    std::shared_ptr<PostcardEventsData> m_postcardEventsData;
    std::vector<UIPostcardEventsCell*> m_postcardEventsCellList;
    UIPostcardEventsCell* m_selectedPostcardCell = nullptr;
    int m_iSelectedPostcardIndex = 0;
    std::shared_ptr<PostcardData> m_selectPostcardData;
    std::shared_ptr<LevelData> m_selectedLevelData;
    std::shared_ptr<Timer> m_countdownTimer;
    bool m_bIsEnteringLevel = false;
    bool m_bIsAllPostcardCompleted = false;
    bool m_bIsWatchingAd = false;
    bool m_bQuitApplication = false;
    std::optional<tess::CancellationSource> m_bannerLoad;
};

}  // namespace Tessary2
