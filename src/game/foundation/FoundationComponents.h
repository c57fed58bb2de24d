// Makes the foundation's widgets known to layouts by their class names. Once a process.
#pragma once

namespace Tessary2 {

void RegisterFoundationComponents();

}  // namespace Tessary2
