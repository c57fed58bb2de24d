/*
 * Turns attribute text into typed values, or throws a format error that quotes the attribute and
 * says what was wanted. The float-based parsers share one list scanner and differ in how many
 * numbers they accept; whole numbers are parsed strictly on their own. Nothing is kept between
 * calls.
 */
#include "engine/ui/widgets/WidgetAttributes.h"

#include "engine/core/Error.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace tess::attr {

namespace {

[[noreturn]] void Bad(std::string_view name, std::string_view value, std::string_view wanted)
{
    Throw(ErrorKind::Format, "WidgetAttributes",
          "attribute " + std::string(name) + "=\"" + std::string(value) + "\" is not " + std::string(wanted));
}

// Separators may repeat, so "1,,2" gives {1, 2}. Blank text gives an empty list, not an error, so
// callers must check the count before indexing.
std::vector<float> Numbers(std::string_view name, std::string_view value)
{
    std::vector<float> out;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == ' ' || value[i] == ',' || value[i] == '\t')) ++i;
        if (i >= value.size()) break;
        float f = 0;
        auto [end, ec] = std::from_chars(value.data() + i, value.data() + value.size(), f);
        if (ec != std::errc()) Bad(name, value, "a list of numbers");
        out.push_back(f);
        // Resumes where from_chars stopped. A successful parse consumes at least one character, so
        // the loop always advances; "5px" reads 5, then fails at "p".
        i = static_cast<size_t>(end - value.data());
    }
    return out;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // The cast matters: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool Bool(std::string_view name, std::string_view value)
{
    if (value == "true" || value == "1") return true;
    if (value == "false" || value == "0") return false;
    Bad(name, value, "true or false");
}

float Float(std::string_view name, std::string_view value)
{
    auto n = Numbers(name, value);
    if (n.size() != 1) Bad(name, value, "a number");
    return n[0];
}

int Int(std::string_view name, std::string_view value)
{
    int v = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // from_chars stops quietly at the first character it can't use, so the end check is what
    // rejects "12px" and "1.5".
    if (ec != std::errc() || end != value.data() + value.size()) Bad(name, value, "a whole number");
    return v;
}

glm::vec2 Vec2(std::string_view name, std::string_view value)
{
    auto n = Numbers(name, value);
    if (n.size() == 1) return {n[0], n[0]};
    if (n.size() != 2) Bad(name, value, "two numbers");
    return {n[0], n[1]};
}

glm::vec4 Box(std::string_view name, std::string_view value)
{
    auto n = Numbers(name, value);
    // top, right, bottom, left
    switch (n.size()) {
    case 1: return {n[0], n[0], n[0], n[0]};
    case 2: return {n[0], n[1], n[0], n[1]};
    // The missing left side copies the right one: "1 2 3" gives top 1, right 2, bottom 3, left 2.
    case 3: return {n[0], n[1], n[2], n[1]};
    case 4: return {n[0], n[1], n[2], n[3]};
    default: Bad(name, value, "one to four numbers");
    }
}

// The position in `choices` is the result, and Enum casts it directly, so the names must follow
// the enumerators' values from 0.
int Choice(std::string_view name, std::string_view value, std::initializer_list<std::string_view> choices)
{
    int i = 0;
    std::string list;
    for (auto c : choices) {
        if (SameText(c, value)) return i;
        list += (i ? ", " : "") + std::string(c);
        ++i;
    }
    Bad(name, value, "one of " + list);
}

}  // namespace tess::attr
