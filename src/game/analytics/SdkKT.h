// The native event-analytics SDK: events with JSON properties, super and user properties, login
// and logout of the analytics account, the SDK's device id and session time. JSON arguments are
// texts built by the caller and passed on unchanged. Nothing is caught: a failing native call
// reaches the caller.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <cstdint>
#include <string>

class SdkKT {
public:
    // Does nothing: the SDK starts itself.
    static void Init(const NullableText& appId, const NullableText& serverUrl);
    static bool GetIsEnabled();
    static void Enable(bool enabled);
    static NullableText GetDeviceId();
    static NullableText GetDistinctId();
    static void Logout();
    static void UserDelete();
    static void Login(const NullableText& accountId);
    static void Track(const NullableText& eventName, const NullableText& jsonParameters);
    static void TrackFirstEvent(const NullableText& eventName, const NullableText& jsonParameters);
    static void TrackUpdatableEvent(const NullableText& eventName, const NullableText& jsonParameters,
                                    const NullableText& eventId);
    static void TrackOverWritableEvent(const NullableText& eventName, const NullableText& jsonParameters,
                                       const NullableText& eventId);
    static void SetSuperProperties(const NullableText& jsonParameters);
    static void UserSet(const NullableText& jsonParameters);
    static void UserSetOnce(const NullableText& jsonParameters);
    static void UserAdd(const NullableText& jsonParameters);
    static void UserAppend(const NullableText& jsonParameters);
    static void UserUnset(const NullableText& jsonArray);
    // Whole seconds (the SDK counts milliseconds; the remainder is dropped).
    static int64_t GetSessionTime();
    static int64_t GetLastEventSessionTime();
};

// One native method of the SDK's class per operation.
class SdkKT_Android {
public:
    static constexpr std::string_view javaClassPath = "com.velmo.sdk.KT";
};
