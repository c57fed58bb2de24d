// How a level was entered.
#pragma once

namespace Tessary2 {

enum class EnumEntranceType : int {
    Library = 0,
    Challenge = 1,
    BannerChallenge = 2,
    Categories = 3,
    Collection = 4,
    MyWork = 5,
    Recommend = 6,
    ContinueLastPlaying = 7,
    Postcard = 8,
    Journey = 9,
};

}  // namespace Tessary2
