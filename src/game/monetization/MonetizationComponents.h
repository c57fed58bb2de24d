// Makes the ad and purchase components known to layouts by class name.
#pragma once

namespace Tessary2 {

void RegisterMonetizationComponents();

}  // namespace Tessary2
