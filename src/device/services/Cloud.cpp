// Social login and the cloud on the desktop.
//
// Social login answers with a local profile (the device file's, else the user's name). A login
// issues a token that the cloud folder's social registry remembers, so that any install sharing
// the folder can check it.
//
// The cloud client keeps its signed-in account in `device/cloud-session.json` and the accounts in
// the cloud folder (see CloudStore.h). Backup ids grow from 1. An account without a backup answers
// failure 40001 with no "statusInfo"; asked for the backup id it already has, a download answers
// success without "userData". A deletion answers its "leftTime", later answers report status 2
// until the time has passed, then status 1 once, after which the account is gone.
// The older cloud modules answer every request with a failure: nothing in the game uses them.
#include "device/Device.h"
#include "device/services/CloudStore.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tess::device {

namespace {
constexpr const char* kFacebook = "com.quenzel.velmo.template.NimboFB";
constexpr const char* kClient = "com.tarvo.velmogameshow.CloudClient";
constexpr const char* kOldCloud = "com.tarvo.velmogameshow.VelmoCloud";
constexpr const char* kCloudData = "com.tarvo.velmogameshow.VelmoCloudData";

// Service errors the game tells apart.
constexpr int kNoRole = 40001;
constexpr int kIdentityExpired = 11008;
constexpr int kDeleting = 11100;
constexpr int kAlreadyDeleted = 11101;
constexpr int kNotDeleting = 11102;
constexpr int kBadSocialToken = 11014;
constexpr int kInternal = -2;

std::string UserName()
{
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (auto* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    return "Player";
}

double Now() { return WallClock::UtcNow().ToUnixSeconds(); }

// What one install knows: its social sign-in and its cloud sign-in, in the device's own folder.
struct Accounts {
    DesktopDevice& device;
    CloudStore store;
    std::filesystem::path socialFile, sessionFile;
    Json social;   // {"userId","token"} while signed in to the social profile
    Json session;  // {"uid","token"} while signed in to the cloud
    std::string deviceId;

    explicit Accounts(DesktopDevice& d)
        : device(d), store(CloudStore::RootFor(d)), socialFile(std::filesystem::path(d.StateDir()) / "social.json"),
          sessionFile(std::filesystem::path(d.StateDir()) / "cloud-session.json")
    {
        social = Load(socialFile);
        session = Load(sessionFile);
    }

    // A sign-in that cannot be read counts as signed out; its file is set aside, so that the next
    // sign-in does not write over it.
    static Json Load(const std::filesystem::path& path)
    {
        if (!File::Exists(path)) return Json::Object();
        try {
            auto json = Json::TryParse(File::ReadText(path));
            if (json && json->IsObject()) return *json;
            Log::Warn("device: {} is unreadable; kept as {}", path.filename().string(),
                      File::SetAside(path).filename().string());
        } catch (const std::exception& e) {
            Log::Warn("device: {} was not read: {}", path.filename().string(), e.what());
        }
        return Json::Object();
    }
    void SaveSocialSession() { File::WriteAtomic(socialFile, social.Dump()); }
    void SaveCloudSession() { File::WriteAtomic(sessionFile, session.Dump()); }

    std::string ProfileId() const
    {
        if (!device.Config().profileId.empty()) return device.Config().profileId;
        return "local-" + CloudStore::Hash(deviceId.empty() ? std::string("desktop") : deviceId).substr(0, 12);
    }
    std::string ProfileName() const
    {
        return device.Config().profileName.empty() ? UserName() : device.Config().profileName;
    }

    // -- social --
    bool SocialTokenValid(const std::string& userId, const std::string& token) const
    {
        auto record = store.Social(userId);
        return record && CloudStore::TokenMatches(*record, token);
    }
    bool SocialSignedIn() const { return SocialTokenValid(social.GetString("userId"), social.GetString("token")); }
    Json SocialToken() const
    {
        if (!SocialSignedIn()) return Json::Object();
        return Json{{"userID", social.GetString("userId")}, {"tokenString", social.GetString("token")}};
    }
    void SocialSignIn()
    {
        std::string userId = ProfileId();
        Json record = store.Social(userId).value_or(Json{{"userId", userId}});
        record["name"] = ProfileName();
        std::string token = store.Reissue(record);
        store.SaveSocial(userId, record);
        social = Json{{"userId", userId}, {"token", token}};
        SaveSocialSession();
    }
    void SocialSignOut()
    {
        social = Json::Object();
        SaveSocialSession();
    }

    // -- cloud --
    std::optional<int> Failure(const char* name) const
    {
        if (device.Config().Failure("network")) return kInternal;
        return device.Config().Failure(name);
    }
    static Json Failed(int error, const std::string& message)
    {
        return Json{{"isSuccess", false}, {"error", error}, {"errmsg", message}};
    }
    static Json StatusInfo(const Json& account)
    {
        double left = account.GetDouble("deleteAt") - Now();
        return Json{{"status", account.GetInt("status")}, {"leftTime", left > 0 ? static_cast<int>(left) : 0}};
    }
    // Moves a pending deletion on once its time has come; a deleted account is reported once and
    // then forgotten by its social profile and device.
    void Age(Json& account) const
    {
        if (account.GetInt("status") == 2 && account.GetDouble("deleteAt") <= Now()) {
            account["status"] = 1;
            store.SaveAccount(account);
        }
    }
    // The signed-in account, when its token is still good.
    std::optional<Json> Current(Json& failure) const
    {
        if (device.Config().Failure("cloud.token")) {
            failure = Failed(kIdentityExpired, "the sign-in has expired");
            return std::nullopt;
        }
        auto account = store.Account(session.GetInt64("uid"));
        if (!account || !CloudStore::TokenMatches(*account, session.GetString("token"))) {
            failure = Failed(kIdentityExpired, "the sign-in has expired");
            return std::nullopt;
        }
        Age(*account);
        return account;
    }
    // A failure carrying the account's state while it is being deleted or deleted.
    std::optional<Json> Unavailable(const Json& account) const
    {
        int status = account.GetInt("status");
        if (status != 1 && status != 2) return std::nullopt;
        Json answer = Json{{"isSuccess", false}, {"error", 0}, {"errmsg", ""}};
        answer["statusInfo"] = StatusInfo(account);
        return answer;
    }
    void SignInto(const Json& account, const std::string& token)
    {
        session = Json{{"uid", account.GetInt64("uid")}, {"token", token}};
        SaveCloudSession();
    }

    Json DeviceLogin()
    {
        if (auto code = Failure("cloud.login")) return Failed(*code, "the guest account could not be made");
        if (deviceId.empty()) return Failed(kInternal, "the client has no device id");
        bool isNew = false;
        std::optional<Json> account;
        if (auto record = store.Device(deviceId)) account = store.Account(record->GetInt64("uid"));
        std::string token;
        if (account) {
            token = store.Reissue(*account);
        } else {
            std::tie(account, token) = store.CreateAccount("guest");
            isNew = true;
            store.SaveDevice(deviceId, Json{{"uid", account->GetInt64("uid")}});
        }
        store.SaveAccount(*account);
        SignInto(*account, token);
        return Json{{"isSuccess", true}, {"uid", account->GetInt64("uid")},
                    {"token", token},    {"identityToken", CloudStore::NewToken()},
                    {"copyToUid", 0},    {"isNew", isNew ? 1 : 0}};
    }

    Json FacebookLogin(const std::string& accessToken, const std::string& userId)
    {
        if (auto code = Failure("cloud.login")) return Failed(*code, "the social sign-in failed");
        if (!SocialTokenValid(userId, accessToken)) return Failed(kBadSocialToken, "the social token is not valid");
        int64_t localUid = session.GetInt64("uid");
        Json profile = *store.Social(userId);
        std::optional<Json> account;
        if (int64_t bound = profile.GetInt64("bindUid"); bound > 0) account = store.Account(bound);
        if (account && account->GetInt("status") == 1) {
            // Reported as deleted once; the next sign-in starts a new account.
            Json answer = Failed(0, "");
            answer["statusInfo"] = StatusInfo(*account);
            profile["bindUid"] = 0;
            store.SaveSocial(userId, profile);
            return answer;
        }
        bool isNew = !account;
        std::string token;
        if (account) {
            token = store.Reissue(*account);
        } else {
            std::tie(account, token) = store.CreateAccount("social");
            profile["bindUid"] = account->GetInt64("uid");
            store.SaveSocial(userId, profile);
        }
        Age(*account);
        store.SaveAccount(*account);
        SignInto(*account, token);
        Json answer{{"isSuccess", true},
                    {"bindUid", account->GetInt64("uid")},
                    {"token", Json{{"token", token}}},
                    {"identityToken", CloudStore::NewToken()},
                    {"isNew", isNew ? 1 : 0},
                    {"localUid", localUid},
                    {"bindInfo", Json{{"google", 0}, {"apple", 0}, {"facebook", 1}, {"email", 0}}},
                    {"codeid", std::to_string(account->GetInt64("uid"))}};
        answer["statusInfo"] = StatusInfo(*account);
        return answer;
    }

    Json Upload(const std::string& userData)
    {
        if (auto code = Failure("cloud.upload")) return Failed(*code, "the upload failed");
        Json failure;
        auto account = Current(failure);
        if (!account) return failure;
        if (auto unavailable = Unavailable(*account)) return *unavailable;
        int64_t id = account->GetInt64("bakupId") + 1;
        (*account)["bakupId"] = id;
        (*account)["userData"] = userData;
        store.SaveAccount(*account);
        return Json{{"isSuccess", true}, {"bakupId", id}};
    }

    Json Download(int64_t backupId)
    {
        if (auto code = Failure("cloud.download")) return Failed(*code, "the download failed");
        Json failure;
        auto account = Current(failure);
        if (!account) return failure;
        if (auto unavailable = Unavailable(*account)) return *unavailable;
        int64_t id = account->GetInt64("bakupId");
        if (id == 0) return Failed(kNoRole, "the account has no cloud data");
        Json answer{{"isSuccess", true}, {"bakupId", id}};
        if (backupId == id) return answer;  // the caller has this backup already
        std::string data = account->GetString("userData");
        if (device.Config().Failure("cloud.garbage")) data = "\x01\x7f not a snapshot {";
        if (device.Config().Failure("cloud.newerVersion"))
            if (auto snapshot = Json::TryParse(data); snapshot && snapshot->IsObject()) {
                (*snapshot)["DataVersionJsonKey"] = "999999";
                data = snapshot->Dump();
            }
        answer["userData"] = data;
        return answer;
    }

    Json DeleteAccount()
    {
        Json failure;
        auto account = Current(failure);
        if (!account) return failure;
        if (account->GetInt("status") == 2) return Failed(kDeleting, "the account is being deleted");
        (*account)["status"] = 2;
        (*account)["deleteAt"] = Now() + static_cast<double>(CloudStore::kDeletionGraceSeconds);
        store.SaveAccount(*account);
        Json answer{{"isSuccess", true}};
        answer["statusInfo"] = StatusInfo(*account);
        return answer;
    }

    Json CancelDeleteAccount()
    {
        Json failure;
        auto account = Current(failure);
        if (!account) return failure;
        if (account->GetInt("status") == 1) return Failed(kAlreadyDeleted, "the account has been deleted");
        if (account->GetInt("status") != 2) return Failed(kNotDeleting, "the account is not being deleted");
        (*account)["status"] = 0;
        (*account)["deleteAt"] = 0.0;
        store.SaveAccount(*account);
        return Json{{"isSuccess", true}};
    }

    Json BindInfo()
    {
        Json failure;
        auto account = Current(failure);
        if (!account) return failure;
        bool social = account->GetString("kind") == "social";
        return Json{{"isSuccess", true},
                    {"bindInfo", Json{{"google", 0}, {"apple", 0}, {"facebook", social ? 1 : 0}, {"email", 0}}}};
    }

    Json DeletePlayer()
    {
        Json failure;
        auto account = Current(failure);
        if (!account) return failure;
        (*account)["userData"] = "";
        (*account)["bakupId"] = 0;
        store.SaveAccount(*account);
        return Json{{"isSuccess", true}};
    }
};

// A native screen for the social login: a short card, then the answer once the game is back.
void ShowLogin(DesktopDevice& d, const std::shared_ptr<Accounts>& accounts)
{
    d.ShowScreen(
        DesktopDevice::ScreenKind::Login,
        [&d]() -> Task<> {
            if (d.presentCard) co_await d.presentCard(DesktopDevice::ScreenKind::Login, 1.0f);
        },
        [&d, accounts] {
            accounts->SocialSignIn();
            d.Answer("onFBLogin", accounts->SocialToken().Dump());
        });
}

NativeValue Text(const Json& json) { return NativeValue(json.Dump()); }
}  // namespace

void AddCloud(DesktopDevice& device)
{
    auto accounts = std::make_shared<Accounts>(device);
    using A = const NativeArgs&;

    // -- social login --
    device.AddDefault(kFacebook, "ISFacebookSupported", 0, NativeValue(true));
    device.Add(kFacebook, "isLogin", 0,
               [accounts](DesktopDevice&, A) { return NativeValue(accounts->SocialSignedIn()); });
    device.AddDefault(kFacebook, "isMessengerInstalled", 0, NativeValue(false));
    device.Add(kFacebook, "getToken", 0, [accounts](DesktopDevice&, A) {
        Json token = accounts->SocialToken();
        return NativeValue(token.Size() ? token.Dump() : std::string());
    });
    device.AddDefault(kFacebook, "getPromotionCodes", 0, NativeValue(""));
    device.Add(kFacebook, "login", 1, [accounts](DesktopDevice& d, A) {
        ShowLogin(d, accounts);
        return NativeValue();
    });
    device.AddSilent(kFacebook, "logout", 0, [accounts](DesktopDevice&, A) {
        accounts->SocialSignOut();
        return NativeValue();
    });
    device.Add(kFacebook, "graphRequest", 2, [accounts](DesktopDevice& d, A args) {
        Json answer = args[0].AsText() == "me" && accounts->SocialSignedIn()
                          ? Json{{"id", accounts->social.GetString("userId")}, {"name", accounts->ProfileName()}}
                          : Json{{"err", "not available on this device"}};
        d.Answer("onFBGraphRequest", answer.Dump());
        return NativeValue();
    });
    device.Add(kFacebook, "fetchFriends", 2, [](DesktopDevice& d, A) {
        d.Answer("onFBFriends", Json{{"data", Json::Array()}}.Dump());
        return NativeValue();
    });
    auto unavailable = [&device](const char* method, int argc, const char* answer) {
        std::string message = answer;
        device.Add(kFacebook, method, argc, [message](DesktopDevice& d, A) {
            d.Answer(message, Json{{"err", "not available on this device"}}.Dump());
            return NativeValue();
        });
    };
    unavailable("sendRequest", 4, "onFBGameRequest");
    unavailable("invite", 4, "onFBAppInvite");
    unavailable("share", 4, "onFBShare");
    device.AddDefault(kFacebook, "canShare2Messenger", 0, NativeValue(false));
    device.AddDefault(kFacebook, "share2Messenger", 6);
    device.AddDefault(kFacebook, "logEvent", 2);
    device.AddDefault(kFacebook, "logEventAchievedLevel", 1);
    device.AddDefault(kFacebook, "logEventCompletedTutorial", 2);

    // -- cloud client --
    auto config = std::make_shared<Json>(Json::Object());
    device.AddSilent(
        kClient, "init", 5,
        [accounts, config](DesktopDevice&, A args) {
            (*config)["gameId"] = args[0].AsInt();
            accounts->deviceId = args[1].AsText();
            return NativeValue();
        },
        0b00100);
    device.AddDefault(kClient, "setConfig", 2);
    device.AddDefault(kClient, "setTimeout", 2);
    device.AddSilent(kClient, "setDebug", 1, [config](DesktopDevice&, A args) {
        (*config)["debug"] = args[0].AsBool();
        return NativeValue();
    });
    device.Add(kClient, "isDebugMode", 0,
               [config](DesktopDevice&, A) { return NativeValue(config->GetBool("debug")); });
    device.Add(kClient, "getGameId", 0,
               [config](DesktopDevice&, A) { return NativeValue(static_cast<int32_t>(config->GetInt("gameId"))); });
    device.Add(kClient, "getDeviceId", 0, [accounts](DesktopDevice&, A) { return NativeValue(accounts->deviceId); });
    // The desktop keeps no secret: the key it was given is not handed back.
    device.AddDefault(kClient, "getSecretKey", 0, NativeValue(""));
    device.Add(kClient, "getInfo", 0, [accounts](DesktopDevice&, A) {
        return Text(Json{{"uid", accounts->session.GetInt64("uid")}, {"folder", "local"}});
    });
    auto request = [&device](const char* method, int argc, const char* answer, std::function<Json(A)> run,
                             uint32_t secret = 0) {
        std::string message = answer;
        device.Add(
            kClient, method, argc,
            [message, run](DesktopDevice& d, A args) {
                Json result;
                try {
                    result = run(args);
                } catch (const Error& e) {
                    Log::Warn("device: the cloud folder failed: {}", e.Message());
                    result = Accounts::Failed(kInternal, "the cloud folder cannot be used");
                }
                d.Answer(message, result.Dump());
                return NativeValue();
            },
            secret);
    };
    request("deviceLogin", 0, "onDeviceLogin", [accounts](A) { return accounts->DeviceLogin(); });
    request("deviceLogin", 1, "onDeviceLogin", [accounts](A) { return accounts->DeviceLogin(); });
    request(
        "facebookLogin", 3, "onFacebookLogin",
        [accounts](A args) { return accounts->FacebookLogin(args[0].AsText(), args[1].AsText()); }, 0b001);
    request("getCloudBindInfo", 0, "onBindInfo", [accounts](A) { return accounts->BindInfo(); });
    request("deleteAccount", 1, "onDeleteAccount", [accounts](A) { return accounts->DeleteAccount(); });
    request("cancelDeleteAccount", 1, "onCancelDeleteAccount",
            [accounts](A) { return accounts->CancelDeleteAccount(); });
    request("downloadPlayer", 2, "onDownloadPlayer",
            [accounts](A args) { return accounts->Download(args[0].AsInt()); });
    request("uploadPlayer", 2, "onUploadPlayer", [accounts](A args) { return accounts->Upload(args[0].AsText()); });
    request("deletePlayer", 0, "onDeletePlayer", [accounts](A) { return accounts->DeletePlayer(); });
    device.Add(kClient, "switchUser", 1, [accounts](DesktopDevice&, A args) {
        return NativeValue(args[0].AsText() == std::to_string(accounts->session.GetInt64("uid")));
    });
    device.Add(kClient, "logout", 1, [accounts](DesktopDevice&, A) {
        accounts->session = Json::Object();
        accounts->SaveCloudSession();
        return NativeValue(true);
    });
    device.Add(kClient, "getUserList", 0, [accounts](DesktopDevice&, A) {
        Json list = Json::Array();
        if (int64_t uid = accounts->session.GetInt64("uid")) list.Push(Json(std::to_string(uid)));
        return Text(list);
    });
    device.AddDefault(kClient, "downloadPlayerWithByteArray", 1);
    device.AddDefault(kClient, "uploadPlayerWithByteArray", 1);

    // -- older cloud modules --
    device.AddDefault(kOldCloud, "start", 1);
    device.AddDefault(kOldCloud, "isAuthorized", 0, NativeValue(false));
    device.AddDefault(kOldCloud, "isTokenExpired", 0, NativeValue(true));
    auto old = [&device](const char* method, int argc, const char* answer, uint32_t secret = 0) {
        std::string message = answer;
        device.Add(
            kOldCloud, method, argc,
            [message](DesktopDevice& d, A) {
                d.Answer(message, Json{{"errcode", -2}, {"err", "not available on this device"}}.Dump());
                return NativeValue();
            },
            secret);
    };
    old("authFacebook", 2, "onCloudAuth", 0b10);
    old("pullData", 0, "onCloudPullData");
    old("pushData", 2, "onCloudPushData");
    old("pullDeviceData", 1, "onCloudPullDeviceData");
    old("pushDeviceData", 2, "onCloudPushDeviceData");
    // Its answers have no message: they would reach nobody.
    device.AddSilent(kCloudData, "start", 2, [](DesktopDevice&, A) { return NativeValue(); }, 0b10);
    device.AddDefault(kCloudData, "createUid", 2);
    device.AddDefault(kCloudData, "checkToken", 1);
    device.AddDefault(kCloudData, "refreshStatus", 1);
    device.AddSilent(kCloudData, "bindFB", 5, [](DesktopDevice&, A) { return NativeValue(); }, 0b00001);
    device.AddDefault(kCloudData, "getPlayer", 0);
    device.AddDefault(kCloudData, "uploadPlayer", 3);
    device.AddDefault(kCloudData, "deletePlayer", 1);
}

}  // namespace tess::device
