// The remote game-function settings: every value the game can switch or tune from afar is read
// here by key, with the caller's default, afresh at every read (nothing is cached). Whole numbers
// are read as floats and truncated by the caller.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <string>
#include <string_view>

class RoAppConfig {
public:
    static bool GetGameFunctionSettingBool(const std::string& key, bool defaultValue);
    static float GetGameFunctionSettingFloat(const std::string& key, float defaultValue);
    // With a null default a missing or empty value reads as null.
    static NullableText GetGameFunctionSettingString(const std::string& key, const NullableText& defaultValue);
};

class RoAppConfig_Android {
public:
    static constexpr std::string_view javaClassPath = "com.tarvo.velmogameshow.AppConfig";
};
