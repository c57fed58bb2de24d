/*
 * Builds the support and feedback texts from localized strings and device data, then hands them to
 * the support screen, a mail link or the system's share sheet. Both mail paths share Subject and
 * DeviceLine; only the link escapes them. A share is asynchronous: its handler is registered
 * before the sheet opens, unregisters itself when the result arrives and passes the outcome on
 * through eventMessengerShare.
 */
#include "game/analytics/RoShare.h"

#include "engine/io/SystemInfo.h"
#include "game/analytics/RoIServer.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/VLCustomService.h"
#include "game/platform/VLNimboShare.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace {
// The localized format with {0} and {1}; a text that is not a valid format is used as it stands.
std::string Format2(const std::string& format, const std::string& a, const std::string& b)
{
    // The format comes from the localization, so its placeholders are checked only at run time:
    // "{2}" has no argument here, throws, and the raw text is returned.
    try {
        return fmt::format(fmt::runtime(format), a, b);
    } catch (const fmt::format_error&) {
        return format;
    }
}
}  // namespace

std::string RoShare::DeviceLine()
{
    return "\n " + tess::SystemInfo::DeviceModel() + " " + tess::SystemInfo::OperatingSystem();
}

std::string RoShare::Subject()
{
    return Format2(Tessary2::Loc::Get("Email Title"), KWJni::GetBundleDisplayName().value_or(""),
                   KWJni::GetAppVersion().value_or(""));
}

std::string RoShare::MyEscapeURL(const std::string& url)
{
    std::string out;
    // Works on bytes, not characters. The unsigned type keeps bytes from 0x80 up in the range
    // isalnum accepts and gives two hex digits each: "é" in UTF-8 becomes "%C3%A9".
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

void RoShare::ShowCustomerService()
{
    std::string userInfo = DeviceLine();
    std::string body = Tessary2::Loc::Get("Email Body") + "\n\n" + userInfo;
    // The device line is sent twice, at the end of the body and as a field of its own.
    tess::Json json{{"emailSubject", Subject()}, {"emailBody", body}, {"userInfo", userInfo}};
    VLCustomService::OpenSupport(json.Dump());
}

void RoShare::Feedback2Mail()
{
    // Escaped separately, before the link is joined: a raw "&" or "#" in either text would cut its
    // field short.
    std::string subject = MyEscapeURL(Subject());
    std::string body = MyEscapeURL(Tessary2::Loc::Get("Email Body") + "\n\n" + DeviceLine());
    tess::SystemInfo::OpenURL("mailto:" + RoConst::kMailFeedback() + "?subject=" + subject + "&body=" + body);
}

void RoShare::Share2Messenger(const tess::Rect& sourceRect)
{
    std::string content = Tessary2::Loc::Get("ShareMessageContent");
    // Removed first so that an earlier share that never reported back does not leave a second
    // registration.
    VLNimboShare::eventShareResult.Remove(&RoShare::OnOSShareDidFinished);
    VLNimboShare::eventShareResult.Add(&RoShare::OnOSShareDidFinished);
    VLNimboShare::ShareViaOS(content, RoConst::kFacebookURL(), std::string(), sourceRect);
}

void RoShare::OnMessengerShareDidFinished(const NullableText& result)
{
    NBNimboMessenger::eventPlatformShare.Remove(&RoShare::OnMessengerShareDidFinished);
    tess::Json doc = tess::Json::Parse(result.value_or(""), "RoShare");
    // Only an object with an "err" member counts as a failure.
    eventMessengerShare(!(doc.IsObject() && doc.Find("err")));
}

void RoShare::OnOSShareDidFinished(bool succeed)
{
    VLNimboShare::eventShareResult.Remove(&RoShare::OnOSShareDidFinished);
    if (!eventMessengerShare.Empty()) eventMessengerShare(succeed);
}
