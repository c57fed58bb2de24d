// Values the native side was built with: ids, addresses, attribution event tokens, typed values
// and test switches by key. Every answer is the native side's, unchanged.
#pragma once

#include "game/foundation/JsonHelper.h"

class LocalConfig {
public:
    static NullableText GetStaId();
    static NullableText GetFbPage();
    static NullableText GetFeedbackEmail();
    static int GetIntValue(const NullableText& key);
    static double GetDoubleValue(const NullableText& key);
    static bool GetBoolValue(const NullableText& key);
    static NullableText GetStringValue(const NullableText& key);
    static NullableText GetAdjustEventToken(const NullableText& key);
    static bool GetTestConfigValue(const NullableText& key);
};

class LocalConfig_Android {
public:
    static constexpr const char* kAdjustTokenPrefix = "adjust_token_";
    static constexpr const char* kStaIdKey = "sta_id";
    static constexpr const char* kFeedbackEmailKey = "feedback_email";
};
