// Objects that outlive the scope their tasks were started in, such as nodes kept from one scene
// to the next, take their tasks out of it before it ends.
#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace tess {

// Takes the tasks bound to these objects, and the tasks they are awaiting, out of the scopes they
// were started in: those go on past the scope's end, for as long as their objects live.
void SpareTasksOf(const std::vector<const Object*>& owners);

}  // namespace tess
