// An interface sound: its asset, priority and volume.
// Cell 2 is a comment; the properties start at cell 3.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRUISound final : public DataRow<DRUISound> {
public:
    static constexpr bool kHasCommentCell = true;

    std::string AssetName;
    int Priority = 0;
    float Volume = 0;

    template <class V> void Fields(V&& v)
    {
        v(AssetName);
        v(Priority);
        v(Volume);
    }
};

}  // namespace Tessary2
