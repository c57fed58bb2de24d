// Character classes and case of the Unicode database. Texts are UTF-8; bytes that are not are
// read as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace tess {

// The two-letter general category of a code point ("Lu", "Nd", "So", "Mn", ...). Code points that
// are surrogates answer "Cs".
std::string GeneralCategory(char32_t c);

// The text in lower case, for showing ("Ärger" -> "ärger").
std::string ToLower(std::string_view text);
// The text with case folded away, for comparing only: texts that differ only in case fold to the
// same text ("Straße" and "STRASSE" both to "strasse").
std::string CaseFold(std::string_view text);
// Whether `text` holds `keyword`, case ignored; an empty keyword is in every text.
bool ContainsIgnoringCase(std::string_view text, std::string_view keyword);
// The text without the white space of any script at either end (blanks, tabs, line breaks, the
// ideographic space U+3000 ...).
std::string TrimWhiteSpace(std::string_view text);
// Orders texts with case ignored (by code point of the folded texts); texts that differ only in
// case are ordered by their first letter that differs, a lower-case letter before its capital.
// Negative, zero or positive.
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tess
