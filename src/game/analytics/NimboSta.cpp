/*
 * Fetches two day counts from the native side, each through a NativeMethod without arguments whose
 * result is read as an int.
 */
#include "game/analytics/NimboSta.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
const NM kGetAppOpenDays{NimboSta_Android::javaClassPath, "getAppOpenDays", ""};
const NM kGetAppTotalDays{NimboSta_Android::javaClassPath, "getAppTotalDays", ""};
}  // namespace

int NimboSta::GetAppOpenDays() { return kGetAppOpenDays().AsInt(); }
int NimboSta::GetAppTotalDays() { return kGetAppTotalDays().AsInt(); }
