// The native cloud client: device and social login, upload and download of the player snapshot,
// account deletion and its cancellation. Each request is answered later by a native message,
// raised here as one of ten events carrying the answer's JSON text unchanged. Users remove and add
// their handler just before a request and remove it first thing when it runs; an answer that
// arrives with no handler is dropped. Nothing is caught. Main thread only.
#pragma once

#include "engine/io/Bytes.h"
#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

#include <string_view>

namespace CloudBackup::Runtime {

using CloudCallback = NativeEvent<const NullableText& /*res*/>;

class VLCloudClient {
public:
    static inline CloudCallback eventDeviceLogin, eventFacebookLogin, eventAppleLogin, eventBindInfo,
        eventDeleteAccount, eventCancelDeleteAccount, eventUploadPlayer, eventDownloadPlayer, eventDeletePlayer,
        eventRefreshToken;

    // Subscribes the ten dispatchers to the receiver once, however often it is called, then starts
    // the client. The secret key is passed on as it is given.
    static void Init(int32_t gameId, const NullableText& deviceid, const NullableText& secretKey,
                     const NullableText& accountHost, const NullableText& gameDataHost);
    static void SetConfig(const NullableText& accountHost, const NullableText& gameDataHost);
    static void SetTimeout(int32_t connectTimeout, int32_t readTimeout);
    static void SetDebug(bool isDebug);
    static bool IsDebugMode();
    static int32_t GetGameId();
    static NullableText GetDeviceId();
    static NullableText GetSecretKey();
    static NullableText GetInfo();
    static void DeviceLogin();
    static void DeviceLogin(int32_t rebindNew);
    static void FacebookLogin(const NullableText& accessToken, const NullableText& userId, bool isTokenRequest);
    // Not offered on this platform: sends nothing.
    static void AppleLogin(const NullableText&, const NullableText&, const NullableText&, bool) {}
    static void GetCloudBindInfo();
    static bool SwitchUser(const NullableText& uid);
    static bool Logout(const NullableText& uid);
    static NullableText GetUserList();
    static void DeleteAccount(bool isTokenRequest);
    static void CancelDeleteAccount(bool isTokenRequest);
    static void DownloadPlayer(int32_t bakupId, bool isTokenRequest);
    static void DownloadPlayer(const tess::Bytes& bytes);
    static void UploadPlayer(const NullableText& userData, bool isTokenRequest);
    static void UploadPlayer(const tess::Bytes& bytes);
    static void DeletePlayer();
    // Not offered on this platform: sends nothing.
    static void RefreshToken() {}

    // The dispatchers: each raises its event when it has a handler.
    static void OnDeviceLogin(const NullableText& res);
    static void OnFacebookLogin(const NullableText& res);
    static void OnAppleLogin(const NullableText& res);
    static void OnBindInfo(const NullableText& res);
    static void OnDeleteAccount(const NullableText& res);
    static void OnCancelDeleteAccount(const NullableText& res);
    static void OnUploadPlayer(const NullableText& res);
    static void OnDownloadPlayer(const NullableText& res);
    static void OnDeletePlayer(const NullableText& res);
    static void OnRefreshToken(const NullableText& res);
};

class VLCloudClient_Android {
public:
    static constexpr std::string_view javaClassPath = "com.tarvo.velmogameshow.CloudClient";
};

}  // namespace CloudBackup::Runtime
