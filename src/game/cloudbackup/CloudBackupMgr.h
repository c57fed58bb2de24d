// The cloud-backup manager: the guest and social account records, the settings store the rest of
// the game reaches as `SettingMgr::Instance`, and the result events of the backup flows. It talks
// to the cloud only through `VLCloudClient`. Two pluggable helpers decide what the package cannot:
// a custom-logic helper (version test, restart, archive side effects) and a UI helper (loading
// box, dialogs, the choice between cloud and local data).
//
// Account records and the deletion time live in the engine's preferences and are saved at once
// when written. Main thread only; errors reach the caller.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/foundation/JsonHelper.h"
#include "game/platform/VLFacebook.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace CloudBackup::Runtime {

class SettingMgr;
class PlayerBackupData;

enum class EnumCloudBackupErrorCode : int {
    None = 0,
    InvalidDeviceID = 1,
    UnsupportedSDK = 2,
    CreateGuestUserFailed = 3,
    InvalidToken = 4,
    SystemError = 5,
    SyncFunctionInactive = 6,
    SyncFunctionUnavailable = 7,
    NoPlayerData = 8,
    AccountDeleting = 9,
    AccountDeleted = 10,
    AccountExpires = 11,
};

enum class EnumActionType : int {
    DeviceLogin = 0,
    BindAccount = 1,
    Upload = 2,
    Download = 3,
    DeleteAccount = 4,
    CancelDeleteAccount = 5
};

// Bit flags of the platforms bound to an account.
enum class EnumSocialBindType : int { None = 0, Facebook = 2, Google = 4, Apple = 8, Email = 16 };

class Constant {
public:
    static constexpr const char* GuestUserCacheKey = "CloudBackupGuestUserCacheKey";
    static constexpr const char* SocialUserCacheKey = "CloudBackupSocialUserCacheKey";
    static constexpr const char* BackupIdCacheKey = "CloudBackupBackupIdCacheKey";
    static constexpr const char* CloudDataVersionCacheKey = "CloudBackupCloudDataVersionCacheKey";
    static constexpr const char* BackupValueTypesCacheDataKey = "CloudBackupBackupValueTypesCacheDataKey";
    static constexpr const char* AccountDeleteTimeCacheKey = "CloudBackupAccountDeleteTimeCacheKet";
    static constexpr const char* BackupValuesTypesJsonKey = "BackupValuesTypesJsonKey";
    static constexpr const char* DataVersionJsonKey = "DataVersionJsonKey";
    static constexpr const char* DataCreateTimeJsonKey = "DataCreateTimeJsonKey";
    static constexpr const char* PlayerCacheDataFileName = "PlayerCacheData.txt";
    static constexpr int AccountDeleteSeconds = 2592000;  // 30 days
    static constexpr const char* AccountDeleteTimeFormat = "MM/dd/yyyy HH:mm:ss";
    static constexpr const char* LogTag = "<color=#cf41f2>VelmoCloudBackup</color>";
};

struct StatusInfo {
    int Status = 0;    // 0 normal, 1 deleted, 2 being deleted
    int LeftTime = 0;  // seconds until the deletion takes effect
    // From the service's object ("status", "leftTime"); missing parts give 0.
    static StatusInfo FromService(const tess::Json* json);
};

class UserDataBase {
public:
    virtual ~UserDataBase() = default;
    int Uid = 0;
    std::string Token;
    std::string IdentityToken;
    bool IsNew = false;
    // Fills the record key by key from stored JSON; a missing key keeps its default, and text that
    // is no JSON object leaves every field at its default.
    virtual void Parse(const std::string& json) = 0;
    // Compact JSON with the property names as keys.
    virtual std::string ToString() const = 0;

protected:
    void ParseBase(const tess::Json& json);
    tess::Json BaseJson() const;
};

class UserDataGuest final : public UserDataBase {
public:
    std::string DeviceId;
    int CopyToUid = 0;  // the social uid this device's data was last copied into
    void Parse(const std::string& json) override;
    std::string ToString() const override;
};

class UserDataSocial final : public UserDataBase {
public:
    int LocalUid = 0;
    int BindSocialBindType = 0;  // `EnumSocialBindType` flags
    std::string CodeId;
    Runtime::StatusInfo StatusInfo;
    void Parse(const std::string& json) override;
    std::string ToString() const override;
};

