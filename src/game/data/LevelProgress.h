// What the game remembers of a level the player has started: `LevelProgress` (how far it is, the
// tray order, one `PuzzlePieceCacheInfo` per piece placed on the board) and its summary
// `LevelSimpleProgress`. A full record has a JSON form (settings store and preferences) and a row
// form (tables "LevelProgress" and "PuzzlePieceCacheInfo" of the local database); the record's
// own operations keep the piece rows in step while the local database is on.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "engine/io/Database.h"
#include "game/puzzle/EnumPuzzlePieceStatue.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessary2 {

class PuzzlePieceCacheInfo {
public:
    static constexpr int kNewSiblingIndex = 32767;

    PuzzlePieceCacheInfo() = default;
    // At the origin, identity rotation, drawn last, in no cluster.
    PuzzlePieceCacheInfo(int pieceID, std::string levelName);

    void UpdateInfo(glm::vec3 localPosition, glm::quat localRotation, int siblingIndex, std::string clusterItemName,
                    int clusterSiblingIndex, EnumPuzzlePieceStatue pieceStatue);

    int ID = 0;  // the row id, given by the database on insert
    int PieceID = 0;
    std::string LevelName;  // the owning record's
    glm::vec3 LocalPosition{0};
    glm::quat LocalRotation{0, 0, 0, 0};  // a row keeps no rotation: (0, 0, 0, 0)
    int SiblingIndex = 0;
    std::string ClusterItemName;
    int ClusterSiblingIndex = 0;
    EnumPuzzlePieceStatue PieceStatue = EnumPuzzlePieceStatue::None;

    // "x&y&z" in the shortest invariant number form. Assigning also reads the older "(x, y, z)";
    // another number of parts leaves the position as it is; a part that is not a number throws.
    std::string LocalPositionSerialized() const;
    void SetLocalPositionSerialized(const std::string& text);

    tess::Json ToJson() const;
    static PuzzlePieceCacheInfo FromJson(const tess::Json& json);
    static tess::TableSpec<PuzzlePieceCacheInfo> DescribeTable();
};

using PieceCacheRef = std::shared_ptr<PuzzlePieceCacheInfo>;

class LevelProgress {
public:
    static constexpr float kNewProgress = 0.01f;
    // The general invariant form of "EnterDateTime" in JSON, and the row's form.
    static constexpr const char* kJsonTimeFormat = "MM/dd/yyyy HH:mm:ss";
    static constexpr const char* kRowTimeFormat = "yyyy-MM-dd HH:mm:ss";

    LevelProgress() = default;
    // Progress 0.01, entered now; keeps `randomPieceIDs` itself, not a copy.
    LevelProgress(std::string levelName, int puzzlePieceCount, std::shared_ptr<std::vector<int>> randomPieceIDs);

    int ID = 0;
    std::string LevelName;
    float Progress = 0;
    bool AllEdgeFinished = false;
    int PuzzlePieceCount = 0;
    tess::DateTime EnterDateTime;  // local wall-clock time
    bool IsFinished = false;
    std::shared_ptr<std::vector<int>> RandomPieceIDs;  // the tray, in order
    std::vector<PieceCacheRef> PuzzlePieceCacheList;   // placed pieces, in the order they were created
    bool IsInLocalDatabase = false;                    // this object's row exists; memory only

    // 1 or more finishes the level: the tray and the placed pieces go, rows included.
    void UpdateProgress(float progress);
    void UpdateLevelJigsawPuzzlePieceDatas(std::shared_ptr<std::vector<int>> randomPieceIDs);
    void CreatePuzzlePieceCacheInfo(int pieceID);
    void RemovePuzzlePieceCacheInfo(int pieceID);
    void RemoveAllPuzzlePieceCacheInfo();
    // Nothing for a finished level or a piece that is not placed.
    void UpdatePuzzlePieceCacheInfo(int pieceID, glm::vec3 localPosition, glm::quat localRotation, int siblingIndex,
                                    const std::string& clusterItemName, int clusterSiblingIndex,
                                    EnumPuzzlePieceStatue pieceStatue);
    PieceCacheRef GetCacheInfoByPieceID(int pieceId) const;
    // Repairs the piece lists of a record just loaded: every piece is in the tray or placed, and
    // none in both.
    void CheckCacheIsValidity();
    // Builds the index of placed pieces when there is none (after a JSON read), inserting rows
    // that are missing.
    void UpdatePuzzlePieceCacheMap();
    bool HasPieceCacheMap() const { return m_puzzlePieceCacheMap.has_value(); }
    size_t PieceCacheMapSize() const { return m_puzzlePieceCacheMap ? m_puzzlePieceCacheMap->size() : 0; }

    // -- row form --
    std::string EnterDateTimeSerialized() const;
    void SetEnterDateTimeSerialized(const std::string& text);  // unreadable text: the minimum date
    std::string RandomPieceIDsSerialized() const;
    void SetRandomPieceIDsSerialized(const std::string& text);  // a part that is not a number throws
    // The placed pieces' ids; assigning fetches their rows (ids without a row are dropped).
    std::string PuzzlePieceCacheSerialized() const;
    void SetPuzzlePieceCacheSerialized(const std::string& text);
    static tess::TableSpec<LevelProgress> DescribeTable();

    // -- JSON form --
    tess::Json ToJson() const;
    // Throws Error(Json) on a member of the wrong kind.
    static LevelProgress FromJson(const tess::Json& json);

    // -- piece rows, under the local database's rule --
    static PieceCacheRef GetPieceCacheInfoFromDataBase(const std::string& levelName, int pieceID);
    // Every piece's record of a level in one query, by piece: its first, as the lookup above finds.
    static std::map<int, PieceCacheRef> GetPieceCacheInfosFromDataBase(const std::string& levelName);
    static void InsertPieceCacheInfoToDataBase(PuzzlePieceCacheInfo& info);
    static void DeletePieceCacheInfoInDataBase(const PuzzlePieceCacheInfo& info);
    void DeleteAllPieceCacheInfoInDataBase() const;
    static void UpdatePieceCacheInfoInDataBase(PuzzlePieceCacheInfo& info);

private:
    std::optional<std::map<int, PieceCacheRef>> m_puzzlePieceCacheMap{std::in_place};
};

class LevelSimpleProgress {
public:
    LevelSimpleProgress(std::string levelName, float progress, int puzzlePieceCount, tess::DateTime enterDateTime)
        : LevelName(std::move(levelName)), Progress(progress), PuzzlePieceCount(puzzlePieceCount),
          EnterDateTime(enterDateTime)
    {
    }
    std::string LevelName;
    float Progress = 0;
    int PuzzlePieceCount = 0;
    tess::DateTime EnterDateTime;
};

// A float in its shortest decimal form (0.01, not 0.009999999776).
std::string ShortestText(float value);

}  // namespace Tessary2
