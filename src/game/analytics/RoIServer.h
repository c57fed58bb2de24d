// The service layer's small game-server client and its companions: constants, a JSON-over-HTTP
// sender, the server client with a social login, a name change and a reward query and claim, a
// player account kept in the settings with a social-network variant, a reward record with its
// manager, the bootstrap that creates the persistent object holding `RoGameConfig`, and two screen
// functions. Only the bootstrap and the constants take part in the game; the rest stands ready.
// The server address and the product links are build settings ("GameServer.BaseUrl", "Support.*").
// Main thread only.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/io/Http.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "game/foundation/JsonHelper.h"
#include "game/foundation/Singleton.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {
class Node;
}  // namespace tess

struct RoConst {
    static constexpr std::string_view kAppAB = "ab_version";
    static constexpr std::string_view kABTestVersion = "1.0.50";
    static constexpr std::string_view kDataVersion = "1.0.0";
    static constexpr std::string_view kUserInfoData = "/user/info_data";
    static constexpr std::string_view kUserGetReward = "/user/get_reward";
    static constexpr std::string_view kAuthFacebook = "/_auth/facebook";
    static constexpr std::string_view kSetName = "/user/set_name";
    static constexpr std::string_view kRoAccount = "RoAccount";
    // Build settings: "Support.SocialPage", "Support.Mailbox", "Support.StoreLink", "GameServer.BaseUrl".
    static std::string kFacebookURL();
    static std::string kMailFeedback();
    static std::string kStoreLink();
    static std::string kRoUrl();
};

class RoNetwork : public tess::Component {
public:
    using OnNetworkResponse = std::function<void(const tess::HttpResponse& www, const std::string& requestId)>;

    RoNetwork();
    ~RoNetwork() override;
    static RoNetwork* Current() { return current; }

    // A POST of `json` as UTF-8 with the header "Content-Type: application/json"; the caller sends it.
    static tess::HttpRequest PostJsonRequest(const std::string& url, const std::string& json);
    // Sends `data` as a plain POST and hands the finished request to `callback`.
    void DoPost(const std::string& url, const std::string& data, OnNetworkResponse callback,
                const std::string& requestId);

private:
    tess::Task<> Post(std::string url, std::string data, OnNetworkResponse callback, std::string requestId);
    static inline RoNetwork* current = nullptr;
};

class RoIServer : public Pexil::TSceneSingleton<RoIServer> {
public:
    using OnKeyInvalid = tess::Signal<>;
    // (result, error, postData): an error is a text; a result without error may be null.
    using OnServerResponse =
        tess::Signal<const tess::Json* /*result*/, const NullableText& /*error*/, const tess::Json& /*postData*/>;
    static constexpr double kTimeoutSeconds = 60;

    static RoIServer* Current() { return S(); }

    OnKeyInvalid eventKeyInvalid;
    OnServerResponse eventAuthFacebook, eventMail, eventSendMail, eventDeleteMail, eventUserSaveData, eventSetName,
        eventRewardData, eventGetRewards;

    void AuthFacebook(const std::string& uid, const std::string& token);
    void SetName(tess::Json data);
    void QueryRewards();
    void GetRewards(int32_t rewardId);

    // Puts the device id into `data` as "uid".
    static void SetPostData(tess::Json& data);
    static tess::HttpRequest PostRequest(const std::string& url, const tess::Json& data);
    // What the listeners hear for a finished request.
    static void OnResponse(const tess::HttpResponse& response, const tess::Json& postData, OnServerResponse& events);

private:
    tess::Task<> Send(tess::HttpRequest request, tess::Json postData, OnServerResponse* events);
};

struct RoIJson {
    virtual ~RoIJson() = default;
    virtual tess::Json ToJsonData() const = 0;
};

enum class RoGameRequestFilter {
    RoGameRequestFilterNone = 0,
    RoGameRequestFilterAppUsers = 1,
    RoGameRequestFilterAppNonUsers = 2
};

