// Operating-system services: vibration, the navigation kind, system settings values, the safe
// area as the system reports it, device ids, a weekly notification and an app restart.
#pragma once

#include "engine/scene/RectTransform.h"
#include "game/foundation/JsonHelper.h"

class NimboSystem {
public:
    static int GetOSSetting(const NullableText& key);
    static bool IsSupportsVibration();
    static void Vibrate(int32_t milliseconds, int32_t amplitude);
    static void SetEnableSlideBack(bool isEnable);
    // True when the system navigates by gestures.
    static bool IsGestureMode();
    // Screen pixels; the empty rectangle for an answer that is not four numbers.
    static tess::Rect GetSafeArea();
    static void SetWeekNotification(const NullableText& body, const NullableText& description, int32_t dayOfWeek,
                                    int32_t hourOfDay, int32_t minutes, int32_t notificationId);
    static void RestartApp();
    static NullableText GetAndroidId();
    static NullableText GetPersistentDeviceId();
    static std::string GetLocalizedBundleDisplayName() { return {}; }
    static int GetTrackingStatus() { return 0; }
};

class NimboSystem_Android {
public:
    // "[left, top, right, bottom]" in pixels, y down, to a rectangle with y up on a screen of
    // `screenHeight` pixels. A piece that is no whole number is Error(Format).
    static tess::Rect StringToRect(const NullableText& text, float screenHeight);
};
