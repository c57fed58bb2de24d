/*
 * Reads and sets the game speed directly on the global time scale, keeping no copy; negative
 * speeds become 0.
 */
#include "framework/base/BaseComponent.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace tess {

float BaseComponent::GameSpeed() const { return Time::Scale(); }
void BaseComponent::SetGameSpeed(float speed) { Time::SetScale(std::max(0.0f, speed)); }

}  // namespace tess
