/*
 * Binds each typed getter to one static method of the native LocalConfig class: a file-level
 * NativeMethod constant holds the class, the method name and the argument signature, and the
 * getter calls it and converts the answer to its return type.
 */
#include "game/platform/LocalConfig.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
// Shared by all the descriptors below, so a move of the native class is followed by changing this
// one string.
constexpr std::string_view kConfig = "com.nimbo.velmo.LocalConfig";
const NM kGetStaId{kConfig, "getStaId", ""};
const NM kGetFbPage{kConfig, "getFbPage", ""};
const NM kGetFeedbackEmail{kConfig, "getFeedbackEmail", ""};
// From here on the signature is "s" and the getter passes one text, the key; the three above have
// "" and pass nothing. Signature and call have to change together.
const NM kGetIntValue{kConfig, "getIntValue", "s"};
const NM kGetDoubleValue{kConfig, "getDoubleValue", "s"};
const NM kGetBoolValue{kConfig, "getBoolValue", "s"};
const NM kGetStringValue{kConfig, "getStringValue", "s"};
const NM kGetAdjustEventToken{kConfig, "getAdjustEventToken", "s"};
const NM kGetTestConfigValue{kConfig, "getTestConfigValue", "s"};
}  // namespace

NullableText LocalConfig::GetStaId() { return kGetStaId().AsOptionalText(); }
NullableText LocalConfig::GetFbPage() { return kGetFbPage().AsOptionalText(); }
NullableText LocalConfig::GetFeedbackEmail() { return kGetFeedbackEmail().AsOptionalText(); }
int LocalConfig::GetIntValue(const NullableText& key) { return kGetIntValue(key).AsInt(); }
double LocalConfig::GetDoubleValue(const NullableText& key) { return kGetDoubleValue(key).AsDouble(); }
bool LocalConfig::GetBoolValue(const NullableText& key) { return kGetBoolValue(key).AsBool(); }
NullableText LocalConfig::GetStringValue(const NullableText& key) { return kGetStringValue(key).AsOptionalText(); }
NullableText LocalConfig::GetAdjustEventToken(const NullableText& key)
{
    return kGetAdjustEventToken(key).AsOptionalText();
}
bool LocalConfig::GetTestConfigValue(const NullableText& key) { return kGetTestConfigValue(key).AsBool(); }
