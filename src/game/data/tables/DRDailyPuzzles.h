// The daily puzzle of one day.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

// Maps one table row to a daily puzzle, with `Fields` passing the members to a visitor in column
// order.
class DRDailyPuzzles final : public DataRow<DRDailyPuzzles> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string PictureUniqueName;
    float DisplayArea = 0;
    IntList CategoriesIds;
    tess::DateTime DisplayDate;

    // A new member needs its `v` call at the position of its column.
    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(PictureUniqueName);
        v(DisplayArea);
        v(CategoriesIds);
        v(DisplayDate);
    }
};

}  // namespace Tessary2
