/*
 * Hands tracking calls to static Java methods through bindings declared once at the top. The
 * platform-neutral class forwards to the Android class, which turns property texts into JSON
 * objects before it calls a binding. The conversion comes first, so a bad text throws and the
 * native call is not made.
 */
#include "game/platform/HNRAnalyticsService.h"

#include "engine/core/Error.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
using A = HNRAnalyticsService_Android;
// The last field has one letter for each argument, "s" for a text and "o" for an object, and must
// agree with the calls below.
const NM kInit{A::HelperClassPath, "initTamrel", "sss"};
const NM kTrack{A::HelperClassPath, "track", "s"};
// Shares the Java name "track" with the binding above; the argument letters tell the two overloads
// apart.
const NM kTrackWithProperties{A::HelperClassPath, "track", "so"};
const NM kSetSuperProperties{A::HelperClassPath, "setSuperProperties", "o"};
const NM kSetPersistentSuperProperties{A::HelperClassPath, "setPersistentSuperProperties", "o"};
// The one binding here that goes to the analytics class and not to the helper.
const NM kClearSuperProperties{A::AnalyticsClassPath, "clearSuperProperties", ""};
const NM kSetControlUserTag{A::HelperClassPath, "setControlUserTag", "s"};
}  // namespace

tess::Json HNRAnalyticsService_Android::CreateJsonObject(const NullableText& jsonProperties)
{
    // The view points into the caller's text, which outlives the parse below.
    std::string_view text = jsonProperties && !jsonProperties->empty() ? std::string_view(*jsonProperties) : "{}";
    tess::Json object = tess::Json::Parse(text, JsonObjectClassPath);
    // Valid JSON is not enough: "[1]" parses but is an array, so it throws, while a null or empty
    // text has already become "{}".
    if (!object.IsObject())
        tess::Throw(tess::ErrorKind::Json, std::string(JsonObjectClassPath), "the properties are not a JSON object");
    return object;
}

void HNRAnalyticsService_Android::Init(const NullableText& staAppId, const NullableText& signKey)
{
    // The Java method takes three texts; the third is passed as null.
    kInit(staAppId, signKey, std::nullopt);
}
void HNRAnalyticsService_Android::Track(const NullableText& eventName) { kTrack(eventName); }
void HNRAnalyticsService_Android::Track(const NullableText& eventName, const NullableText& jsonProperties)
{
    // The event name is passed on as it is, even when null; only the properties are checked.
    kTrackWithProperties(eventName, CreateJsonObject(jsonProperties));
}
void HNRAnalyticsService_Android::SetSuperProperties(const NullableText& jsonProperties)
{
    kSetSuperProperties(CreateJsonObject(jsonProperties));
}
void HNRAnalyticsService_Android::SetPersistentSuperProperties(const NullableText& jsonProperties)
{
    kSetPersistentSuperProperties(CreateJsonObject(jsonProperties));
}
void HNRAnalyticsService_Android::ClearSuperProperties() { kClearSuperProperties(); }
void HNRAnalyticsService_Android::SetControlUserTag(const NullableText& useTag) { kSetControlUserTag(useTag); }

void HNRAnalyticsService::Init(const NullableText& staAppId, const NullableText& signKey)
{
    // This class adds no checks of its own, here or in the forwards below, so errors pass through
    // it unchanged.
    HNRAnalyticsService_Android::Init(staAppId, signKey);
}
void HNRAnalyticsService::Track(const NullableText& eventName) { HNRAnalyticsService_Android::Track(eventName); }
void HNRAnalyticsService::Track(const NullableText& eventName, const NullableText& jsonProperties)
{
    HNRAnalyticsService_Android::Track(eventName, jsonProperties);
}
void HNRAnalyticsService::SetSuperProperties(const NullableText& jsonProperties)
{
    HNRAnalyticsService_Android::SetSuperProperties(jsonProperties);
}
void HNRAnalyticsService::SetPersistentSuperProperties(const NullableText& jsonProperties)
{
    HNRAnalyticsService_Android::SetPersistentSuperProperties(jsonProperties);
}
void HNRAnalyticsService::ClearSuperProperties() { HNRAnalyticsService_Android::ClearSuperProperties(); }
void HNRAnalyticsService::SetControlUserTag(const NullableText& useTag)
{
    HNRAnalyticsService_Android::SetControlUserTag(useTag);
}
