// The customer-support service: configure and initialise it, open its support screen, pass
// language changes, and ask for the number of unread support messages. Its answers come through a
// listener object that the service calls itself, possibly on a thread of its own; the listener
// raises the two events below on that thread, so their handlers must be safe off the main thread.
// The calls after `SetDebugMode` go to the service's one instance. Nothing is caught.
#pragma once

#include "engine/io/Native.h"
#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

#include <cstdint>
#include <string_view>

class VLCustomService {
public:
    static inline NativeEvent<bool /*isAvailable*/> onStatusChanged;
    static inline NativeEvent<int32_t /*count*/> onUnreadInfo;

    static void SetDebugMode(bool enableLog, bool useTestEnv);
    // Initialises the service again and registers one more listener, so call it once a launch.
    static void Init(const NullableText& configJson);
    // Raises the app-pause flag first: the support screen covers the game.
    static void OpenSupport(const NullableText& json);
    static void UpdateLanguage(const NullableText& lang);
    // The count arrives later through `onUnreadInfo`.
    static void FetchUnreadInfo();

    static void InvokeOnStatusChanged(bool isAvailable);
    static void InvokeOnUnreadInfoChanged(int32_t count);
};

class VLCustomService_Android {
public:
    static constexpr std::string_view javaClassPath = "com.velmo.ombrel.customerservice.CustomerServiceManager";
    static constexpr std::string_view javaInterfacePath =
        "com.velmo.ombrel.customerservice.CustomerServiceManager$CustomerServiceEventListener";

    // The listener the service calls: "onStatusChanged"(bool) and "onUnreadInfo"(int).
    static std::shared_ptr<tess::NativeListener> CustomerServiceEventListenerProxy();
};
