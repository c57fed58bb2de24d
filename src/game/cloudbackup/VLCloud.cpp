/*
 * Wraps two static Java modules of the native SDK, turning C++ calls into native ones and the text
 * answers into typed records. Start hooks the dispatchers to the events of `NBNimboMessenger` and
 * then starts the Java side, so it has to run before answers can reach a handler. From there an
 * answer goes from the receiver event to an On... dispatcher, through `Dispatch` and the record's
 * `Parse`, to the public signal. The calls that return a value, such as `IsAuthorized`, bypass
 * this path. Subscriptions are static state shared by the whole process.
 */
#include "game/cloudbackup/VLCloud.h"

#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace CloudBackup::Runtime {

namespace {
using NM = NativeMethod;
constexpr std::string_view kCloud = VLCloud_Android::javaClassPath;
// The last argument holds one letter per parameter, in order: s for text, i for an integer, z for
// a flag. "iis" of `uploadPlayer` thus stands for gameId, bakupId and userData. A change to a
// wrapper's native arguments needs the same change in these letters.
const NM kStart{kCloud, "start", "s"};
const NM kIsAuthorized{kCloud, "isAuthorized", ""};
const NM kIsTokenExpired{kCloud, "isTokenExpired", ""};
const NM kAuthFacebook{kCloud, "authFacebook", "ss"};
const NM kPullData{kCloud, "pullData", ""};
const NM kPushData{kCloud, "pushData", "sz"};
const NM kPullDeviceData{kCloud, "pullDeviceData", "s"};
const NM kPushDeviceData{kCloud, "pushDeviceData", "ss"};

constexpr std::string_view kData = VLCloudData_Android::javaClassPath;
const NM kDataStart{kData, "start", "zs"};
const NM kCreateUid{kData, "createUid", "si"};
const NM kCheckToken{kData, "checkToken", "i"};
const NM kRefreshStatus{kData, "refreshStatus", "i"};
const NM kBindFB{kData, "bindFB", "sssii"};
const NM kGetPlayer{kData, "getPlayer", ""};
const NM kUploadPlayer{kData, "uploadPlayer", "iis"};
const NM kDeletePlayer{kData, "deletePlayer", "s"};

// Leaves the field as it was when the key is absent, so in a fresh record a null field means the
// answer did not carry that key.
void Text(const tess::Json& json, std::string_view key, NullableText& field)
{
    if (JsonHelper::ContainsKey(&json, key)) field = JsonHelper::GetString(json, key);
}

// Reads an answer into a record and raises the event; with no handler the answer is ignored.
template <class Record, class Event> void Dispatch(Event& event, const NullableText& res, int32_t Record::* code)
{
    // The test comes before the parsing, so an answer without a listener costs no JSON work. It is
    // dropped, not kept for a handler added later. Callers name `Record` explicitly because the
    // code member belongs to a base class; deduced from the member pointer, `Record` would be that
    // base and the derived fields would be lost.
    if (event.Empty()) return;
    Record record;
    if (auto json = JsonHelper::ToObject(res))
        record.Parse(*json);
    else
        record.*code = -1;
    // The record is a local passed by reference. A handler that needs it after returning must copy
    // it.
    event(record);
}

// Removing first keeps a second Start from adding the same dispatcher twice, which would raise the
// public event twice for one answer.
template <class Dispatcher> void Resubscribe(NBNimboMessenger::OnNimboMessenger& event, Dispatcher dispatcher)
{
    event.Remove(dispatcher);
    event.Add(dispatcher);
}
}  // namespace

// -- VLCloud --

void VLCloud::Response::Parse(const tess::Json& json)
{
    // A missing "errcode" falls back to 0, so the code alone does not prove success. An answer of
    // {"err":"busy"} has code 0 but still fails `Succeeded`, which also wants an empty error text.
    errorCode = JsonHelper::GetInt(json, "errcode", 0);
    error = JsonHelper::GetString(json, "err");
}

void VLCloud::AuthData::Parse(const tess::Json& json)
{
    Response::Parse(json);
    userId = JsonHelper::GetString(json, "userid");
    token = JsonHelper::GetString(json, "token");
}

