/*
 * Exchanges JSON with the game server, keeps the player's account and reward, and sets up the node
 * that carries the services. A RoIServer request builds its body, waits for the answer in Send,
 * and OnResponse sorts the outcome into a result or an error for that request's event. RoRewardMgr
 * subscribes to two of these events, holds the latest reward and passes it on through events of
 * its own. RoAccount and RoRewardMgr store their state as JSON text in the game settings. RoInit
 * creates the "Global" node with RoNetwork, RoIServer and RoGameConfig on it.
 */
#include "game/analytics/RoIServer.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/base/GameFramework.h"
#include "framework/config/ConfigComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/VLSta.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/Platform.h"
#include "game/platform/VLFacebook.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace {
std::string Config(const char* name)
{
    auto* config = tess::Framework::Get<tess::ConfigComponent>();
    // Without a config component each address is the empty text, so callers must be ready for
    // that.
    return config ? config->GetString(name) : std::string();
}

// Keeps null apart from empty: null becomes a default Json value, not an empty string.
tess::Json Text(const NullableText& t) { return t ? tess::Json(*t) : tess::Json(); }
}  // namespace

std::string RoConst::kFacebookURL() { return Config("Support.SocialPage"); }
std::string RoConst::kMailFeedback() { return Config("Support.Mailbox"); }
std::string RoConst::kStoreLink() { return Config("Support.StoreLink"); }
std::string RoConst::kRoUrl() { return Config("GameServer.BaseUrl"); }

// -- RoNetwork --

RoNetwork::RoNetwork() { current = this; }
RoNetwork::~RoNetwork()
{
    if (current == this) current = nullptr;
}

tess::HttpRequest RoNetwork::PostJsonRequest(const std::string& url, const std::string& json)
{
    tess::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = json;
    request.headers.emplace_back("Content-Type", "application/json");
    return request;
}

void RoNetwork::DoPost(const std::string& url, const std::string& data, OnNetworkResponse callback,
                       const std::string& requestId)
{
    // The request runs on after this returns, so the callback is the only way to learn its
    // outcome.
    Post(url, data, std::move(callback), requestId).Detach();
}

// The parameters are taken by value because the coroutine outlives the caller's arguments:
// references could dangle once it is suspended. Unlike PostJsonRequest, this adds no Content-Type
// header. The callback gets failed responses too and must check them itself.
tess::Task<> RoNetwork::Post(std::string url, std::string data, OnNetworkResponse callback, std::string requestId)
{
    tess::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.body = std::move(data);
    tess::HttpResponse response = co_await tess::Http::Send(std::move(request));
    if (callback) callback(response, requestId);
}

// -- RoIServer --

void RoIServer::SetPostData(tess::Json& data) { data["uid"] = Text(KWJni::GetDeviceId()); }

tess::HttpRequest RoIServer::PostRequest(const std::string& url, const tess::Json& data)
{
    tess::HttpRequest request = RoNetwork::PostJsonRequest(url, data.Dump());
    request.timeoutSeconds = kTimeoutSeconds;
    return request;
}

// The uid is the one passed in; SetPostData is not used, so the device id is not added.
// Subscribers receive the login text as a JSON string value in postData, not as an object.
void RoIServer::AuthFacebook(const std::string& uid, const std::string& token)
{
    std::string body = tess::Json{{"uid", uid}, {"token", token}}.Dump();
    // The body is the login object's text once more encoded as a JSON string value.
    tess::HttpRequest request =
        RoNetwork::PostJsonRequest(RoConst::kRoUrl() + std::string(RoConst::kAuthFacebook), tess::Json(body).Dump());
    // Set by hand, because this request bypasses PostRequest, which sets the timeout for the
    // others.
    request.timeoutSeconds = kTimeoutSeconds;
    Send(std::move(request), tess::Json(body), &eventAuthFacebook).Detach();
}