struct RoIPlatformAcc {
    virtual ~RoIPlatformAcc() = default;
    virtual bool IsLogin() = 0;
    virtual NullableText GetToken() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void FetchFriends() = 0;
    virtual void SendRequest(const NullableText& title, const NullableText& message, const NullableText& recipients,
                             RoGameRequestFilter filter) = 0;
    virtual void Invite(const NullableText& appLink, const NullableText& imageURL) = 0;
    virtual void Share(const NullableText& title, const NullableText& content, const NullableText& image,
                       const NullableText& link) = 0;
};

class RoAccount : public RoIJson {
public:
    NullableText key;  // what the server returned at login
    NullableText uid;  // user id with its platform suffix
    NullableText name;
    NullableText picture;
    double timestamp = 0;
    std::vector<RoAccount> friends;

    tess::Json ToJsonData() const override;
    static RoAccount Build(const tess::Json& data);

    virtual NullableText PlatformId() const;
    NullableText PlatformUid() const;
    NullableText FormatUid(const NullableText& userId) const;
    // Friends whose uid is one of `uids`, in the order of `uids`; none without uids or friends.
    std::optional<std::vector<RoAccount>> Includes(const std::vector<std::string>* uids) const;
    std::vector<RoAccount> Excludes(const std::vector<std::string>* uids) const;

    // Kept in the framework's settings under "RoAccount" (the settings file is readable by its owner only).
    void SaveOnLocal() const;
    void ReadOnLocal();
    virtual void Logout();
};

class RoAccountFB : public RoAccount, public RoIPlatformAcc {
public:
    NullableText PlatformId() const override { return std::string("@facebook"); }
    bool IsLogin() override;
    NullableText GetToken() override;
    NullableText GetPromotionCodes();
    void Login() override;
    void Logout() override;
    void GetMe();
    void FetchFriends() override;
    void GraphRequest(const NullableText& path, const NullableText& param);
    void SendRequest(const NullableText& title, const NullableText& message, const NullableText& recipients,
                     RoGameRequestFilter filter) override;
    void Invite(const NullableText&, const NullableText&) override {}
    void Share(const NullableText& title, const NullableText& content, const NullableText& image,
               const NullableText& link) override;
};

struct RoReward {
    enum class RewardType { None = 0, LuckyWheel = 1, OneChest = 2, DoubleChest = 3 };
    enum class RewardDetailType { Coin = 1 };

    RewardType rewardId = RewardType::None;
    double expireDate = 0;
    std::vector<RewardDetailType> rewardDetailTypes;
    std::vector<int32_t> rewardDetailNums;
    std::vector<int32_t> rewardDetailWeights;

    bool IsValid() const { return rewardId != RewardType::None; }
    bool IsExpired() const { return false; }
    bool Equals(const tess::Json& data) const;
    bool Equals(const RoReward& reward) const { return rewardId == reward.rewardId; }
    void SetJsonData(const tess::Json& data);
    tess::Json ToJson() const;
};

class RoRewardMgr : public tess::Object {
public:
    static constexpr std::string_view kDatas = "kRoRewards";
    using RewardDataCallback = tess::Signal<const RoReward&>;
    using RewardResultCallback = tess::Signal<int32_t /*rewardId*/, bool /*success*/>;

    // None while the application is quitting.
    static RoRewardMgr* Instance();

    RewardDataCallback eventRewardData;
    RewardResultCallback eventRewardResult;

    RoReward reward() const { return m_reward; }
    void Query();
    void GetReward(int32_t rewardId);
    void OnRewardData(const tess::Json* result, const NullableText& error, const tess::Json& postData);
    void OnGetRewardResult(const tess::Json* result, const NullableText& error, const tess::Json& postData);
    bool IsDataChanged(const tess::Json& result) const;
    void ReadFromCache();
    void SaveToCache() const;

private:
    RoReward m_reward;
};

// Creates the persistent object "Global" with the server client and the game configuration.
class RoInit : public tess::Component {
public:
    // The template of the persistent object (set in the layout); an empty object when none.
    tess::Node* globalTemplate = nullptr;

protected:
    void OnCreate() override;
};

class RoUI {
public:
    static void StartActivityIndicator();
    static void StopActivityIndicator();
    static bool ActivityIndicatorOn() { return sIndicator; }
    // The rectangle on screen: x and y of the top-left corner, width and height.
    static tess::Rect ToScreenRect(const tess::Node& rectTransform);

private:
    static inline bool sIndicator = false;
};
