// A coin-priced collection and the span of days it is offered.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

// Maps one table row to a collection offer, visited member by member in column order.
class DRNewCollectionLevels final : public DataRow<DRNewCollectionLevels> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string Name;
    std::string Desc;
    std::string IconPicture;
    float DisplayArea = 0;
    int Price = 0;
    tess::DateTime StartDisplayDate;
    tess::DateTime EndDisplayDate;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(Name);
        v(Desc);
        v(IconPicture);
        // A float takes four bytes in a binary row and an int one to five, so changing either type
        // shifts all later reads.
        v(DisplayArea);
        v(Price);
        v(StartDisplayDate);
        v(EndDisplayDate);
    }
};

}  // namespace Tessary2
