// A postcard: its picture and the levels, with their piece counts, that complete it.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRPostcards final : public DataRow<DRPostcards> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string Name;
    std::string DisplayPicture;
    StringList LevelNames;
    IntList LevelPieceCounts;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(Name);
        v(DisplayPicture);
        v(LevelNames);
        v(LevelPieceCounts);
    }
};

}  // namespace Tessary2