void RoIServer::SetName(tess::Json data)
{
    // Anything but an object is replaced, since SetPostData needs an object to add the uid to. The
    // parameter is a copy, so the caller's data stays as it was; a "uid" already in it is
    // overwritten with the device id.
    if (!data.IsObject()) data = tess::Json::Object();
    SetPostData(data);
    Send(PostRequest(RoConst::kRoUrl() + std::string(RoConst::kSetName), data), data, &eventSetName).Detach();
}

void RoIServer::QueryRewards()
{
    tess::Json data = tess::Json::Object();
    SetPostData(data);
    Send(PostRequest(RoConst::kRoUrl() + std::string(RoConst::kUserInfoData), data), data, &eventRewardData).Detach();
}

void RoIServer::GetRewards(int32_t rewardId)
{
    tess::Json data = tess::Json::Object();
    SetPostData(data);
    // OnGetRewardResult reads this id back from the posted data to tell which reward was asked
    // for.
    data["id"] = rewardId;
    Send(PostRequest(RoConst::kRoUrl() + std::string(RoConst::kUserGetReward), data), data, &eventGetRewards).Detach();
}

// The request and the posted data are held by value across the wait, but events is a plain pointer
// used after it. The event it points to must therefore live until the answer has arrived.
tess::Task<> RoIServer::Send(tess::HttpRequest request, tess::Json postData, OnServerResponse* events)
{
    tess::HttpResponse response = co_await tess::Http::Send(std::move(request));
    OnResponse(response, postData, *events);
}

// Raises the event exactly once on each path. The order matters: the body is looked at only after
// the transport succeeded, and "err" only after the body parsed. An "err" that is not a string
// does not count as an error.
void RoIServer::OnResponse(const tess::HttpResponse& response, const tess::Json& postData, OnServerResponse& events)
{
    NullableText error;
    if (!response.Ok()) {
        error = response.Describe();
    } else if (response.body.empty()) {
        // A successful answer with no body is a success with neither result nor error, so
        // subscribers must test the result for null even when error is empty.
        events(nullptr, std::nullopt, postData);
        return;
    } else if (auto doc = JsonHelper::ToObject(response.body); !doc) {
        error = std::string("JsonException");
    } else if (const tess::Json* err = doc->Find("err"); err && err->IsString()) {
        error = err->AsString();
    } else {
        // The result points into doc, which is local to this function. A subscriber that needs it
        // later must copy it.
        events(&*doc, std::nullopt, postData);
        return;
    }
    events(nullptr, error, postData);
}

// -- RoAccount --

tess::Json RoAccount::ToJsonData() const
{
    return tess::Json{{"uid", Text(uid)}, {"name", Text(name)}, {"picture", Text(picture)}};
}

RoAccount RoAccount::Build(const tess::Json& data)
{
    RoAccount a;
    a.uid = JsonHelper::GetString(data, "uid");
    a.name = JsonHelper::GetString(data, "name");
    a.picture = JsonHelper::GetString(data, "picture");
    return a;
}

NullableText RoAccount::PlatformId() const
{
    if (!uid) return std::nullopt;
    size_t at = uid->rfind('@');
    // The split is at the last '@' and needs text before it. For "123@fb" this gives "@fb", with
    // the '@' kept, and PlatformUid gives "123"; "@fb" and "123" give null in both.
    if (at == std::string::npos || at == 0) return std::nullopt;
    return uid->substr(at);
}

NullableText RoAccount::PlatformUid() const
{
    if (!uid) return std::nullopt;
    size_t at = uid->rfind('@');
    if (at == std::string::npos || at == 0) return std::nullopt;
    return uid->substr(0, at);
}

NullableText RoAccount::FormatUid(const NullableText& userId) const
{
    // Puts this account's platform suffix on another user's id: with the uid "123@fb", "456"
    // becomes "456@fb". Missing pieces count as empty, so the result is never null.
    return userId.value_or("") + PlatformId().value_or("");
}

