#pragma once

namespace Tessary2 {

// Makes the menus' forms, views, cells and widgets known to layouts by class name.
void RegisterMenusComponents();

}  // namespace Tessary2
