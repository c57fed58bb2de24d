// A timed postcard event and its postcards.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

// Maps one table row to a postcard event, visited member by member in column order.
class DRPostcardsEvents final : public DataRow<DRPostcardsEvents> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string Name;
    std::string IconPictureName;
    IntList Postcards;
    tess::DateTime StartDisplayDate;
    tess::DateTime EndDisplayDate;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(Name);
        v(IconPictureName);
        // One cell in a text row, but a count and that many ints in a binary one; the dates follow
        // directly.
        v(Postcards);
        v(StartDisplayDate);
        v(EndDisplayDate);
    }
};

}  // namespace Tessary2
