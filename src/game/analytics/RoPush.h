// The player's notification switches and the bookkeeping of scheduled local notifications: when
// each notification id is due and whether it has been dealt with, the app's display name put into
// notification texts, and the request for the system's notification permission. Everything it
// remembers lives in the framework's settings under "RoPush_" keys (never backed up).
// Main thread only.
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/foundation/Singleton.h"

#include <string>
#include <string_view>

class RoPush : public Pexil::TSceneSingleton<RoPush> {
public:
    static constexpr int kPushNotificationBaseId = 12000;
    static constexpr std::string_view kAwakenStatus = "RoPush_AwakenStatus";
    static constexpr std::string_view kAwakenPushTime = "RoPush_AwakenTime";

    // The base switch's key is spelled "BashPushOpen".
    bool basePushIsOpen() const { return GetSettingBool("BashPushOpen", true); }
    void setBasePushIsOpen(bool open) { SetSettingBool("BashPushOpen", open); }
    bool rewardPushIsOpen() const { return GetSettingBool("RewardPushOpen", true); }
    void setRewardPushIsOpen(bool open) { SetSettingBool("RewardPushOpen", open); }
    bool commonPushIsOpen() const { return GetSettingBool("CommonPushOpen", true); }
    void setCommonPushIsOpen(bool open) { SetSettingBool("CommonPushOpen", open); }
    bool isSystemPushOpen() const { return true; }
    void setSystemPushIsOpen(bool) {}
    bool GetSystemPushIsOpen() const { return true; }

    // The int "RoPush_" + key equals 1 (the default is 1 for true, 0 for false).
    bool GetSettingBool(const std::string& key, bool defaultValue) const;
    void SetSettingBool(const std::string& key, bool value);

    // Raises the app-pause flag, then asks the system.
    void DoNotificationAuthorization();
    void RefreshNotification();

    // Notification `pushId` is scheduled for `pushTimeUnix` and not yet dealt with.
    void SetAwakenPushTime(int pushId, double pushTimeUnix);
    void CancelAwakenPush(int pushId);
    // True once, when the notification has fired and the player came back after it. A `nowUnix`
    // below 1 means now.
    bool CheckRetain(int pushId, int noticeType, double nowUnix);
    static bool IsRetain(double nowstamp, double timestamp)
    {
        return timestamp < nowstamp && nowstamp < timestamp + 3600;
    }
    // Every "#BundleName#" becomes the app's localized display name.
    static std::string FormatPushStr(const std::string& oldStr);
    void OnQueryNoticeSetting(bool) {}
};
