/*
 * Turns the text of layout attributes into numbers, vectors, colours, booleans and enum indexes.
 * The number parsers trim first and then require the whole remaining text to be used up; the
 * vector and colour parsers go through Floats, which splits with SplitList and reads each part
 * with ParseFloat. Unreadable text ends in Bad, which throws, so a caller gets either a full value
 * or an error quoting the text.
 */
#include "engine/scene/Attributes.h"

#include "engine/core/Error.h"

#include <charconv>
#include <fmt/format.h>

namespace tess {

namespace {
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Bad(std::string_view what, std::string_view text)
{
    Throw(ErrorKind::Format, "Layout", fmt::format("\"{}\" is not {}", text, what));
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<float> Floats(std::string_view text, size_t min, size_t max, std::string_view what)
{
    std::vector<float> out;
    // A bad part is reported with the whole text: in "1,x" the error quotes "1,x" and says what
    // was expected of it, not just that "x" is no number.
    for (auto& part : SplitList(text)) {
        try {
            out.push_back(ParseFloat(part));
        } catch (const Error&) {
            Bad(what, text);
        }
    }
    if (out.size() < min || out.size() > max) Bad(what, text);
    return out;
}
}  // namespace

std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            // The move leaves `cur` in an unspecified state, so the clear below is needed before
            // it is filled again. "a, b,,c" gives three parts, since the empty one between the
            // commas is not pushed.
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

bool ParseBool(std::string_view text)
{
    auto t = Trim(text);
    for (auto yes : {"true", "1", "yes", "on"})
        if (EqualsNoCase(t, yes)) return true;
    for (auto no : {"false", "0", "no", "off"})
        if (EqualsNoCase(t, no)) return false;
    Bad("a boolean", text);
}

float ParseFloat(std::string_view text)
{
    auto t = Trim(text);
    bool percent = !t.empty() && t.back() == '%';
    if (percent) t.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Checking `end` refuses trailing text such as "12px", and the finite check refuses "inf" and
    // "nan", which from_chars reads as valid floats.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) Bad("a number", text);
    return percent ? v / 100 : v;
}

int ParseInt(std::string_view text)
{
    auto t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // "3.5" fails because reading stops at the dot, and a number too large for an int fails
    // through `ec`.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) Bad("a whole number", text);
    return v;
}

glm::vec2 ParseVec2(std::string_view text)
{
    auto f = Floats(text, 1, 2, "a pair of numbers");
    return f.size() == 1 ? glm::vec2(f[0]) : glm::vec2(f[0], f[1]);
}

glm::vec4 ParseVec4(std::string_view text)
{
    auto f = Floats(text, 4, 4, "four numbers");
    return {f[0], f[1], f[2], f[3]};
}

glm::vec4 ParseColor(const std::string& text)
{
    auto t = Trim(text);
    if (!t.empty() && t.front() == '#') {
        auto hex = t.substr(1);
        if (hex.size() != 6 && hex.size() != 8) Bad("a colour", text);
        glm::vec4 c{0, 0, 0, 1};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            unsigned v = 0;
            auto [end, ec] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, v, 16);
            // Both characters must be hex digits: for "F" followed by "G" reading stops after one,
            // so `end` falls short.
            if (ec != std::errc() || end != hex.data() + i * 2 + 2) Bad("a colour", text);
            // Alpha keeps its starting 1 when there are six digits: "#FF8000" gives 1, 128/255
            // (about 0.502), 0 and 1.
            c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
        }
        return c;
    }
    // The parts go through ParseFloat, so "50%,0,0" works and gives 0.5 for red.
    auto f = Floats(t, 3, 4, "a colour");
    return {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

int ParseEnum(std::string_view text, const std::vector<std::string_view>& names)
{
    auto t = Trim(text);
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(t, names[i])) return static_cast<int>(i);
    // No name matched, so the error lists the accepted ones, joined by commas.
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Bad(fmt::format("one of {}", list), text);
}

}  // namespace tess
