// Sign-in with an Apple ID: stubs on this platform, but the receiver's two answers still reach
// the events below once `init` has subscribed them.
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

#include <string>

class VLApple {
public:
    using AppleIdCheckStatusCallback = NativeEvent<bool /*isLogined*/>;
    using AppleIdLoginCallback = NativeEvent<const NullableText& /*res*/>;
    static inline AppleIdCheckStatusCallback eventAppleIdCheckStatus;
    static inline AppleIdLoginCallback eventAppleIdLogin;

    static void init();
    static void OnAppleIdCheckStatus(bool isLogined);
    static void OnAppleIdLogin(const NullableText& res);
    static void CheckLoginStatus() {}
    static void Login() {}
    static std::string GetUserIdentifier() { return {}; }
    static std::string GetToken() { return {}; }
    static std::string GetNonce() { return {}; }
};
