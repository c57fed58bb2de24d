/*
 * Passes game state and level events straight to one Java class, and in the other direction hands
 * a reported account id to the listeners of eventAccountId without keeping it.
 */
#include "game/analytics/VLGamePlugin.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr auto kGame = VLGamePlugin_Android::javaClassPath;
const NM kGetAccountId{kGame, "getAccountId", ""};
// Shares its Java name with kOnGameEvent; "s" against "ss" is what tells the two apart.
const NM kGameState{kGame, "onGameEvent", "s"};
const NM kIsAppPausedByUser{kGame, "isAppPausedByUser", ""};
const NM kOnPlayLevel{kGame, "onPlayLevel", "iis"};
const NM kOnExitLevel{kGame, "onExitLevel", "iis"};
// Level id, passed flag, win count and extra: the bool sits between the two ints.
const NM kOnLevelEnd{kGame, "onLevelEnd", "izis"};
const NM kOnUserLevel{kGame, "onUserLevel", "i"};
const NM kOnGameEvent{kGame, "onGameEvent", "ss"};
}  // namespace

NullableText VLGamePlugin::GetAccountId() { return kGetAccountId().AsOptionalText(); }
void VLGamePlugin::SendGameState(const NullableText& state) { kGameState(state); }
bool VLGamePlugin::IsAppPausedByUser() { return kIsAppPausedByUser().AsBool(); }
void VLGamePlugin::OnPlayLevel(int levelId, int winCount, const NullableText& extra)
{
    kOnPlayLevel(levelId, winCount, extra);
}
void VLGamePlugin::OnExitLevel(int levelId, int winCount, const NullableText& extra)
{
    kOnExitLevel(levelId, winCount, extra);
}
void VLGamePlugin::OnLevelEnd(int levelId, bool passed, int winCount, const NullableText& extra)
{
    kOnLevelEnd(levelId, passed, winCount, extra);
}
void VLGamePlugin::OnUserLevel(int userLevel) { kOnUserLevel(userLevel); }
void VLGamePlugin::OnGameEvent(const NullableText& eventId, const NullableText& extra) { kOnGameEvent(eventId, extra); }

void VLGamePlugin::OnAccountIdChanged(const NullableText& accountId)
{
    // The id is not stored, so a listener added later misses earlier reports and has to call
    // GetAccountId.
    if (!eventAccountId.Empty()) eventAccountId(accountId);
}
