// The two older cloud modules of the native SDK. `VLCloud` saves by app id; the game only starts
// it. `VLCloudData` (uid, token and player data) is never used, and the receiver has no messages
// for its answers. Each answer is read with the guarded JSON reader into a record; an unreadable
// answer gives the record the error code -1. Nothing is caught. Main thread only.
#pragma once

#include "engine/core/Signal.h"
#include "game/foundation/JsonHelper.h"

#include <optional>
#include <string_view>

namespace CloudBackup::Runtime {

class VLCloud {
public:
    enum class ErrorCode {
        InvalidJson = -1,
        InternalFault = -2,
        AuthFailed = 1000,
        InvalidToken = 1001,
        InvalidSign = 1002,
        TokenExpired = 2000,
    };

    struct Response {
        int32_t errorCode = 0;  // "errcode"
        NullableText error;     // "err"
        virtual ~Response() = default;
        virtual void Parse(const tess::Json& json);
        virtual bool Succeeded() const { return errorCode == 0 && (!error || error->empty()); }
    };
    struct AuthData : Response {
        NullableText userId;  // "userid"
        NullableText token;   // "token"
        void Parse(const tess::Json& json) override;
        bool Succeeded() const override;
    };
    struct CloudData : Response {
        NullableText data;  // "data"
        void Parse(const tess::Json& json) override;
        // `data` parsed by the guarded reader, on first use.
        const std::optional<tess::Json>& json() const;
        bool IsEmpty() const { return !data || data->size() < 3; }

    private:
        mutable bool m_parsed = false;
        mutable std::optional<tess::Json> m_json;
    };

    static inline tess::Signal<const AuthData&> eventAuth;
    static inline tess::Signal<const CloudData&> eventPullData, eventPushData, eventPullDeviceData, eventPushDeviceData;

    // Subscribes the five dispatchers to the receiver once, then starts the module.
    static void Start(const NullableText& appId);
    static bool IsAuthorized();
    static bool IsTokenExpired();
    static void AuthFacebook(const NullableText& fb_userid, const NullableText& fb_token);
    static void PullData();
    static void PushData(const NullableText& data, bool is_manual);
    static void PullDeviceData(const NullableText& device_id);
    static void PushDeviceData(const NullableText& device_id, const NullableText& data);

    static void OnAuth(const NullableText& res);
    static void OnPullData(const NullableText& res);
    static void OnPushData(const NullableText& res);
    static void OnPullDeviceData(const NullableText& res);
    static void OnPushDeviceData(const NullableText& res);
};

class VLCloud_Android {
public:
    static constexpr std::string_view javaClassPath = "com.tarvo.velmogameshow.VelmoCloud";
};

class VLCloudData {
public:
    // The cloud service's error numbers, also those of the cloud client's "error".
    enum class ErrorCode {
        Success = 0,
        InvalidJson = -1,
        InternalFault = -2,
        TokenOverdue = 1004,
        IpRegLimit = 11001,
        SignError = 11002,
        NotNormalDeviceToVisit = 11003,
        GenNewUidSysError = 11004,
        AddUserInfoSysError = 11005,
        IdentityTokenError1 = 11006,
        UserNotExistError = 11007,
        IdentityTokenError2 = 11008,
        IpReqLimitError = 11009,
        AuthAppidError = 11010,
        BindThirdSysError = 11011,
        ThirdHasNotBind = 11012,
        FbGetUserInfoError = 11013,
        FbDebugTokenError = 11014,
        RoleNotExist = 40001,
        BackupLessServerBackup = 60001,
        UidIsDelete = 60002,
        DeleteAccountFail = 60003,
        CreateRoleFail = 60004,
    };

    // A field is set only when its key is present.
    struct BaseData {
        int32_t errCode = 0;  // "error"
        virtual ~BaseData() = default;
        virtual void Parse(const tess::Json& json);
        bool Succeeded() const { return errCode == 0; }
    };
    struct LoginData : BaseData {
        NullableText uid, token, identityToken;
        int32_t isNew = 0;
        void Parse(const tess::Json& json) override;
    };
    struct CheckTokenData : BaseData {
        NullableText uid;
        void Parse(const tess::Json& json) override;
    };
    struct RefreshStatusData : BaseData {
        NullableText token;
        void Parse(const tess::Json& json) override;
    };
    struct AuthData : BaseData {
        NullableText status, localUid, bindUid, identityToken, token, document;
        void Parse(const tess::Json& json) override;
    };
    struct PlayerData : BaseData {
        NullableText uid, bakupId, status, userData;
        void Parse(const tess::Json& json) override;
    };

    static inline tess::Signal<const LoginData&> eventCreateUid;
    static inline tess::Signal<const CheckTokenData&> eventCheckToken;
    static inline tess::Signal<const RefreshStatusData&> eventRefreshToken;
    static inline tess::Signal<const AuthData&> eventAuthFacebook;
    static inline tess::Signal<const PlayerData&> eventGetPlayer;
    static inline tess::Signal<const BaseData&> eventUploadPlayer, eventDeletePlayer;

    static void Start(bool testModel, const NullableText& secretKey);
    static void CreateUid(const NullableText& deviceId, int32_t gameId);
    static void CheckToken(int32_t gameId);
    static void RefreshStatus(int32_t gameId);
    static void AuthFacebook(const NullableText& accessToken, const NullableText& userId, const NullableText& deviceId,
                             int32_t needLoadPlayerData, int32_t gameId);
    static void GetPlayer();
    static void UploadPlayer(int32_t gameId, int32_t bakupId, const NullableText& userData);
    static void DeletePlayer(const NullableText& deviceId);

    static void OnCreateUid(const NullableText& res);
    static void OnCheckToken(const NullableText& res);
    static void OnRefreshStatus(const NullableText& res);
    static void OnAuthFacebook(const NullableText& res);
    static void OnGetPlayer(const NullableText& res);
    static void OnUploadPlayer(const NullableText& res);
    static void OnDeletePlayer(const NullableText& res);
};

class VLCloudData_Android {
public:
    static constexpr std::string_view javaClassPath = "com.tarvo.velmogameshow.VelmoCloudData";
};

}  // namespace CloudBackup::Runtime
