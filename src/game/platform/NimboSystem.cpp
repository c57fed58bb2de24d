#include "game/platform/NimboSystem.h"

#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "game/platform/NativeMethod.h"

#include <charconv>
#include <vector>

namespace {
using NM = NativeMethod;
constexpr std::string_view kSystem = "com.nimbo.velmo.NimboSystem";
constexpr std::string_view kAppUtil = "com.velmo.common.util.AppUtil";
constexpr std::string_view kHelper = "com.tarvo.velmogameshow.JXHelper";

const NM kGetOSSetting{kSystem, "getOSSetting", "s"};
const NM kIsSupportsVibration{kSystem, "isSupportsVibration", ""};
const NM kVibrate{kSystem, "vibrate", "ii"};
const NM kSetEnableSlideBack{kSystem, "setEnableSlideBack", "z"};
const NM kIsGestureMode{kSystem, "isGestureMode", ""};
const NM kGetSafeArea{kSystem, "getSafeArea", ""};
const NM kSetWeekNotification{NM::kKWJni, "setWeekNotification", "ssiiii"};
const NM kRestart{kAppUtil, "restart", ""};
const NM kGetUUID{kHelper, "getUUID", ""};
const NM kGetPersistentDeviceIdEx{kHelper, "getPersistentDeviceIdEx", ""};
}  // namespace

int NimboSystem::GetOSSetting(const NullableText& key) { return kGetOSSetting(key).AsInt(); }
bool NimboSystem::IsSupportsVibration() { return kIsSupportsVibration().AsBool(); }
void NimboSystem::Vibrate(int32_t milliseconds, int32_t amplitude) { kVibrate(milliseconds, amplitude); }
void NimboSystem::SetEnableSlideBack(bool isEnable) { kSetEnableSlideBack(isEnable); }
bool NimboSystem::IsGestureMode() { return kIsGestureMode().AsBool(); }

tess::Rect NimboSystem::GetSafeArea()
{
    auto* app = tess::Application::Current();
    float height = app && app->GetScene() ? app->GetScene()->ScreenSize().y : 0;
    return NimboSystem_Android::StringToRect(kGetSafeArea().AsOptionalText(), height);
}

void NimboSystem::SetWeekNotification(const NullableText& body, const NullableText& description, int32_t dayOfWeek,
                                      int32_t hourOfDay, int32_t minutes, int32_t notificationId)
{
    kSetWeekNotification(body, description, dayOfWeek, hourOfDay, minutes, notificationId);
}
void NimboSystem::RestartApp() { kRestart(); }
NullableText NimboSystem::GetAndroidId() { return kGetUUID().AsOptionalText(); }
NullableText NimboSystem::GetPersistentDeviceId() { return kGetPersistentDeviceIdEx().AsOptionalText(); }

tess::Rect NimboSystem_Android::StringToRect(const NullableText& text, float screenHeight)
{
    if (!text || text->size() < 2) return {};
    std::string_view inner = std::string_view(*text).substr(1, text->size() - 2);
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        size_t at = inner.find(", ", start);
        auto piece = inner.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + 2;
    }
    if (pieces.size() != 4) return {};
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        auto [end, ec] = std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), v[i]);
        if (ec != std::errc() || end != pieces[i].data() + pieces[i].size())
            tess::Throw(tess::ErrorKind::Format, "NimboSystem.GetSafeArea",
                        fmt::format("'{}' is not a whole number", pieces[i]));
    }
    auto [left, top, right, bottom] = v;
    return tess::Rect{static_cast<float>(left), screenHeight - static_cast<float>(top),
                      static_cast<float>(right - left), static_cast<float>(bottom - top)};
}
