// A music asset.
// Cell 2 is a comment; the properties start at cell 3.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRMusic final : public DataRow<DRMusic> {
public:
    static constexpr bool kHasCommentCell = true;

    std::string AssetName;

    template <class V> void Fields(V&& v) { v(AssetName); }
};

}  // namespace Tessary2
