// Forwards tracking calls, super properties and a user tag to the maker's analytics SDK. JSON
// properties are texts of one JSON object; they reach the SDK as JSON objects ("{}" for a null or
// empty text). Nothing is caught: a text that is not a JSON object, or a failing native call,
// reaches the caller.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <string_view>

class HNRAnalyticsService {
public:
    static void Init(const NullableText& staAppId, const NullableText& signKey);
    static void Track(const NullableText& eventName);
    static void Track(const NullableText& eventName, const NullableText& jsonProperties);
    static void SetSuperProperties(const NullableText& jsonProperties);
    static void SetPersistentSuperProperties(const NullableText& jsonProperties);
    static void ClearSuperProperties();
    static void SetControlUserTag(const NullableText& useTag);
};

class HNRAnalyticsService_Android {
public:
    static constexpr std::string_view HelperClassPath = "com.velmo.tamrel.TamrelHelper";
    static constexpr std::string_view AnalyticsClassPath = "com.velmo.tamrel.analytics.TamrelAnalytics";
    static constexpr std::string_view JsonObjectClassPath = "org.json.JSONObject";

    static void Init(const NullableText& staAppId, const NullableText& signKey);
    static void Track(const NullableText& eventName);
    static void Track(const NullableText& eventName, const NullableText& jsonProperties);
    static void SetSuperProperties(const NullableText& jsonProperties);
    static void SetPersistentSuperProperties(const NullableText& jsonProperties);
    static void ClearSuperProperties();
    static void SetControlUserTag(const NullableText& useTag);

    // The SDK's JSON object for a properties text; "{}" for a null or empty one.
    static tess::Json CreateJsonObject(const NullableText& jsonProperties);
};
