#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/platform/KWJni.h"

// The desktop has no banner, no store entitlement and no cut-out.
float KWJni::GetAdHeight() { return 0; }
bool KWJni::IsIAPSupported() { return false; }
bool KWJni::IsIAPNoAD() { return false; }
bool KWJni::IsIphoneX() { return false; }
tess::Rect KWJni::GetSafetyArea(bool) { return {}; }