std::optional<std::vector<RoAccount>> RoAccount::Includes(const std::vector<std::string>* uids) const
{
    // Null means there was nothing to search, while an empty list means no friend matched. Matches
    // come in the order of uids, and an id given twice yields its friend twice.
    if (!uids || uids->empty() || friends.empty()) return std::nullopt;
    std::vector<RoAccount> found;
    for (auto& id : *uids)
        for (auto& f : friends)
            if (f.uid == id) found.push_back(f);
    return found;
}

std::vector<RoAccount> RoAccount::Excludes(const std::vector<std::string>* uids) const
{
    if (!uids || uids->empty() || friends.empty()) return friends;
    std::vector<RoAccount> rest;
    // A friend without a uid is always kept. For the search its null uid stands in as the empty
    // text, which uids might contain, so the extra test on f.uid is needed.
    for (auto& f : friends)
        if (std::find(uids->begin(), uids->end(), f.uid.value_or("")) == uids->end() || !f.uid) rest.push_back(f);
    return rest;
}

void RoAccount::SaveOnLocal() const
{
    auto* setting = Tessary2::GameEntry::Setting;
    if (!setting) return;
    tess::Json data{{"uid", Text(uid)},
                    {"name", Text(name)},
                    {"picture", Text(picture)},
                    {"key", Text(key)},
                    {"timestamp", timestamp}};
    // Friends are stored through ToJsonData, so only their uid, name and picture survive; a
    // friend's own key, timestamp and friends do not. An empty list is left out of the record.
    if (!friends.empty()) {
        tess::Json list = tess::Json::Array();
        for (auto& f : friends) list.Push(f.ToJsonData());
        data["friends"] = list;
    }
    setting->SetString(std::string(RoConst::kRoAccount), data.Dump());
}

void RoAccount::ReadOnLocal()
{
    auto* setting = Tessary2::GameEntry::Setting;
    if (!setting) return;
    std::string text = setting->GetString(std::string(RoConst::kRoAccount));
    if (text.empty()) return;
    auto data = tess::Json::TryParse(text);
    // Up to here no field has been touched, so a missing or unreadable record leaves the account
    // as it was.
    if (!data || !data->IsObject()) return;
    uid = JsonHelper::GetString(*data, "uid");
    name = JsonHelper::GetString(*data, "name");
    picture = JsonHelper::GetString(*data, "picture");
    key = JsonHelper::GetString(*data, "key");
    timestamp = JsonHelper::GetDouble(&*data, "timestamp", 0);
    // The friends in memory are replaced only if the record has a non-empty list; otherwise they
    // stay.
    if (const tess::Json* list = data->Find("friends"); list && list->IsArray() && list->Size() > 0) {
        friends.clear();
        for (size_t i = 0; i < list->Size(); ++i) friends.push_back(Build((*list)[i]));
    }
}

void RoAccount::Logout()
{
    // Without a key there is nothing to end, so a repeated logout writes nothing. The uid, name
    // and picture are kept, both in memory and in the saved record.
    if (!key) return;
    key.reset();
    friends.clear();
    SaveOnLocal();
}

bool RoAccountFB::IsLogin() { return VLFacebook::IsLogin(); }
NullableText RoAccountFB::GetToken() { return VLFacebook::GetToken(); }
NullableText RoAccountFB::GetPromotionCodes() { return VLFacebook::GetPromotionCodes(); }
void RoAccountFB::Login() { VLFacebook::Login(R"(["public_profile","email","user_friends"])"); }
void RoAccountFB::Logout()
{
    // The early return for a missing key ends only the base method, so the Facebook session is
    // closed in either case.
    RoAccount::Logout();
    VLFacebook::Logout();
}
void RoAccountFB::GetMe() { VLFacebook::GraphRequest("me", R"({"fields":"id,name,picture"})"); }
void RoAccountFB::FetchFriends() { VLFacebook::FetchFriends(0, R"({"fields":"id,name,picture"})"); }
void RoAccountFB::GraphRequest(const NullableText& path, const NullableText& param)
{
    VLFacebook::GraphRequest(path, param);
}
void RoAccountFB::SendRequest(const NullableText& title, const NullableText& message, const NullableText& recipients,
                              RoGameRequestFilter filter)
{
    VLFacebook::SendRequest(title, message, recipients, static_cast<int32_t>(filter));
}
void RoAccountFB::Share(const NullableText& title, const NullableText& content, const NullableText& image,
                        const NullableText& link)
{
    VLFacebook::Share(title, content, image, link);
}

