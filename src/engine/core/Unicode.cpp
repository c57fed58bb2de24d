#include "engine/core/Unicode.h"

#include <glib.h>

namespace tess {

std::string GeneralCategory(char32_t c)
{
    switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_CONTROL: return "Cc";
    case G_UNICODE_FORMAT: return "Cf";
    case G_UNICODE_UNASSIGNED: return "Cn";
    case G_UNICODE_PRIVATE_USE: return "Co";
    case G_UNICODE_SURROGATE: return "Cs";
    case G_UNICODE_LOWERCASE_LETTER: return "Ll";
    case G_UNICODE_MODIFIER_LETTER: return "Lm";
    case G_UNICODE_OTHER_LETTER: return "Lo";
    case G_UNICODE_TITLECASE_LETTER: return "Lt";
    case G_UNICODE_UPPERCASE_LETTER: return "Lu";
    case G_UNICODE_SPACING_MARK: return "Mc";
    case G_UNICODE_ENCLOSING_MARK: return "Me";
    case G_UNICODE_NON_SPACING_MARK: return "Mn";
    case G_UNICODE_DECIMAL_NUMBER: return "Nd";
    case G_UNICODE_LETTER_NUMBER: return "Nl";
    case G_UNICODE_OTHER_NUMBER: return "No";
    case G_UNICODE_CONNECT_PUNCTUATION: return "Pc";
    case G_UNICODE_DASH_PUNCTUATION: return "Pd";
    case G_UNICODE_CLOSE_PUNCTUATION: return "Pe";
    case G_UNICODE_FINAL_PUNCTUATION: return "Pf";
    case G_UNICODE_INITIAL_PUNCTUATION: return "Pi";
    case G_UNICODE_OTHER_PUNCTUATION: return "Po";
    case G_UNICODE_OPEN_PUNCTUATION: return "Ps";
    case G_UNICODE_CURRENCY_SYMBOL: return "Sc";
    case G_UNICODE_MODIFIER_SYMBOL: return "Sk";
    case G_UNICODE_MATH_SYMBOL: return "Sm";
    case G_UNICODE_OTHER_SYMBOL: return "So";
    case G_UNICODE_LINE_SEPARATOR: return "Zl";
    case G_UNICODE_PARAGRAPH_SEPARATOR: return "Zp";
    case G_UNICODE_SPACE_SEPARATOR: return "Zs";
    }
    return "Cn";
}

}  // namespace tess
