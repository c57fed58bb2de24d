/*
 * Forwards each social call to a static native method of one Java class and turns the native
 * answers into C++ values. Login is the one call here whose answer arrives later: Login subscribes
 * OnLoginEvent to the messenger's platform-login event, the handler unsubscribes itself, parses
 * the JSON into a Token and raises eventLogin. The subscription is the state that links the two
 * halves, so it has to be in place before the native call starts. The other calls either return
 * their answer directly or return nothing to the caller.
 */
#include "game/platform/VLFacebook.h"

#include "engine/core/Error.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kClass = VLFacebook_Android::javaClassPath;
// In these descriptors the last string lists the arguments in call order: s for a text, i for an
// integer, z for a flag. It has to match the arguments at the call below, so changing a wrapper's
// parameters means changing this string too.
const NM kISFacebookSupported{kClass, "ISFacebookSupported", ""};
const NM kIsLogin{kClass, "isLogin", ""};
const NM kIsMessengerInstalled{kClass, "isMessengerInstalled", ""};
const NM kGetToken{kClass, "getToken", ""};
const NM kGetPromotionCodes{kClass, "getPromotionCodes", ""};
const NM kLogin{kClass, "login", "s"};
const NM kLogout{kClass, "logout", ""};
const NM kGraphRequest{kClass, "graphRequest", "ss"};
const NM kFetchFriends{kClass, "fetchFriends", "is"};
const NM kSendRequest{kClass, "sendRequest", "sssi"};
const NM kInvite{kClass, "invite", "ssss"};
const NM kShare{kClass, "share", "ssss"};
const NM kCanShare2Messenger{kClass, "canShare2Messenger", ""};
const NM kShare2Messenger{kClass, "share2Messenger", "ssssss"};
const NM kLogEvent{kClass, "logEvent", "ss"};
const NM kLogEventAchievedLevel{kClass, "logEventAchievedLevel", "s"};
const NM kLogEventCompletedTutorial{kClass, "logEventCompletedTutorial", "zs"};
}  // namespace

VLFacebook::Token::Token(const NullableText& json)
{
    // A null text or one under three characters, such as "{}", leaves both fields null and the
    // token not valid, without reaching the parser.
    if (!json || json->size() < 3) return;
    tess::Json doc = tess::Json::Parse(*json, "VLFacebook.Token");
    Parse(&doc);
}

bool VLFacebook::Token::Parse(const tess::Json* jsondata)
{
    // Both members are checked before either field is written, so a rejected object cannot leave a
    // half-filled token.
    if (!jsondata || !jsondata->IsObject() || !JsonHelper::ContainsKey(jsondata, kUserId) ||
        !JsonHelper::ContainsKey(jsondata, kToken))
        return false;
    token = JsonHelper::GetString(jsondata, kToken);
    userId = JsonHelper::GetString(jsondata, kUserId);
    // The members may be present yet empty: the fields are then overwritten and the result is
    // still false.
    return isValid();
}

bool VLFacebook::ISFacebookSupported() { return kISFacebookSupported().AsBool(); }
bool VLFacebook::IsLogin() { return kIsLogin().AsBool(); }
bool VLFacebook::IsMessengerInstalled() { return kIsMessengerInstalled().AsBool(); }
NullableText VLFacebook::GetToken() { return kGetToken().AsOptionalText(); }
NullableText VLFacebook::GetPromotionCodes() { return kGetPromotionCodes().AsOptionalText(); }

// The permissions travel as the text of a JSON array, here with a single entry.
void VLFacebook::Login() { Login(R"(["public_profile"])"); }

void VLFacebook::Login(const NullableText& permissions)
{
    // Removing first keeps one subscription when Login is called again before an answer came; two
    // would run the handler twice for one answer.
    NBNimboMessenger::eventPlatformLogin.Remove(&VLFacebook::OnLoginEvent);
    NBNimboMessenger::eventPlatformLogin.Add(&VLFacebook::OnLoginEvent);
    KWJni::SetIsPausedByApp(true);
    kLogin(permissions);
}

void VLFacebook::OnLoginEvent(const NullableText& json)
{
    // Unsubscribing comes before the early return and before anything that can throw, so each
    // login request is answered at most once, and a listener may call Login again from inside
    // eventLogin without losing the new subscription.
    NBNimboMessenger::eventPlatformLogin.Remove(&VLFacebook::OnLoginEvent);
    if (eventLogin.Empty()) return;
    // An answer that is not JSON counts as a cancelled login, so that the caller is not left waiting.
    Token token;
    try {
        token = Token(json);
    } catch (const tess::Error& e) {
        // Errors of another kind pass through to the caller, and eventLogin is then not raised.
        if (e.Kind() != tess::ErrorKind::Json) throw;
        token = Token();
    }
    eventLogin(token);
}

void VLFacebook::Logout() { kLogout(); }
void VLFacebook::GraphRequest(const NullableText& path, const NullableText& param) { kGraphRequest(path, param); }
void VLFacebook::FetchFriends(int32_t limits, const NullableText& param) { kFetchFriends(limits, param); }
void VLFacebook::SendRequest(const NullableText& title, const NullableText& message, const NullableText& recipients,
                             int32_t filter)
{
    kSendRequest(title, message, recipients, filter);
}
void VLFacebook::Invite(const NullableText& appLink, const NullableText& imageURL, const NullableText& promotionCode,
                        const NullableText& promotionText)
{
    kInvite(appLink, imageURL, promotionCode, promotionText);
}
void VLFacebook::Share(const NullableText& title, const NullableText& content, const NullableText& image,
                       const NullableText& link)
{
    kShare(title, content, image, link);
}
bool VLFacebook::CanShare2Messenger() { return kCanShare2Messenger().AsBool(); }
void VLFacebook::Share2Messenger(const NullableText& pageId, const NullableText& title, const NullableText& content,
                                 const NullableText& image, const NullableText& link, const NullableText& button)
{
    kShare2Messenger(pageId, title, content, image, link, button);
}
void VLFacebook::LogEvent(const NullableText& eventId, const NullableText& paramsJson)
{
    kLogEvent(eventId, paramsJson);
}
void VLFacebook::LogEventAchievedLevel(const NullableText& levelId) { kLogEventAchievedLevel(levelId); }
void VLFacebook::LogEventCompletedTutorial(const NullableText& contentId, bool success)
{
    // The order is swapped here to fit the "zs" descriptor, flag before text.
    kLogEventCompletedTutorial(success, contentId);
}
