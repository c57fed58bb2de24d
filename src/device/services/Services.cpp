#include "device/services/Services.h"

namespace tess::device {

void InstallAll(DesktopDevice& device) { AddInformation(device); }

}  // namespace tess::device
