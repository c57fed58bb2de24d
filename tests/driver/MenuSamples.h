// What the menus' forms show when a script opens one by itself: the parameters a player's taps
// would have given, taken from the catalogue and the player's records.
#pragma once

#include "framework/base/UserData.h"
#include "game/foundation/EnumUIForm.h"

namespace tess::drive {

// Empty for a form that opens without parameters or is not the menus'.
UserData MenuSampleParams(Tessary2::EnumUIForm id);

}  // namespace tess::drive
