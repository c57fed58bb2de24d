/*
 * Connects the board to the generator, the data manager, the progress store, ads, analytics, sound
 * and vibration. Targets are looked up at the time of the call, and the ones that may be absent
 * are checked first. Puzzle data is copied from the generator into one shared slot, and copied
 * again when the generator's layout or atlas changes. A puzzle given to SetPuzzle replaces the
 * generator for layout, tray order and shape pixels, and a store given to SetProgressStore
 * replaces the data manager's for progress records.
 */
#include "game/puzzle/BoardServices.h"

#include "framework/datatable/DataTableComponent.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/PlayerRecords.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utilities.h"
#include "game/monetization/ADMgr.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/shell/GameEntry.h"

#include <glm/gtc/quaternion.hpp>

namespace Tessary2 {

namespace {

constexpr int kVibrateMilliseconds = 20;
constexpr int kVibrateAmplitude = 120;

// The slot is built on first use and never holds null, so callers dereference it without a check.
// Before any puzzle is known it holds an empty one with no pieces and 0 columns.
std::shared_ptr<BoardPuzzle>& PuzzleSlot()
{
    static std::shared_ptr<BoardPuzzle> puzzle = std::make_shared<BoardPuzzle>();
    return puzzle;
}

// A borrowed pointer: nothing here deletes it, so whoever sets it keeps the store alive until it
// is replaced or set back to null.
LevelProgressStore*& StoreOverride()
{
    static LevelProgressStore* store = nullptr;
    return store;
}

// The override wins over the data manager. With neither, the result is null rather than the
// stand-alone manager of Data(), so record writes are dropped and there is no current progress.
LevelProgressStore* Store()
{
    if (LevelProgressStore* store = StoreOverride()) return store;
    return GameEntry::DataManager ? &GameEntry::DataManager->LevelProgresses() : nullptr;
}

// Kept apart from the slot because the slot is filled in both cases and cannot tell who filled it.
// While this is set, the generator is ignored even if one exists.
bool& PuzzleSetByTest()
{
    static bool set = false;
    return set;
}

// Never fails: without a game, counters and switches are read from and written to one local
// manager that lasts as long as the process.
DataManagerComponent& Data()
{
    if (GameEntry::DataManager) return *GameEntry::DataManager;
    // Only a board without a game around it (a tool, a test) comes here.
    static DataManagerComponent alone;
    return alone;
}

}  // namespace

// The reference points into the slot, so it holds only until the slot is replaced, by SetPuzzle or
// by a later call that finds a new layout or atlas. Take it again rather than keep it.
const BoardPuzzle& BoardServices::Puzzle()
{
    std::shared_ptr<BoardPuzzle>& slot = PuzzleSlot();
    if (PuzzleSetByTest() || !GameEntry::JigsawPuzzleGenerator) return *slot;
    const auto& layout = GameEntry::JigsawPuzzleGenerator->JigsawPuzzleLayout();
    const auto& atlas = GameEntry::JigsawPuzzleGenerator->RenderTextureCopy();
    // The layout's address and the atlas together identify the copy. While both stay the same, the
    // piece list is not copied again, which keeps frequent calls cheap; a change made inside the
    // same layout object is not picked up.
    if (slot->source != layout.get() || slot->atlas != atlas) {
        auto puzzle = std::make_shared<BoardPuzzle>();
        puzzle->source = layout.get();
        puzzle->atlas = atlas;
        // With no layout, the new puzzle keeps its defaults and has no pieces, so those of the
        // previous puzzle do not linger. The tray order is not copied here, since WaitingOrder
        // asks the generator for it directly.
        if (layout) {
            puzzle->columnCount = layout->PieceColumnCount;
            puzzle->areaMaxZoom = layout->AreaMaxZoom;
            puzzle->edgePieceCount = layout->EdgePieceCount;
            puzzle->pieces = layout->JigsawPuzzlePieceDatas;
        }
        slot = std::move(puzzle);
    }
    return *slot;
}

std::vector<int> BoardServices::WaitingOrder()
{
    if (PuzzleSetByTest() || !GameEntry::JigsawPuzzleGenerator) return PuzzleSlot()->waitingOrder;
    return GameEntry::JigsawPuzzleGenerator->WaitingSelectionPieceIdList();
}

// A puzzle set by SetPuzzle has no decoded pixels, so callers must be ready for null.
std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels> BoardServices::ShapePixelsOf(const tess::Sprite& sprite)
{
    if (PuzzleSetByTest() || !GameEntry::JigsawPuzzleGenerator) return nullptr;
    return GameEntry::JigsawPuzzleGenerator->ShapePixelsOf(sprite);
}

void BoardServices::SetPuzzle(std::shared_ptr<BoardPuzzle> puzzle)
{
    // The flag has to be set before the next line, which moves the pointer away and leaves it
    // null. Passing null hands control back to the generator, and the fresh empty slot makes the
    // next Puzzle() call copy the generator's layout anew.
    PuzzleSetByTest() = puzzle != nullptr;
    PuzzleSlot() = puzzle ? std::move(puzzle) : std::make_shared<BoardPuzzle>();
}

// Tries the id as an index first, so id 5 stored at index 5 is found with one comparison. A list
// in another order, or one with gaps, falls through to a search of the whole list.
bool BoardServices::GetPieceData(int pieceId, JigsawPuzzlePieceData& out)
{
    const auto& pieces = Puzzle().pieces;
    // Layouts list their pieces in id order.
    if (pieceId >= 0 && pieceId < int(pieces.size()) && pieces[size_t(pieceId)].PieceID == pieceId) {
        out = pieces[size_t(pieceId)];
        return true;
    }
    for (const auto& p : pieces)
        if (p.PieceID == pieceId) {
            out = p;
            return true;
        }
    // A failed lookup still overwrites the output, so data from an earlier call cannot be mistaken
    // for this piece's.
    out = JigsawPuzzlePieceData::Empty();
    return false;
}

BoardLevelState& BoardServices::Level() { return Data().CurLevelTempData(); }

void BoardServices::SetProgressStore(LevelProgressStore* store) { StoreOverride() = store; }

// Without a level, the name comes from the progress record of the level being played, and it is
// empty when there is no such record either.
std::string BoardServices::PictureName(const LevelData* level)
{
    if (level) return level->PictureUniqueName;
    LevelProgress* progress = CurrentLevelProgress();
    return progress ? progress->LevelName : std::string();
}

bool BoardServices::IsDailyPuzzleLevel(const LevelData* level) { return level && level->IsDailyPuzzlesLevel; }

LevelProgress* BoardServices::CurrentLevelProgress()
{
    LevelProgressStore* store = Store();
    return store ? store->CurrentLevelProgress() : nullptr;
}

void BoardServices::CreatePieceRecord(int pieceId)
{
    if (LevelProgressStore* store = Store()) store->CreatePlayingLevelPuzzlePieceCacheInfo(pieceId);
}

void BoardServices::RemovePieceRecord(int pieceId)
{
    if (LevelProgressStore* store = Store()) store->RemovePlayingLevelPuzzlePieceCacheInfo(pieceId);
}

void BoardServices::UpdatePieceRecord(int pieceId, glm::vec3 position, int siblingIndex, const std::string& clusterName,
                                      int clusterSiblingIndex, int statue)
{
    // Pieces are recorded unrotated: glm's quaternion constructor takes w first, so (1, 0, 0, 0)
    // is the identity.
    if (LevelProgressStore* store = Store())
        store->UpdatePlayingLevelPuzzlePieceCacheInfo(pieceId, position, glm::quat(1, 0, 0, 0), siblingIndex,
                                                      clusterName, clusterSiblingIndex,
                                                      static_cast<EnumPuzzlePieceStatue>(statue), true);
}

void BoardServices::SaveTrayOrder(const std::vector<int>& order)
{
    // The store receives its own copy of the order, so the caller may go on changing its list
    // without altering what was handed over.
    if (LevelProgressStore* store = Store())
        store->UpdatePlayingLevelJigsawPuzzlePieceDatas(std::make_shared<std::vector<int>>(order));
}

int BoardServices::TotalGameRound() { return Data().TotalGameRound(); }
int BoardServices::TotalGameWinCount() { return Data().TotalGameWinCount(); }
int BoardServices::GetGuideStep() { return Data().GetGuideStep(); }
void BoardServices::SetGuideStep(int step) { Data().SetGuideStep(step); }
bool BoardServices::LevelFirstOperation() { return Data().LevelFirstOperation(); }
void BoardServices::SetLevelFirstOperation(bool value) { Data().SetLevelFirstOperation(value); }
bool BoardServices::IsZoomInGuidanceOn() { return Data().IsZoomInGuidanceOn; }
bool BoardServices::HasZoomInGuidancePlayed() { return Data().HasZoomInGuidancePlayed(); }
void BoardServices::SetHasZoomInGuidancePlayed(bool value) { Data().SetHasZoomInGuidancePlayed(value); }
bool BoardServices::HasZoomCompletedHardLevel() { return Data().HasZoomCompletedHardLevel(); }

bool BoardServices::QvTestFunctionIsOpen(const std::string& templateId, const std::string& key,
                                         const std::string& value)
{
    return Data().GetQvTestFunctionIsOpen(templateId, key, value);
}

bool BoardServices::CanShowDelayedOperation(int pieceCount)
{
    // The player's own condition is consulted only while the feeling test is open; otherwise the
    // answer is false whatever the piece count.
    return Data().IsFeelingTestOpen() && Data().Player().CanShowDelayedOperation(pieceCount);
}

bool BoardServices::IsABTestVersionOn(const std::string& version)
{
    return ABTestMgr::S().AnyABTestVersionIsOn({version});
}

std::string BoardServices::GetLevelFrame(const std::string& levelName)
{
    return Data().Frame().GetLevelFrame(levelName);
}

// Scans the rows for the first one with this name. The result is also 0 when the tables or this
// table are not available, so 0 means unknown, not a frame without width.
float BoardServices::FrameInnerWidth(const std::string& frameName)
{
    auto* tables = GameEntry::DataTable;
    auto* table = tables ? tables->GetDataTable<DRCompletedFrame>() : nullptr;
    if (!table) return 0;
    for (auto* row : table->GetAllDataRows())
        if (row->Name == frameName) return row->InnerWidth;
    return 0;
}

bool BoardServices::AskForRewardVideo(int placement) { return ADMgr::S().AskForAVideo(placement, false); }
void BoardServices::RecordRewardVideoQuery(int placement) { ADMgr::S().RecordQueryForAVideo(placement, true); }

void BoardServices::SendLogicError(const std::string& message)
{
    KTData::Event::Send(KTData::Event::logicErrorCatch(message));
}

void BoardServices::SendProgressRecord(const std::string& progressName, int enterLevelId)
{
    KTData::Event::game_progress_record e;
    e.progress_name = progressName;
    e.enter_level_id = enterLevelId;
    KTData::Event::Send(e);
}

bool BoardServices::ProgressRecordTracked() { return KTData::Event::game_progress_record::EnableTrackABTest(); }

void BoardServices::PlayUISound(int id)
{
    if (GameEntry::Sound) SoundExtension::PlayUISound(GameEntry::Sound, id);
}

void BoardServices::Vibrate() { Utilities::Vibrate(kVibrateMilliseconds, kVibrateAmplitude); }

}  // namespace Tessary2