// The answer of a social login: a code and the cloud service's JSON (null without one).
using LoginCallBack = std::function<void(EnumCloudBackupErrorCode, const tess::Json&)>;

class SocialHelperBase : public tess::Object {
public:
    virtual ~SocialHelperBase() = default;
    EnumSocialBindType SocialBindType = EnumSocialBindType::None;
    virtual bool IsLogin() { return false; }
    virtual void Login(LoginCallBack loginCallBack) {}
    virtual void Logout() {}

protected:
    LoginCallBack m_accountLoginCallBack;
};

// Signs in to the social network, then to the cloud service with the network's current token.
class SocialHelperFacebook final : public SocialHelperBase {
public:
    SocialHelperFacebook() { SocialBindType = EnumSocialBindType::Facebook; }
    ~SocialHelperFacebook() override;
    bool IsLogin() override;
    void Login(LoginCallBack loginCallBack) override;
    void Logout() override;
    // The network's current token; one without both parts when there is none or it is unreadable.
    VLFacebook::Token GetToken() const;
    NullableText GetTokenStr() const;

private:
    void OnLogin(const VLFacebook::Token& loginToken);
    void OnCloudLogin(const NullableText& res);
    void SignInToCloud(const VLFacebook::Token& token);
    void Answer(EnumCloudBackupErrorCode code, const tess::Json& json);
};

// The account records, read from the preferences on first use.
class UserMgr {
public:
    static UserMgr& Instance();
    // A new instance read from the preferences (after a wipe or in a new process).
    static void Reload();

    UserDataGuest* GetGuestUserData() { return m_guestUserData.get(); }
    UserDataSocial* GetSocialUserData() { return m_socialUserData.get(); }
    // Null clears the record and its key; the preferences are saved at once.
    void UpdateGuestUserDataCache(std::unique_ptr<UserDataGuest> data);
    void UpdateSocialUserDataCache(std::unique_ptr<UserDataSocial> data);
    template <class T> T* GetSocialHelper()
    {
        for (auto& helper : m_socialHelpers)
            if (auto* typed = dynamic_cast<T*>(helper.get())) return typed;
        return nullptr;
    }
    // A guest record from a device-login answer, stored; and a social record from a social-login
    // answer, not stored.
    void SaveGuestUserData(const tess::Json& json);
    static std::unique_ptr<UserDataSocial> CreateSocialUserData(const tess::Json& json);
    // Starts the network's login; the answer comes on `BindSocialAccountEvent`.
    void BindSocialAccount(EnumSocialBindType socialBindType);
    void OnSocialAccountLoginCallBack(EnumCloudBackupErrorCode code, const tess::Json& json);
    // Signs out of the network and clears its flag on the social record.
    void LogoutSocialAccount(EnumSocialBindType socialBindType);

    std::string m_sDeviceId;
    tess::Signal<EnumCloudBackupErrorCode, const tess::Json&> BindSocialAccountEvent;

private:
    void Load();

    std::vector<std::unique_ptr<SocialHelperBase>> m_socialHelpers;
    std::unique_ptr<UserDataGuest> m_guestUserData;
    std::unique_ptr<UserDataSocial> m_socialUserData;
};

class ICustomLogicHelper {
public:
    virtual ~ICustomLogicHelper() = default;
    virtual bool IsSyncAvailable(const std::string& cloudVersion, const std::string& currentVersion) = 0;
    virtual void RestartApp() = 0;
    virtual void ArchiveLocalPlayerData() = 0;
    virtual void ApplyArchivedLocalPlayerData() = 0;
    virtual void ChangeKtAccount() = 0;
};

// Sync is available while the current version's number is at least the cloud version's.
class DefaultCustomLogicHelper : public ICustomLogicHelper {
public:
    bool IsSyncAvailable(const std::string& cloudVersion, const std::string& currentVersion) override;
    void RestartApp() override;
    void ArchiveLocalPlayerData() override;
    void ApplyArchivedLocalPlayerData() override;
    void ChangeKtAccount() override;
    void QuitApp();
};

