/*
 * Forwards calls to the static Java cloud client and passes its text answers on to the public
 * signals unparsed. `Init` routes the receiver's events to the On... dispatchers before it starts
 * the native client, so it comes before any request whose answer matters. A request returns at
 * once without a result, and its answer travels from the receiver event through a dispatcher and
 * `Raise` to the subscribers. The getters, `SwitchUser`, `Logout` and `GetUserList` hand back
 * their result directly instead. The class adds no checks, so callers read the JSON and handle
 * null text themselves.
 */
#include "game/cloudbackup/VLCloudClient.h"

#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace CloudBackup::Runtime {

namespace {
using NM = NativeMethod;
constexpr std::string_view kClass = VLCloudClient_Android::javaClassPath;
// The letters give the parameters in order: i integer, s text, z flag, b byte buffer. "issss" is
// the game id followed by four texts, matching the argument order in `Init`; two swapped texts
// would still fit the letters, so check the order by hand.
const NM kInit{kClass, "init", "issss"};
const NM kSetConfig{kClass, "setConfig", "ss"};
const NM kSetTimeout{kClass, "setTimeout", "ii"};
const NM kSetDebug{kClass, "setDebug", "z"};
const NM kIsDebugMode{kClass, "isDebugMode", ""};
const NM kGetGameId{kClass, "getGameId", ""};
const NM kGetDeviceId{kClass, "getDeviceId", ""};
const NM kGetSecretKey{kClass, "getSecretKey", ""};
const NM kGetInfo{kClass, "getInfo", ""};
const NM kDeviceLogin{kClass, "deviceLogin", ""};
// Shares its Java name with the constant above. The letters tell the two overloads apart, which is
// why each needs a constant of its own.
const NM kDeviceLoginRebind{kClass, "deviceLogin", "i"};
const NM kFacebookLogin{kClass, "facebookLogin", "ssz"};
const NM kGetCloudBindInfo{kClass, "getCloudBindInfo", ""};
const NM kSwitchUser{kClass, "switchUser", "s"};
const NM kLogout{kClass, "logout", "s"};
const NM kGetUserList{kClass, "getUserList", ""};
const NM kDeleteAccount{kClass, "deleteAccount", "z"};
const NM kCancelDeleteAccount{kClass, "cancelDeleteAccount", "z"};
const NM kDownloadPlayer{kClass, "downloadPlayer", "iz"};
const NM kDownloadPlayerBytes{kClass, "downloadPlayerWithByteArray", "b"};
const NM kUploadPlayer{kClass, "uploadPlayer", "sz"};
const NM kUploadPlayerBytes{kClass, "uploadPlayerWithByteArray", "b"};
const NM kDeletePlayer{kClass, "deletePlayer", ""};

using Dispatcher = void (*)(const NullableText&);
using M = NBNimboMessenger;
// Each receiver event and the dispatcher that hears it.
const std::pair<NBNimboMessenger::CloudClientCallback*, Dispatcher> kRoutes[] = {
    {&M::eventOnDeviceLogin, &VLCloudClient::OnDeviceLogin},
    {&M::eventOnFacebookLogin, &VLCloudClient::OnFacebookLogin},
    {&M::eventOnAppleLogin, &VLCloudClient::OnAppleLogin},
    {&M::eventOnBindInfo, &VLCloudClient::OnBindInfo},
    {&M::eventOnDeleteAccount, &VLCloudClient::OnDeleteAccount},
    {&M::eventOnCancelDeleteAccount, &VLCloudClient::OnCancelDeleteAccount},
    {&M::eventOnUploadPlayer, &VLCloudClient::OnUploadPlayer},
    {&M::eventOnDownloadPlayer, &VLCloudClient::OnDownloadPlayer},
    {&M::eventOnDeletePlayer, &VLCloudClient::OnDeletePlayer},
    {&M::eventOnRefreshToken, &VLCloudClient::OnRefreshToken},
};

// An answer that arrives while nobody listens is lost, so subscribe before sending the request.
// Null text is passed on as it is, and handlers have to expect it.
void Raise(CloudCallback& event, const NullableText& res)
{
    if (!event.Empty()) event(res);
}
}  // namespace

void VLCloudClient::Init(int32_t gameId, const NullableText& deviceid, const NullableText& secretKey,
                         const NullableText& accountHost, const NullableText& gameDataHost)
{
    // The table holds pointers to the receiver's own events, so the loop changes those and not
    // copies. Removing before adding keeps one subscription per dispatcher when `Init` runs again,
    // for example with other hosts. A new kind of answer needs a row in the table as well as a
    // dispatcher.
    for (auto& [event, dispatcher] : kRoutes) {
        event->Remove(dispatcher);
        event->Add(dispatcher);
    }
    // Comes last so that an answer raised during the native start already has its route.
    kInit(gameId, deviceid, secretKey, accountHost, gameDataHost);
}

