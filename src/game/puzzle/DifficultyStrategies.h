// The four tray orders, from the easiest (0) to the hardest (3). Each draws its first group to a
// rule of its own and shuffles it; from 64 pieces the second group follows with its own nine-cell
// and middle adjacency ratios (see `BaseDifficultyStrategy`).
#pragma once

#include "game/puzzle/BaseDifficultyStrategy.h"

namespace Tessary2 {

// The easiest tray order: many edge pieces up front, most of them touching, with middles that
// join them. Never combined with additive rules.
class Difficulty0Strategy final : public BaseDifficultyStrategy {
public:
    // Edge range [6, 10] below 100 pieces (from the base pair that `lastDifficulty` chooses), [5, 11]
    // from 100. Up to 64 pieces the group is shuffled; above, `ListRandom` arranges it.
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
    // ⌊0.7 × edges⌋ of the edges and then middles, 12 in all, shuffled; the group's other pieces
    // follow, shuffled together.
    PieceIdList ListRandom(const PieceIdList& edgePieces, const PieceIdList& middlePieces);

    static constexpr int kFrontCount = 12;
};

// A gentle tray order, the one every day starts with: a fair share of edge pieces, some of them
// touching, with middles around them.
class Difficulty1Strategy final : public BaseDifficultyStrategy {
public:
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
};

// A harder tray order: fewer edge pieces up front and fewer pieces that join.
class Difficulty2Strategy final : public BaseDifficultyStrategy {
public:
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
};

// The hardest tray order: few edge pieces up front, none of them touching another.
class Difficulty3Strategy final : public BaseDifficultyStrategy {
public:
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
};

}  // namespace Tessary2
