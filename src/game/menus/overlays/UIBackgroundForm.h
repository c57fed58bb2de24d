// A background form listed in the form table: the form base's behaviour and nothing more.
#pragma once

#include "game/foundation/VexoForm.h"

namespace Tessary2 {

class UIBackgroundForm final : public VexoForm {};

}  // namespace Tessary2
