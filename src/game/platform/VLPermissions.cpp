/*
 * Asks the platform about runtime permissions and reports grant results as a map from name to
 * number. RequestPermissions subscribes the handler before the native call, and the handler parses
 * the JSON answer and raises eventResult. The user-tracking name is answered here by the two query
 * methods without a native call.
 */
#include "game/platform/VLPermissions.h"

#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kPermissions = "com.nimbo.velmo.Permissions";
const NM kHasPermission{kPermissions, "hasPermission", "s"};
const NM kShouldRequestPermission{kPermissions, "shouldRequestPermission", "s"};
const NM kRequestPermissions{kPermissions, "requestPermissions", "s"};
const NM kGoSettings{kPermissions, "goSettings", ""};
}  // namespace

bool VLPermissions::HasPermission(const NullableText& permission)
{
    // Tracking counts as held, and ShouldRequestPermission answers false for it, so a caller that
    // checks either one first does not go on to ask.
    if (permission == UserTrackingUsage) return true;
    return kHasPermission(permission).AsBool();
}

// The platform knows when the player refused for good: asking again would show nothing, so the
// game sends the player to the settings instead.
bool VLPermissions::ShouldRequestPermission(const NullableText& permission)
{
    if (permission == UserTrackingUsage) return false;
    return kShouldRequestPermission(permission).AsBool();
}

void VLPermissions::RequestPermissions(const NullableText& permissions)
{
    // Keeps a single subscription when permissions are requested several times.
    NBNimboMessenger::eventNimboPermissionResult.Remove(&OnRequestPermissionsResult);
    NBNimboMessenger::eventNimboPermissionResult.Add(&OnRequestPermissionsResult);
    kRequestPermissions(permissions);
}

void VLPermissions::OpenSetting(const NullableText&) { kGoSettings(); }

void VLPermissions::OnRequestPermissionsResult(const NullableText& message)
{
    // Checked before parsing, so with no listener even a malformed answer is dropped without an
    // error.
    if (eventResult.Empty()) return;
    std::map<std::string, int32_t> results;
    auto data = tess::Json::Parse(message.value_or(""), "VLPermissions");
    // JSON that is not an object gives an empty map, and the event is still raised, so a listener
    // has to cope with a missing name.
    if (data.IsObject())
        for (auto& key : data.Keys()) results[key] = JsonHelper::GetInt(&data, key, -1);
    eventResult(results);
}
