// Local notifications on the desktop: a schedule kept in the device folder
// ("notifications.json", an object by id; a new one of the same id replaces the old). Each entry
// holds its texts and its due time in Unix seconds, or its weekday and time for a weekly one.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/io/JsonFile.h"

#include <filesystem>

namespace tess::device {

namespace {
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";

std::filesystem::path SchedulePath(const DesktopDevice& d)
{
    return std::filesystem::path(d.StateDir()) / "notifications.json";
}

template <class F> void ChangeSchedule(DesktopDevice& d, F&& change)
{
    Json schedule = JsonFile::Load(SchedulePath(d)).value;
    change(schedule);
    JsonFile::Save(SchedulePath(d), schedule);
}

Json Text(const NativeValue& v) { return v.IsNullText() ? Json(nullptr) : Json(v.AsText()); }
}  // namespace

void AddNotifications(DesktopDevice& d)
{
    d.Add(kBridge, "setNotificationNew", 4, [](DesktopDevice& dev, const NativeArgs& a) {
        ChangeSchedule(dev, [&a](Json& schedule) {
            schedule[std::to_string(a[3].AsInt())] = Json{
                {"body", Text(a[0])},
                {"title", Text(a[1])},
                {"due", DateTime::UtcNow().ToUnixSeconds() + a[2].AsInt()},
            };
        });
        return NativeValue();
    });
    d.Add(kBridge, "setWeekNotification", 6, [](DesktopDevice& dev, const NativeArgs& a) {
        ChangeSchedule(dev, [&a](Json& schedule) {
            schedule[std::to_string(a[5].AsInt())] = Json{
                {"body", Text(a[0])},   {"description", Text(a[1])}, {"dayOfWeek", a[2].AsInt()},
                {"hour", a[3].AsInt()}, {"minutes", a[4].AsInt()},
            };
        });
        return NativeValue();
    });
    d.Add(kBridge, "cancelNotificationNew", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        ChangeSchedule(dev, [&a](Json& schedule) { schedule.Erase(std::to_string(a[0].AsInt())); });
        return NativeValue();
    });
    d.Add(kBridge, "cancelAllNotificationNew", 0, [](DesktopDevice& dev, const NativeArgs&) {
        ChangeSchedule(dev, [](Json& schedule) { schedule = Json::Object(); });
        return NativeValue();
    });
    d.Add(kBridge, "queryNotificationSetting", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.Answer("onQueryNotificatonSetting", "true");
        return NativeValue();
    });
    // The system's prompt: notifications are allowed already, but the prompt still covers the game.
    d.Add(kBridge, "doNotificationAuthorization", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.ShowScreen(DesktopDevice::ScreenKind::Permission, {});
        return NativeValue();
    });
}

}  // namespace tess::device
