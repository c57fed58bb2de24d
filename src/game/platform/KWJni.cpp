#include "game/platform/KWJni.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
const NM kIsTestOn{NM::kKWJni, "isTestOn", "s"};
const NM kGetAppVersion{NM::kKWJni, "getAppVersion", ""};
const NM kGetAppVersionCode{NM::kKWJni, "getAppVersionCode", ""};
const NM kGetAppId{NM::kKWJni, "getAppID", ""};
const NM kGetAppStoreName{NM::kKWJni, "getAppStoreName", ""};
const NM kGetDeviceId{NM::kKWJni, "getDeviceId", ""};
const NM kGetCountryCode{NM::kKWJni, "getCountryCode", ""};
const NM kGetLanguageCode{NM::kKWJni, "getLanguageCode", ""};
const NM kGetBundleDisplayName{NM::kKWJni, "getBundleDisplayName", ""};

NullableText Text(const NM& method) { return method().AsOptionalText(); }
}  // namespace

bool KWJni_Android::IsTestOn(const std::string& key) { return kIsTestOn(key).AsBool(); }

bool KWJni::IsTestOn(const std::string& key) { return KWJni_Android::IsTestOn(key); }

NullableText KWJni::GetAppVersion() { return Text(kGetAppVersion); }
int KWJni::GetAppVersionCode() { return kGetAppVersionCode().AsInt(); }
NullableText KWJni::GetAppId() { return Text(kGetAppId); }
NullableText KWJni::GetAppStoreName() { return Text(kGetAppStoreName); }
NullableText KWJni::GetDeviceId() { return Text(kGetDeviceId); }
NullableText KWJni::GetCountryCode() { return Text(kGetCountryCode); }
NullableText KWJni::GetLanguageCode() { return Text(kGetLanguageCode); }
NullableText KWJni::GetBundleDisplayName() { return Text(kGetBundleDisplayName); }
