// A bonus picture of the daily rewards.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRDailyReward final : public DataRow<DRDailyReward> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string PictureUniqueName;
    IntList CategoriesIds;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(PictureUniqueName);
        v(CategoriesIds);
    }
};

}  // namespace Tessary2
