/*
 * Links the native consent form to two stored callbacks, which the message handlers call with the
 * decoded result.
 */
#include "game/monetization/VLCmp.h"

#include "engine/core/Log.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kPrivacyManager = "com.velmo.privacy.PrivacyManager";
const NM kIsCMPLoadSuccess{kPrivacyManager, "isCMPLoadSuccess", ""};
const NM kShowCMP{kPrivacyManager, "showCMP", ""};
}  // namespace

bool VLCmp::IsCMPLoadSuccess() { return kIsCMPLoadSuccess().AsBool(); }
void VLCmp::ShowCMP() { kShowCMP(); }

void VLCmp::InitCMP(OnCMPLoadCallback eventOnCmpLoadResult, OnCMPShowCallback eventOnShowCMP)
{
    myEventOnCmpLoadResult = std::move(eventOnCmpLoadResult);
    myEventOnShowCMP = std::move(eventOnShowCMP);
    // A load that finished earlier is reported here, so the callback can run before this call
    // returns and must have what it uses ready.
    if (kIsCMPLoadSuccess().AsBool() && myEventOnCmpLoadResult) myEventOnCmpLoadResult(0);
}

void VLCmp::OnCmpLoadResultCallback(const NullableText& message)
{
    if (!myEventOnCmpLoadResult) return;
    tess::Log::Info("OnCmpLoadResultCallback 1 : {}", message.value_or(""));
    // The message is decoded only once a callback is known to exist.
    int result = NBNimboMessenger::ParseDecimal(message);
    tess::Log::Info("OnCmpLoadResultCallback 2 : {}", result);
    myEventOnCmpLoadResult(result);
}

void VLCmp::OnShowCMPCallback(const NullableText& message)
{
    if (!myEventOnShowCMP) return;
    // Only the exact texts "1" and "0" are answers; for anything else, null included, the callback
    // is not called.
    if (message == "1")
        myEventOnShowCMP(true);
    else if (message == "0")
        myEventOnShowCMP(false);
}
