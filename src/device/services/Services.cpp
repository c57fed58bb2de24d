#include "device/services/Services.h"

namespace tess::device {

void InstallAll(DesktopDevice& device)
{
    AddInformation(device);
    AddAnalytics(device);
    AddRemoteSettings(device);
    AddRemoteConfig(device);
    AddAttribution(device);
    AddCloud(device);
}

}  // namespace tess::device
