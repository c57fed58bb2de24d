// What the board unit reads and writes outside itself, in one place: the puzzle being played (its
// piece layout, atlas and tray order, kept by the generator), the record of the level being played,
// the player's counters and switches that the board consults, and its sounds and vibration.
//
// The board, the tray, the pieces and the clusters go through these and nothing else, so a test can
// stand a puzzle up without a generator (`SetPuzzle`) and every rule about the player's state stays
// where the data manager keeps it.
#pragma once

#include "game/data/LevelTempData.h"
#include "game/puzzle/JigsawPuzzleGenerator.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <memory>
#include <string>
#include <vector>

namespace tess {
class Texture;
}

namespace Tessary2 {

class LevelData;
class LevelProgress;
class LevelProgressStore;

// A puzzle's layout and atlas as the board sees them.
struct BoardPuzzle {
    const void* source = nullptr;  // the generator's layout it was read from
    int columnCount = 0;
    float areaMaxZoom = 1.5f;
    int edgePieceCount = 0;
    std::vector<JigsawPuzzlePieceData> pieces;  // layout order
    std::shared_ptr<tess::Texture> atlas;
    std::vector<int> waitingOrder;  // the tray order
};

// The record of the level being played, which the board counts into.
using BoardLevelState = DataManagerComponent::LevelTempData;

class BoardServices {
public:
    // -- the puzzle --
    // The generator's puzzle, unless a test set one.
    static const BoardPuzzle& Puzzle();
    // The tray order of the puzzle: the generator's (for a continued level, the saved one).
    static std::vector<int> WaitingOrder();
    // The decoded pixels of a layout's mask or shadow sprite, or none (see the generator's).
    static std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels> ShapePixelsOf(const tess::Sprite& sprite);
    static void SetPuzzle(std::shared_ptr<BoardPuzzle> puzzle);
    static bool GetPieceData(int pieceId, JigsawPuzzlePieceData& out);
    static int ColumnCount() { return Puzzle().columnCount; }

    // -- the level being played --
    static std::string PictureName(const LevelData* level);
    static bool IsDailyPuzzleLevel(const LevelData* level);
    static BoardLevelState& Level();
    static LevelProgress* CurrentLevelProgress();
    // The store of level progress the board writes to: the data manager's, unless a test set one.
    static void SetProgressStore(LevelProgressStore* store);
    static void CreatePieceRecord(int pieceId);
    static void RemovePieceRecord(int pieceId);
    static void UpdatePieceRecord(int pieceId, glm::vec3 position, int siblingIndex, const std::string& clusterName,
                                  int clusterSiblingIndex, int statue);
    static void SaveTrayOrder(const std::vector<int>& order);

    // -- the player --
    static int TotalGameRound();
    static int TotalGameWinCount();
    static int GetGuideStep();
    static void SetGuideStep(int step);
    static bool LevelFirstOperation();
    static void SetLevelFirstOperation(bool value);
    static bool IsZoomInGuidanceOn();
    static bool HasZoomInGuidancePlayed();
    static void SetHasZoomInGuidancePlayed(bool value);
    static bool HasZoomCompletedHardLevel();
    static bool QvTestFunctionIsOpen(const std::string& templateId, const std::string& key, const std::string& value);
    static bool CanShowDelayedOperation(int pieceCount);
    static bool IsABTestVersionOn(const std::string& version);
    static std::string GetLevelFrame(const std::string& levelName);
    // The inner width of a frame from the frame table; 0 when the table has no such frame.
    static float FrameInnerWidth(const std::string& frameName);

    // Whether a rewarded video of the in-level chest may show now, and counting the ask.
    static bool AskForRewardVideo(int placement);
    static void RecordRewardVideoQuery(int placement);

    // -- analytics --
    static void SendLogicError(const std::string& message);
    static void SendProgressRecord(const std::string& progressName, int enterLevelId);
    static bool ProgressRecordTracked();

    // -- feedback --
    static void PlayUISound(int id);
    static void Vibrate();
};

}  // namespace Tessary2
