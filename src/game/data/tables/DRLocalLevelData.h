// A picture shipped in the package.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRLocalLevelData final : public DataRow<DRLocalLevelData> {
public:
    static constexpr bool kHasCommentCell = false;

    std::string PictureUniqueName;

    template <class V> void Fields(V&& v) { v(PictureUniqueName); }
};

}  // namespace Tessary2
