#include "game/cloudbackup/CloudBackupMgr.h"

#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "game/cloudbackup/VLCloudClient.h"
#include "game/cloudbackup/YRMCloudBackupHelpers.h"
#include "game/data/CloudBackupUtility.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/Singleton.h"

#include <map>

namespace CloudBackup::Runtime {

namespace {

tess::Ref<CloudBackupMgr> g_instance;
std::mutex g_lock;

std::map<std::string, std::function<std::shared_ptr<ICustomLogicHelper>()>>& HelperTypes()
{
    static std::map<std::string, std::function<std::shared_ptr<ICustomLogicHelper>()>> types{
        {"CloudBackup.Runtime.DefaultCustomLogicHelper", [] { return std::make_shared<DefaultCustomLogicHelper>(); }}};
    return types;
}

tess::Json ParseObject(const std::string& text)
{
    auto json = tess::Json::TryParse(text);
    return json && json->IsObject() ? *json : tess::Json::Object();
}

int IntOf(const tess::Json& json, const char* key)
{
    return json.Contains(key) && json[key].IsNumber() ? json[key].AsInt() : 0;
}
std::string TextOf(const tess::Json& json, const char* key)
{
    return json.Contains(key) && json[key].IsString() ? json[key].AsString() : std::string();
}

ICustomLogicHelper& RequireHelper()
{
    auto* helper = CloudBackupCustomLogic::Helper();
    if (!helper)
        tess::Throw(tess::ErrorKind::InvalidOperation, "CloudBackupCustomLogic", "custom logic helper is invalid.");
    return *helper;
}

}  // namespace

// -- records --

StatusInfo StatusInfo::FromService(const tess::Json* json)
{
    StatusInfo info;
    if (!json || !json->IsObject()) return info;
    info.Status = IntOf(*json, "status");
    info.LeftTime = IntOf(*json, "leftTime");
    return info;
}

void UserDataBase::ParseBase(const tess::Json& json)
{
    Uid = IntOf(json, "Uid");
    Token = TextOf(json, "Token");
    IdentityToken = TextOf(json, "IdentityToken");
    if (json.Contains("IsNew")) {
        const auto& v = json["IsNew"];
        IsNew = v.IsBool() ? v.AsBool() : v.IsNumber() && v.AsInt() != 0;
    }
}

tess::Json UserDataBase::BaseJson() const
{
    return tess::Json{{"Uid", Uid}, {"Token", Token}, {"IdentityToken", IdentityToken}, {"IsNew", IsNew}};
}

void UserDataGuest::Parse(const std::string& text)
{
    tess::Json json = ParseObject(text);
    ParseBase(json);
    DeviceId = TextOf(json, "DeviceId");
    CopyToUid = IntOf(json, "CopyToUid");
}

std::string UserDataGuest::ToString() const
{
    tess::Json json = BaseJson();
    json["DeviceId"] = DeviceId;
    json["CopyToUid"] = CopyToUid;
    return json.Dump();
}

void UserDataSocial::Parse(const std::string& text)
{
    tess::Json json = ParseObject(text);
    ParseBase(json);
    LocalUid = IntOf(json, "LocalUid");
    BindSocialBindType = IntOf(json, "BindSocialBindType");
    CodeId = TextOf(json, "CodeId");
    if (json.Contains("StatusInfo") && json["StatusInfo"].IsObject()) {
        StatusInfo.Status = IntOf(json["StatusInfo"], "Status");
        StatusInfo.LeftTime = IntOf(json["StatusInfo"], "LeftTime");
    }
}

std::string UserDataSocial::ToString() const
{
    tess::Json json = BaseJson();
    json["LocalUid"] = LocalUid;
    json["BindSocialBindType"] = BindSocialBindType;
    json["CodeId"] = CodeId;
    json["StatusInfo"] = tess::Json{{"Status", StatusInfo.Status}, {"LeftTime", StatusInfo.LeftTime}};
    return json.Dump();
}

// -- accounts --

namespace {
std::unique_ptr<UserMgr>& UserMgrInstance()
{
    static std::unique_ptr<UserMgr> instance;
    return instance;
}
}  // namespace

UserMgr& UserMgr::Instance()
{
    auto& instance = UserMgrInstance();
    std::lock_guard lock(g_lock);
    if (!instance) {
        instance = std::make_unique<UserMgr>();
        instance->Load();
    }
    return *instance;
}

void UserMgr::Reload()
{
    auto fresh = std::make_unique<UserMgr>();
    fresh->Load();
    std::lock_guard lock(g_lock);
    UserMgrInstance() = std::move(fresh);
}

void UserMgr::Load()
{
    if (std::string guest = tess::Preferences::GetString(Constant::GuestUserCacheKey); !guest.empty()) {
        m_guestUserData = std::make_unique<UserDataGuest>();
        m_guestUserData->Parse(guest);
    }
    if (std::string social = tess::Preferences::GetString(Constant::SocialUserCacheKey); !social.empty()) {
        m_socialUserData = std::make_unique<UserDataSocial>();
        m_socialUserData->Parse(social);
    }
    m_socialHelpers.push_back(std::make_unique<SocialHelperFacebook>());
}

void UserMgr::UpdateGuestUserDataCache(std::unique_ptr<UserDataGuest> data)
{
    m_guestUserData = std::move(data);
    if (m_guestUserData)
        tess::Preferences::SetString(Constant::GuestUserCacheKey, m_guestUserData->ToString());
    else
        tess::Preferences::DeleteKey(Constant::GuestUserCacheKey);
    tess::Preferences::Save();
}

void UserMgr::UpdateSocialUserDataCache(std::unique_ptr<UserDataSocial> data)
{
    m_socialUserData = std::move(data);
    if (m_socialUserData)
        tess::Preferences::SetString(Constant::SocialUserCacheKey, m_socialUserData->ToString());
    else
        tess::Preferences::DeleteKey(Constant::SocialUserCacheKey);
    tess::Preferences::Save();
}

// -- custom logic --

bool DefaultCustomLogicHelper::IsSyncAvailable(const std::string& cloudVersion, const std::string& currentVersion)
{
    return CloudBackupUtility::Version::ConvertVersionStringToNumber(currentVersion) >=
           CloudBackupUtility::Version::ConvertVersionStringToNumber(cloudVersion);
}

void DefaultCustomLogicHelper::RestartApp()
{
    tess::Log::Info("{} Restart the app.", Constant::LogTag);
    if (auto* app = tess::Application::Current()) app->RequestRestart();
}

void DefaultCustomLogicHelper::ArchiveLocalPlayerData()
{
    tess::Log::Info("{} Archive local player data.", Constant::LogTag);
}
void DefaultCustomLogicHelper::ApplyArchivedLocalPlayerData()
{
    tess::Log::Info("{} Apply archived local player data.", Constant::LogTag);
}
void DefaultCustomLogicHelper::ChangeKtAccount()
{
    tess::Log::Info("{} Change the analytics account.", Constant::LogTag);
}

void DefaultCustomLogicHelper::QuitApp()
{
    if (auto* app = tess::Application::Current()) app->RequestQuit();
}

void CloudBackupCustomLogic::SetCustomLogicHelper(std::shared_ptr<ICustomLogicHelper> helper)
{
    s_customLogicHelper = std::move(helper);
}
bool CloudBackupCustomLogic::IsSyncAvailable(const std::string& cloudVersion, const std::string& currentVersion)
{
    return RequireHelper().IsSyncAvailable(cloudVersion, currentVersion);
}
void CloudBackupCustomLogic::RestartApp() { RequireHelper().RestartApp(); }
void CloudBackupCustomLogic::ArchiveLocalPlayerData() { RequireHelper().ArchiveLocalPlayerData(); }
void CloudBackupCustomLogic::ApplyArchivedLocalPlayerData() { RequireHelper().ApplyArchivedLocalPlayerData(); }
void CloudBackupCustomLogic::ChangeKtAccount() { RequireHelper().ChangeKtAccount(); }

void CloudBackupCustomLogic::RegisterType(std::string fullName,
                                          std::function<std::shared_ptr<ICustomLogicHelper>()> factory)
{
    HelperTypes()[std::move(fullName)] = std::move(factory);
}

// -- the UI helper --

void UIMgr::OnCreate()
{
    Tessary2::RegisterCloudBackupHelpers();
    auto created = CloudBackupUtility::Helper::CreateHelper<UIHelperBase>(m_uiHelperTypeName, m_uiHelperBase);
    if (!created.helper) {
        tess::Log::Error("{} Can not create ui helper.", Constant::LogTag);
        m_uiHelperBase = nullptr;
        return;
    }
    if (created.node) {
        created.node->SetName("UI Helper");
        GetNode().AddChild(std::move(created.node));
    }
    m_uiHelperBase = created.helper;
}

UIHelperBase& UIMgr::Helper()
{
    if (!m_uiHelperBase) tess::Throw(tess::ErrorKind::InvalidOperation, "UIMgr", "UI helper is invalid.");
    return *m_uiHelperBase;
}

void UIMgr::ShowChoosePlayerDataUI(std::shared_ptr<PlayerBackupData> cloudPlayerData,
                                   std::shared_ptr<PlayerBackupData> localPlayerData,
                                   std::function<void(bool)> chooseDataCallback)
{
    Helper().ShowChoosePlayerDataUI(std::move(cloudPlayerData), std::move(localPlayerData),
                                    std::move(chooseDataCallback));
}
void UIMgr::ShowDialogUI(EnumActionType actionType, EnumCloudBackupErrorCode code, const std::string& errorMsg)
{
    Helper().ShowDialogUI(actionType, code, errorMsg);
}
void UIMgr::ShowLoadingBoxUI(EnumActionType actionType, bool isShow) { Helper().ShowLoadingBoxUI(actionType, isShow); }

// -- the manager --

CloudBackupMgr::CloudBackupMgr() = default;
CloudBackupMgr::~CloudBackupMgr() = default;

CloudBackupMgr* CloudBackupMgr::Current()
{
    if (auto* held = g_instance.Get()) return held;
    auto* scene = Pexil::SceneSingleton::LoadedScene();
    if (!scene) return nullptr;
    std::vector<CloudBackupMgr*> found;
    Pexil::SceneRoot(*scene)->GetComponentsInChildren<CloudBackupMgr>(found, false);
    if (found.empty()) return nullptr;
#ifndef NDEBUG
    if (found.size() > 1)
        tess::Log::Warn("{} [Singleton] {} should never be more than 1 in scene!", Constant::LogTag, kFullTypeName);
#endif
    g_instance = found.front();
    return found.front();
}

CloudBackupMgr* CloudBackupMgr::Instance()
{
    if (auto* current = Current()) return current;
    auto* made = Pexil::SceneSingleton::CreateComponentOnSceneObject<CloudBackupMgr>(
        std::string("(singleton) ") + kFullTypeName, true);
    g_instance = made;
    return made;
}

void CloudBackupMgr::OnCreate()
{
    if (!g_instance) g_instance = this;
    if (!m_settingMgr) m_settingMgr = GetNode().GetComponentInChildren<SettingMgr>(true);
    if (!m_uiMgr) m_uiMgr = GetNode().GetComponentInChildren<Runtime::UIMgr>(true);
    if (auto* config = tess::Framework::Get<tess::ConfigComponent>()) {
        auto text = [&](const char* key, std::string& out) {
            if (out.empty()) out = config->GetString(std::string("CloudBackup.") + key);
        };
        if (!m_gameID) m_gameID = config->GetInt("CloudBackup.GameId");
        text("SecretKey", m_secretKey);
        text("AccountHostDev", m_accountHostDev);
        text("AccountHostRelease", m_accountHostRelease);
        text("GameDataHostDev", m_gameDataHostDev);
        text("GameDataHostRelease", m_gameDataHostRelease);
    }
    if (m_customLogicHelperTypeName.empty()) return;
    auto it = HelperTypes().find(m_customLogicHelperTypeName);
    if (it == HelperTypes().end())
        tess::Throw(tess::ErrorKind::InvalidOperation, "CloudBackupMgr",
                    "Can not find custom logic helper type '" + m_customLogicHelperTypeName + "'.");
    auto helper = it->second();
    if (!helper)
        tess::Throw(tess::ErrorKind::InvalidOperation, "CloudBackupMgr",
                    "Can not create custom logic helper instance '" + m_customLogicHelperTypeName + "'.");
    CloudBackupCustomLogic::SetCustomLogicHelper(std::move(helper));
}

void CloudBackupMgr::OnDestroy()
{
    m_lifetime.Cancel();
    Unsubscribe();
    if (g_instance.Get() == this) g_instance.Reset();
}

void CloudBackupMgr::Init(const std::string& deviceId, const std::string& currentVersion, bool isDebugModel)
{
    if (isDebugModel) tess::Log::Info("{} Init with device id {}", Constant::LogTag, deviceId);
    m_sCurrentVersion = currentVersion;
    m_bIsTestModel = isDebugModel;
    m_sDeviceId = deviceId;
    SettingMgr::LogAppliedSnapshots = isDebugModel;
    UserMgr::Instance().m_sDeviceId = deviceId;
    VLCloudClient::Init(m_gameID, deviceId, m_secretKey, AccountHost(), GameDataHostRelease());
    VLCloudClient::SetDebug(isDebugModel);
    IsSyncAvailable = CloudBackupCustomLogic::IsSyncAvailable(CloudVersion(), currentVersion);
}

bool CloudBackupMgr::IsSyncActive() const { return UserMgr::Instance().GetSocialUserData() != nullptr; }

EnumSocialBindType CloudBackupMgr::GetSocialBindType() const
{
    auto* social = UserMgr::Instance().GetSocialUserData();
    return social ? EnumSocialBindType(social->BindSocialBindType) : EnumSocialBindType::None;
}

std::string CloudBackupMgr::GetSocialAccountCodeId() const
{
    auto* social = UserMgr::Instance().GetSocialUserData();
    return social ? social->CodeId : std::string();
}

std::string CloudBackupMgr::GetSocialAccountUid() const
{
    auto* social = UserMgr::Instance().GetSocialUserData();
    return social ? std::to_string(social->Uid) : std::string();
}

int CloudBackupMgr::BackupId() const { return tess::Preferences::GetInt(Constant::BackupIdCacheKey, 0); }
void CloudBackupMgr::SetBackupId(int value) { tess::Preferences::SetInt(Constant::BackupIdCacheKey, value); }
std::string CloudBackupMgr::CloudVersion() const
{
    return tess::Preferences::GetString(Constant::CloudDataVersionCacheKey);
}
void CloudBackupMgr::SetCloudVersion(const std::string& value)
{
    tess::Preferences::SetString(Constant::CloudDataVersionCacheKey, value);
}

tess::DateTime CloudBackupMgr::GetAccountDeleteTime() const
{
    std::string text = tess::Preferences::GetString(Constant::AccountDeleteTimeCacheKey);
    if (text.empty()) return tess::DateTime::MinValue();
    return tess::DateTime::TryParseExact(text, Constant::AccountDeleteTimeFormat).value_or(tess::DateTime::MinValue());
}

void CloudBackupMgr::SaveAccountDeleteTime(const tess::DateTime& date)
{
    tess::Preferences::SetString(Constant::AccountDeleteTimeCacheKey, date.ToString(Constant::AccountDeleteTimeFormat));
    tess::Preferences::Save();
}

void CloudBackupMgr::DeleteAccountDeleteTime()
{
    if (!tess::Preferences::HasKey(Constant::AccountDeleteTimeCacheKey)) return;
    tess::Preferences::DeleteKey(Constant::AccountDeleteTimeCacheKey);
    tess::Preferences::Save();
}

EnumCloudBackupErrorCode CloudBackupMgr::InactiveAnswer() const
{
    tess::DateTime deleteTime = GetAccountDeleteTime();
    if (deleteTime == tess::DateTime::MinValue()) return EnumCloudBackupErrorCode::SyncFunctionInactive;
    return deleteTime > tess::DateTime::Now() ? EnumCloudBackupErrorCode::AccountDeleting
                                              : EnumCloudBackupErrorCode::AccountDeleted;
}

}  // namespace CloudBackup::Runtime
