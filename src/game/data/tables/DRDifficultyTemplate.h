// A guide order of piece ids for a piece count.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRDifficultyTemplate final : public DataRow<DRDifficultyTemplate> {
public:
    static constexpr bool kHasCommentCell = false;

    int TotalPieceCount = 0;
    IntList Template;

    template <class V> void Fields(V&& v)
    {
        v(TotalPieceCount);
        v(Template);
    }
};

}  // namespace Tessary2
