/*
 * Builds case, white-space and category helpers on GLib's Unicode functions. GLib's string
 * functions need valid UTF-8, so the text helpers first pass their input through Valid, either
 * directly or by way of Apply. Comparing and searching work on case-folded copies. GeneralCategory
 * takes a single code point and needs no such repair.
 */
#include "engine/core/Unicode.h"

#include <glib.h>
#include <memory>

namespace tess {

namespace {

struct GFree {
    void operator()(gchar* p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFree>;

// The text as valid UTF-8, whatever it held.
std::string Valid(std::string_view text)
{
    // A NUL byte counts as invalid here as well, so the result holds none and can be read to its
    // end as a C string.
    if (g_utf8_validate_len(text.data(), text.size(), nullptr)) return std::string(text);
    return GText(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()))).get();
}

std::string Apply(gchar* (*change)(const gchar*, gssize), std::string_view text)
{
    const std::string valid = Valid(text);
    // GLib hands over a string that the caller must free; the return copies it before GText does
    // so.
    GText changed(change(valid.data(), static_cast<gssize>(valid.size())));
    return changed.get();
}

}  // namespace

std::string ToLower(std::string_view text) { return Apply(g_utf8_strdown, text); }

std::string CaseFold(std::string_view text) { return Apply(g_utf8_casefold, text); }

bool ContainsIgnoringCase(std::string_view text, std::string_view keyword)
{
    // Folding can change the length ("ß" becomes "ss"), so the position found would not fit the
    // original text; only its presence is used.
    return CaseFold(text).find(CaseFold(keyword)) != std::string::npos;
}

std::string TrimWhiteSpace(std::string_view text)
{
    const std::string valid = Valid(text);
    const char* begin = valid.c_str();
    const char* end = begin + valid.size();
    while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
    // Steps back by whole characters, since white space may take several bytes (U+3000 takes
    // three). A text of nothing but white space has begin == end by now and gives "".
    while (end > begin) {
        const char* last = g_utf8_prev_char(end);
        if (!g_unichar_isspace(g_utf8_get_char(last))) break;
        end = last;
    }
    return std::string(begin, end);
}

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    // UTF-8 bytes compare as their code points do.
    if (int folded = CaseFold(a).compare(CaseFold(b))) return folded;
    const std::string x = Valid(a), y = Valid(b);
    const char *p = x.c_str(), *pEnd = p + x.size();
    const char *q = y.c_str(), *qEnd = q + y.size();
    for (; p < pEnd && q < qEnd; p = g_utf8_next_char(p), q = g_utf8_next_char(q)) {
        const gunichar c = g_utf8_get_char(p), d = g_utf8_get_char(q);
        if (c == d) continue;
        const bool lowerC = g_unichar_islower(c), lowerD = g_unichar_islower(d);
        // By code point "A" (65) would come before "a" (97); this test puts "apple" before
        // "Apple".
        if (lowerC != lowerD) return lowerC ? -1 : 1;
        return c < d ? -1 : 1;
    }
    // Zero only when both texts end together, which means they are the same after Valid.
    return (p < pEnd) - (q < qEnd);
}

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
    // A type that no case names counts as unassigned.
    return "Cn";
}

}  // namespace tess
