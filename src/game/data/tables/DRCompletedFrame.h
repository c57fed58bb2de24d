// A frame around a finished picture: its order in the list, price and inner width.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRCompletedFrame final : public DataRow<DRCompletedFrame> {
public:
    static constexpr bool kHasCommentCell = false;

    int Valid = 0;
    int Sort = 0;
    std::string Name;
    int Price = 0;
    float InnerWidth = 0;

    template <class V> void Fields(V&& v)
    {
        v(Valid);
        v(Sort);
        v(Name);
        v(Price);
        v(InnerWidth);
    }
};

}  // namespace Tessary2
