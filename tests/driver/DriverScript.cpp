/*
 * Splits one script line into a command, its arguments and the raw text after the command, and
 * turns argument words into numbers. No state is kept between calls, so a quote must close on its
 * own line. Malformed input throws a `Format` error.
 */
#include "driver/DriverScript.h"

#include "engine/core/Error.h"

#include <charconv>
#include <cmath>

namespace tess::drive {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view line, int number)
{
    ScriptLine out;
    out.number = number;
    std::vector<std::string> words;
    size_t restStart = std::string_view::npos;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // A `#` opens a comment only where a word would begin: `a#b` stays one word.
        if (i >= line.size() || line[i] == '#') break;
        // Where the second word starts, opening quote included, so that `rest` keeps the text as
        // written.
        if (words.size() == 1 && restStart == std::string_view::npos) restStart = i;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Only `\"` and `\\` are escapes; before other characters the backslash stays in
                // the word.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) Throw(ErrorKind::Format, "Script", "unclosed quote");
        } else {
            while (i < line.size() && !IsBlank(line[i])) word += line[i++];
        }
        // Pushed even when empty, so `""` counts as an argument.
        words.push_back(std::move(word));
    }
    // A blank or comment-only line is no error; callers skip it.
    if (words.empty()) return std::nullopt;
    out.command = std::move(words.front());
    out.args.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    if (restStart != std::string_view::npos) {
        std::string_view rest = line.substr(restStart);
        // A comment ends the free text too, unless it sits inside quotes.
        bool quoted = false;
        // For `say "a # b" # c` the first `#` is quoted and stays, the second cuts, and `rest` is
        // `"a # b"`.
        for (size_t k = 0; k < rest.size(); ++k) {
            if (rest[k] == '"' && (k == 0 || rest[k - 1] != '\\')) quoted = !quoted;
            if (rest[k] == '#' && !quoted && (k == 0 || IsBlank(rest[k - 1]))) {
                rest = rest.substr(0, k);
                break;
            }
        }
        out.rest = std::string(Trim(rest));
    }
    return out;
}

double ParseNumber(const std::string& word, std::string_view what)
{
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // `from_chars` stops at the first character it cannot use, so `ptr` short of `end` rejects
    // `12px`; it also reads `inf` and `nan`, hence the finite check.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        Throw(ErrorKind::Format, "Script", fmt::format("{} must be a number, not \"{}\"", what, word));
    return value;
}

int ParseInt(const std::string& word, std::string_view what)
{
    int value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // `1.5` stops at the dot, and a value beyond `int` sets `ec`: both throw.
    if (ec != std::errc() || ptr != end)
        Throw(ErrorKind::Format, "Script", fmt::format("{} must be a whole number, not \"{}\"", what, word));
    return value;
}

}  // namespace tess::drive
