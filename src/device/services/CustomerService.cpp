// The customer-support service on the desktop: its support screen is a short card that pauses the
// game; there are no support messages, so the unread count is 0 unless the device file gives the
// counts that each fetch reports in turn. The client calls its listeners in a later frame on a
// thread of its own, as a phone's does.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Log.h"

#include <mutex>
#include <vector>

namespace tess::device {

namespace {
constexpr const char* kService = "com.velmo.ombrel.customerservice.CustomerServiceManager";

struct Support {
    std::mutex mutex;
    std::vector<std::shared_ptr<NativeListener>> listeners;
    int unread = 0;

    std::vector<std::shared_ptr<NativeListener>> Listeners()
    {
        std::lock_guard lock(mutex);
        return listeners;
    }
};
}  // namespace

void AddCustomerService(DesktopDevice& device)
{
    auto support = std::make_shared<Support>();
    device.AddDefault(kService, "setDebugMode", 2);
    device.AddDefault(kService, "init", 1);
    device.Add(kService, "addEventListener", 1, [support](DesktopDevice& d, const NativeArgs& args) {
        auto listener = args[0].AsListener();
        {
            std::lock_guard lock(support->mutex);
            support->listeners.push_back(listener);
        }
        d.Tell({listener}, "onStatusChanged", {NativeValue(true)});
        return NativeValue();
    });
    device.AddSilent(kService, "openSupport", 1, [](DesktopDevice& d, const NativeArgs&) {
        d.ShowScreen(DesktopDevice::ScreenKind::Support, [&d]() -> Task<> {
            if (d.presentCard) co_await d.presentCard(DesktopDevice::ScreenKind::Support, 1.5f);
        });
        return NativeValue();
    });
    device.AddDefault(kService, "updateLanguage", 1);
    device.Add(kService, "fetchUnreadInfo", 0, [support](DesktopDevice& d, const NativeArgs&) {
        d.Tell(support->Listeners(), "onUnreadInfo", {NativeValue(int32_t{support->unread})});
        return NativeValue();
    });
}

}  // namespace tess::device
