/*
 * Moves the difficulty record on by one game result at a time. Each result first uses up a round
 * of a running additive or difficulty-0 phase, and then the win or loss streak decides whether a
 * new phase or level begins. The streak counters clear each other, so at most one of them is above
 * zero after a result. The JSON functions carry the record between launches.
 */
#include "game/puzzle/GameDifficultyCacheInfo.h"

#include "engine/core/DateTime.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
constexpr int kDifficulty0Games = 2;
constexpr int kAdditiveGames = 3;
constexpr int kWinsToDifficulty2 = 4;
constexpr int kWinsToDifficulty3 = 8;
}  // namespace

void GameDifficultyCacheInfo::Reset()
{
    DateTimeString = tess::DateTime::Today().ToString(kDateFormat);
    Difficulty0GameRound = 0;
    LastDifficulty = 1;
    CurrentDifficulty = 1;
    ConsecutiveWinCount = 0;
    m_bHaveWon = false;
    ConsecutiveLoseCount = 0;
    IsAdditiveRules = false;
    AdditiveRulesGameRound = 0;
}

void GameDifficultyCacheInfo::CheckPuzzlePieceCount(int pieceCount)
{
    // Moving from 36 to 64 pieces therefore also drops the streaks, any running phase and
    // `m_bHaveWon`.
    if (pieceCount != PuzzlePieceCount) Reset();
    PuzzlePieceCount = pieceCount;
}

void GameDifficultyCacheInfo::RecordGameResult(bool isWin)
{
    // Without a data manager the count is 0, which matches neither the 2 nor the 5 tested for
    // losses, so only an earlier win can trigger relief.
    RecordGameResult(isWin, GameEntry::DataManager ? GameEntry::DataManager->TotalGameRound() : 0);
}

void GameDifficultyCacheInfo::RecordGameResult(bool isWin, int totalGameRound)
{
    bool additiveRunGoing = false;
    if (IsAdditiveRules) {
        if (++AdditiveRulesGameRound >= kAdditiveGames) {
            IsAdditiveRules = false;
            AdditiveRulesGameRound = 0;
        } else {
            // Remembered for the loss branch: a run still going is not restarted, while one that
            // ended with this very game may be followed by another.
            additiveRunGoing = true;
        }
    }
    // The second game at 0, won or lost, brings back the difficulty held before the drop. This
    // comes before the win branch, which then judges the restored value.
    if (CurrentDifficulty == 0 && ++Difficulty0GameRound >= kDifficulty0Games) CurrentDifficulty = LastDifficulty;

    if (isWin) {
        m_bHaveWon = true;
        ++ConsecutiveWinCount;
        ConsecutiveLoseCount = 0;
        // Testing 2 before 1 limits a win to one step up.
        if (CurrentDifficulty == 2 && ConsecutiveWinCount >= kWinsToDifficulty3)
            CurrentDifficulty = 3;
        else if (CurrentDifficulty == 1 && ConsecutiveWinCount >= kWinsToDifficulty2)
            CurrentDifficulty = 2;
        return;
    }
    ConsecutiveWinCount = 0;
    int before = ConsecutiveLoseCount++;
    // `before` excludes this loss, so 4 means the fifth in a row. Equality makes the drop happen
    // once a streak, not again at the sixth loss.
    if (before == 4) {
        if (totalGameRound == 5 || m_bHaveWon) {
            LastDifficulty = CurrentDifficulty;
            CurrentDifficulty = 0;
            Difficulty0GameRound = 0;
            IsAdditiveRules = false;
            AdditiveRulesGameRound = 0;
        }
    } else if (before == 1) {
        // The second loss in a row. A player who lost the first two games gets the additive rules
        // without having won.
        if (totalGameRound == 2 || (!additiveRunGoing && m_bHaveWon)) {
            IsAdditiveRules = true;
            AdditiveRulesGameRound = 0;
        }
    }
}

tess::Json GameDifficultyCacheInfo::ToJson() const
{
    return tess::Json{{"DateTimeString", DateTimeString},           {"Difficulty0GameRound", Difficulty0GameRound},
                      {"LastDifficulty", LastDifficulty},           {"CurrentDifficulty", CurrentDifficulty},
                      {"ConsecutiveWinCount", ConsecutiveWinCount}, {"ConsecutiveLoseCount", ConsecutiveLoseCount},
                      {"IsAdditiveRules", IsAdditiveRules},         {"AdditiveRulesGameRound", AdditiveRulesGameRound},
                      {"PuzzlePieceCount", PuzzlePieceCount}};
}

GameDifficultyCacheInfo GameDifficultyCacheInfo::FromJson(const tess::Json& json)
{
    // The constructor has already reset the record, so one without a date carries today's.
    GameDifficultyCacheInfo info;
    if (!json.IsObject()) return info;
    auto readInt = [&](const char* key, int& out) {
        if (json.Contains(key) && json[key].IsNumber()) out = json[key].AsInt();
    };
    if (json.Contains("DateTimeString") && json["DateTimeString"].IsString())
        info.DateTimeString = json["DateTimeString"].AsString();
    readInt("Difficulty0GameRound", info.Difficulty0GameRound);
    readInt("LastDifficulty", info.LastDifficulty);
    readInt("CurrentDifficulty", info.CurrentDifficulty);
    readInt("ConsecutiveWinCount", info.ConsecutiveWinCount);
    readInt("ConsecutiveLoseCount", info.ConsecutiveLoseCount);
    if (json.Contains("IsAdditiveRules") && json["IsAdditiveRules"].IsBool())
        info.IsAdditiveRules = json["IsAdditiveRules"].AsBool();
    readInt("AdditiveRulesGameRound", info.AdditiveRulesGameRound);
    readInt("PuzzlePieceCount", info.PuzzlePieceCount);
    return info;
}

}  // namespace Tessary2