class CloudBackupCustomLogic {
public:
    static void SetCustomLogicHelper(std::shared_ptr<ICustomLogicHelper> helper);
    static ICustomLogicHelper* Helper() { return s_customLogicHelper.get(); }
    // Each throws "custom logic helper is invalid." without a helper.
    static bool IsSyncAvailable(const std::string& cloudVersion, const std::string& currentVersion);
    static void RestartApp();
    static void ArchiveLocalPlayerData();
    static void ApplyArchivedLocalPlayerData();
    static void ChangeKtAccount();
    // Helper types by full name, for `m_customLogicHelperTypeName`.
    static void RegisterType(std::string fullName, std::function<std::shared_ptr<ICustomLogicHelper>()> factory);

private:
    static inline std::shared_ptr<ICustomLogicHelper> s_customLogicHelper;
};

class UIHelperBase : public tess::Component {
public:
    static constexpr const char* kFullTypeName = "CloudBackup.Runtime.UIHelperBase";
    virtual void ShowChoosePlayerDataUI(std::shared_ptr<PlayerBackupData> cloudPlayerData,
                                        std::shared_ptr<PlayerBackupData> localPlayerData,
                                        std::function<void(bool isChooseCloudData)> chooseDataCallback) = 0;
    virtual void ShowDialogUI(EnumActionType actionType, EnumCloudBackupErrorCode code,
                              const std::string& errorMsg) = 0;
    virtual void ShowLoadingBoxUI(EnumActionType actionType, bool isShow) = 0;
};

// Holds the UI helper: made from `m_uiHelperTypeName`, or the preset one. By default it is the
// game's own, which opens the choose-data form, the notification dialog and the loading box.
class UIMgr final : public tess::Component {
public:
    static constexpr const char* kDefaultUIHelperTypeName = "Tessary2.YRMCloudBackupUIHelper";
    std::string m_uiHelperTypeName = kDefaultUIHelperTypeName;
    UIHelperBase* m_uiHelperBase = nullptr;

    // Each throws "UI helper is invalid." without a helper.
    void ShowChoosePlayerDataUI(std::shared_ptr<PlayerBackupData> cloudPlayerData,
                                std::shared_ptr<PlayerBackupData> localPlayerData,
                                std::function<void(bool isChooseCloudData)> chooseDataCallback);
    void ShowDialogUI(EnumActionType actionType, EnumCloudBackupErrorCode code, const std::string& errorMsg);
    void ShowLoadingBoxUI(EnumActionType actionType, bool isShow);

protected:
    void OnCreate() override;

private:
    UIHelperBase& Helper();
};

class CloudBackupMgr final : public tess::Component {
public:
    using ResultEvent = tess::Signal<EnumCloudBackupErrorCode>;
    static constexpr const char* kFullTypeName = "CloudBackup.Runtime.CloudBackupMgr";

    CloudBackupMgr();
    ~CloudBackupMgr() override;

    // The live manager: the one held, else one found in the loaded scene, else a new one on an
    // object of its own that outlives scene loads.
    static CloudBackupMgr* Instance();
    // The live manager without making one.
    static CloudBackupMgr* Current();

    // -- scene values (the config's "CloudBackup" section fills the missing ones at creation) --
    int m_gameID = 0;
    std::string m_secretKey;
    std::string m_accountHostDev, m_accountHostRelease, m_gameDataHostDev, m_gameDataHostRelease;
    std::string m_customLogicHelperTypeName = "CloudBackup.Runtime.DefaultCustomLogicHelper";
    SettingMgr* m_settingMgr = nullptr;
    Runtime::UIMgr* m_uiMgr = nullptr;

    void Init(const std::string& deviceId, const std::string& currentVersion, bool isDebugModel);

    // -- guest login and binding --
    void DeviceLogin(bool isShowLoadingBox);
    void BindSocialAccount(EnumSocialBindType socialBindType, bool isShowLoadingBox);

    // -- upload, download and the choice between cloud and local data --
    void UploadData(bool isShowLoadingBox);
    // Waits for a running upload first.
    void DownloadData(bool isShowLoadingBox);

