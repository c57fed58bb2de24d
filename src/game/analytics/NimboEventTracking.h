// Start-up funnel events of the native side ("loading", "privacy_show", "privacy_callback", "enter").
#pragma once

#include "game/foundation/JsonHelper.h"

#include <string_view>

class NimboEventTracking {
public:
    static void TrackGameEvent(const NullableText& eventName, const NullableText& eventParams);
};

class NimboEventTracking_Android {
public:
    static constexpr std::string_view javaClassPath = "com.velmo.nimboeventtracking.NimboEventTracking";
};
