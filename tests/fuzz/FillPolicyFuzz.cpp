// Ad fill policies as remote settings hand them over: "V:3,I:1:2-5-[B:1]" and whatever else.
#include "engine/core/Error.h"
#include "fuzz/FuzzInput.h"
#include "game/monetization/ADMgr.h"

namespace {

// The package's ad kinds, which the policy's codes name.
constexpr const char* kAdTypes =
    R"([{"EnumAdType": "Banner", "AdShortType": "ban", "Ad2CTtype": "B", "AdEnumName": "Banner"},
        {"EnumAdType": "Interstitial", "AdShortType": "int", "Ad2CTtype": "I", "AdEnumName": "Interstitial"},
        {"EnumAdType": "RewardedVideo", "AdShortType": "rv", "Ad2CTtype": "V", "AdEnumName": "RewardedVideo"},
        {"EnumAdType": "BBanner", "AdShortType": "bb", "Ad2CTtype": "BB", "AdEnumName": "BBanner"},
        {"EnumAdType": "Native", "AdShortType": "nat", "Ad2CTtype": "N", "AdEnumName": "Native"}])";

// Built on the first input and reused for all later ones, so the ad kinds are parsed once per
// process.
const ADMgr::AdConfig& Config()
{
    static const ADMgr::AdConfig config = [] {
        // Has to be set before LoadAdType, which gets its text through it. Any other resource name
        // is answered with nothing.
        ADMgr::AdConfig::SetResourceReader([](const std::string& name) -> std::optional<std::string> {
            if (name == "AdType") return std::string(kAdTypes);
            return std::nullopt;
        });
        ADMgr::AdConfig c;
        c.LoadAdType();
        return c;
    }();
    return config;
}

}  // namespace

// The whole input is the policy text, with no selector byte split off. It is copied with its size
// because the data has no terminating zero. A tess::Error is an accepted answer to malformed text;
// other exceptions escape and count as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Config().ParseStrToAdFillPolicy(text);
    } catch (const tess::Error&) {
    }
    return 0;
}
