// The native A/B-test and activity service: initialised once at start-up, told the player's
// progress, and asked for the parameters of server-side test templates (a JSON object text; empty
// when the template gives the player none). A failing native call reaches the caller.
// Main thread only.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <cstdint>
#include <string_view>
#include <vector>

class QVService {
public:
    // The service's credentials are build settings, read from the configuration:
    // "QVService.Test.*" or "QVService.Release.*" with the members AppId, AppKey and KeyNumber.
    struct Credentials {
        std::string appId, appKey, keyNumber;
    };
    static Credentials ReadCredentials(bool testEnvironment);

    static void InitQvApi(const NullableText& appId, const NullableText& appKey, const NullableText& keyNumber,
                          int64_t timeOut, bool isDebug);
    static void RequestABTest(const std::vector<std::string>& templateIds, const NullableText& userId,
                              const NullableText& jsonParams);
    static void RequestActivity(const std::vector<std::string>& templateIds, const NullableText& appVersion);
    static bool IsInAbTest(const NullableText& templateId);
    static NullableText GetStrategyInfo(const NullableText& templateId);
    static NullableText GetConfigParams(const NullableText& templateId);
    static NullableText GetActivityConfigParams(const NullableText& templateId);
    static void SetAbTestOver(const NullableText& templateId);
    static void SetLevel(int32_t level);
    static void SetCohortDays(int32_t days);
    static void SetActiveDays(int32_t days);
    static void SetPayAmount(float payAmount);
    static void SetSystemActivate(const NullableText& systemActivate);
};

class QVService_Android {
public:
    static constexpr std::string_view javaClassPath = "com.velmo.engage.qv.domain.ABTestHelper";
};
