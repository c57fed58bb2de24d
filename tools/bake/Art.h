// Drawn art that the tables name: completion frames, board backgrounds, the twelve monthly trophies,
// category tiles and the two offline banners. Their names are shared with the tables.
#pragma once

#include "bake/Baker.h"

#include <string>
#include <vector>

namespace tess::bake {

struct PictureList;

struct FrameStyle {
    std::string name;
    int price;  // coins; 0 free, -1 watched for a video
    std::string outer, inner, accent;
};
inline constexpr int FrameOuterSize = 1200;
inline constexpr double FrameInnerWidth = 1035;  // the opening, in the frame's pixels
const std::vector<FrameStyle>& FrameStyles();

struct BackgroundStyle {
    std::string name;
    std::string top, bottom, pattern, tray;
};
const std::vector<BackgroundStyle>& BackgroundStyles();
std::string BackgroundKey(std::string_view name);

std::string TrophyKey(int month);
// The tile picture name of a category ("category-animals").
std::string CategoryIconName(std::string_view category);
std::string CategoryIconKey(std::string_view iconName);

void AddArtJobs(Baker& baker, const PictureList& pictures, const std::vector<std::string>& categories);

}  // namespace tess::bake
