// One line of a driver script: a command and its words. `#` starts a comment; words split on
// blanks; a word in double quotes may hold blanks (`\"` and `\\` inside). The raw rest of the line
// after the command is kept too, for commands whose last argument is free text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::drive {

struct ScriptLine {
    int number = 0;  // 1-based, in its script
    std::string command;
    std::vector<std::string> args;
    std::string rest;  // everything after the command, trimmed, quotes as written
};

// Nothing for a blank or comment line. A `Format` error for an unclosed quote.
std::optional<ScriptLine> ParseScriptLine(std::string_view line, int number = 0);

// "12.5" -> 12.5; a `Format` error naming `what` otherwise. Locale-free.
double ParseNumber(const std::string& word, std::string_view what);
int ParseInt(const std::string& word, std::string_view what);

}  // namespace tess::drive
