/*
 * Orders the pieces of a square puzzle: a first group chosen by the concrete strategy, a second
 * group on boards of 64 pieces or more, then the remaining pieces shuffled. InitSource derives the
 * board's size from the source list, and the geometry helpers read that size, so it has to run
 * before them. Groups are made by drawing at random and rejecting: edge pieces are drawn until
 * their adjacency fits or the retries run out, then middle pieces are grown around existing ones.
 * All random choices come from the one main generator, which every edge draw reseeds.
 */
#include "game/puzzle/BaseDifficultyStrategy.h"

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Tessary2 {

namespace {

// Reseeding this generator also changes the sequence seen by other users of Random::Main.
tess::Random& Shared() { return tess::Random::Main(); }

bool Contains(const PieceIdList& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The second group of every strategy: two to seven edges, some touching the first group's.
constexpr int kSecondEdgeMin = 2;
constexpr int kSecondEdgeMax = 7;
// A draw of fewer than five edges is accepted without the adjacency test.
constexpr int kSecondRestrictAdjacent = 5;
constexpr float kSecondEdgeAdjacentMin = 0.3f;
constexpr float kSecondEdgeAdjacentMax = 0.5f;

}  // namespace

// Takes the full piece list of an n by n board, since the column count is the root of its size: 64
// pieces give 8 columns and groups of 12, 100 pieces give 10 columns and groups of 18.
void BaseDifficultyStrategy::InitSource(const PieceIdList& sources)
{
    PuzzlePieceCount = static_cast<int>(sources.size());
    PuzzleColumnCount = static_cast<int>(std::sqrt(static_cast<double>(PuzzlePieceCount)));
    GroupCapacity = PuzzlePieceCount < 100 ? 12 : 18;
}

// Ids run row by row from 0. With 8 columns, id 15 is row 1, column 7 and so an edge; id 9 is row
// 1, column 1 and so a middle piece. The column count must not be zero.
bool BaseDifficultyStrategy::IsEdge(int id) const
{
    int n = PuzzleColumnCount, row = id / n, col = id % n;
    return row == 0 || row == n - 1 || col == 0 || col == n - 1;
}

bool BaseDifficultyStrategy::IsSameRow(int id1, int id2) const
{
    return id1 / PuzzleColumnCount == id2 / PuzzleColumnCount;
}

bool BaseDifficultyStrategy::IsSameColumn(int id1, int id2) const
{
    return id1 % PuzzleColumnCount == id2 % PuzzleColumnCount;
}

// The row test stops wrap-around: with 8 columns, 7 and 8 differ by one but lie at opposite ends
// of two rows. Ids 9 and 17 differ by 8 and are vertical neighbours. A piece is not its own
// neighbour, so lists may contain the piece being tested.
bool BaseDifficultyStrategy::IsAdjacentPiece(int id1, int id2) const
{
    int difference = std::abs(id1 - id2);
    return (difference == 1 && IsSameRow(id1, id2)) || difference == PuzzleColumnCount;
}

// Unlike IsAdjacentPiece this accepts diagonals and the piece itself: with 8 columns, 9 and 18 are
// one row and one column apart and qualify.
bool BaseDifficultyStrategy::IsInNineGrid(int id1, int id2) const
{
    int n = PuzzleColumnCount;
    return std::abs(id1 / n - id2 / n) <= 1 && std::abs(id1 % n - id2 % n) <= 1;
}

void BaseDifficultyStrategy::GetEdgeAndMiddlePieces(const PieceIdList& sources, PieceIdList& edgePieces,
                                                    PieceIdList& middlePieces) const
{
    edgePieces.clear();
    middlePieces.clear();
    for (int id : sources) (IsEdge(id) ? edgePieces : middlePieces).push_back(id);
}

bool BaseDifficultyStrategy::IsHasAdjacent(const PieceIdList& pieceList, int pieceId) const
{
    return std::any_of(pieceList.begin(), pieceList.end(), [&](int id) { return IsAdjacentPiece(id, pieceId); });
}

// Works on any ids, not just edges; the result keeps the list's order.
PieceIdList BaseDifficultyStrategy::GetAdjacentEdges(const PieceIdList& pieceList, int pieceId) const
{
    PieceIdList out;
    for (int id : pieceList)
        if (IsAdjacentPiece(id, pieceId)) out.push_back(id);
    return out;
}

// Counts pieces that have a neighbour in the list, not pairs: 1, 2 and 3 in one row count as
// three.
int BaseDifficultyStrategy::GetAdjacentPieceCount(const PieceIdList& pieceList) const
{
    return static_cast<int>(GetAdjacentPieceList(pieceList).size());
}

int BaseDifficultyStrategy::GetAdjacentMiddlePieceCount(const PieceIdList& pieceList) const
{
    int count = 0;
    for (int id : pieceList) count += !IsEdge(id) && IsHasAdjacent(pieceList, id);
    return count;
}

// A counted piece must be a middle one from middlePieceList, but its neighbour may be any piece of
// pieceList, edges included.
int BaseDifficultyStrategy::GetAdjacentMiddlePieceCount(const PieceIdList& pieceList,
                                                        const PieceIdList& middlePieceList) const
{
    int count = 0;
    for (int id : pieceList) count += !IsEdge(id) && Contains(middlePieceList, id) && IsHasAdjacent(pieceList, id);
    return count;
}

PieceIdList BaseDifficultyStrategy::GetAdjacentPieceList(const PieceIdList& pieceList) const
{
    PieceIdList out;
    for (int id : pieceList)
        if (IsHasAdjacent(pieceList, id)) out.push_back(id);
    return out;
}

// The largest number of neighbours any one piece has within the list: for 1, 2 and 3 in one row it
// is 2, from the piece in the centre. An empty list gives 0.
int BaseDifficultyStrategy::GetMaxEdgeAdjacentCount(const PieceIdList& edgePieceList) const
{
    int most = 0;
    for (int id : edgePieceList) most = std::max(most, static_cast<int>(GetAdjacentEdges(edgePieceList, id).size()));
    return most;
}

// An empty list accepts every id, so that a cluster with nothing to grow from can start anywhere.
bool BaseDifficultyStrategy::IsInNiceGrid(const PieceIdList& sources, int puzzleId) const
{
    return sources.empty() ||
           std::any_of(sources.begin(), sources.end(), [&](int id) { return IsInNineGrid(id, puzzleId); });
}

void BaseDifficultyStrategy::Shuffle(PieceIdList& list) { Shared().Shuffle(list); }

// Draws without repetition by a partial shuffle of a copy: step i swaps a random entry of the
// unpicked tail into place i. Taking 3 of 10 chooses among 10, then 9, then 8 entries. A negative
// count gives an empty list, and a count above the pool's size gives the whole pool in random
// order.
PieceIdList BaseDifficultyStrategy::TakeRandom(const PieceIdList& from, int count)
{
    PieceIdList pool = from;
    size_t take = std::min(pool.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < take; ++i)
        std::swap(pool[i], pool[i + static_cast<size_t>(Shared().Range(0, static_cast<int>(pool.size() - i)))]);
    pool.resize(take);
    return pool;
}

// Range leaves out its upper bound, hence the added one: 2 and 7 can give any of 2 to 7.
int BaseDifficultyStrategy::RandomInclusive(int min, int max) { return Shared().Range(min, max + 1); }

PieceIdList BaseDifficultyStrategy::GetRandomPuzzlePieceList(const PieceIdList& sources, bool isFirstDayGame,
                                                             bool isAdditiveRules, int lastDifficulty)
{
    InitSource(sources);
    PieceIdList result = GetFirstGroupPieces(sources, isFirstDayGame, isAdditiveRules, lastDifficulty);
    // The rest is what the first group left over, so the second group cannot pick an id again.
    std::set<int> taken(result.begin(), result.end());
    PieceIdList rest;
    for (int id : sources)
        if (!taken.contains(id)) rest.push_back(id);
    if (PuzzlePieceCount >= 64) {
        PieceIdList second = GetSecondGroupPieces(rest, result);
        std::set<int> inSecond(second.begin(), second.end());
        // The second group must leave the rest before the rest is appended, or its ids would
        // appear twice in the result. If both groups hold 12 on a board of 64, 40 ids remain to
        // shuffle.
        std::erase_if(rest, [&](int id) { return inSecond.contains(id); });
        result.insert(result.end(), second.begin(), second.end());
    }
    if (!rest.empty()) {
        Shuffle(rest);
        result.insert(result.end(), rest.begin(), rest.end());
    }
    return result;
}

// Draws a random number of edges and tries again, one recursion deeper, until the adjacency fits.
// The existing edges take part in the test but are not returned.
PieceIdList BaseDifficultyStrategy::GetRandomPuzzleEdgePieces(const PieceIdList& edgeSource,
                                                              const PieceIdList* existingEdges, int edgeCountMin,
                                                              int edgeCountMax, int restrictAdjacent, int adjacentMin,
                                                              float adjacentCountRatioMin, float adjacentCountRatioMax,
                                                              int maxEdgeAdjacentCount, int recursion)
{
    // The clock alone would repeat one failing draw for as long as it stands still: the draw count
    // makes every reseed different.
    uint32_t ticks = static_cast<uint32_t>(tess::WallClock::UtcNow().Ticks());
    // The draw count fills the upper 32 bits and the low part of the clock the lower 32, so
    // neither overwrites the other.
    Shared().Seed((static_cast<uint64_t>(++m_reseedCount) << 32) | ticks);

    int count = RandomInclusive(edgeCountMin, edgeCountMax);
    PieceIdList drawn = TakeRandom(edgeSource, count);
    if (count < restrictAdjacent) return drawn;

    // The bounds are shares of the drawn count, rounded down, and adjacentMin raises both. With 6
    // edges, ratios of 0.3 and 0.5 and a minimum of 0, between 1 and 3 pieces may have a
    // neighbour.
    int lower = std::max(static_cast<int>(std::floor(static_cast<float>(count) * adjacentCountRatioMin)), adjacentMin);
    int upper = std::max(static_cast<int>(std::floor(static_cast<float>(count) * adjacentCountRatioMax)), adjacentMin);
    PieceIdList all = existingEdges ? *existingEdges : PieceIdList{};
    all.insert(all.end(), drawn.begin(), drawn.end());
    // Adjacency is counted over existing and drawn edges together, so neighbours within the
    // existing group count towards the bounds; the per-piece maximum below looks at the new draw
    // alone.
    int adjacent = GetAdjacentPieceCount(all);
    int maxAdjacent = GetMaxEdgeAdjacentCount(drawn);
    // At the limit the last draw is returned even if it misses the bounds, which guarantees that
    // the recursion ends.
    if (recursion >= kMaxRecursion) return drawn;
    if (adjacent >= lower && adjacent <= upper && maxAdjacent < maxEdgeAdjacentCount) return drawn;
    return GetRandomPuzzleEdgePieces(edgeSource, existingEdges, edgeCountMin, edgeCountMax, restrictAdjacent,
                                     adjacentMin, adjacentCountRatioMin, adjacentCountRatioMax, maxEdgeAdjacentCount,
                                     recursion + 1);
}

// Picks middle pieces that touch the existing ones, diagonals included, and accepts the set when
// enough but not too many of them have a direct neighbour. Returns false when no attempt fits.
bool BaseDifficultyStrategy::GetRandomInNineGridPieces(const PieceIdList& sources, const PieceIdList& existingPieces,
                                                       int middlePieceCount, float inNineGridRatioMin,
                                                       float inNineGridRatioMax, float adjacentCountRatioMin,
                                                       float adjacentCountRatioMax, int recursion,
                                                       PieceIdList& inNineGridPieces)
{
    auto count = static_cast<float>(middlePieceCount);
    // The size of the cluster is a share of the wanted pieces: 8 pieces with ratios of 0.5 and
    // 0.75 give 4 to 6.
    int lo = static_cast<int>(std::floor(count * inNineGridRatioMin));
    int hi = static_cast<int>(std::floor(count * inNineGridRatioMax));
    // The inner max lets at least one attempt run even if recursion starts above the limit.
    for (int attempt = recursion; attempt <= std::max(recursion, kMaxRecursion); ++attempt) {
        int capacity = RandomInclusive(lo, hi);
        PieceIdList picked;
        // Each pick joins this list, so the cluster can spread outwards from the existing pieces
        // instead of staying within one step of them.
        PieceIdList around = existingPieces;
        while (static_cast<int>(picked.size()) < capacity) {
            // A uniform choice among the ids that qualify is what drawing again until one does
            // gives, and it cannot spin when none is left.
            PieceIdList candidates;
            for (int id : sources)
                if (!Contains(picked, id) && IsInNiceGrid(around, id)) candidates.push_back(id);
            if (candidates.empty()) break;
            int id = candidates[static_cast<size_t>(Shared().Range(0, static_cast<int>(candidates.size())))];
            picked.push_back(id);
            around.push_back(id);
        }
        // Written on every attempt, so after a false return it holds the last rejected pick and
        // must not be used.
        inNineGridPieces = picked;
        if (static_cast<int>(picked.size()) < capacity) continue;
        int adjacent = GetAdjacentMiddlePieceCount(around, picked);
        auto cap = static_cast<float>(capacity);
        // Both bounds are inclusive and scale with this attempt's capacity: 7 pieces with ratios
        // of 0.3 and 0.5 accept 2 or 3 adjacent ones. A capacity of 0 gives bounds of 0 and passes
        // with nothing picked.
        if (adjacent >= static_cast<int>(std::floor(cap * adjacentCountRatioMin)) &&
            adjacent <= static_cast<int>(std::floor(cap * adjacentCountRatioMax)))
            return true;
    }
    return false;
}

// Combines a cluster near the existing pieces with a random fill up to count. The fill has no
// position rule, so it may land next to the cluster as well.
bool BaseDifficultyStrategy::GetRandomPuzzleMiddlePieces(const PieceIdList& sources,
                                                         const PieceIdList& existingEdgePieces, int count,
                                                         float inNineGridRatioMin, float inNineGridRatioMax,
                                                         float adjacentCountRatioMin, float adjacentCountRatioMax,
                                                         PieceIdList& randomMiddlePieces)
{
    PieceIdList picked;
    if (!GetRandomInNineGridPieces(sources, existingEdgePieces, count, inNineGridRatioMin, inNineGridRatioMax,
                                   adjacentCountRatioMin, adjacentCountRatioMax, 0, picked)) {
        // Clears the output so that a rejected cluster does not reach the caller.
        randomMiddlePieces.clear();
        return false;
    }
    PieceIdList others;
    for (int id : sources)
        if (!Contains(picked, id)) others.push_back(id);
    // Picked ids were left out of others, so the fill cannot repeat one. With too few others, the
    // result is shorter than count.
    PieceIdList fill = TakeRandom(others, count - static_cast<int>(picked.size()));
    picked.insert(picked.end(), fill.begin(), fill.end());
    randomMiddlePieces = std::move(picked);
    return true;
}

// For a group with nothing before it: the edges are tested among themselves and the middles grow
// around them.
PieceIdList BaseDifficultyStrategy::ShuffledGroup(const PieceIdList& sources, const GroupRule& rule)
{
    PieceIdList group = DrawGroup(sources, rule, nullptr, nullptr);
    // DrawGroup lists edges before middles; shuffling hides that order.
    Shuffle(group);
    return group;
}

// Draws edges first, then as many middles as the group still needs. When the middles fail, new
// edges are drawn as well, because both the number wanted and, without around, the place to grow
// from depend on them. It returns only when a middle draw succeeds.
PieceIdList BaseDifficultyStrategy::DrawGroup(const PieceIdList& sources, const GroupRule& rule,
                                              const PieceIdList* existingEdges, const PieceIdList* around,
                                              int* edgeCount)
{
    PieceIdList edgePieces, middlePieces;
    GetEdgeAndMiddlePieces(sources, edgePieces, middlePieces);
    for (;;) {
        PieceIdList edges = GetRandomPuzzleEdgePieces(edgePieces, existingEdges, rule.edges.min, rule.edges.max,
                                                      rule.restrictAdjacent, rule.adjacentMin, rule.edgeAdjacentMin,
                                                      rule.edgeAdjacentMax, kMaxEdgeAdjacentCount, 0);
        PieceIdList middles;
        // With a capacity of 12 and 5 edges drawn, 7 middles are wanted.
        int want = GroupCapacity - static_cast<int>(edges.size());
        if (!GetRandomPuzzleMiddlePieces(middlePieces, around ? *around : edges, want, rule.nineGridMin,
                                         rule.nineGridMax, rule.middleAdjacentMin, rule.middleAdjacentMax, middles))
            continue;
        // Taken before the middles are appended, as edges.size() is the whole group's size
        // afterwards.
        if (edgeCount) *edgeCount = static_cast<int>(edges.size());
        edges.insert(edges.end(), middles.begin(), middles.end());
        return edges;
    }
}

// Needs sources without the existing ids, as nothing here filters them out of the draw.
PieceIdList BaseDifficultyStrategy::SecondGroup(const PieceIdList& sources, const PieceIdList& existing,
                                                float nineGridMin, float nineGridMax, float middleAdjacentMin,
                                                float middleAdjacentMax)
{
    PieceIdList firstEdges;
    for (int id : existing)
        if (IsEdge(id)) firstEdges.push_back(id);
    GroupRule rule{.edges = {kSecondEdgeMin, kSecondEdgeMax},
                   .restrictAdjacent = kSecondRestrictAdjacent,
                   .adjacentMin = 0,
                   .edgeAdjacentMin = kSecondEdgeAdjacentMin,
                   .edgeAdjacentMax = kSecondEdgeAdjacentMax,
                   .nineGridMin = nineGridMin,
                   .nineGridMax = nineGridMax,
                   .middleAdjacentMin = middleAdjacentMin,
                   .middleAdjacentMax = middleAdjacentMax};
    // The first group is used in two ways: its edges join the edge adjacency test, and all its
    // pieces are what the new middles grow around. The newly drawn edges are therefore not
    // starting points for the middles.
    PieceIdList group = DrawGroup(sources, rule, &firstEdges, &existing);
    Shuffle(group);
    return group;
}

}  // namespace Tessary2