void VLCloudClient::SetConfig(const NullableText& accountHost, const NullableText& gameDataHost)
{
    kSetConfig(accountHost, gameDataHost);
}
void VLCloudClient::SetTimeout(int32_t connectTimeout, int32_t readTimeout)
{
    kSetTimeout(connectTimeout, readTimeout);
}
void VLCloudClient::SetDebug(bool isDebug) { kSetDebug(isDebug); }
bool VLCloudClient::IsDebugMode() { return kIsDebugMode().AsBool(); }
int32_t VLCloudClient::GetGameId() { return kGetGameId().AsInt(); }
// The optional form keeps a null from the native side apart from an empty text, so test for a
// value before using it.
NullableText VLCloudClient::GetDeviceId() { return kGetDeviceId().AsOptionalText(); }
NullableText VLCloudClient::GetSecretKey() { return kGetSecretKey().AsOptionalText(); }
NullableText VLCloudClient::GetInfo() { return kGetInfo().AsOptionalText(); }
void VLCloudClient::DeviceLogin() { kDeviceLogin(); }
// Passes the number through unchecked. `DeviceLogin()` is not the same as passing 0: it calls the
// Java overload without a parameter.
void VLCloudClient::DeviceLogin(int32_t rebindNew) { kDeviceLoginRebind(rebindNew); }
void VLCloudClient::FacebookLogin(const NullableText& accessToken, const NullableText& userId, bool isTokenRequest)
{
    kFacebookLogin(accessToken, userId, isTokenRequest);
}
void VLCloudClient::GetCloudBindInfo() { kGetCloudBindInfo(); }
// The flag is the only sign of failure here, since the route table has no event for switching
// users or logging out.
bool VLCloudClient::SwitchUser(const NullableText& uid) { return kSwitchUser(uid).AsBool(); }
bool VLCloudClient::Logout(const NullableText& uid) { return kLogout(uid).AsBool(); }
NullableText VLCloudClient::GetUserList() { return kGetUserList().AsOptionalText(); }
void VLCloudClient::DeleteAccount(bool isTokenRequest) { kDeleteAccount(isTokenRequest); }
void VLCloudClient::CancelDeleteAccount(bool isTokenRequest) { kCancelDeleteAccount(isTokenRequest); }
void VLCloudClient::DownloadPlayer(int32_t bakupId, bool isTokenRequest) { kDownloadPlayer(bakupId, isTokenRequest); }
// The byte form goes to a separately named Java method and carries neither a backup id nor the
// token flag. The route table has no event of its own for it.
void VLCloudClient::DownloadPlayer(const tess::Bytes& bytes) { kDownloadPlayerBytes(bytes); }
void VLCloudClient::UploadPlayer(const NullableText& userData, bool isTokenRequest)
{
    kUploadPlayer(userData, isTokenRequest);
}
// Chosen by argument type: a `tess::Bytes` argument lands here, while text with a flag takes the
// JSON-text method above.
void VLCloudClient::UploadPlayer(const tess::Bytes& bytes) { kUploadPlayerBytes(bytes); }
void VLCloudClient::DeletePlayer() { kDeletePlayer(); }

void VLCloudClient::OnDeviceLogin(const NullableText& res) { Raise(eventDeviceLogin, res); }
void VLCloudClient::OnFacebookLogin(const NullableText& res) { Raise(eventFacebookLogin, res); }
// This class has no request for an Apple login, yet the answer is routed, so a subscriber can hear
// one that starts elsewhere.
void VLCloudClient::OnAppleLogin(const NullableText& res) { Raise(eventAppleLogin, res); }
void VLCloudClient::OnBindInfo(const NullableText& res) { Raise(eventBindInfo, res); }
void VLCloudClient::OnDeleteAccount(const NullableText& res) { Raise(eventDeleteAccount, res); }
void VLCloudClient::OnCancelDeleteAccount(const NullableText& res) { Raise(eventCancelDeleteAccount, res); }
void VLCloudClient::OnUploadPlayer(const NullableText& res) { Raise(eventUploadPlayer, res); }
void VLCloudClient::OnDownloadPlayer(const NullableText& res) { Raise(eventDownloadPlayer, res); }
void VLCloudClient::OnDeletePlayer(const NullableText& res) { Raise(eventDeletePlayer, res); }
// Also has no matching request in this class. Code that keeps a copy of the token can listen to
// this event to learn of a refresh.
void VLCloudClient::OnRefreshToken(const NullableText& res) { Raise(eventRefreshToken, res); }

}  // namespace CloudBackup::Runtime
