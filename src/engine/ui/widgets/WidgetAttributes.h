// Parsing of the attribute values that widgets read from layouts. A bad value is a format error;
// the layout loader adds the file and line.
#pragma once

#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tess::attr {

bool Bool(std::string_view name, std::string_view value);
float Float(std::string_view name, std::string_view value);
int Int(std::string_view name, std::string_view value);
// "x y" or "x,y".
glm::vec2 Vec2(std::string_view name, std::string_view value);
// One to four numbers, as in "all", "vertical horizontal", "top horizontal bottom", "top right bottom left".
glm::vec4 Box(std::string_view name, std::string_view value);

// The index of `value` among `choices` (compared without case).
int Choice(std::string_view name, std::string_view value, std::initializer_list<std::string_view> choices);
template <class E>
E Enum(std::string_view name, std::string_view value, std::initializer_list<std::string_view> choices)
{
    return static_cast<E>(Choice(name, value, choices));
}

}  // namespace tess::attr
