// The general bridge to the platform: the pause flag, the test switches, and app and device
// information. Every operation calls the native method of the same meaning on the general
// bridge class, with the arguments in the same order.
#pragma once

#include "engine/scene/RectTransform.h"
#include "game/foundation/JsonHelper.h"

#include <string>

class KWJni {
public:
    // Raised just before the game opens a full-screen native screen itself, so that the pause
    // which follows is not taken for the player leaving. Lowered by the next resume the data
    // manager handles.
    static bool IsPausedByApp() { return sIsPausedByApp; }
    static void SetIsPausedByApp(bool paused) { sIsPausedByApp = paused; }

    // Asked anew at every call: "" (diagnostic logs), "test" (debug controls), "DebuggerLog".
    static bool IsTestOn(const std::string& key);

    // -- banner and purchases --
    // In canvas units.
    static float GetAdHeight();
    static bool IsIAPSupported();
    static bool IsIAPNoAD();
    static bool IsLowEndDevice() { return false; }

    // -- screen shape --
    // A cut-out or a bottom inset.
    static bool IsIphoneX();
    // The safe area in canvas units, its y measured from the top; `scaled` is not read.
    static tess::Rect GetSafetyArea(bool scaled);

    // -- app and device information --
    static NullableText GetAppVersion();
    static int GetAppVersionCode();
    static NullableText GetAppId();
    static NullableText GetAppStoreName();
    static NullableText GetDeviceId();
    static NullableText GetCountryCode();
    static NullableText GetLanguageCode();
    static NullableText GetBundleDisplayName();

private:
    static inline bool sIsPausedByApp = false;
};

// The calls themselves, one a native method.
class KWJni_Android {
public:
    static bool IsTestOn(const std::string& key);
};
