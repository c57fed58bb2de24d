// A picture of the library: its categories, collection, price and the day it appears.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRAllLevelData final : public DataRow<DRAllLevelData> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string PictureUniqueName;
    IntList CategoriesIds;
    int CollectionsId = 0;
    int RecommendGroupNumber = 0;
    int CollectionFree = 0;
    int IsMystery = 0;
    int Price = 0;
    tess::DateTime DisplayDate;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(PictureUniqueName);
        v(CategoriesIds);
        v(CollectionsId);
        v(RecommendGroupNumber);
        v(CollectionFree);
        v(IsMystery);
        v(Price);
        v(DisplayDate);
    }
};

}  // namespace Tessary2
