// A level of the journey, with its souvenir and reward.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

// Maps one table row to a journey level, with `Fields` fixing which column fills which member.
class DRJourneyLevels final : public DataRow<DRJourneyLevels> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string PictureUniqueName;
    int PieceCount = 0;
    int IsHard = 0;
    std::string Title;
    std::string Desc;
    std::string Souvenirs;
    std::string Country;
    IntList Reward;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(PictureUniqueName);
        v(PieceCount);
        v(IsHard);
        // Four strings in a row: swapping two of these calls still compiles and reads, but puts
        // text in the wrong member.
        v(Title);
        v(Desc);
        v(Souvenirs);
        v(Country);
        v(Reward);
    }
};

}  // namespace Tessary2
