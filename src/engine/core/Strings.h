// Text cut into parts at a separator, and text made safe to stand in XML.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tess {

// The parts of `text` between its separators, empty ones kept: "a,,b" gives "a", "" and "b", and
// empty text one empty part. The parts point into `text`, which must outlive them.
inline std::vector<std::string_view> SplitViews(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The same, each part a string of its own.
inline std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (std::string_view part : SplitViews(text, separator)) parts.emplace_back(part);
    return parts;
}

// `text` as it stands in an XML attribute's value or an element's text: the markup's own
// characters written as their entities.
inline std::string XmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace tess
