// The social-network bridge: login and logout with a login token, graph requests, friends, game
// requests, invites, shares and app events. A login's answer comes back as the receiver's platform
// login and is raised once, as a typed token, on `eventLogin`; a failed or cancelled login raises
// it too, with a token that is not valid. Nothing is caught. Main thread only.
#pragma once

#include "engine/core/Signal.h"
#include "game/foundation/JsonHelper.h"

#include <string_view>

class VLFacebook {
public:
    static constexpr std::string_view kUserId = "userID";
    static constexpr std::string_view kToken = "tokenString";

    // One login: copied, not shared.
    struct Token {
        NullableText userId;
        NullableText token;

        Token() = default;
        // Parses a token JSON of at least three characters; throws Error(Json) on text that is not JSON.
        explicit Token(const NullableText& json);
        // False, leaving the fields alone, without an object holding both members.
        bool Parse(const tess::Json* jsondata);
        bool isValid() const { return userId && !userId->empty() && token && !token->empty(); }
    };
    using LoginCallback = tess::Signal<const Token& /*loginToken*/>;
    static inline LoginCallback eventLogin;

    static bool ISFacebookSupported();
    static bool IsLogin();
    static bool IsMessengerInstalled();
    // The current token JSON {"userID", "tokenString"}.
    static NullableText GetToken();
    static NullableText GetPromotionCodes();
    // Asks for the public profile.
    static void Login();
    static void Login(const NullableText& permissions);
    static void Logout();
    static void GraphRequest(const NullableText& path, const NullableText& param);
    static void FetchFriends(int32_t limits, const NullableText& param);
    static void SendRequest(const NullableText& title, const NullableText& message, const NullableText& recipients,
                            int32_t filter);
    static void Invite(const NullableText& appLink, const NullableText& imageURL, const NullableText& promotionCode,
                       const NullableText& promotionText);
    static void Share(const NullableText& title, const NullableText& content, const NullableText& image,
                      const NullableText& link);
    static bool CanShare2Messenger();
    static void Share2Messenger(const NullableText& pageId, const NullableText& title, const NullableText& content,
                                const NullableText& image, const NullableText& link, const NullableText& button);
    static void LogEvent(const NullableText& eventId, const NullableText& paramsJson);
    static void LogEventAchievedLevel(const NullableText& levelId);
    // The native method takes the flag first.
    static void LogEventCompletedTutorial(const NullableText& contentId, bool success);

    // The receiver's platform-login handler: unsubscribes itself, then raises `eventLogin`.
    static void OnLoginEvent(const NullableText& json);
};

class VLFacebook_Android {
public:
    static constexpr std::string_view javaClassPath = "com.quenzel.velmo.template.NimboFB";
};
