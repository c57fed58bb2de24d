/*
 * Forwards calls to two Java classes, one for events, crash data and links, the other for remote
 * config. Nothing is cached, so a config read goes to the native side at each call, together with
 * the default the caller supplies. Text results can be null; the bool and number reads return the
 * native value as it comes.
 */
#include "game/analytics/VLFirebase.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr auto kFb = VLFirebase_Android::javaClassPath;
// The four config handles use this second class; bound to the other one, they would look for their
// methods in the wrong place.
constexpr auto kRc = VLFirebase_Android::javaClassPath_remoteConfig;
const NM kBuildLink{kFb, "buildLink", "ssssz"};
const NM kGetDynamicLinks{kFb, "getDynamicLinks", ""};
const NM kRemoveDynamicLink{kFb, "removeDynamicLink", "s"};
const NM kAnalyticsLogEvent{kFb, "analyticsLogEvent", "ss"};
const NM kSetCrashlyticsCustomKey{kFb, "setCrashlyticsCustomKey", "ss"};
const NM kRecordException{kFb, "recordException", "s"};
const NM kSetUserProperty{kFb, "setUserProperty", "ss"};
const NM kGetBoolean{kRc, "getBoolean", "sz"};
// The letter j carries the int64_t default, as J stands for long in JNI; i is an int.
const NM kGetLong{kRc, "getLong", "sj"};
const NM kGetDouble{kRc, "getDouble", "sd"};
const NM kGetString{kRc, "getString", "ss"};
}  // namespace

NullableText VLFirebase::BuildLink(const NullableText& link, const NullableText& domain, const NullableText& appstoreId,
                                   const NullableText& androidPackage, bool shorten)
{
    return kBuildLink(link, domain, appstoreId, androidPackage, shorten).AsOptionalText();
}
NullableText VLFirebase::GetDynamicLinks() { return kGetDynamicLinks().AsOptionalText(); }
void VLFirebase::RemoveDynamicLink(const NullableText& url) { kRemoveDynamicLink(url); }
void VLFirebase::AnalyticsLogEvent(const NullableText& eventId, const NullableText& paramsJson)
{
    kAnalyticsLogEvent(eventId, paramsJson);
}
void VLFirebase::SetCrashlyticsCustomKey(const NullableText& key, const NullableText& value)
{
    kSetCrashlyticsCustomKey(key, value);
}
void VLFirebase::RecordException(const NullableText& message) { kRecordException(message); }
void VLFirebase::setFirebaseUserProperty(const NullableText& name, const NullableText& value)
{
    kSetUserProperty(name, value);
}
bool VLFirebase::getBoolValue(const NullableText& key, bool defaultvalue)
{
    // The default is passed along, not applied here, so the native side decides when it takes
    // effect.
    return kGetBoolean(key, defaultvalue).AsBool();
}
int64_t VLFirebase::getLongValue(const NullableText& key, int64_t defaultvalue)
{
    return kGetLong(key, defaultvalue).AsLong();
}
double VLFirebase::getDoubleValue(const NullableText& key, double defaultvalue)
{
    return kGetDouble(key, defaultvalue).AsDouble();
}
NullableText VLFirebase::getStringValue(const NullableText& key, const NullableText& defaultvalue)
{
    return kGetString(key, defaultvalue).AsOptionalText();
}
