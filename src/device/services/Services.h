// The device's services. Each adds its rows to the device; `InstallAll` adds every one.
#pragma once

#include <string>

namespace tess::device {

class DesktopDevice;

struct DeviceConfig;

// App and device information, test switches, the safe area.
void AddInformation(DesktopDevice& device);
// The device's country, upper case: the device file's, else the locale's ("US" without one). Every
// service that reports a country reports this one.
std::string DeviceCountry(const DeviceConfig& config);
// Event analytics, statistics, the Firebase bridge, the game-state plugin and the day counts.
void AddAnalytics(DesktopDevice& device);
// Remote game-function settings from the device file.
void AddRemoteSettings(DesktopDevice& device);
// The ad SDK, the general bridge's ads, cross-promotion and the consent dialogs.
void AddAds(DesktopDevice& device);
// The sandbox store.
void AddBilling(DesktopDevice& device);
// Share sheet, album, permissions, review flow.
void AddSharing(DesktopDevice& device);
// The stored notification schedule.
void AddNotifications(DesktopDevice& device);
// Shows the one-shot notifications of the schedule that are due through `showNotification`, and
// takes them out. The window calls it every few seconds.
void ShowDueNotifications(DesktopDevice& device);
// The desktop's own notification, for `showNotification`.
void ShowDesktopNotification(const std::string& title, const std::string& body);
// Alerts, server time, the operating system, build values, accounts, memory.
void AddSystem(DesktopDevice& device);

// The app-config module's fixed answers, the A/B module and the test-template service.
void AddRemoteConfig(DesktopDevice& device);
// Install attribution of both attribution services.
void AddAttribution(DesktopDevice& device);

// Social login with a local profile, the folder-backed cloud client and the older cloud modules.
void AddCloud(DesktopDevice& device);
// The customer-support service: its screen and the unread count.
void AddCustomerService(DesktopDevice& device);

// Adds every service, then checks the device file's answers against them.
void InstallAll(DesktopDevice& device);

}  // namespace tess::device
