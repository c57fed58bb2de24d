/*
 * Installs the desktop's services in one fixed order and checks the configured answers last, since
 * that check needs the complete set of rows to compare with.
 */
#include "device/services/Services.h"

#include "device/Device.h"

namespace tess::device {

void InstallAll(DesktopDevice& device)
{
    AddInformation(device);
    AddAnalytics(device);
    AddRemoteSettings(device);
    AddRemoteConfig(device);
    AddAttribution(device);
    AddCloud(device);
    AddCustomerService(device);
    AddAds(device);
    AddBilling(device);
    AddSharing(device);
    AddNotifications(device);
    AddSystem(device);
    device.CheckAnswers();
}

}  // namespace tess::device
