// A static event of a native facade or of the message receiver: an ordered handler list whose
// handlers may be added and removed from any thread (see `tess::SharedSignal`).
#pragma once

#include "engine/core/SharedSignal.h"

template <class... Args> using NativeEvent = tess::SharedSignal<Args...>;
