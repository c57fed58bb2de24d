// Makes the board's components known to layouts by their class names. Once a process.
#pragma once

namespace Tessary2 {

void RegisterBoardComponents();

}  // namespace Tessary2