bool VLCloud::AuthData::Succeeded() const
{
    // A code of 0 is not enough for a login: userid "7" with an empty token still counts as
    // failed, since later use needs both parts.
    return Response::Succeeded() && userId && !userId->empty() && token && !token->empty();
}

void VLCloud::CloudData::Parse(const tess::Json& json)
{
    // Parsing does not reset the document cached by `json()`. Fill a record once, before that
    // first call, as `Dispatch` does with a new record per answer.
    Response::Parse(json);
    data = JsonHelper::GetString(json, "data");
}

const std::optional<tess::Json>& VLCloud::CloudData::json() const
{
    if (!m_parsed) {
        // Set before the attempt, so text that cannot be read is not parsed again on the next
        // call. Text under three characters is skipped: "{}" gives no document, while {"a":1} with
        // its seven characters is parsed. The returned reference lives only as long as the record.
        m_parsed = true;
        if (!IsEmpty()) m_json = JsonHelper::ToObject(data);
    }
    return m_json;
}

void VLCloud::Start(const NullableText& appId)
{
    using M = NBNimboMessenger;
    // The dispatchers are in place before the native start, so an answer raised during the start
    // already finds its listener.
    Resubscribe(M::eventCloudAuth, &VLCloud::OnAuth);
    Resubscribe(M::eventCloudPullData, &VLCloud::OnPullData);
    Resubscribe(M::eventCloudPushData, &VLCloud::OnPushData);
    Resubscribe(M::eventCloudPullDeviceData, &VLCloud::OnPullDeviceData);
    Resubscribe(M::eventCloudPushDeviceData, &VLCloud::OnPushDeviceData);
    kStart(appId);
}

bool VLCloud::IsAuthorized() { return kIsAuthorized().AsBool(); }
bool VLCloud::IsTokenExpired() { return kIsTokenExpired().AsBool(); }
void VLCloud::AuthFacebook(const NullableText& fb_userid, const NullableText& fb_token)
{
    kAuthFacebook(fb_userid, fb_token);
}
void VLCloud::PullData() { kPullData(); }
void VLCloud::PushData(const NullableText& data, bool is_manual) { kPushData(data, is_manual); }
void VLCloud::PullDeviceData(const NullableText& device_id) { kPullDeviceData(device_id); }
void VLCloud::PushDeviceData(const NullableText& device_id, const NullableText& data)
{
    kPushDeviceData(device_id, data);
}

void VLCloud::OnAuth(const NullableText& res) { Dispatch<AuthData>(eventAuth, res, &AuthData::errorCode); }
void VLCloud::OnPullData(const NullableText& res) { Dispatch<CloudData>(eventPullData, res, &CloudData::errorCode); }
void VLCloud::OnPushData(const NullableText& res) { Dispatch<CloudData>(eventPushData, res, &CloudData::errorCode); }
void VLCloud::OnPullDeviceData(const NullableText& res)
{
    Dispatch<CloudData>(eventPullDeviceData, res, &CloudData::errorCode);
}
void VLCloud::OnPushDeviceData(const NullableText& res)
{
    Dispatch<CloudData>(eventPushDeviceData, res, &CloudData::errorCode);
}

// -- VLCloudData --

void VLCloudData::BaseData::Parse(const tess::Json& json)
{
    // Without an "error" key the code stays 0 and `Succeeded` is true. Only unreadable text gets
    // -1, from `Dispatch`.
    if (JsonHelper::ContainsKey(&json, "error")) errCode = JsonHelper::GetInt(json, "error", 0);
}

void VLCloudData::LoginData::Parse(const tess::Json& json)
{
    BaseData::Parse(json);
    Text(json, "uid", uid);
    Text(json, "token", token);
    Text(json, "identityToken", identityToken);
    // This flag is read as an integer, unlike the ids and tokens around it, which stay text.
    if (JsonHelper::ContainsKey(&json, "isNew")) isNew = JsonHelper::GetInt(json, "isNew", 0);
}

void VLCloudData::CheckTokenData::Parse(const tess::Json& json)
{
    BaseData::Parse(json);
    Text(json, "uid", uid);
}

