#include "game/platform/VLCustomService.h"

#include "engine/core/Log.h"
#include "game/platform/KWJni.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kClass = VLCustomService_Android::javaClassPath;
const NM kSetDebugMode{kClass, "setDebugMode", "zz"};
// The instance's methods, on the service's singleton.
const NM kInit{kClass, "init", "s"};
const NM kAddEventListener{kClass, "addEventListener", "l"};
const NM kOpenSupport{kClass, "openSupport", "s"};
const NM kUpdateLanguage{kClass, "updateLanguage", "s"};
const NM kFetchUnreadInfo{kClass, "fetchUnreadInfo", ""};
}  // namespace

std::shared_ptr<tess::NativeListener> VLCustomService_Android::CustomerServiceEventListenerProxy()
{
    return std::make_shared<tess::NativeListener>(std::string(javaInterfacePath), [](const std::string& method,
                                                                                     const tess::NativeArgs& args) {
        if (method == "onStatusChanged" && args.size() == 1)
            VLCustomService::InvokeOnStatusChanged(args[0].AsBool());
        else if (method == "onUnreadInfo" && args.size() == 1)
            VLCustomService::InvokeOnUnreadInfoChanged(args[0].AsInt());
        else
            tess::Log::Warn("VLCustomService: the listener has no method {} with {} arguments", method, args.size());
    });
}

void VLCustomService::SetDebugMode(bool enableLog, bool useTestEnv) { kSetDebugMode(enableLog, useTestEnv); }

void VLCustomService::Init(const NullableText& configJson)
{
    kInit(configJson);
    kAddEventListener(VLCustomService_Android::CustomerServiceEventListenerProxy());
}

void VLCustomService::OpenSupport(const NullableText& json)
{
    KWJni::SetIsPausedByApp(true);
    kOpenSupport(json);
}

void VLCustomService::UpdateLanguage(const NullableText& lang) { kUpdateLanguage(lang); }
void VLCustomService::FetchUnreadInfo() { kFetchUnreadInfo(); }

void VLCustomService::InvokeOnStatusChanged(bool isAvailable)
{
    if (!onStatusChanged.Empty()) onStatusChanged(isAvailable);
}

void VLCustomService::InvokeOnUnreadInfoChanged(int32_t count)
{
    if (!onUnreadInfo.Empty()) onUnreadInfo(count);
}
