// The player's adaptive difficulty for the current day: 0 (easiest) to 3 (hardest), with an
// overlay of additive rules that widens the tray strategies' edge ranges. Difficulty 1 at the
// start of every day and of every piece count; runs of wins raise it, runs of losses drop it to 0
// for two games or switch the additive rules on for three.
//
// Stored as one JSON object of its public fields in the framework's settings ("GameCacheInfoKey",
// through the data manager); `m_bHaveWon` is not stored and restarts false with every launch.
#pragma once

#include "engine/core/Json.h"

#include <string>

namespace Tessary2 {

class GameDifficultyCacheInfo {
public:
    static constexpr const char* kDateFormat = "yyyy-MM-dd";

    GameDifficultyCacheInfo() { Reset(); }

    // Everything but the piece count back to the start of a day; the date becomes today.
    void Reset();
    // A different count starts the record afresh; the count is then stored.
    void CheckPuzzlePieceCount(int pieceCount);
    // After a level ended (won, or left unfinished), with the games started so far; the caller saves.
    void RecordGameResult(bool isWin, int totalGameRound);
    // The same with the data manager's count of games started.
    void RecordGameResult(bool isWin);

    tess::Json ToJson() const;
    // Fields that are missing or of another kind keep their reset values.
    static GameDifficultyCacheInfo FromJson(const tess::Json& json);

    std::string DateTimeString;
    int Difficulty0GameRound = 0;
    int LastDifficulty = 1;
    int CurrentDifficulty = 1;
    int ConsecutiveWinCount = 0;
    int ConsecutiveLoseCount = 0;
    bool IsAdditiveRules = false;
    int AdditiveRulesGameRound = 0;
    int PuzzlePieceCount = 0;
    bool m_bHaveWon = false;
};

}  // namespace Tessary2
