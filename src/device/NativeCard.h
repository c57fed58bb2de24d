// The desktop's stand-in for a native screen: a card over the game that says what it is (an ad,
// the store, a sign-in...), counts its seconds down and can be closed, also with the back key,
// which the game then does not see. For `presentCard`.
#pragma once

#include "device/Device.h"

namespace tess::device {

// The card's node under the scene's root, while it shows.
inline constexpr const char* kNativeCardName = "NativeCard";

// Shows the card for `seconds` of real time. True when it ran its whole time, or when the player
// accepted a prompt (OK); false when the player closed it first, or the scene went away.
Task<bool> PresentNativeCard(DesktopDevice::ScreenKind kind, float seconds);

}  // namespace tess::device
