// Makes the play screen's and the menus' components known to layouts by class name.
#pragma once

namespace Tessary2 {

void RegisterGameScreenComponents();

}  // namespace Tessary2
