// The tutorial of the very first picture (form 3006), which comes almost finished: a short toast,
// then a finger that drags a copy of the first waiting piece from wherever it lies to its place,
// again and again. It vanishes while the player touches the screen and comes back 3 s after the
// finger is lifted, from the piece's new place; once that piece is in place it stays away. A skip
// button appears after 1.5 s. Touches pass through to the board and tray everywhere but on skip.
// The play screen opens it with the level and closes it when the level ends.
//
// Layout nodes besides the shared ones: "Skip" (hidden in the layout).
#pragma once

#include "game/gamescreen/guides/UIGuideFormBase.h"

#include <memory>
#include <utility>
#include <vector>

namespace tess {
class Button;
}

namespace Tessary2 {

class Timer;

class UIFinalPhaseGuideForm final : public UIGuideFormBase {
public:
    UIFinalPhaseGuideForm() : UIGuideFormBase("UIFinalPhaseGuideFormExit", 0) {}

    void ReplayGuideAnim(float delay, int index);
    void CancelReplayGuideAnim();
    void StopGuideAnim();
    // Where the piece is seen: its tray cell, else its loose view on the board; zero when neither.
    std::pair<glm::vec2, glm::vec2> FindPiecePosAndSize(int pieceId) const;
    bool IsPointerOverUI() const;
    void OnClickSkipGameGuide();

    const std::vector<int>& GuidePieceIds() const { return m_guidePieceIds; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDestroy() override;

private:
    tess::Task<> CrateSelectPieces();
    tess::Task<> PlayGuideAnim(int index);
    void DestroyCopies();

    tess::Button* m_buttonSkipGuide = nullptr;  // a child: lives as long as the form
    std::vector<int> m_guidePieceIds;
    std::vector<UIPuzzlePieceActionItem*> m_puzzlePieceActionItems;  // the form's own copies
    std::shared_ptr<Timer> m_delayPlayGuideAnimTimer;
    std::shared_ptr<Timer> m_showSkipTimer;
};

}  // namespace Tessary2
