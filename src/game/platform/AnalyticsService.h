// The facade of a first-party analytics module that this game does not use: every operation
// accepts its arguments and does nothing.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <string_view>

class AnalyticsService {
public:
    static void SetSuperProperties(const NullableText&) {}
    static void SetSuperProperties(const NullableText&, const NullableText&) {}
    static void SetUserProperties(const NullableText&) {}
    static void LogEvent(const NullableText&, const NullableText&) {}
    static void TrackAdScene(const NullableText&, const NullableText&, bool) {}
};

class AnalyticsService_Android {
public:
    static constexpr std::string_view javaClassPathNimboSystem = "com.velmo.firstpartdata.DefaultAnalyticsService";

    static void SetSuperProperties(const NullableText&) {}
    static void SetUserProperties(const NullableText&) {}
    static void LogEvent(const NullableText&, const NullableText&) {}
    static void TrackAdScene(const NullableText&, const NullableText&, bool) {}
};
