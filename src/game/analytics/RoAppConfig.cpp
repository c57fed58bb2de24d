#include "game/analytics/RoAppConfig.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr auto kConfig = RoAppConfig_Android::javaClassPath;
const NM kGetBool{kConfig, "getGameFunctionSettingBool", "sz"};
const NM kGetFloat{kConfig, "getGameFunctionSettingFloat", "sf"};
const NM kGetString{kConfig, "getGameFunctionSettingString", "ss"};
}  // namespace

bool RoAppConfig::GetGameFunctionSettingBool(const std::string& key, bool defaultValue)
{
    return kGetBool(key, defaultValue).AsBool();
}

float RoAppConfig::GetGameFunctionSettingFloat(const std::string& key, float defaultValue)
{
    return kGetFloat(key, defaultValue).AsFloat();
}

NullableText RoAppConfig::GetGameFunctionSettingString(const std::string& key, const NullableText& defaultValue)
{
    if (defaultValue) return kGetString(key, defaultValue).AsOptionalText();
    auto answer = kGetString(key, std::string()).AsOptionalText();
    if (!answer || answer->empty()) return std::nullopt;
    return answer;
}
