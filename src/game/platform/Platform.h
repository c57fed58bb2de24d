// Brings the native bridge up: finds or makes the message receiver and keeps it across scenes,
// runs the one-time platform start (receiver, then billing), and tells whether the ad-free
// entitlement is owned.
#pragma once

#include "engine/core/Object.h"

class NBNimboMessenger;

class Platform {
public:
    // The receiver, found on an active object named "NimboMessenger" or made on a new one that
    // outlives scene changes. None while the application quits.
    static NBNimboMessenger* NimboMessenger();
    // Once a process; a failing billing start reaches the caller and is not retried.
    static void Init();
    static bool IsInited() { return isInited; }
    static bool IsNoADs();

private:
    static inline bool isInited = false;
    static inline tess::Ref<NBNimboMessenger> nimboMessenger;
};
