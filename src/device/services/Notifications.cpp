// Local notifications on the desktop: a schedule kept in the device folder
// ("notifications.json", an object by id; a new one of the same id replaces the old). Each entry
// holds its texts and its due time in Unix seconds, or its weekday and time for a weekly one.
// One-shot notifications that fall due while the game runs are shown by the desktop.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/io/JsonFile.h"

#include <filesystem>
#include <libnotify/notify.h>
#include <utility>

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

// The desktop's notification library, opened with the first notification shown: most runs show
// none, and a start need not load it and the picture library it brings.
struct NotifyLibrary {
    SharedLibrary library{"libnotify.so.4"};
    TESS_LIBRARY_FUNCTION(library, notify_is_initted);
    TESS_LIBRARY_FUNCTION(library, notify_init);
    TESS_LIBRARY_FUNCTION(library, notify_notification_new);
    TESS_LIBRARY_FUNCTION(library, notify_notification_show);
};

// None when the library cannot be had (told once); a later call tries again.
const NotifyLibrary* Notify()
{
    try {
        // Never destroyed, as the process's other libraries opened at their first use.
        static const NotifyLibrary& notify = *new NotifyLibrary;
        return &notify;
    } catch (const Error& e) {
        static bool told = false;
        if (!std::exchange(told, true)) Log::Warn("device: the desktop shows no notifications: {}", e.Message());
        return nullptr;
    }
}

}  // namespace

void ShowDueNotifications(DesktopDevice& d)
{
    if (!d.showNotification || !std::filesystem::exists(SchedulePath(d))) return;
    std::vector<std::pair<std::string, Json>> due;
    try {
        double now = DateTime::UtcNow().ToUnixSeconds();
        Json schedule = JsonFile::Load(SchedulePath(d)).value;
        schedule.ForEachMember([&](const std::string& id, const Json& entry) {
            if (entry.Contains("due") && entry.GetDouble("due") <= now) due.emplace_back(id, entry);
        });
        if (due.empty()) return;
        for (auto& [id, entry] : due) schedule.Erase(id);
        JsonFile::Save(SchedulePath(d), schedule);
    } catch (const Error& e) {
        Log::Warn("device: the notification schedule: {}", e.Message());
        return;
    }
    for (auto& [id, entry] : due) d.showNotification(entry.GetString("title"), entry.GetString("body"));
}

void ShowDesktopNotification(const std::string& title, const std::string& body)
{
    const NotifyLibrary* notify = Notify();
    if (!notify) return;
    if (!notify->notify_is_initted() && !notify->notify_init("Tessary")) {
        Log::Warn("device: the desktop shows no notifications");
        return;
    }
    NotifyNotification* n =
        notify->notify_notification_new(title.empty() ? "Tessary" : title.c_str(), body.c_str(), nullptr);
    if (!n) {
        Log::Warn("device: a notification could not be made");
        return;
    }
    GError* error = nullptr;
    if (!notify->notify_notification_show(n, &error)) {
        Log::Warn("device: a notification could not be shown: {}", error ? error->message : "unknown");
        if (error) g_error_free(error);
    }
    g_object_unref(G_OBJECT(n));
}

void AddNotifications(DesktopDevice& d)
{
    d.AddSilent(kBridge, "setNotificationNew", 4, [](DesktopDevice& dev, const NativeArgs& a) {
        ChangeSchedule(dev, [&a](Json& schedule) {
            schedule[std::to_string(a[3].AsInt())] = Json{
                {"body", Text(a[0])},
                {"title", Text(a[1])},
                {"due", DateTime::UtcNow().ToUnixSeconds() + a[2].AsInt()},
            };
        });
        return NativeValue();
    });
    d.AddSilent(kBridge, "setWeekNotification", 6, [](DesktopDevice& dev, const NativeArgs& a) {
        ChangeSchedule(dev, [&a](Json& schedule) {
            schedule[std::to_string(a[5].AsInt())] = Json{
                {"body", Text(a[0])},   {"description", Text(a[1])}, {"dayOfWeek", a[2].AsInt()},
                {"hour", a[3].AsInt()}, {"minutes", a[4].AsInt()},
            };
        });
        return NativeValue();
    });
    d.AddSilent(kBridge, "cancelNotificationNew", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        ChangeSchedule(dev, [&a](Json& schedule) { schedule.Erase(std::to_string(a[0].AsInt())); });
        return NativeValue();
    });
    d.AddSilent(kBridge, "cancelAllNotificationNew", 0, [](DesktopDevice& dev, const NativeArgs&) {
        ChangeSchedule(dev, [](Json& schedule) { schedule = Json::Object(); });
        return NativeValue();
    });
    d.Add(kBridge, "queryNotificationSetting", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.Answer("onQueryNotificatonSetting", "true");
        return NativeValue();
    });
    // The system's prompt: notifications are allowed already, but the prompt still covers the game.
    d.AddSilent(kBridge, "doNotificationAuthorization", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.ShowScreen(DesktopDevice::ScreenKind::Permission, {});
        return NativeValue();
    });
}

}  // namespace tess::device
