// Rows of the UI-form and UI-group tables, both with a comment cell: UI form "Id, comment, Name,
// UIGroupId, AssetId, AllowMultiInstance, PauseCoveredUIForm", UI group "Id, comment, Name, Depth".
// Flags read "True" or "False" in any case.
#pragma once

#include "game/data/tables/DataRow.h"

#include <string>

namespace Tessary2 {

class DRUIForm final : public DataRow<DRUIForm> {
public:
    static constexpr bool kHasCommentCell = true;

    std::string Name;  // the form's asset name
    int UIGroupId = 0;
    int AssetId = 0;
    bool AllowMultiInstance = false;
    bool PauseCoveredUIForm = false;

    template <class V> void Fields(V&& v)
    {
        v(Name);
        v(UIGroupId);
        v(AssetId);
        v(AllowMultiInstance);
        v(PauseCoveredUIForm);
    }
};

class DRUIGroup final : public DataRow<DRUIGroup> {
public:
    static constexpr bool kHasCommentCell = true;

    std::string Name;  // the framework's group name
    int Depth = 0;

    template <class V> void Fields(V&& v)
    {
        v(Name);
        v(Depth);
    }
};

}  // namespace Tessary2
