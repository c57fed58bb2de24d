// Three ways for the player to reach out: the support screen with a prefilled e-mail subject, body
// and device line (the settings form's contact button), a feedback e-mail through a mail link, and
// a share of the product's social-network page through the system's share sheet.
// Main thread only.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/RectTransform.h"
#include "game/foundation/JsonHelper.h"

#include <string>

class RoShare {
public:
    using OnMessengerShare = tess::Signal<bool /*succeed*/>;
    static inline OnMessengerShare eventMessengerShare;

    static void ShowCustomerService();
    static void Feedback2Mail();
    static void Share2Messenger(const tess::Rect& sourceRect);
    // URL escaping in which a blank becomes "%20".
    static std::string MyEscapeURL(const std::string& url);

    static void OnMessengerShareDidFinished(const NullableText& result);
    static void OnOSShareDidFinished(bool succeed);

    // "\n " + the device model + " " + the operating system.
    static std::string DeviceLine();
    // "Email Title" with the app's display name and version.
    static std::string Subject();
};
