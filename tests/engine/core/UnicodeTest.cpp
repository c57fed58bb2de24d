/*
 * Covers case mapping, case-blind search and ordering, and trimming on UTF-8 text from several
 * scripts. Lower-casing and folding are checked side by side because they differ for some letters,
 * and the searches rely on the folded kind of match.
 */
#include "engine/core/Unicode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tess;

TEST(Unicode, LowerCaseAndCaseFoldGoBeyondAscii)
{
    struct Case {
        const char* text;
        const char* lower;
        const char* folded;
    };
    // Folding can change the number of letters: the ß in "Straße" survives lower-casing but folds
    // to "ss", giving "strasse".
    const Case cases[] = {
        {"Button CLICK", "button click", "button click"},
        {"Ärger", "ärger", "ärger"},
        {"ÉCOLE Ñandú", "école ñandú", "école ñandú"},
        {"ΟΔΟΣ", "οδος", "οδοσ"},  // a final sigma shows as such, and folds like any other
        {"Straße", "straße", "strasse"},
        {"ПРИВЕТ", "привет", "привет"},
        {"音效 A", "音效 a", "音效 a"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte", "bad \xEF\xBF\xBD byte"},  // read as U+FFFD
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToLower(c.text), c.lower);
        EXPECT_EQ(CaseFold(c.text), c.folded);
    }
}

TEST(Unicode, SearchesAndOrderIgnoreCase)
{
    EXPECT_TRUE(ContainsIgnoringCase("Ärger", "ä"));
    EXPECT_TRUE(ContainsIgnoringCase("ärger", "ÄRG"));
    EXPECT_TRUE(ContainsIgnoringCase("STRASSE", "straße"));
    // The accented first word does not match, since case is ignored but accents are not; the hit
    // is the plain second word.
    EXPECT_TRUE(ContainsIgnoringCase("Ἀθῆναι ΑΘΗΝΑ", "αθηνα"));
    EXPECT_TRUE(ContainsIgnoringCase("any", ""));
    EXPECT_FALSE(ContainsIgnoringCase("Arger", "ä"));
    EXPECT_FALSE(ContainsIgnoringCase("", "a"));

    std::vector<std::string> names{"b", "Ärger", "B", "a", "ärger", "Ab", "ab", "A"};
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& x, const std::string& y) { return CompareIgnoringCase(x, y) < 0; });
    // "Ab" comes before "ab" in the input but after it here, so the stable sort alone cannot give
    // this order: between texts that differ only in case, the comparison itself puts lower case
    // first.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A", "ab", "Ab", "b", "B", "ärger", "Ärger"}));
    EXPECT_EQ(CompareIgnoringCase("Ärger", "Ärger"), 0);
    // The shorter text sorts first when it is a prefix of the other, case aside.
    EXPECT_LT(CompareIgnoringCase("ärger", "Ärgern"), 0);
}

TEST(Unicode, WhiteSpaceOfAnyScriptIsTrimmed)
{
    EXPECT_EQ(TrimWhiteSpace(" \t click \r\n"), "click");
    EXPECT_EQ(TrimWhiteSpace("\u3000音效\u3000"), "音效");            // the ideographic space of an IME
    EXPECT_EQ(TrimWhiteSpace("\u00A0bell ring\u2003"), "bell ring");  // blanks inside stay
    EXPECT_EQ(TrimWhiteSpace("\u3000 \u00A0"), "");
    EXPECT_EQ(TrimWhiteSpace(""), "");
}
