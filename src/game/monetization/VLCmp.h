// The consent-management platform's own form: one stored callback for its load result and one for
// the result of showing the form. Inert until `InitCMP` stores them.
#pragma once

#include "game/foundation/JsonHelper.h"

#include <functional>

class VLCmp {
public:
    using OnCMPLoadCallback = std::function<void(int result)>;  // 0: loaded
    using OnCMPShowCallback = std::function<void(bool result)>;
    static inline OnCMPLoadCallback myEventOnCmpLoadResult;
    static inline OnCMPShowCallback myEventOnShowCMP;

    static bool IsCMPLoadSuccess();
    static void ShowCMP();
    // Replaces both callbacks; calls the load callback with 0 at once when the platform has loaded.
    static void InitCMP(OnCMPLoadCallback eventOnCmpLoadResult, OnCMPShowCallback eventOnShowCMP);

    // The deliveries of "onCMPLoadResult" (a decimal number) and "onShowCMP" ("1" or "0").
    static void OnCmpLoadResultCallback(const NullableText& message);
    static void OnShowCMPCallback(const NullableText& message);
};
