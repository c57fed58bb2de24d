// The tray order of a new puzzle, which sets how hard it plays. A strategy builds the order in
// groups of `GroupCapacity` pieces (12 below 100 pieces, 18 from 100 up): a first group with its
// difficulty's share of edge pieces and of pieces that touch each other, from 64 pieces a second
// group with shares of its own, then every remaining piece shuffled. Easier strategies put more
// edges and more touching pieces up front; the hardest puts few edges there, none touching.
//
// Terms, for N columns (row = id / N, column = id % N): an edge piece lies in the first or last
// row or column; two ids are adjacent when they are in one row and differ by 1, or differ by
// exactly N; the nine-cell block of an id is every id whose row and column are each within 1 of
// its own.
//
// Draws are rejection sampling with the shared random source; every edge draw reseeds it from the
// wall clock and a count of the draws this strategy made, so retries never repeat one another. A
// strategy is made for one order and dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Tessary2 {

using PieceIdList = std::vector<int>;

class IDifficultyStrategy {
public:
    virtual ~IDifficultyStrategy() = default;
    virtual PieceIdList GetRandomPuzzlePieceList(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                                 int lastDifficulty) = 0;
};

class BaseDifficultyStrategy : public IDifficultyStrategy {
public:
    // Retries of an edge draw or a nine-cell attempt before the last one is taken (or given up).
    static constexpr int kMaxRecursion = 100;
    // Pieces an edge piece may touch within its own draw, exclusive.
    static constexpr int kMaxEdgeAdjacentCount = 5;

    int GroupCapacity = 18;
    int PuzzleColumnCount = 8;
    int PuzzlePieceCount = 64;

    // The first group, from 64 pieces the second, then the rest shuffled.
    PieceIdList GetRandomPuzzlePieceList(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                         int lastDifficulty) override;
    // `count` distinct ids of `edgeSource`, count uniform in [min, max]; redrawn (up to
    // `kMaxRecursion` more times, then the last is taken) until the pieces of `existingEdges` plus
    // the draw that touch another number between the ratio bounds of count (at least
    // `adjacentMin`) and no drawn piece touches `maxEdgeAdjacentCount` others. Counts below
    // `restrictAdjacent` are taken as drawn.
    virtual PieceIdList GetRandomPuzzleEdgePieces(const PieceIdList& edgeSource, const PieceIdList* existingEdges,
                                                  int edgeCountMin, int edgeCountMax, int restrictAdjacent,
                                                  int adjacentMin, float adjacentCountRatioMin,
                                                  float adjacentCountRatioMax, int maxEdgeAdjacentCount, int recursion);
    virtual PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                            int lastDifficulty) = 0;
    virtual PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) = 0;

    void InitSource(const PieceIdList& sources);
    bool IsEdge(int id) const;
    bool IsSameRow(int id1, int id2) const;
    bool IsSameColumn(int id1, int id2) const;
    bool IsAdjacentPiece(int id1, int id2) const;
    // `id2` lies in the nine-cell block of `id1`.
    bool IsInNineGrid(int id1, int id2) const;
    void GetEdgeAndMiddlePieces(const PieceIdList& sources, PieceIdList& edgePieces, PieceIdList& middlePieces) const;
    bool IsHasAdjacent(const PieceIdList& pieceList, int pieceId) const;
    PieceIdList GetAdjacentEdges(const PieceIdList& pieceList, int pieceId) const;
    // How many elements have an adjacent element in the list.
    int GetAdjacentPieceCount(const PieceIdList& pieceList) const;
    // The same, counting middle pieces only; with `middlePieceList`, only those also in it.
    int GetAdjacentMiddlePieceCount(const PieceIdList& pieceList) const;
    int GetAdjacentMiddlePieceCount(const PieceIdList& pieceList, const PieceIdList& middlePieceList) const;
    PieceIdList GetAdjacentPieceList(const PieceIdList& pieceList) const;
    // The most adjacent elements any one element has within the list.
    int GetMaxEdgeAdjacentCount(const PieceIdList& edgePieceList) const;
    // True for an empty list, else whether `puzzleId` lies in the nine-cell block of an element.
    bool IsInNiceGrid(const PieceIdList& sources, int puzzleId) const;

    // Picks, from `sources`, between ⌊count × nine-cell min⌋ and ⌊count × max⌋ ids that each lie
    // in the nine-cell block of an existing or already picked id, until the picked middles that
    // touch a piece number between the adjacency ratio bounds of that capacity. Attempts run from
    // `recursion` to `kMaxRecursion`; false, with the last attempt, when all failed.
    bool GetRandomInNineGridPieces(const PieceIdList& sources, const PieceIdList& existingPieces, int middlePieceCount,
                                   float inNineGridRatioMin, float inNineGridRatioMax, float adjacentCountRatioMin,
                                   float adjacentCountRatioMax, int recursion, PieceIdList& inNineGridPieces);
    // The nine-cell draw, then random other ids of `sources` up to `count`; empty and false when
    // the nine-cell draw failed.
    bool GetRandomPuzzleMiddlePieces(const PieceIdList& sources, const PieceIdList& existingEdgePieces, int count,
                                     float inNineGridRatioMin, float inNineGridRatioMax, float adjacentCountRatioMin,
                                     float adjacentCountRatioMax, PieceIdList& randomMiddlePieces);

protected:
    // A closed range of edge counts.
    struct EdgeRange {
        int min = 0;
        int max = 0;
        // Additive rules: each bound grows by half of itself, rounded down.
        EdgeRange Widened() const { return {min + min / 2, max + max / 2}; }
    };
    // What a strategy draws its first group or second group with.
    struct GroupRule {
        EdgeRange edges;
        int restrictAdjacent = 0;
        int adjacentMin = 0;
        float edgeAdjacentMin = 0, edgeAdjacentMax = 0;
        float nineGridMin = 0, nineGridMax = 0;
        float middleAdjacentMin = 0, middleAdjacentMax = 0;
    };
    // Edges, then middles, each set drawn to `rule` until the middle draw succeeds; edges come
    // from the edge pieces of `sources`, middles from its middle pieces. The edge draw counts the
    // pieces of `existingEdges` as already there; the middle draw grows around `around` (the
    // drawn edges when none is given). Edges first, then middles, unshuffled.
    PieceIdList DrawGroup(const PieceIdList& sources, const GroupRule& rule, const PieceIdList* existingEdges,
                          const PieceIdList* around, int* edgeCount = nullptr);
    // A first group: drawn to `rule` with nothing before it, then shuffled.
    PieceIdList ShuffledGroup(const PieceIdList& sources, const GroupRule& rule);
    // The second group common to every strategy, with the strategy's nine-cell and middle
    // adjacency ratios.
    PieceIdList SecondGroup(const PieceIdList& sources, const PieceIdList& existing, float nineGridMin,
                            float nineGridMax, float middleAdjacentMin, float middleAdjacentMax);
    static void Shuffle(PieceIdList& list);
    // `count` distinct elements of `from` at random (all of them when it holds fewer).
    static PieceIdList TakeRandom(const PieceIdList& from, int count);
    static int RandomInclusive(int min, int max);

private:
    uint32_t m_reseedCount = 0;
};

}  // namespace Tessary2
