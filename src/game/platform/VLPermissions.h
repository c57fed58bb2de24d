// Runtime permissions: whether one is held, asking for it (the grant results arrive as one
// event), and the app's page of the system settings.
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

#include <map>
#include <string>

class VLPermissions {
public:
    static constexpr const char* PhotoLibraryAddUsage = "NSPhotoLibraryAdd";
    static constexpr const char* UserTrackingUsage = "NSUserTracking";

    // Permission name to the platform's grant result: 0 granted, -1 when the answer is no number.
    using requestPermissionsResult = NativeEvent<const std::map<std::string, int32_t>&>;
    static inline requestPermissionsResult eventResult;

    static bool HasPermission(const NullableText& permission);
    // Whether asking would show the prompt; false once the player refused it for good.
    static bool ShouldRequestPermission(const NullableText& permission);
    static void RequestPermissions(const NullableText& permissions);
    // The name is not passed: the app's settings page opens.
    static void OpenSetting(const NullableText& permission);

    // Receiver handler: a JSON object of grant results; text that is not JSON is Error(Json).
    static void OnRequestPermissionsResult(const NullableText& message);
};
