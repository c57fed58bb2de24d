// The localized date formats of `Utils`.
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/Utils.h"

#include <fmt/format.h>

// Loc::Get turns the month key into the shown text; Month() counts from 1, so March takes index 2.
std::string Utils::DateTimeFormat(tess::DateTime value)
{
    return fmt::format("{0} {1},{2}", Tessary2::Loc::Get(s_MonthKeys[static_cast<size_t>(value.Month() - 1)]),
                       value.Day(), value.Year());
}

// Same month lookup, leaving out the day.
std::string Utils::DateTimeFormatNoDay(tess::DateTime value)
{
    return fmt::format("{0} {1}", Tessary2::Loc::Get(s_MonthKeys[static_cast<size_t>(value.Month() - 1)]),
                       value.Year());
}