    // -- deletion, cancellation, logout and wipe --
    void DeleteSocialAccount(bool isShowLoadingBox);
    void CancelDeleteAccount(bool isShowLoadingBox);
    void LogoutSocialAccount(EnumSocialBindType socialBindType);
    // Empties the local data, keeping the backed-up key registry and, unless `deleteAccountData`,
    // the account records; then restores the archive and restarts when asked.
    void DeleteCachesAndRestartApp(bool restartApp, bool applyArchivedData, bool deleteAccountData);
    void DeleteAccountDataCache();

    // -- the local snapshot and its archive --
    std::string GetLocalPlayerCacheDataJson() const;
    std::shared_ptr<PlayerBackupData> GetLocalPlayerCacheData() const;
    void ArchiveLocalPlayerData();
    // None without an archive, with one that cannot be read or applied, or with one written by a
    // newer version.
    std::shared_ptr<PlayerBackupData> GetArchivedLocalPlayerData();
    void ApplyPlayerBackupData(std::shared_ptr<PlayerBackupData> playerBackupData, bool restartApp);
    // A snapshot text parsed and checked against the store: none when any part of it could not
    // be applied.
    std::shared_ptr<PlayerBackupData> ParseSnapshot(const std::string& text);

    bool IsSyncActive() const;
    bool IsSyncAvailable = true;
    EnumSocialBindType GetSocialBindType() const;
    std::string GetSocialAccountCodeId() const;
    std::string GetSocialAccountUid() const;
    int BackupId() const;
    void SetBackupId(int value);
    std::string CloudVersion() const;
    void SetCloudVersion(const std::string& value);
    const std::string& AccountHost() const { return m_bIsTestModel ? m_accountHostDev : m_accountHostRelease; }
    const std::string& GameDataHostRelease() const
    {
        return m_bIsTestModel ? m_gameDataHostDev : m_gameDataHostRelease;
    }
    bool IsDebugModel() const { return m_bIsTestModel; }
    SettingMgr* Setting() const { return m_settingMgr; }
    Runtime::UIMgr* UIMgr() const { return m_uiMgr; }
    const std::string& CurrentVersion() const { return m_sCurrentVersion; }
    const std::string& DeviceId() const { return m_sDeviceId; }

    // The minimum date when none is stored or the text is not in the stored form.
    tess::DateTime GetAccountDeleteTime() const;
    void SaveAccountDeleteTime(const tess::DateTime& date);
    void DeleteAccountDeleteTime();

    ResultEvent DeviceLoginEvent, BindSocialAccountEvent, DeleteSocialAccountEvent, CancelDeleteSocialAccountEvent,
        UploadDataEvent, DownloadDataEvent;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The answer of upload and download when no social account can carry them.
    EnumCloudBackupErrorCode InactiveAnswer() const;
    SettingMgr& Store() const;
    void ShowLoadingBox(EnumActionType actionType, bool isShow);
    void ShowDialog(EnumActionType actionType, EnumCloudBackupErrorCode code, const std::string& errorMsg);
    void Unsubscribe();

    void OnDeviceLoginResult(const NullableText& res);
    void OnDeviceLoginForBind(EnumCloudBackupErrorCode code);
    void OnBindSocialAccountResult(EnumCloudBackupErrorCode code, const tess::Json& json);
    void DownloadAfterBind(std::unique_ptr<UserDataSocial> social);
    void OnDownloadAfterBindResult(const NullableText& res);
    void ArchiveIntoAccount(int uid);
    void OnUploadResult(const NullableText& res);
    tess::Task<> DownloadWhenIdle(bool isShowLoadingBox, tess::CancellationToken token);
    void OnDownloadResult(const NullableText& res);
    void OnDeleteAccountResult(const NullableText& res);
    void OnCancelDeleteAccountResult(const NullableText& res);

    std::string m_sCurrentVersion;
    bool m_bIsTestModel = false;
    bool m_bIsUploadingData = false;
    std::string m_sDeviceId;
    bool m_bIsFirstBindSocial = false;
    std::unique_ptr<UserDataSocial> m_bindingSocialUserData;
    // The social record that a bind replaces, put back when its download fails.
    std::unique_ptr<UserDataSocial> m_previousSocialUserData;
    std::map<int, tess::Connection> m_bindContinuations;
    int m_lastBindContinuation = 0;
    tess::CancellationSource m_lifetime;
};

}  // namespace CloudBackup::Runtime