// -- RoReward --

bool RoReward::Equals(const tess::Json& data) const
{
    // Only the reward id is compared; the bonus details play no part.
    return data.IsObject() && JsonHelper::ContainsKey(&data, "item") &&
           JsonHelper::GetInt(data, "item") == static_cast<int32_t>(rewardId);
}

void RoReward::SetJsonData(const tess::Json& data)
{
    // Without an "item" nothing changes. With an "item" but no usable "bonus" the id is replaced
    // and the old details stay, so the callers here start from a fresh RoReward.
    if (!data.IsObject() || !JsonHelper::ContainsKey(&data, "item")) return;
    rewardId = static_cast<RewardType>(JsonHelper::GetInt(data, "item"));
    const tess::Json* bonus = data.Find("bonus");
    if (!bonus || !bonus->IsArray() || bonus->Size() == 0) return;
    rewardDetailTypes.clear();
    rewardDetailNums.clear();
    rewardDetailWeights.clear();
    auto number = [](const tess::Json& v) { return JsonHelper::GetInt(&v, std::nullopt, 0); };
    for (size_t i = 0; i < bonus->Size(); ++i) {
        const tess::Json& e = (*bonus)[i];
        // An entry is [type, number, weight], and shorter ones are skipped whole. All three lists
        // grow together, so one index always refers to the same entry: [[1,5,10],[2,3]] gives one
        // element in each.
        if (!e.IsArray() || e.Size() < 3) continue;
        rewardDetailTypes.push_back(static_cast<RewardDetailType>(number(e[0])));
        rewardDetailNums.push_back(number(e[1]));
        rewardDetailWeights.push_back(number(e[2]));
    }
}

tess::Json RoReward::ToJson() const
{
    tess::Json data{{"item", static_cast<int32_t>(rewardId)}};
    if (!rewardDetailTypes.empty()) {
        tess::Json bonus = tess::Json::Array();
        for (size_t i = 0; i < rewardDetailTypes.size(); ++i) {
            tess::Json entry = tess::Json::Array();
            entry.Push(tess::Json(static_cast<int32_t>(rewardDetailTypes[i])));
            // The type list sets the number of entries; a shorter number or weight list is filled
            // up with 0 to avoid reading past its end. The layout is the one SetJsonData reads.
            entry.Push(tess::Json(i < rewardDetailNums.size() ? rewardDetailNums[i] : 0));
            entry.Push(tess::Json(i < rewardDetailWeights.size() ? rewardDetailWeights[i] : 0));
            bonus.Push(entry);
        }
        data["bonus"] = bonus;
    }
    return data;
}

// -- RoRewardMgr --

RoRewardMgr* RoRewardMgr::Instance()
{
    // Returns null once the application is quitting, so callers must check the pointer. The static
    // instance is destroyed at program exit, and this keeps late callers from it.
    if (NBNimboMessenger::applicationIsQuitting) return nullptr;
    static RoRewardMgr instance;
    return &instance;
}

void RoRewardMgr::Query()
{
    auto* server = RoIServer::Current();
    if (!server) return;
    // Removing before adding keeps a single subscription however often Query is called, since it
    // is not dropped after an answer. It is in place before the request starts, so the answer
    // can't be missed. GetReward does the same.
    server->eventRewardData.Remove(this, &RoRewardMgr::OnRewardData);
    server->eventRewardData.Add(this, &RoRewardMgr::OnRewardData);
    server->QueryRewards();
}

