// The first-drag tutorial (form 3003), on the player's level after the tutorial picture: over the
// real play screen a finger drags copies of the first two waiting pieces (the top-left corner and
// its right neighbour) from the tray onto their places, one after the other, again and again,
// until the player touches the screen or presses back. Each demonstration counts towards the
// drags the board then waits for before it shows the next tip.
//
// Layout nodes besides the shared ones: "SelectContent" (where the tray cell copies lie) and
// "CellTemplate" (a tray cell).
#pragma once

#include "game/gamescreen/guides/UIGuideFormBase.h"

#include <vector>

namespace Tessary2 {

class UIPuzzlePieceSelectionItem;

class UIGuideForm final : public UIGuideFormBase {
public:
    UIGuideForm() : UIGuideFormBase("UIGuideFormExit", kBarLift) {}

    static constexpr float kBarLift = 75;

    int PieceCopies() const { return int(m_puzzlePieceActionItems.size()); }
    int CellCopies() const { return int(m_puzzlePieceSelectionItems.size()); }
    UIPuzzlePieceSelectionItem* CellCopy(size_t i) const { return m_puzzlePieceSelectionItems.at(i); }
    UIPuzzlePieceActionItem* PieceCopy(size_t i) const { return m_puzzlePieceActionItems.at(i); }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    bool GetCanAndroidBackCloseForm() override { return true; }

private:
    tess::Task<> CrateSelectPieces();
    // `counts`: the demonstration counts towards the board's drags (a restart after the tray
    // moved does not).
    tess::Task<> PlayGuideAnim(int index, bool counts = true);
    // Lays the tray copies on the real tray's cells, clipped to the tray as its own are, and
    // hides a copy whose cell is out of view; the demonstrated pieces start from their cells.
    // True when a start moved.
    bool FollowTray();
    void DestroyCopies();

    tess::Node* m_selectContent = nullptr;  // children: live as long as the form
    tess::Node* m_puzzlePieceSelectionItemTemplate = nullptr;
    std::vector<UIPuzzlePieceSelectionItem*> m_puzzlePieceSelectionItems;  // the form's own copies
    std::vector<int> m_cellPieceIds;                                       // the piece of each
    std::vector<UIPuzzlePieceActionItem*> m_puzzlePieceActionItems;
    std::vector<glm::vec2> m_actionPieceStartPos;        // world
    std::vector<glm::vec2> m_actionPieceStartSizeDelta;  // in the piece space
    std::vector<size_t> m_actionPieceCell;               // the tray copy each starts from
};

}  // namespace Tessary2
