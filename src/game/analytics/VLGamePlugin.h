// The native game-state plugin: level start, exit and end, free game events, the cause of the last
// pause and the account id. Arguments pass unchanged and in order; nothing is caught.
#pragma once

#include "engine/core/Signal.h"
#include "game/foundation/JsonHelper.h"

#include <string>
#include <string_view>

class VLGamePlugin {
public:
    static NullableText GetAccountId();
    static void SendGameState(const NullableText& state);
    static bool IsAppPausedByUser();
    static void OnPlayLevel(int levelId, int winCount, const NullableText& extra);
    static void OnExitLevel(int levelId, int winCount, const NullableText& extra);
    static void OnLevelEnd(int levelId, bool passed, int winCount, const NullableText& extra);
    static void OnUserLevel(int userLevel);
    static void OnGameEvent(const NullableText& eventId, const NullableText& extra);
    // Always 0; asks nothing.
    static int IsCNVersion() { return 0; }

    // Raised by the message receiver when the native side reports a new account id: null when the
    // report's id is not a text, empty when it has none.
    static inline tess::Signal<const NullableText&> eventAccountId;
    static void OnAccountIdChanged(const NullableText& accountId);
};

class VLGamePlugin_Android {
public:
    static constexpr std::string_view javaClassPath = "com.nimbo.velmo.NimboGame";
};
