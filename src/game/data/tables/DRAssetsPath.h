// An asset path and the resource group it belongs to.
// Cell 2 is a comment; the properties start at cell 3.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRAssetsPath final : public DataRow<DRAssetsPath> {
public:
    static constexpr bool kHasCommentCell = true;

    std::string AssetPath;
    int ResourceGroupIndexs = 0;

    template <class V> void Fields(V&& v)
    {
        v(AssetPath);
        v(ResourceGroupIndexs);
    }
};

}  // namespace Tessary2