void RoRewardMgr::GetReward(int32_t rewardId)
{
    auto* server = RoIServer::Current();
    if (!server) return;
    server->eventGetRewards.Remove(this, &RoRewardMgr::OnGetRewardResult);
    server->eventGetRewards.Add(this, &RoRewardMgr::OnGetRewardResult);
    server->GetRewards(rewardId);
}

void RoRewardMgr::OnRewardData(const tess::Json* result, const NullableText& error, const tess::Json&)
{
    // On an error the last reward stays and nothing is announced. An answer without a body is no
    // error: it resets the reward and announces the empty one.
    if (error) return;
    m_reward = RoReward();
    if (result) m_reward.SetJsonData(*result);
    eventRewardData(m_reward);
}

void RoRewardMgr::OnGetRewardResult(const tess::Json*, const NullableText& error, const tess::Json& postData)
{
    int32_t id = JsonHelper::GetInt(postData, "id");
    m_reward = RoReward();
    // Success means only that no error was reported; the answer's content is not looked at.
    eventRewardResult(id, !error.has_value());
}

bool RoRewardMgr::IsDataChanged(const tess::Json& result) const
{
    return JsonHelper::GetInt(result, "item") != static_cast<int32_t>(m_reward.rewardId);
}

void RoRewardMgr::ReadFromCache()
{
    auto* setting = Tessary2::GameEntry::Setting;
    if (!setting) return;
    std::string text = setting->GetString(std::string(kDatas));
    // Two characters or fewer, such as "{}", can't hold a reward, so the current one is left
    // alone.
    if (text.size() <= 2) return;
    auto data = tess::Json::TryParse(text);
    if (!data || !data->IsObject()) return;
    m_reward = RoReward();
    m_reward.SetJsonData(*data);
}

void RoRewardMgr::SaveToCache() const
{
    auto* setting = Tessary2::GameEntry::Setting;
    if (!setting) return;
    // An invalid reward is stored as empty text, which replaces an earlier record and which
    // ReadFromCache then ignores.
    setting->SetString(std::string(kDatas), m_reward.IsValid() ? m_reward.ToJson().Dump() : std::string());
}

// -- RoInit --

void RoInit::OnCreate()
{
    // Guards the platform and statistics start-up, so that a later OnCreate goes straight to the
    // node check.
    if (!Platform::IsInited()) {
        Platform::Init();
        KWJni::CacheStartInterstitial();
        VLSta::Start(Config("Statistics.AppId"));
    }
    tess::Scene* scene = GetNode().GetScene();
    // The node's name marks the services as already present, so a second RoInit in the scene adds
    // no duplicates.
    if (!scene || scene->Find("Global")) return;
    tess::Node& root = *Pexil::SceneRoot(*scene);
    tess::Node* global = globalTemplate ? globalTemplate->CloneInto(root) : root.CreateChild("Global");
    // A clone may carry its template's name; the check above finds it only under this one.
    global->SetName("Global");
    tess::GameFramework::KeepAcrossRestart(*global);
    // RoNetwork and RoGameConfig register themselves as current in their constructors, so their
    // Current pointers are set from here on.
    global->AddComponent<RoNetwork>();
    global->AddComponent<RoIServer>();
    global->AddComponent<RoGameConfig>();
}

// -- RoUI --

void RoUI::StartActivityIndicator() { sIndicator = true; }
// The indicator is a flag, not a counter: one stop ends any number of starts.
void RoUI::StopActivityIndicator() { sIndicator = false; }

tess::Rect RoUI::ToScreenRect(const tess::Node& rectTransform)
{
    // World positions are screen positions; y grows upwards, so the top is the upper edge.
    tess::Rect world = rectTransform.WorldRect();
    // With y 100 and height 50 the result has y 150 and still height 50, so the height now runs
    // downwards from y.
    return tess::Rect{world.x, world.YMax(), world.width, world.height};
}
