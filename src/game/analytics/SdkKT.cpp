/*
 * Forwards event, user-property and account calls to one Java class, with a native handle per
 * operation. No state is kept on this side: a read asks the native side afresh, and a write
 * returns nothing to the caller. Two things go beyond forwarding: Init has an empty body, and the
 * session times are converted from milliseconds to seconds.
 */
#include "game/analytics/SdkKT.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
// In the last argument of the handles s is a text and z a bool, one letter per argument of the
// calls below.
constexpr auto kKT = SdkKT_Android::javaClassPath;
const NM kIsUserEnabled{kKT, "isUserEnabled", ""};
const NM kUserEnable{kKT, "userEnable", "z"};
const NM kGetDeviceId{kKT, "getDeviceId", ""};
const NM kGetDistinctId{kKT, "getDistinctId", ""};
const NM kLogout{kKT, "logout", ""};
const NM kUserDelete{kKT, "userDelete", ""};
const NM kLogin{kKT, "login", "s"};
const NM kTrack{kKT, "track", "ss"};
const NM kTrackFirstEvent{kKT, "trackFirstEvent", "ss"};
// Has the same "sss" as the overwritable variant, so the compiler cannot notice a mix-up of the
// two handles or of their three texts.
const NM kTrackUpdatableEvent{kKT, "trackUpdatableEvent", "sss"};
const NM kTrackOverWritableEvent{kKT, "trackOverWritableEvent", "sss"};
const NM kSetSuperProperties{kKT, "setSuperProperties", "s"};
const NM kUserSet{kKT, "userSet", "s"};
const NM kUserSetOnce{kKT, "userSetOnce", "s"};
const NM kUserAdd{kKT, "userAdd", "s"};
const NM kUserAppend{kKT, "userAppend", "s"};
const NM kUserUnset{kKT, "userUnset", "s"};
const NM kGetSessionTime{kKT, "getSessionTime", ""};
const NM kGetLastEventSessionTime{kKT, "getLastEventSessionTime", ""};

constexpr int64_t kMillisecondsPerSecond = 1000;
}  // namespace

void SdkKT::Init(const NullableText&, const NullableText&) {}
bool SdkKT::GetIsEnabled() { return kIsUserEnabled().AsBool(); }
void SdkKT::Enable(bool enabled) { kUserEnable(enabled); }
// The result can be null, so callers have to test the id before using it.
NullableText SdkKT::GetDeviceId() { return kGetDeviceId().AsOptionalText(); }
NullableText SdkKT::GetDistinctId() { return kGetDistinctId().AsOptionalText(); }
void SdkKT::Logout() { kLogout(); }
void SdkKT::UserDelete() { kUserDelete(); }
void SdkKT::Login(const NullableText& accountId) { kLogin(accountId); }
void SdkKT::Track(const NullableText& eventName, const NullableText& jsonParameters)
{
    kTrack(eventName, jsonParameters);
}
void SdkKT::TrackFirstEvent(const NullableText& eventName, const NullableText& jsonParameters)
{
    kTrackFirstEvent(eventName, jsonParameters);
}
void SdkKT::TrackUpdatableEvent(const NullableText& eventName, const NullableText& jsonParameters,
                                const NullableText& eventId)
{
    kTrackUpdatableEvent(eventName, jsonParameters, eventId);
}
void SdkKT::TrackOverWritableEvent(const NullableText& eventName, const NullableText& jsonParameters,
                                   const NullableText& eventId)
{
    kTrackOverWritableEvent(eventName, jsonParameters, eventId);
}
void SdkKT::SetSuperProperties(const NullableText& jsonParameters) { kSetSuperProperties(jsonParameters); }
void SdkKT::UserSet(const NullableText& jsonParameters) { kUserSet(jsonParameters); }
void SdkKT::UserSetOnce(const NullableText& jsonParameters) { kUserSetOnce(jsonParameters); }
void SdkKT::UserAdd(const NullableText& jsonParameters) { kUserAdd(jsonParameters); }
void SdkKT::UserAppend(const NullableText& jsonParameters) { kUserAppend(jsonParameters); }
// Takes a JSON array, unlike the neighbouring property calls with their jsonParameters; the text
// is not checked here.
void SdkKT::UserUnset(const NullableText& jsonArray) { kUserUnset(jsonArray); }
// Integer division: 2999 ms gives 2 and 999 ms gives 0.
int64_t SdkKT::GetSessionTime() { return kGetSessionTime().AsLong() / kMillisecondsPerSecond; }
int64_t SdkKT::GetLastEventSessionTime() { return kGetLastEventSessionTime().AsLong() / kMillisecondsPerSecond; }
