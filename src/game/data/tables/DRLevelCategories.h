// A category of the library and its icon.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRLevelCategories final : public DataRow<DRLevelCategories> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    std::string Name;
    std::string IconPicture;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(Name);
        v(IconPicture);
    }
};

}  // namespace Tessary2
