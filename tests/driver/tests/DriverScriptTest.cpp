/*
 * Feeds script lines and number texts to the driver's parsers and checks what comes back. A line
 * becomes a command, its arguments and the raw rest; a blank or comment-only line gives nothing,
 * and malformed input throws Error.
 */
#include "driver/DriverScript.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::drive;

namespace {

TEST(DriverScript, SplitsWordsQuotesAndComments)
{
    struct Case {
        const char* line;
        const char* command;
        std::vector<std::string> args;
        // Text after the command as written: quotes, escapes and inner spacing stay, while outer
        // blanks and a trailing comment go. So args hold 10 and 20, rest "10  20".
        const char* rest;
    };
    const Case cases[] = {
        {"wait 2", "wait", {"2"}, "2"},
        {"  tap\t10  20  ", "tap", {"10", "20"}, "10  20"},
        {"tap Canvas/Dialog/Ok # the dialog's button", "tap", {"Canvas/Dialog/Ok"}, "Canvas/Dialog/Ok"},
        {"type \"two words\"", "type", {"two words"}, "\"two words\""},
        {"type a \"b # c\" d", "type", {"a", "b # c", "d"}, "a \"b # c\" d"},
        {"type \"say \\\"hi\\\" \\\\ bye\"", "type", {"say \"hi\" \\ bye"}, "\"say \\\"hi\\\" \\\\ bye\""},
        {"type Grüße, 世界", "type", {"Grüße,", "世界"}, "Grüße, 世界"},
        {"type x#y", "type", {"x#y"}, "x#y"},
        {"quit", "quit", {}, ""},
    };
    for (const auto& c : cases) {
        auto line = ParseScriptLine(c.line, 7);
        ASSERT_TRUE(line) << c.line;
        EXPECT_EQ(line->number, 7);
        EXPECT_EQ(line->command, c.command) << c.line;
        EXPECT_EQ(line->args, c.args) << c.line;
        EXPECT_EQ(line->rest, c.rest) << c.line;
    }
    for (const char* empty : {"", "   ", "# a comment", "  # indented comment"})
        EXPECT_FALSE(ParseScriptLine(empty)) << empty;
    // An unclosed quote throws; it is not taken as running to the line's end.
    EXPECT_THROW(ParseScriptLine("type \"open"), Error);
}

TEST(DriverScript, NumbersAreStrictAndLocaleFree)
{
    EXPECT_EQ(ParseNumber("2.5", "S"), 2.5);
    EXPECT_EQ(ParseNumber("-3", "N"), -3);
    EXPECT_EQ(ParseInt("40", "N"), 40);
    // The whole text must be a finite number: 1e999 overflows a double, and 3s has a tail.
    for (const char* bad : {"", "2,5", "1e999", "nan", "3s", "x"}) EXPECT_THROW(ParseNumber(bad, "S"), Error) << bad;
    for (const char* bad : {"2.5", "", "7x"}) EXPECT_THROW(ParseInt(bad, "N"), Error) << bad;
}

}  // namespace
