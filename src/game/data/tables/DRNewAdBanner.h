// A library banner that shows a few pictures for a span of days.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRNewAdBanner final : public DataRow<DRNewAdBanner> {
public:
    static constexpr bool kHasCommentCell = false;

    std::string IconPicture;
    float DisplayArea = 0;
    std::string Name;
    std::string Desc;
    StringList LevelNames;
    tess::DateTime StartDisplayDate;
    tess::DateTime EndDisplayDate;

    template <class V> void Fields(V&& v)
    {
        v(IconPicture);
        v(DisplayArea);
        v(Name);
        v(Desc);
        v(LevelNames);
        v(StartDisplayDate);
        v(EndDisplayDate);
    }
};

}  // namespace Tessary2
