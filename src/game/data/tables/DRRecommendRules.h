// A group of categories for recommendations.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRRecommendRules final : public DataRow<DRRecommendRules> {
public:
    static constexpr bool kHasCommentCell = false;

    IntList CategoriesIds;

    template <class V> void Fields(V&& v) { v(CategoriesIds); }
};

}  // namespace Tessary2
