/*
 * Forwards an event's name and parameters to the Java method trackGameEvent through one
 * NativeMethod object.
 */
#include "game/analytics/NimboEventTracking.h"

#include "game/platform/NativeMethod.h"

namespace {
const NativeMethod kTrackGameEvent{NimboEventTracking_Android::javaClassPath, "trackGameEvent", "ss"};
}

void NimboEventTracking::TrackGameEvent(const NullableText& eventName, const NullableText& eventParams)
{
    kTrackGameEvent(eventName, eventParams);
}
