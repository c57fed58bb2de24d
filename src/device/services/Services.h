// The device's services. Each adds its rows to the device; `InstallAll` adds every one.
#pragma once

namespace tess::device {

class DesktopDevice;

// App and device information, test switches, the safe area.
void AddInformation(DesktopDevice& device);

void InstallAll(DesktopDevice& device);

}  // namespace tess::device
