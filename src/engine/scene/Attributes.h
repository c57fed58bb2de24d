// Parsing of layout attribute values. Each throws `Error` (Format) naming the value it could not
// read; the layout loader adds the file and line.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

bool ParseBool(std::string_view text);    // true|false|1|0|yes|no
float ParseFloat(std::string_view text);  // also "50%" as 0.5
int ParseInt(std::string_view text);
glm::vec2 ParseVec2(std::string_view text);  // "x,y" or one number for both
glm::vec4 ParseVec4(std::string_view text);  // "a,b,c,d"
// "#RRGGBB", "#RRGGBBAA" or "r,g,b[,a]" (0..1).
glm::vec4 ParseColor(const std::string& text);
// One of `names` (case-insensitive), as its index.
int ParseEnum(std::string_view text, const std::vector<std::string_view>& names);
// Splits at commas or spaces, dropping empty parts.
std::vector<std::string> SplitList(std::string_view text);

}  // namespace tess
