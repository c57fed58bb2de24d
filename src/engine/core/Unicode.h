// Character classes of the Unicode database.
#pragma once

#include <string>

namespace tess {

// The two-letter general category of a code point ("Lu", "Nd", "So", "Mn", ...). Code points that
// are surrogates answer "Cs".
std::string GeneralCategory(char32_t c);

}  // namespace tess
