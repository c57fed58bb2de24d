#include "game/puzzle/BoardServices.h"

#include "game/analytics/ABTestMgr.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utilities.h"
#include "game/shell/GameEntry.h"

#include <glm/gtc/quaternion.hpp>

namespace Tessary2 {

namespace {

constexpr int kVibrateMilliseconds = 20;
constexpr int kVibrateAmplitude = 120;

std::shared_ptr<BoardPuzzle>& PuzzleSlot()
{
    static std::shared_ptr<BoardPuzzle> puzzle = std::make_shared<BoardPuzzle>();
    return puzzle;
}

// The player's values that the data manager does not keep yet live here for the run.
struct PlayerValues {
    int guideStep = 0;
    bool levelFirstOperation = true;
    bool zoomInGuidancePlayed = false;
};

PlayerValues& Player()
{
    static PlayerValues values;
    return values;
}

LevelProgressStore*& StoreOverride()
{
    static LevelProgressStore* store = nullptr;
    return store;
}

LevelProgressStore* Store()
{
    if (LevelProgressStore* store = StoreOverride()) return store;
    return GameEntry::DataManager ? &GameEntry::DataManager->LevelProgresses() : nullptr;
}

}  // namespace

const BoardPuzzle& BoardServices::Puzzle() { return *PuzzleSlot(); }

void BoardServices::SetPuzzle(std::shared_ptr<BoardPuzzle> puzzle)
{
    PuzzleSlot() = puzzle ? std::move(puzzle) : std::make_shared<BoardPuzzle>();
}

bool BoardServices::GetPieceData(int pieceId, JigsawPuzzlePieceData& out)
{
    for (const auto& p : Puzzle().pieces)
        if (p.PieceID == pieceId) {
            out = p;
            return true;
        }
    out = JigsawPuzzlePieceData::Empty();
    return false;
}

BoardLevelState& BoardServices::Level()
{
    static BoardLevelState state;
    return state;
}

void BoardServices::SetProgressStore(LevelProgressStore* store) { StoreOverride() = store; }

std::string BoardServices::PictureName(const LevelData*)
{
    LevelProgress* progress = CurrentLevelProgress();
    return progress ? progress->LevelName : std::string();
}

bool BoardServices::IsDailyPuzzleLevel(const LevelData*) { return false; }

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
    if (LevelProgressStore* store = Store())
        store->UpdatePlayingLevelPuzzlePieceCacheInfo(pieceId, position, glm::quat(1, 0, 0, 0), siblingIndex,
                                                      clusterName, clusterSiblingIndex,
                                                      static_cast<EnumPuzzlePieceStatue>(statue), true);
}

void BoardServices::SaveTrayOrder(const std::vector<int>& order)
{
    if (LevelProgressStore* store = Store())
        store->UpdatePlayingLevelJigsawPuzzlePieceDatas(std::make_shared<std::vector<int>>(order));
}

int BoardServices::TotalGameRound() { return GameEntry::DataManager ? GameEntry::DataManager->TotalGameRound() : 0; }

int BoardServices::TotalGameWinCount()
{
    return GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0;
}

int BoardServices::GetGuideStep() { return Player().guideStep; }
void BoardServices::SetGuideStep(int step) { Player().guideStep = step; }
bool BoardServices::LevelFirstOperation() { return Player().levelFirstOperation; }
void BoardServices::SetLevelFirstOperation(bool value) { Player().levelFirstOperation = value; }
// The zoom-in guide is off in this game.
bool BoardServices::IsZoomInGuidanceOn() { return false; }
bool BoardServices::HasZoomInGuidancePlayed() { return Player().zoomInGuidancePlayed; }
void BoardServices::SetHasZoomInGuidancePlayed(bool value) { Player().zoomInGuidancePlayed = value; }
bool BoardServices::HasZoomCompletedHardLevel() { return false; }

bool BoardServices::QvTestFunctionIsOpen(const std::string&, const std::string&, const std::string&) { return false; }

bool BoardServices::CanShowDelayedOperation(int) { return true; }

bool BoardServices::IsABTestVersionOn(const std::string& version)
{
    return ABTestMgr::S().AnyABTestVersionIsOn({version});
}

std::string BoardServices::GetLevelFrame(const std::string&) { return {}; }

float BoardServices::FrameInnerWidth(const std::string&) { return 0; }

// Rewarded videos are always filled on this platform.
bool BoardServices::AskForRewardVideo(int) { return true; }
void BoardServices::RecordRewardVideoQuery(int) {}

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
