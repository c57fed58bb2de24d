// The bridge to the native Firebase module: analytics events, a user property, crash-report keys,
// dynamic links and remote-config values. Arguments pass unchanged and in order; nothing is caught.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <cstdint>
#include <string_view>

class VLFirebase {
public:
    // Match quality of a dynamic link, passed on by the message receiver.
    enum class MatchType { None = 0, Weak = 1, Default = 2, Unique = 3 };

    static NullableText BuildLink(const NullableText& link, const NullableText& domain, const NullableText& appstoreId,
                                  const NullableText& androidPackage, bool shorten);
    static NullableText GetDynamicLinks();
    static void RemoveDynamicLink(const NullableText& url);
    static void AnalyticsLogEvent(const NullableText& eventId, const NullableText& paramsJson);
    static void SetCrashlyticsCustomKey(const NullableText& key, const NullableText& value);
    static void RecordException(const NullableText& message);
    static void setFirebaseUserProperty(const NullableText& name, const NullableText& value);
    static bool getBoolValue(const NullableText& key, bool defaultvalue);
    static int64_t getLongValue(const NullableText& key, int64_t defaultvalue);
    static double getDoubleValue(const NullableText& key, double defaultvalue);
    static NullableText getStringValue(const NullableText& key, const NullableText& defaultvalue);
};

class VLFirebase_Android {
public:
    static constexpr std::string_view javaClassPath = "com.quenzel.velmo.template.NimboFirebase";
    static constexpr std::string_view javaClassPath_remoteConfig = "com.wendrall.android.VLFirebaseRemoteConfig";
};
