/*
 * Keeps the notification switches and a small record for each push id in the framework's settings,
 * and reads them back on demand. An id has a status, 0 while pending and 1 once dealt with, beside
 * its due time as text. SetAwakenPushTime arms the pair, CancelAwakenPush closes it, and
 * CheckRetain closes it on the first call after the due time. Without a settings component, writes
 * do nothing and reads give the default or false.
 */
#include "game/analytics/RoPush.h"

#include "engine/core/DateTime.h"
#include "framework/setting/SettingComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/Utils.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace {
constexpr std::string_view kPrefix = "RoPush_";

tess::SettingComponent* Settings() { return Tessary2::GameEntry::Setting; }

// The bases passed here already begin with "RoPush_", so kPrefix is not added: id 12000 gives
// "RoPush_AwakenStatus12000".
std::string IdKey(std::string_view base, int id) { return std::string(base) + std::to_string(id); }
}  // namespace

bool RoPush::GetSettingBool(const std::string& key, bool defaultValue) const
{
    auto* s = Settings();
    int value = s ? s->GetInt(std::string(kPrefix) + key, defaultValue ? 1 : 0) : (defaultValue ? 1 : 0);
    // A stored number other than 1 reads as off, whatever the default.
    return value == 1;
}

void RoPush::SetSettingBool(const std::string& key, bool value)
{
    if (auto* s = Settings()) s->SetInt(std::string(kPrefix) + key, value ? 1 : 0);
}

void RoPush::DoNotificationAuthorization()
{
    KWJni::SetIsPausedByApp(true);
    KWJni::DoNotificationAuthorization();
}

void RoPush::RefreshNotification()
{
    if (auto* tasks = Tessary2::GameEntry::TaskMgr) tasks->OnRefreshPush();
}

void RoPush::SetAwakenPushTime(int pushId, double pushTimeUnix)
{
    auto* s = Settings();
    if (!s) return;
    // Back to 0, so an id that was cancelled or already reported can fire again.
    s->SetInt(IdKey(kAwakenStatus, pushId), 0);
    // The shortest text that reads back to the same double.
    s->SetString(IdKey(kAwakenPushTime, pushId), fmt::format("{}", pushTimeUnix));
}

void RoPush::CancelAwakenPush(int pushId)
{
    if (auto* s = Settings()) s->SetInt(IdKey(kAwakenStatus, pushId), 1);
}

bool RoPush::CheckRetain(int pushId, int, double nowUnix)
{
    auto* s = Settings();
    if (!s) return false;
    if (nowUnix < 1) nowUnix = Utils::ConvertToUnixTimestamp(tess::WallClock::Now());
    // An id never scheduled also reads 0 here; its empty time text stops it below.
    if (s->GetInt(IdKey(kAwakenStatus, pushId), 0) != 0) return false;
    std::string text = s->GetString(IdKey(kAwakenPushTime, pushId));
    double due = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), due);
    // The whole text must be one number, and from_chars also accepts "inf" and "nan", hence the
    // finite check.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(due)) return false;
    if (!(nowUnix > due)) return false;
    // Marked before returning, so a second call gives false until the id is scheduled again.
    s->SetInt(IdKey(kAwakenStatus, pushId), 1);
    return true;
}

std::string RoPush::FormatPushStr(const std::string& oldStr)
{
    constexpr std::string_view kMarker = "#BundleName#";
    if (oldStr.find(kMarker) == std::string::npos) return oldStr;
    std::string name = Tessary2::Loc::Get("BundleDisplayName");
    std::string out;
    size_t start = 0;
    // The search resumes behind each marker and never looks into the inserted name. In "Hi
    // #BundleName#!" the marker is at 3, start becomes 15, and the tail "!" is added after the
    // loop.
    for (size_t at; (at = oldStr.find(kMarker, start)) != std::string::npos; start = at + kMarker.size())
        out += oldStr.substr(start, at - start) + name;
    return out + oldStr.substr(start);
}