void VLCloudData::RefreshStatusData::Parse(const tess::Json& json)
{
    BaseData::Parse(json);
    Text(json, "token", token);
}

void VLCloudData::AuthData::Parse(const tess::Json& json)
{
    BaseData::Parse(json);
    Text(json, "status", status);
    Text(json, "localUid", localUid);
    Text(json, "bindUid", bindUid);
    Text(json, "identityToken", identityToken);
    Text(json, "token", token);
    Text(json, "document", document);
}

void VLCloudData::PlayerData::Parse(const tess::Json& json)
{
    BaseData::Parse(json);
    Text(json, "uid", uid);
    // The key is spelled this way in the answer as read here; under another spelling the field
    // would stay null.
    Text(json, "bakupId", bakupId);
    Text(json, "status", status);
    Text(json, "userData", userData);
}

void VLCloudData::Start(bool testModel, const NullableText& secretKey)
{
    using M = NBNimboMessenger;
    Resubscribe(M::eventCloudDataCreateUid, &VLCloudData::OnCreateUid);
    Resubscribe(M::eventCloudDataCheckToken, &VLCloudData::OnCheckToken);
    Resubscribe(M::eventCloudDataRefreshStatus, &VLCloudData::OnRefreshStatus);
    Resubscribe(M::eventCloudDataAuthFacebook, &VLCloudData::OnAuthFacebook);
    Resubscribe(M::eventCloudDataGetPlayer, &VLCloudData::OnGetPlayer);
    Resubscribe(M::eventCloudDataUploadPlayer, &VLCloudData::OnUploadPlayer);
    Resubscribe(M::eventCloudDataDeletePlayer, &VLCloudData::OnDeletePlayer);
    kDataStart(testModel, secretKey);
}

void VLCloudData::CreateUid(const NullableText& deviceId, int32_t gameId) { kCreateUid(deviceId, gameId); }
void VLCloudData::CheckToken(int32_t gameId) { kCheckToken(gameId); }
void VLCloudData::RefreshStatus(int32_t gameId) { kRefreshStatus(gameId); }
void VLCloudData::AuthFacebook(const NullableText& accessToken, const NullableText& userId,
                               const NullableText& deviceId, int32_t needLoadPlayerData, int32_t gameId)
{
    // The native method has a different name from the wrapper, so search for `bindFB` when
    // following this call into Java.
    kBindFB(accessToken, userId, deviceId, needLoadPlayerData, gameId);
}
void VLCloudData::GetPlayer() { kGetPlayer(); }
void VLCloudData::UploadPlayer(int32_t gameId, int32_t bakupId, const NullableText& userData)
{
    kUploadPlayer(gameId, bakupId, userData);
}
void VLCloudData::DeletePlayer(const NullableText& deviceId) { kDeletePlayer(deviceId); }

void VLCloudData::OnCreateUid(const NullableText& res)
{
    Dispatch<LoginData>(eventCreateUid, res, &LoginData::errCode);
}
void VLCloudData::OnCheckToken(const NullableText& res)
{
    Dispatch<CheckTokenData>(eventCheckToken, res, &CheckTokenData::errCode);
}
void VLCloudData::OnRefreshStatus(const NullableText& res)
{
    // The status answer is raised on the token event, as the new token is the one field it adds to
    // the error code.
    Dispatch<RefreshStatusData>(eventRefreshToken, res, &RefreshStatusData::errCode);
}
void VLCloudData::OnAuthFacebook(const NullableText& res)
{
    Dispatch<AuthData>(eventAuthFacebook, res, &AuthData::errCode);
}
void VLCloudData::OnGetPlayer(const NullableText& res)
{
    Dispatch<PlayerData>(eventGetPlayer, res, &PlayerData::errCode);
}
void VLCloudData::OnUploadPlayer(const NullableText& res)
{
    // Upload and delete answers use the plain base record: handlers learn the error code and
    // nothing else.
    Dispatch<BaseData>(eventUploadPlayer, res, &BaseData::errCode);
}
void VLCloudData::OnDeletePlayer(const NullableText& res)
{
    Dispatch<BaseData>(eventDeletePlayer, res, &BaseData::errCode);
}

}  // namespace CloudBackup::Runtime
