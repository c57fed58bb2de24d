/*
 * Puts typed C++ calls in front of the native methods of one class, and reads the credentials that
 * InitQvApi takes from the configuration. Each wrapper passes its arguments on unchanged and
 * converts the result where there is one. No state or result is kept here, so a question such as
 * IsInAbTest goes to the native side on each call.
 */
#include "game/analytics/QVService.h"

#include "framework/config/ConfigComponent.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kClass = QVService_Android::javaClassPath;
// The last string has one letter for each argument and must match the call: "sssjz" stands for
// three texts, an int64_t and a bool, "ass" for a list of texts and two texts.
const NM kInitQVApi{kClass, "initQVApi", "sssjz"};
const NM kRequestABTest{kClass, "requestABTest", "ass"};
const NM kRequestActivity{kClass, "requestActivity", "ass"};
const NM kIsInABTest{kClass, "isInABTest", "s"};
const NM kGetStrategyInfo{kClass, "getStrategyInfo", "s"};
const NM kGetConfigParams{kClass, "getConfigParams", "s"};
const NM kGetActivityConfigParams{kClass, "getActivityConfigParams", "s"};
const NM kSetABTestOver{kClass, "setABTestOver", "s"};
const NM kSetLevel{kClass, "setLevel", "i"};
const NM kSetCohortDays{kClass, "setCohortDays", "i"};
const NM kSetActiveDays{kClass, "setActiveDays", "i"};
const NM kSetPayAmount{kClass, "setPayAmount", "f"};
const NM kSetSystemActivate{kClass, "setSystemActivate", "s"};
}  // namespace

QVService::Credentials QVService::ReadCredentials(bool testEnvironment)
{
    Credentials c;
    auto* config = tess::Framework::Get<tess::ConfigComponent>();
    // Without a configuration component the credentials go back as constructed, with no error
    // reported.
    if (!config) return c;
    // True gives keys such as "QVService.Test.AppId", false "QVService.Release.AppId".
    std::string prefix = testEnvironment ? "QVService.Test." : "QVService.Release.";
    c.appId = config->GetString(prefix + "AppId");
    c.appKey = config->GetString(prefix + "AppKey");
    c.keyNumber = config->GetString(prefix + "KeyNumber");
    return c;
}

void QVService::InitQvApi(const NullableText& appId, const NullableText& appKey, const NullableText& keyNumber,
                          int64_t timeOut, bool isDebug)
{
    kInitQVApi(appId, appKey, keyNumber, timeOut, isDebug);
}
void QVService::RequestABTest(const std::vector<std::string>& templateIds, const NullableText& userId,
                              const NullableText& jsonParams)
{
    kRequestABTest(templateIds, userId, jsonParams);
}
void QVService::RequestActivity(const std::vector<std::string>& templateIds, const NullableText& appVersion)
{
    // requestActivity is declared with three arguments, so a null text fills the last, for which
    // this method has no parameter.
    kRequestActivity(templateIds, appVersion, tess::NativeValue::NullText());
}
bool QVService::IsInAbTest(const NullableText& templateId) { return kIsInABTest(templateId).AsBool(); }
NullableText QVService::GetStrategyInfo(const NullableText& templateId)
{
    // The result may be null, so the caller has to test it before using the text.
    return kGetStrategyInfo(templateId).AsOptionalText();
}
NullableText QVService::GetConfigParams(const NullableText& templateId)
{
    return kGetConfigParams(templateId).AsOptionalText();
}
NullableText QVService::GetActivityConfigParams(const NullableText& templateId)
{
    return kGetActivityConfigParams(templateId).AsOptionalText();
}
void QVService::SetAbTestOver(const NullableText& templateId) { kSetABTestOver(templateId); }
void QVService::SetLevel(int32_t level) { kSetLevel(level); }
void QVService::SetCohortDays(int32_t days) { kSetCohortDays(days); }
void QVService::SetActiveDays(int32_t days) { kSetActiveDays(days); }
void QVService::SetPayAmount(float payAmount) { kSetPayAmount(payAmount); }
void QVService::SetSystemActivate(const NullableText& systemActivate) { kSetSystemActivate(systemActivate); }
