/*
 * Turns form and group ids into names by searching constant tables: form 1003 lies in the range
 * from 1001, so offset 2 gives "UICategoriesForm", while groups need an exact match.
 */
#include "game/foundation/EnumUIForm.h"

#include "game/foundation/EnumUIFormNames.h"

namespace Tessary2 {

std::optional<std::string> EnumUIFormName(int id)
{
    if (id == 0) return "None";
    for (auto& range : kUIFormRanges)
        if (id >= range.first && id < range.first + static_cast<int>(range.names.size()))
            return std::string(range.names[id - range.first]);
    return std::nullopt;
}

std::string EnumUIGroupName(EnumUIGroup group)
{
    for (auto& g : kUIGroupNames)
        if (g.id == static_cast<int>(group)) return std::string(g.name);
    return "None";
}

}  // namespace Tessary2
