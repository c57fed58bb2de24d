// The flows of the cloud-backup manager: guest login and binding, upload and download with the
// choice between cloud and local data, deletion and its cancellation, logout, the wipe, and the
// local snapshot with its archive.
//
// Each flow raises exactly one result. Nothing that the service answers can lose the player's
// data: an answer that cannot be read, or a snapshot that cannot be applied in full, changes
// nothing and is reported as `SystemError`; the local data is archived before anything may
// replace or wipe it.
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/cloudbackup/VLCloudClient.h"
#include "game/data/CloudBackupUtility.h"
#include "game/data/PlayerBackupData.h"
#include "game/data/SettingMgr.h"

namespace CloudBackup::Runtime {

namespace {

using Code = EnumCloudBackupErrorCode;

// Service errors the flows tell apart.
constexpr int kIdentityTokenError2 = 11008;
// The flows read this as an account without stored data: a plain download reports NoPlayerData,
// while a bind uses the chance to upload or to start afresh.
constexpr int kRoleNotExist = 40001;
// Comes back when a deletion is requested while one is already running; it is reported as
// AccountDeleting and not as a failure.
constexpr int kAccountDeleting = 11100;
// The answer to a cancellation that comes too late; it leads to the local wipe.
constexpr int kAccountAlreadyDeleted = 11101;
// The answer when there is no deletion to cancel, which the cancel flow counts as success.
constexpr int kAccountNotDeleting = 11102;

// An answer as a JSON object; none when it is missing or no object.
std::optional<tess::Json> ReadAnswer(const NullableText& res)
{
    // Missing text, broken JSON and valid JSON of another kind, such as an array, all give the
    // same empty result, so a caller needs one check before it reads fields.
    if (!res) return std::nullopt;
    auto json = tess::Json::TryParse(*res);
    if (!json || !json->IsObject()) return std::nullopt;
    return json;
}

// An answer without the field counts as refused.
bool IsSuccess(const tess::Json& json) { return json.Contains("isSuccess") && json.GetBool("isSuccess"); }
int IntOf(const tess::Json& json, const char* key)
{
    // A missing field and one of the wrong type both read as 0. The flows build on this: error 0
    // matches none of the known codes, and a CopyToUid of 0 stands for no account.
    return json.Contains(key) && json[key].IsNumber() ? json[key].AsInt() : 0;
}
std::string TextOf(const tess::Json& json, const char* key)
{
    return json.Contains(key) && json[key].IsString() ? json[key].AsString() : std::string();
}
// The pointer leads into the answer itself, so it is valid only while that JSON object lives and
// stays unchanged.
const tess::Json* StatusOf(const tess::Json& json)
{
    return json.Contains("statusInfo") && json["statusInfo"].IsObject() ? &json["statusInfo"] : nullptr;
}

void Debug(const CloudBackupMgr& mgr, const std::string& line)
{
    if (mgr.IsDebugModel()) tess::Log::Info("{} {}", Constant::LogTag, line);
}

}  // namespace

// -- the Facebook helper --

SocialHelperFacebook::~SocialHelperFacebook()
{
    // Both events are static and outlive the helper, so a handler left behind would be called on a
    // destroyed object.
    VLFacebook::eventLogin.Remove(this, &SocialHelperFacebook::OnLogin);
    VLCloudClient::eventFacebookLogin.Remove(this, &SocialHelperFacebook::OnCloudLogin);
}

VLFacebook::Token SocialHelperFacebook::GetToken() const
{
    NullableText text = GetTokenStr();
    // Texts of fewer than three characters, such as "{}", are taken as no token and are not
    // parsed. A text the parser refuses ends in the same default token, so callers test isValid
    // and need no handler of their own.
    if (!text || text->size() < 3) return {};
    try {
        return VLFacebook::Token(text);
    } catch (const tess::Error&) {
        return {};
    }
}

NullableText SocialHelperFacebook::GetTokenStr() const { return VLFacebook::GetToken(); }

// The network's own flag is not enough: a stored token that cannot be read counts as logged out.
bool SocialHelperFacebook::IsLogin() { return VLFacebook::IsLogin() && GetToken().isValid(); }

void SocialHelperFacebook::Logout() { VLFacebook::Logout(); }

void SocialHelperFacebook::Login(LoginCallBack loginCallBack)
{
    if (!VLFacebook::ISFacebookSupported()) {
        if (loginCallBack) loginCallBack(Code::UnsupportedSDK, tess::Json());
        return;
    }
    // Callback and handler are in place before the login starts, so an answer raised during the
    // call itself is not lost.
    m_accountLoginCallBack = std::move(loginCallBack);
    // Removing before adding keeps a repeated login from registering the handler twice, which
    // would process one answer twice.
    VLFacebook::eventLogin.Remove(this, &SocialHelperFacebook::OnLogin);
    VLFacebook::eventLogin.Add(this, &SocialHelperFacebook::OnLogin);
    VLFacebook::Login();
}

void SocialHelperFacebook::OnLogin(const VLFacebook::Token& loginToken)
{
    // Listens for one answer only; later logins raised by the network are not taken for the one
    // requested here.
    VLFacebook::eventLogin.Remove(this, &SocialHelperFacebook::OnLogin);
    VLFacebook::Token current = GetToken();
    // The token the cloud hears is always the network's current one; the login's own only
    // decides whether that one needs checking first.
    if (!loginToken.isValid() && !current.isValid()) return Answer(Code::InvalidToken, tess::Json());
    SignInToCloud(current);
}

void SocialHelperFacebook::SignInToCloud(const VLFacebook::Token& token)
{
    VLCloudClient::eventFacebookLogin.Remove(this, &SocialHelperFacebook::OnCloudLogin);
    VLCloudClient::eventFacebookLogin.Add(this, &SocialHelperFacebook::OnCloudLogin);
    VLCloudClient::FacebookLogin(token.token, token.userId, false);
}

void SocialHelperFacebook::OnCloudLogin(const NullableText& res)
{
    VLCloudClient::eventFacebookLogin.Remove(this, &SocialHelperFacebook::OnCloudLogin);
    auto json = ReadAnswer(res);
    if (!json) return Answer(Code::SystemError, tess::Json());
    // The JSON goes along with a refusal too, because the manager takes the "errmsg" for its
    // dialog from it.
    Answer(IsSuccess(*json) ? Code::None : Code::SystemError, *json);
}

void SocialHelperFacebook::Answer(EnumCloudBackupErrorCode code, const tess::Json& json)
{
    // The callback is taken out and the member cleared before the call, so that the callback may
    // start another login and store a new one. The explicit null is needed because a move alone
    // does not promise an empty member.
    LoginCallBack callback = std::move(m_accountLoginCallBack);
    m_accountLoginCallBack = nullptr;
    if (callback) callback(code, json);
}

// -- accounts --

void UserMgr::SaveGuestUserData(const tess::Json& json)
{
    auto guest = std::make_unique<UserDataGuest>();
    guest->Uid = IntOf(json, "uid");
    guest->Token = TextOf(json, "token");
    guest->IdentityToken = TextOf(json, "identityToken");
    // The account that this device's data was archived for, or 0 for none. The manager reads it to
    // decide whether the local data still has to be archived.
    guest->CopyToUid = IntOf(json, "copyToUid");
    guest->IsNew = IntOf(json, "isNew") == 1;
    // The device id is the manager's own and is not read from the answer.
    guest->DeviceId = m_sDeviceId;
    UpdateGuestUserDataCache(std::move(guest));
}

std::unique_ptr<UserDataSocial> UserMgr::CreateSocialUserData(const tess::Json& json)
{
    auto social = std::make_unique<UserDataSocial>();
    social->Uid = IntOf(json, "bindUid");
    // Here the token is an object with the text inside, unlike the plain text of the guest login.
    // A token of any other type leaves an empty text.
    if (json.Contains("token")) {
        const tess::Json& token = json["token"];
        social->Token = token.IsObject() ? TextOf(token, "token") : std::string();
    }
    social->IdentityToken = TextOf(json, "identityToken");
    social->IsNew = IntOf(json, "isNew") == 1;
    social->LocalUid = IntOf(json, "localUid");
    if (json.Contains("bindInfo") && json["bindInfo"].IsObject()) {
        const tess::Json& info = json["bindInfo"];
        // Each network adds its own bit: an answer with google 1 and facebook 1 gives Google |
        // Facebook. Without a bindInfo object the field keeps its default.
        int flags = 0;
        if (IntOf(info, "google") == 1) flags |= int(EnumSocialBindType::Google);
        if (IntOf(info, "apple") == 1) flags |= int(EnumSocialBindType::Apple);
        if (IntOf(info, "facebook") == 1) flags |= int(EnumSocialBindType::Facebook);
        if (IntOf(info, "email") == 1) flags |= int(EnumSocialBindType::Email);
        social->BindSocialBindType = flags;
    }
    social->CodeId = TextOf(json, "codeid");
    social->StatusInfo = StatusInfo::FromService(StatusOf(json));
    return social;
}

void UserMgr::BindSocialAccount(EnumSocialBindType socialBindType)
{
    // Returns without raising a result. CloudBackupMgr::BindSocialAccount answers UnsupportedSDK
    // for these types before it gets here.
    if (socialBindType != EnumSocialBindType::Facebook) return;
    if (auto* facebook = GetSocialHelper<SocialHelperFacebook>())
        facebook->Login([this](Code code, const tess::Json& json) { OnSocialAccountLoginCallBack(code, json); });
}

void UserMgr::OnSocialAccountLoginCallBack(EnumCloudBackupErrorCode code, const tess::Json& json)
{
    BindSocialAccountEvent(code, json);
}

void UserMgr::LogoutSocialAccount(EnumSocialBindType socialBindType)
{
    if (socialBindType != EnumSocialBindType::Facebook) return;
    if (auto* facebook = GetSocialHelper<SocialHelperFacebook>()) facebook->Logout();
    if (!m_socialUserData) return;
    // Works on a copy and hands it to the cache, so the change goes through
    // UpdateSocialUserDataCache like every other change of the record here.
    auto social = std::make_unique<UserDataSocial>(*m_socialUserData);
    // Clears the Facebook bit alone. Google | Facebook becomes Google, and the manager then keeps
    // the local data; when no bit is left it wipes.
    social->BindSocialBindType &= ~int(EnumSocialBindType::Facebook);
    UpdateSocialUserDataCache(std::move(social));
}

// -- manager helpers --

SettingMgr& CloudBackupMgr::Store() const
{
    // A store set on the manager comes before the shared one. Having neither is an error and not
    // an empty store, since an empty snapshot could otherwise replace real data.
    SettingMgr* store = m_settingMgr ? m_settingMgr : SettingMgr::Instance();
    if (!store) tess::Throw(tess::ErrorKind::InvalidOperation, "CloudBackupMgr", "The settings store is missing.");
    return *store;
}

void CloudBackupMgr::ShowLoadingBox(EnumActionType actionType, bool isShow)
{
    // The interface is optional: without it the flows run the same and report through their events
    // alone.
    if (m_uiMgr) m_uiMgr->ShowLoadingBoxUI(actionType, isShow);
}

void CloudBackupMgr::ShowDialog(EnumActionType actionType, EnumCloudBackupErrorCode code, const std::string& errorMsg)
{
    if (m_uiMgr) m_uiMgr->ShowDialogUI(actionType, code, errorMsg);
}

void CloudBackupMgr::Unsubscribe()
{
    VLCloudClient::eventDeviceLogin.Remove(this, &CloudBackupMgr::OnDeviceLoginResult);
    // The download event has two possible handlers, one for a bind and one for a plain download,
    // and either may be waiting.
    VLCloudClient::eventDownloadPlayer.Remove(this, &CloudBackupMgr::OnDownloadAfterBindResult);
    VLCloudClient::eventDownloadPlayer.Remove(this, &CloudBackupMgr::OnDownloadResult);
    VLCloudClient::eventUploadPlayer.Remove(this, &CloudBackupMgr::OnUploadResult);
    VLCloudClient::eventDeleteAccount.Remove(this, &CloudBackupMgr::OnDeleteAccountResult);
    VLCloudClient::eventCancelDeleteAccount.Remove(this, &CloudBackupMgr::OnCancelDeleteAccountResult);
    // Binds that still wait for a guest account are dropped as well.
    m_bindContinuations.clear();
    UserMgr::Instance().BindSocialAccountEvent.Remove(this, &CloudBackupMgr::OnBindSocialAccountResult);
}

void CloudBackupMgr::DeleteAccountDataCache()
{
    // Clears both account records and leaves the player's own data untouched.
    UserMgr::Instance().UpdateGuestUserDataCache(nullptr);
    UserMgr::Instance().UpdateSocialUserDataCache(nullptr);
}

// -- guest login --

void CloudBackupMgr::DeviceLogin(bool isShowLoadingBox)
{
    Debug(*this, "Device login.");
    if (isShowLoadingBox) ShowLoadingBox(EnumActionType::DeviceLogin, true);
    VLCloudClient::eventDeviceLogin.Remove(this, &CloudBackupMgr::OnDeviceLoginResult);
    VLCloudClient::eventDeviceLogin.Add(this, &CloudBackupMgr::OnDeviceLoginResult);
    VLCloudClient::DeviceLogin();
}

void CloudBackupMgr::OnDeviceLoginResult(const NullableText& res)
{
    ShowLoadingBox(EnumActionType::DeviceLogin, false);
    VLCloudClient::eventDeviceLogin.Remove(this, &CloudBackupMgr::OnDeviceLoginResult);
    auto json = ReadAnswer(res);
    // An unreadable answer and a refusal are reported alike, and the stored guest record is not
    // changed.
    if (!json || !IsSuccess(*json)) return DeviceLoginEvent(Code::CreateGuestUserFailed);
    // Saved before the event is raised, because a waiting bind starts again from that event and
    // looks for this record.
    UserMgr::Instance().SaveGuestUserData(*json);
    DeviceLoginEvent(Code::None);
}

// -- binding --

void CloudBackupMgr::BindSocialAccount(EnumSocialBindType socialBindType, bool isShowLoadingBox)
{
    Debug(*this, "Bind a social account.");
    if (socialBindType != EnumSocialBindType::Facebook) return BindSocialAccountEvent(Code::UnsupportedSDK);
    UserMgr& users = UserMgr::Instance();
    // A social bind builds on the guest account. Without one the flow logs the device in first and
    // then enters this method a second time.
    if (users.GetGuestUserData()) {
        auto* social = users.GetSocialUserData();
        // Also counts as first when the known account was being deleted or already gone, so that
        // its data is downloaded again after the bind.
        m_bIsFirstBindSocial = !social || social->StatusInfo.Status != 0;
        if (isShowLoadingBox) ShowLoadingBox(EnumActionType::BindAccount, true);
        users.BindSocialAccountEvent.Remove(this, &CloudBackupMgr::OnBindSocialAccountResult);
        users.BindSocialAccountEvent.Add(this, &CloudBackupMgr::OnBindSocialAccountResult);
        users.BindSocialAccount(socialBindType);
        return;
    }
    // The device login needs an id, so a bind without guest record and without id ends here.
    if (m_sDeviceId.empty()) return BindSocialAccountEvent(Code::InvalidDeviceID);
    // Each bind waiting for the guest account has its own continuation, run once.
    int key = ++m_lastBindContinuation;
    // Connected before DeviceLogin runs so that its result cannot be missed. On success the guest
    // record is already stored, and the second call takes the branch above.
    m_bindContinuations[key] = DeviceLoginEvent.Connect([this, key, socialBindType](Code code) {
        m_bindContinuations.erase(key);
        if (code == Code::None)
            BindSocialAccount(socialBindType, true);
        else
            BindSocialAccountEvent(Code::CreateGuestUserFailed);
    });
    DeviceLogin(true);
}

void CloudBackupMgr::OnBindSocialAccountResult(EnumCloudBackupErrorCode code, const tess::Json& json)
{
    ShowLoadingBox(EnumActionType::BindAccount, false);
    UserMgr::Instance().BindSocialAccountEvent.Remove(this, &CloudBackupMgr::OnBindSocialAccountResult);
    if (code != Code::None) {
        // A refused login carries the service's message, while a failure before any answer carries
        // no object and shows an empty text.
        ShowDialog(EnumActionType::BindAccount, code, json.IsObject() ? TextOf(json, "errmsg") : std::string());
        return BindSocialAccountEvent(code);
    }
    if (!json.IsObject()) return BindSocialAccountEvent(Code::SystemError);
    auto social = UserMgr::CreateSocialUserData(json);
    auto* guest = UserMgr::Instance().GetGuestUserData();
    switch (social->StatusInfo.Status) {
    case 2:
        // The wipe that follows a deletion restores the archive: it must hold this device's data.
        if (guest && guest->CopyToUid == 0) ArchiveLocalPlayerData();
        // LeftTime is read before the record is moved into the cache on the next line; in the
        // other order `social` would be null. The time is kept as a moment, not a duration: 600
        // seconds left at 12:00 are stored as 12:10.
        SaveAccountDeleteTime(tess::DateTime::Now().AddSeconds(social->StatusInfo.LeftTime));
        UserMgr::Instance().UpdateSocialUserDataCache(std::move(social));
        return BindSocialAccountEvent(Code::AccountDeleting);
    case 1:
        // Archived only while CopyToUid is 0. After that the local data may belong to an account,
        // and a new archive would overwrite the device's own data with it.
        if (guest && guest->CopyToUid == 0) ArchiveLocalPlayerData();
        // The record of a deleted account is not put into the cache.
        return BindSocialAccountEvent(Code::AccountDeleted);
    case 0:
        // LocalUid 5 with Uid 9 means that the data here belongs to someone else, so the account's
        // data is fetched. With 9 and 9 and an earlier bind there is nothing to fetch and only the
        // record is renewed.
        if (m_bIsFirstBindSocial || social->LocalUid != social->Uid) {
            m_bIsFirstBindSocial = false;
            return DownloadAfterBind(std::move(social));
        }
        // Signed in again to the account already bound here.
        UserMgr::Instance().UpdateSocialUserDataCache(std::move(social));
        return BindSocialAccountEvent(Code::None);
    // Ends in SystemError below, with the cached record unchanged.
    default: tess::Log::Warn("{} A bind answered an unknown account status.", Constant::LogTag); break;
    }
    BindSocialAccountEvent(Code::SystemError);
}

void CloudBackupMgr::DownloadAfterBind(std::unique_ptr<UserDataSocial> social)
{
    if (!social) return BindSocialAccountEvent(Code::SyncFunctionInactive);
    ShowLoadingBox(EnumActionType::BindAccount, true);
    VLCloudClient::eventDownloadPlayer.Remove(this, &CloudBackupMgr::OnDownloadAfterBindResult);
    VLCloudClient::eventDownloadPlayer.Add(this, &CloudBackupMgr::OnDownloadAfterBindResult);
    // The id of another account's backup must not stay in use, so it is reset before the request,
    // which also asks with 0.
    SetBackupId(0);
    // The new record waits here until the download answers; until then the cache still holds the
    // old one.
    m_bindingSocialUserData = std::move(social);
    VLCloudClient::DownloadPlayer(0, false);
}

void CloudBackupMgr::ArchiveIntoAccount(int uid)
{
    // The archive is written first. Should that throw, CopyToUid keeps its old value and the guest
    // record does not claim an archive that was not made. A guest record must exist, as it is
    // copied without a check.
    ArchiveLocalPlayerData();
    auto guest = std::make_unique<UserDataGuest>(*UserMgr::Instance().GetGuestUserData());
    guest->CopyToUid = uid;
    UserMgr::Instance().UpdateGuestUserDataCache(std::move(guest));
}

void CloudBackupMgr::OnDownloadAfterBindResult(const NullableText& res)
{
    ShowLoadingBox(EnumActionType::BindAccount, false);
    VLCloudClient::eventDownloadPlayer.Remove(this, &CloudBackupMgr::OnDownloadAfterBindResult);
    UserMgr& users = UserMgr::Instance();
    // From here the account counts as bound; a failure puts back the record it replaced.
    auto* before = users.GetSocialUserData();
    // Copied, because the cached record is replaced on the next line. Null means that there was no
    // account before, and a failure then clears the cache again.
    m_previousSocialUserData = before ? std::make_unique<UserDataSocial>(*before) : nullptr;
    if (m_bindingSocialUserData) users.UpdateSocialUserDataCache(std::move(m_bindingSocialUserData));
    // Restores the old account and reports the failure. The branches that keep the new account
    // reset m_previousSocialUserData instead and do not call this.
    auto fail = [&] {
        users.UpdateSocialUserDataCache(std::move(m_previousSocialUserData));
        BindSocialAccountEvent(Code::SystemError);
    };
    auto json = ReadAnswer(res);
    auto* guest = users.GetGuestUserData();
    auto* social = users.GetSocialUserData();
    if (!json || !guest || !social) return fail();

    if (IsSuccess(*json)) {
        if (!json->Contains("userData") || !(*json)["userData"].IsString()) {
            // An account without data is still a successful bind, so the new record stays.
            m_previousSocialUserData.reset();
            return BindSocialAccountEvent(Code::NoPlayerData);
        }
        // The whole snapshot is checked before anything local is touched.
        auto snapshot = ParseSnapshot((*json)["userData"].AsString());
        if (!snapshot) return fail();
        m_previousSocialUserData.reset();
        // Must come before ApplyPlayerBackupData, which replaces the local data. With a CopyToUid
        // other than 0 the device's data was archived earlier and that archive is kept.
        if (guest->CopyToUid == 0) ArchiveIntoAccount(social->Uid);
        SetCloudVersion(snapshot->DataVersion.value_or(""));
        IsSyncAvailable = CloudBackupCustomLogic::IsSyncAvailable(CloudVersion(), m_sCurrentVersion);
        // The account stays bound, but data of a version that does not fit is not applied and its
        // backup id is not stored.
        if (!IsSyncAvailable) return BindSocialAccountEvent(Code::SyncFunctionUnavailable);
        SetBackupId(IntOf(*json, "bakupId"));
        // Raised before the data is applied, because that ends in a restart and listeners would
        // not hear the result afterwards.
        BindSocialAccountEvent(Code::None);
        CloudBackupCustomLogic::ChangeKtAccount();
        ApplyPlayerBackupData(snapshot, true);
        return;
    }
    if (const tess::Json* status = StatusOf(*json)) {
        StatusInfo info = StatusInfo::FromService(status);
        // Any other status explains nothing about the refusal, so the bind is taken back.
        if (info.Status != 1 && info.Status != 2) return fail();
        m_previousSocialUserData.reset();
        if (guest->CopyToUid == 0) ArchiveLocalPlayerData();
        if (info.Status == 1) return BindSocialAccountEvent(Code::AccountDeleted);
        SaveAccountDeleteTime(tess::DateTime::Now().AddSeconds(info.LeftTime));
        return BindSocialAccountEvent(Code::AccountDeleting);
    }
    int error = IntOf(*json, "error");
    if (error == kIdentityTokenError2) {
        m_previousSocialUserData.reset();
        // The login has expired: both account records go, so the next bind begins with a new
        // device login.
        DeleteAccountDataCache();
        BindSocialAccountEvent(Code::AccountExpires);
        ShowDialog(EnumActionType::BindAccount, Code::AccountExpires, "");
        return;
    }
    if (error == kRoleNotExist) {
        m_previousSocialUserData.reset();
        // With CopyToUid 5 and a bind to 9 this branch runs. With 0 or 9 the local data may go to
        // the new account, and the code below archives and uploads it.
        if (guest->CopyToUid != 0 && guest->CopyToUid != social->Uid) {
            // This device's data already lives in another account: start afresh under this one.
            BindSocialAccountEvent(Code::None);
            CloudBackupCustomLogic::ChangeKtAccount();
            // Wipes the local data without restoring the archive but keeps the account records, so
            // the app restarts empty and still bound.
            DeleteCachesAndRestartApp(true, false, false);
            return;
        }
        ArchiveIntoAccount(social->Uid);
        // The upload reports through its own UploadDataEvent; the bind counts as done without
        // waiting for it.
        UploadData(false);
        BindSocialAccountEvent(Code::None);
        return;
    }
    std::string message = TextOf(*json, "errmsg");
    fail();
    ShowDialog(EnumActionType::BindAccount, Code::SystemError, message);
}

// -- upload and download --

void CloudBackupMgr::UploadData(bool isShowLoadingBox)
{
    // Both refusals come before the subscription and the uploading flag, so a refused call leaves
    // nothing to undo.
    if (!IsSyncActive()) return UploadDataEvent(InactiveAnswer());
    if (!IsSyncAvailable) return UploadDataEvent(Code::SyncFunctionUnavailable);
    Debug(*this, "Upload the player's data.");
    VLCloudClient::eventUploadPlayer.Remove(this, &CloudBackupMgr::OnUploadResult);
    VLCloudClient::eventUploadPlayer.Add(this, &CloudBackupMgr::OnUploadResult);
    // Taken before the flag is raised: if building the snapshot throws, no download is left
    // waiting for an upload that did not start.
    std::string text = GetLocalPlayerCacheDataJson();
    // Raised before the request, so that an answer given during the call can clear it.
    // DownloadWhenIdle waits on this flag.
    m_bIsUploadingData = true;
    if (isShowLoadingBox) ShowLoadingBox(EnumActionType::Upload, true);
    VLCloudClient::UploadPlayer(text, false);
}

void CloudBackupMgr::OnUploadResult(const NullableText& res)
{
    ShowLoadingBox(EnumActionType::Upload, false);
    // Cleared before the answer is read, so every outcome lets a waiting download go on.
    m_bIsUploadingData = false;
    VLCloudClient::eventUploadPlayer.Remove(this, &CloudBackupMgr::OnUploadResult);
    auto json = ReadAnswer(res);
    if (!json) return UploadDataEvent(Code::SystemError);
    if (IsSuccess(*json)) {
        // An accepted upload shows that the account is in use, so a stored deletion time no longer
        // applies.
        DeleteAccountDeleteTime();
        SetBackupId(IntOf(*json, "bakupId"));
        tess::Preferences::Save();
        return UploadDataEvent(Code::None);
    }
    // The account's status is looked at before the error number, so an answer with both is
    // reported by its status.
    if (const tess::Json* status = StatusOf(*json)) {
        StatusInfo info = StatusInfo::FromService(status);
        if (info.Status == 2) {
            SaveAccountDeleteTime(tess::DateTime::Now().AddSeconds(info.LeftTime));
            return UploadDataEvent(Code::AccountDeleting);
        }
        if (info.Status == 1) return UploadDataEvent(Code::AccountDeleted);
        return UploadDataEvent(Code::SystemError);
    }
    if (IntOf(*json, "error") == kIdentityTokenError2) {
        DeleteAccountDataCache();
        UploadDataEvent(Code::AccountExpires);
        ShowDialog(EnumActionType::Upload, Code::AccountExpires, "");
        return;
    }
    UploadDataEvent(Code::SystemError);
}

void CloudBackupMgr::DownloadData(bool isShowLoadingBox)
{
    if (!IsSyncActive()) return DownloadDataEvent(InactiveAnswer());
    if (!IsSyncAvailable) return DownloadDataEvent(Code::SyncFunctionUnavailable);
    Debug(*this, "Download the player's data.");
    // Detached, since it may have to wait for an upload; the token from m_lifetime lets that wait
    // be cancelled.
    DownloadWhenIdle(isShowLoadingBox, m_lifetime.Token()).Detach();
}

// Waits frame by frame until no upload is running. Handler and backup id come after the wait, so
// the request uses the id that the finished upload has just stored.
tess::Task<> CloudBackupMgr::DownloadWhenIdle(bool isShowLoadingBox, tess::CancellationToken token)
{
    while (m_bIsUploadingData) co_await tess::NextFrame(token);
    VLCloudClient::eventDownloadPlayer.Remove(this, &CloudBackupMgr::OnDownloadResult);
    VLCloudClient::eventDownloadPlayer.Add(this, &CloudBackupMgr::OnDownloadResult);
    if (isShowLoadingBox) ShowLoadingBox(EnumActionType::Download, true);
    VLCloudClient::DownloadPlayer(BackupId(), false);
}

void CloudBackupMgr::OnDownloadResult(const NullableText& res)
{
    ShowLoadingBox(EnumActionType::Download, false);
    VLCloudClient::eventDownloadPlayer.Remove(this, &CloudBackupMgr::OnDownloadResult);
    auto json = ReadAnswer(res);
    if (!json) return DownloadDataEvent(Code::SystemError);
    if (IsSuccess(*json)) {
        if (!json->Contains("userData") || !(*json)["userData"].IsString()) {
            DeleteAccountDeleteTime();
            // The account exists but holds nothing; the local data stays as it is.
            return DownloadDataEvent(Code::NoPlayerData);
        }
        auto cloud = ParseSnapshot((*json)["userData"].AsString());
        // Parsed in full before the deletion time, the cloud version or the sync flag is changed,
        // so a broken snapshot leaves them all as they were.
        if (!cloud) return DownloadDataEvent(Code::SystemError);
        DeleteAccountDeleteTime();
        SetCloudVersion(cloud->DataVersion.value_or(""));
        IsSyncAvailable = CloudBackupCustomLogic::IsSyncAvailable(CloudVersion(), m_sCurrentVersion);
        if (!IsSyncAvailable) return DownloadDataEvent(Code::SyncFunctionUnavailable);
        int backupId = IntOf(*json, "bakupId");
        // The player may answer the dialog long after this method has returned, so the choice
        // holds a reference that shows whether the manager still lives.
        tess::Ref<CloudBackupMgr> self(this);
        auto choose = [self, cloud, backupId](bool isChooseCloudData) {
            CloudBackupMgr* mgr = self.Get();
            if (!mgr) return;
            // Cloud data is applied with a restart, and its backup id is stored first. Choosing
            // local data sends it up instead, and the upload stores the id it gets.
            if (isChooseCloudData) {
                mgr->SetBackupId(backupId);
                mgr->ApplyPlayerBackupData(cloud, true);
            } else {
                mgr->UploadData(false);
            }
        };
        if (m_uiMgr) m_uiMgr->ShowChoosePlayerDataUI(cloud, GetLocalPlayerCacheData(), choose);
        // Success means that the data arrived and the choice was offered, not that anything was
        // applied; without an interface the local data simply stays.
        return DownloadDataEvent(Code::None);
    }
    if (const tess::Json* status = StatusOf(*json)) {
        StatusInfo info = StatusInfo::FromService(status);
        if (info.Status == 2) {
            SaveAccountDeleteTime(tess::DateTime::Now().AddSeconds(info.LeftTime));
            return DownloadDataEvent(Code::AccountDeleting);
        }
        if (info.Status == 1) return DownloadDataEvent(Code::AccountDeleted);
        return DownloadDataEvent(Code::SystemError);
    }
    int error = IntOf(*json, "error");
    if (error == kIdentityTokenError2) {
        DeleteAccountDataCache();
        DownloadDataEvent(Code::AccountExpires);
        ShowDialog(EnumActionType::Download, Code::AccountExpires, "");
        return;
    }
    if (error == kRoleNotExist) return DownloadDataEvent(Code::NoPlayerData);
    // Without a status in the answer the stored deletion time decides. For a stored 12:00, an
    // answer at 11:50 gives AccountDeleting and one at 12:00 or later AccountDeleted; with nothing
    // stored it is an ordinary error.
    tess::DateTime deleteTime = GetAccountDeleteTime();
    if (deleteTime == tess::DateTime::MinValue()) {
        DownloadDataEvent(Code::SystemError);
        ShowDialog(EnumActionType::Download, Code::SystemError, TextOf(*json, "errmsg"));
        return;
    }
    DownloadDataEvent(deleteTime > tess::DateTime::Now() ? Code::AccountDeleting : Code::AccountDeleted);
}

// -- deletion and its cancellation --

void CloudBackupMgr::DeleteSocialAccount(bool isShowLoadingBox)
{
    if (IsSyncActive()) {
        if (isShowLoadingBox) ShowLoadingBox(EnumActionType::DeleteAccount, true);
        VLCloudClient::eventDeleteAccount.Remove(this, &CloudBackupMgr::OnDeleteAccountResult);
        VLCloudClient::eventDeleteAccount.Add(this, &CloudBackupMgr::OnDeleteAccountResult);
        VLCloudClient::DeleteAccount(false);
        return;
    }
    // Without an active sync there is no request: the deletion is only a stored moment, 300
    // seconds ahead in the test model and Constant::AccountDeleteSeconds otherwise.
    int seconds = m_bIsTestModel ? 300 : Constant::AccountDeleteSeconds;
    SaveAccountDeleteTime(tess::DateTime::Now().AddSeconds(seconds));
    DeleteSocialAccountEvent(Code::None);
}

void CloudBackupMgr::OnDeleteAccountResult(const NullableText& res)
{
    ShowLoadingBox(EnumActionType::DeleteAccount, false);
    VLCloudClient::eventDeleteAccount.Remove(this, &CloudBackupMgr::OnDeleteAccountResult);
    auto json = ReadAnswer(res);
    if (json && IsSuccess(*json)) {
        // The service decides how long the deletion takes, and its remaining seconds are turned
        // into a stored moment.
        StatusInfo info = StatusInfo::FromService(StatusOf(*json));
        SaveAccountDeleteTime(tess::DateTime::Now().AddSeconds(info.LeftTime));
        return DeleteSocialAccountEvent(Code::None);
    }
    // A deletion is already running, so the stored time is left alone instead of starting over.
    if (json && IntOf(*json, "error") == kAccountDeleting) return DeleteSocialAccountEvent(Code::AccountDeleting);
    DeleteSocialAccountEvent(Code::SystemError);
    ShowDialog(EnumActionType::DeleteAccount, Code::SystemError, json ? TextOf(*json, "errmsg") : std::string());
}

void CloudBackupMgr::CancelDeleteAccount(bool isShowLoadingBox)
{
    if (IsSyncActive()) {
        if (isShowLoadingBox) ShowLoadingBox(EnumActionType::CancelDeleteAccount, true);
        VLCloudClient::eventCancelDeleteAccount.Remove(this, &CloudBackupMgr::OnCancelDeleteAccountResult);
        VLCloudClient::eventCancelDeleteAccount.Add(this, &CloudBackupMgr::OnCancelDeleteAccountResult);
        VLCloudClient::CancelDeleteAccount(false);
        return;
    }
    // Without an active sync the deletion exists only as the stored time, so removing that cancels
    // it.
    DeleteAccountDeleteTime();
    CancelDeleteSocialAccountEvent(Code::None);
}

void CloudBackupMgr::OnCancelDeleteAccountResult(const NullableText& res)
{
    ShowLoadingBox(EnumActionType::CancelDeleteAccount, false);
    VLCloudClient::eventCancelDeleteAccount.Remove(this, &CloudBackupMgr::OnCancelDeleteAccountResult);
    auto json = ReadAnswer(res);
    // An unreadable answer gives error 0, matches neither code and falls through to SystemError.
    int error = json ? IntOf(*json, "error") : 0;
    // An account that is not being deleted is in the state the player asked for, so this also
    // clears the stored time.
    if (json && (IsSuccess(*json) || error == kAccountNotDeleting)) {
        DeleteAccountDeleteTime();
        return CancelDeleteSocialAccountEvent(Code::None);
    }
    if (error == kAccountAlreadyDeleted) {
        // The event goes out before the wipe, since the wipe ends with a restart. The wipe removes
        // the account records and puts the archived device data back.
        CancelDeleteSocialAccountEvent(Code::AccountDeleted);
        DeleteCachesAndRestartApp(true, true, true);
        return;
    }
    CancelDeleteSocialAccountEvent(Code::SystemError);
    ShowDialog(EnumActionType::CancelDeleteAccount, Code::SystemError, json ? TextOf(*json, "errmsg") : std::string());
}

// -- logout and wipe --

void CloudBackupMgr::LogoutSocialAccount(EnumSocialBindType socialBindType)
{
    UserMgr::Instance().LogoutSocialAccount(socialBindType);
    auto* social = UserMgr::Instance().GetSocialUserData();
    // Wipes only when no network is bound any more; with another one left the account and its data
    // stay on the device.
    if (social && social->BindSocialBindType == int(EnumSocialBindType::None))
        DeleteCachesAndRestartApp(true, true, true);
}

void CloudBackupMgr::DeleteCachesAndRestartApp(bool restartApp, bool applyArchivedData, bool deleteAccountData)
{
    Debug(*this, "Delete the local data.");
    // Read before anything is emptied: an archive that cannot be used counts as none.
    std::shared_ptr<PlayerBackupData> archived = applyArchivedData ? GetArchivedLocalPlayerData() : nullptr;
    if (deleteAccountData) DeleteAccountDataCache();
    // The raw texts are carried over the wipe because DeleteAll knows no exceptions. When the
    // accounts are to go, empty texts take their place and nothing is written back.
    std::string guest = deleteAccountData ? std::string() : tess::Preferences::GetString(Constant::GuestUserCacheKey);
    std::string social = deleteAccountData ? std::string() : tess::Preferences::GetString(Constant::SocialUserCacheKey);
    // Kept in every case, also when the accounts are removed, and put back before the archived
    // data is applied.
    std::string registry = tess::Preferences::GetString(Constant::BackupValueTypesCacheDataKey);

    SettingMgr& store = Store();
    store.DeleteAll();
    tess::Preferences::DeleteAll();
    if (!registry.empty()) tess::Preferences::SetString(Constant::BackupValueTypesCacheDataKey, registry);
    if (!guest.empty()) tess::Preferences::SetString(Constant::GuestUserCacheKey, guest);
    if (!social.empty()) tess::Preferences::SetString(Constant::SocialUserCacheKey, social);
    // The manager is rebuilt after the kept texts are back in the preferences; earlier it would
    // have met the emptied ones.
    UserMgr::Reload();

    if (archived) {
        // Applied without a restart, because the restored data still has to be saved below.
        ApplyPlayerBackupData(archived, false);
        CloudBackupCustomLogic::ApplyArchivedLocalPlayerData();
    } else if (applyArchivedData) {
        Debug(*this, "No archived data to restore.");
    }
    // The emptied store is written before the restart, so nothing stale comes back.
    store.Save();
    tess::Preferences::Save();
    if (restartApp) CloudBackupCustomLogic::RestartApp();
}

// -- the local snapshot and its archive --

std::string CloudBackupMgr::GetLocalPlayerCacheDataJson() const
{
    // Version and creation time are added to the store's own data. The version is what
    // IsSyncAvailable compares when the snapshot is read back, from the cloud or from the archive.
    tess::Json json = Store().GetBackupDataJson();
    json[Constant::DataVersionJsonKey] = m_sCurrentVersion;
    json[Constant::DataCreateTimeJsonKey] = tess::DateTime::Now().ToString(PlayerBackupData::kTimeFormat);
    return json.Dump();
}

std::shared_ptr<PlayerBackupData> CloudBackupMgr::GetLocalPlayerCacheData() const
{
    // Goes through the JSON text, so the local side of the choice dialog is built in the same way
    // as the cloud side.
    return std::make_shared<PlayerBackupData>(tess::Json::Parse(GetLocalPlayerCacheDataJson()));
}

std::shared_ptr<PlayerBackupData> CloudBackupMgr::ParseSnapshot(const std::string& text)
{
    // Three things can fail: the text, the reading of its fields and the store's check of the
    // content. Each gives null and changes nothing, so callers can parse before they touch local
    // data.
    auto json = tess::Json::TryParse(text);
    if (!json || !json->IsObject()) return nullptr;
    try {
        auto snapshot = std::make_shared<PlayerBackupData>(*json);
        return Store().CheckPlayerBackupData(*snapshot) ? snapshot : nullptr;
    } catch (const std::exception& e) {
        tess::Log::Warn("{} A snapshot that cannot be read: {}", Constant::LogTag, e.what());
        return nullptr;
    }
}

void CloudBackupMgr::ArchiveLocalPlayerData()
{
    // Two archives belong together: the snapshot file written here and whatever the custom logic
    // keeps beside it. DeleteCachesAndRestartApp restores them in the same order.
    CloudBackupUtility::Filer::SaveToFile(Constant::PlayerCacheDataFileName, GetLocalPlayerCacheDataJson(), true);
    CloudBackupCustomLogic::ArchiveLocalPlayerData();
}

std::shared_ptr<PlayerBackupData> CloudBackupMgr::GetArchivedLocalPlayerData()
{
    // An archive that cannot be read is set aside, so that the next archive does not overwrite it.
    auto setAside = [] {
        // Setting aside is an extra: a failure is logged and swallowed, so that the wipe that
        // asked for the archive can go on.
        try {
            std::string aside = CloudBackupUtility::Filer::SetAside(Constant::PlayerCacheDataFileName);
            if (!aside.empty()) tess::Log::Warn("{} The unreadable archive was kept as {}", Constant::LogTag, aside);
        } catch (const std::exception& e) {
            tess::Log::Warn("{} The unreadable archive could not be set aside: {}", Constant::LogTag, e.what());
        }
    };
    std::string text;
    try {
        text = CloudBackupUtility::Filer::ReadFromFile(Constant::PlayerCacheDataFileName, true);
    } catch (const tess::Error& e) {
        tess::Log::Warn("{} The archive cannot be read: {}", Constant::LogTag, e.what());
        // A file the disk or its rights kept from being read may be whole.
        if (e.Kind() != tess::ErrorKind::IO && e.Kind() != tess::ErrorKind::Access) setAside();
        // Every failure ends in null, which the wipe treats as having no archive.
        return nullptr;
    } catch (const std::exception& e) {
        tess::Log::Warn("{} The archive cannot be read: {}", Constant::LogTag, e.what());
        return nullptr;
    }
    // An empty text is no archive and no damage, so there is no warning and nothing is set aside.
    if (text.empty()) return nullptr;
    // The text could be read but is no JSON object, so the content itself is damaged and the file
    // is moved out of the way.
    if (auto json = tess::Json::TryParse(text); !json || !json->IsObject()) {
        tess::Log::Warn("{} The archive holds no snapshot", Constant::LogTag);
        setAside();
        return nullptr;
    }
    auto snapshot = ParseSnapshot(text);
    if (!snapshot) return nullptr;
    // An archive is held to the same version test as cloud data: one that does not fit the running
    // version is not applied.
    if (!CloudBackupCustomLogic::IsSyncAvailable(snapshot->DataVersion.value_or(""), m_sCurrentVersion)) return nullptr;
    return snapshot;
}

void CloudBackupMgr::ApplyPlayerBackupData(std::shared_ptr<PlayerBackupData> playerBackupData, bool restartApp)
{
    // Null data leaves the store alone, but the restart below still follows when asked for.
    // Callers check the snapshot beforehand.
    if (playerBackupData) Store().ApplyPlayerBackupData(playerBackupData.get());
    if (restartApp) CloudBackupCustomLogic::RestartApp();
}

}  // namespace CloudBackup::Runtime
