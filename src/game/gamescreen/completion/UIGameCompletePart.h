// The completion overlay: what to do after a finished picture. Up to two tiles with recommended
// next levels, each leading to the level-select form, and the more-puzzles button back to the main
// page. It is prepared at the start of every level and shown at its end, sliding in from below;
// then the tiles pulse now and then. Layout nodes: "Content", "NormalTitle", "NextPuzzles" with
// the tiles "Next0" and "Next1", "MorePuzzles".
#pragma once

#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <memory>
#include <vector>

namespace tess {
class Button;
class Node;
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

    int TilePulses(int tile) const { return tile == 0 ? m_iItems0ZoomTimes : m_iItems1ZoomTimes; }

protected:
    void OnDestroy() override;

private:
    void OnPlayEntryAnimCompleted();
    void PulseTile(int tile);

    tess::Button* m_buttonMorePuzzles = nullptr;  // children: live as long as the form
    tess::Node* m_content = nullptr;
    tess::Node* m_normalTitle = nullptr;
    tess::Node* m_nextPuzzleContent = nullptr;
    std::vector<UIChooseNextLevelItem*> m_chooseNextLevelItems;
    std::shared_ptr<LevelData> m_playingLevelData;
    std::function<void(std::shared_ptr<LevelData>)> m_refreshPuzzlePiecesAction;
    std::function<void()> m_onTweenCompleted;
    bool m_bCanCloseByAndroidBack = false;
    std::shared_ptr<Timer> m_playNextLevelAnimDelayTimer0;
    std::shared_ptr<Timer> m_playNextLevelAnimDelayTimer1;
    int m_iItems0ZoomTimes = 0;
    int m_iItems1ZoomTimes = 0;
};

}  // namespace Tessary2
