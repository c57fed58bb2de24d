// The completion overlay: what to do after a finished picture. After a daily puzzle, the month's
// trophy with the days done and one button (the next open day, the trophy's presentation or back
// to the pictures); after any other picture, up to two tiles with recommended next levels, each
// leading to the level-select form, and the more-puzzles button back to the main page. During a
// postcard event a tile starts the next postcard picture on this same screen, behind a loading
// bar. It is prepared at the start of every level and shown at its end, sliding in from below;
// then the tiles pulse now and then.
//
// Layout nodes: "Content", "NormalBox" with "NormalTitle" and "NextPuzzles" (tiles "Next0",
// "Next1"), "PostcardAllCompleted", "ChallengeBox" with "ChallengeTitle", "TrophyContent",
// "Trophy", "TrophyEffects" and "Progress", the buttons "MorePuzzles", "NextChallenge" and
// "AwardPresentation", and "LoadingBox" with "LoadingFill", "Blocker".
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DailyRecord;
class MonthlyRecord;

namespace tess {
class Button;
class GameEventArgs;
class Image;
class Node;
class Object;
class RawImage;
class Text;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class Timer;
class UIChooseNextLevelItem;

class UIGameCompletePart final : public UIBaseViewPart {
public:
    static constexpr const char* TweenExitID = "UIGameCompletePart";
    static constexpr const char* TweenExitID0 = "UIGameCompletePart0";
    static constexpr const char* TweenExitID1 = "UIGameCompletePart1";
    static constexpr float kCheckSeconds = 7;
    static constexpr float kBackKeyProgressLimit = 0.8f;

    void OnInit() override;
    void OnOpen() override {}
    void OnClose() override {}
    void RefreshUI(std::shared_ptr<LevelData> levelData, std::function<void(std::shared_ptr<LevelData>)> refresh,
                   std::function<void()> onTweenCompleted);
    void Show(bool isShow) override;
    void ResetUI();
    void OnEnterLevelAction(std::shared_ptr<LevelData> levelData, std::shared_ptr<tess::Texture> picture,
                            bool isVideoUnlockLevel);
    void OnClickExitGame();
    void OnClickNextChallenge();
    void OnClickAwardPresentation();
    void OnUpdateProgress(tess::Object* sender, tess::GameEventArgs& e);

    int TilePulses(int tile) const { return tile == 0 ? m_iItems0ZoomTimes : m_iItems1ZoomTimes; }
    bool IsGeneratingInPlace() const { return m_enteringLevelData != nullptr; }
    bool CanCloseByAndroidBack() const { return m_bCanCloseByAndroidBack; }

protected:
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // It answers the back key alone, which comes with a frame of its own.
    double NextUpdate() const override { return tess::Time::kNever; }

private:
    void OnPlayEntryAnimCompleted();
    void PulseTile(int tile);
    void SetTrophyState();
    tess::Task<> LoadTrophy(int month, tess::CancellationToken token);
    void ChooseChallengeTitleAndButton();
    void LeaveToMainPage();
    // The in-place generation of a postcard level, one attempt a token.
    tess::Task<> GenerateInPlace(std::shared_ptr<LevelData> level, tess::CancellationToken token);
    void OnCheckDownload();
    void ReturnToIdle(bool sayTryLater);
    void CancelInPlaceGeneration();

    tess::Button* m_buttonMorePuzzles = nullptr;  // children: live as long as the form
    tess::Button* m_buttonNextChallenge = nullptr;
    tess::Button* m_buttonAwardPresentation = nullptr;
    tess::Node* m_goNormalBox = nullptr;
    tess::Node* m_goChallengeBox = nullptr;
    tess::Node* m_goPostcardAllCompleted = nullptr;
    tess::Node* m_goLoadingBox = nullptr;
    tess::Image* m_loadingProgressImage = nullptr;
    tess::Node* m_goBlocker = nullptr;
    tess::Text* m_textChallengeTitle = nullptr;
    tess::RawImage* m_rawImageTrophy = nullptr;
    std::vector<tess::Node*> m_goTrophyEffects;
    tess::Text* m_textProgress = nullptr;
    tess::Node* m_content = nullptr;
    tess::Node* m_normalTitle = nullptr;
    tess::Node* m_challengeTitle = nullptr;
    tess::Node* m_nextPuzzleContent = nullptr;
    tess::Node* m_trophyContent = nullptr;
    std::vector<UIChooseNextLevelItem*> m_chooseNextLevelItems;
    std::shared_ptr<LevelData> m_playingLevelData;
    std::function<void(std::shared_ptr<LevelData>)> m_refreshPuzzlePiecesAction;
    std::function<void()> m_onTweenCompleted;
    bool m_bCanCloseByAndroidBack = false;
    std::shared_ptr<Timer> m_playNextLevelAnimDelayTimer0;
    std::shared_ptr<Timer> m_playNextLevelAnimDelayTimer1;
    int m_iItems0ZoomTimes = 0;
    int m_iItems1ZoomTimes = 0;
    std::shared_ptr<MonthlyRecord> m_currentMonthlyRecord;
    std::shared_ptr<DailyRecord> m_nextDailyRecord;
    int m_iChallengeDoneCount = 0;
    std::shared_ptr<LevelData> m_enteringLevelData;
    float m_fCurrentFakeProgress = 0;
    double m_fGenerateStartTime = 0;  // ms
    std::shared_ptr<Timer> m_checkDownloadTimer;
    bool m_isCancelDownload = true;
    // An attempt's generation is still running on the generator, abandoned or not: the next
    // attempt waits for it, as the generator builds one puzzle at a time.
    bool m_bGeneratorBusy = false;
    std::optional<tess::CancellationSource> m_generationCancellation;  // one an attempt
    std::optional<tess::CancellationSource> m_trophyCancellation;
};

}  // namespace Tessary2
