#include "device/NativeCard.h"

#include "engine/app/Application.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/Button.h"

#include <cmath>
#include <fmt/format.h>
#include <optional>

namespace tess::device {

namespace {

using Kind = DesktopDevice::ScreenKind;

struct Look {
    const char* title;
    const char* body;
    bool prompt;  // OK accepts at once; otherwise only the full time counts
};

// The switch has no default label, so compilers that check enum switches can point out a kind
// without a case. Such a kind would get empty texts and no OK button.
Look LookOf(Kind kind)
{
    switch (kind) {
    case Kind::Ad: return {"Advertisement", "A video would play here.", false};
    case Kind::Login: return {"Sign in", "The account's sign-in would show here.", true};
    case Kind::Store: return {"Store", "The store's payment sheet would show here.", true};
    case Kind::Support: return {"Support", "The support chat would show here.", false};
    case Kind::Share: return {"Share", "The system's share sheet would show here.", true};
    case Kind::Permission: return {"Permission", "The system would ask for access here.", true};
    case Kind::Consent: return {"Privacy", "The privacy prompt would show here.", true};
    case Kind::Settings: return {"Settings", "The system's settings would show here.", false};
    }
    return {"", "", false};
}

// Above every form group; the scrim takes every pointer meant for the game below.
constexpr const char* kLayout = R"(<Node name="{name}" anchor="stretch" add="Canvas" sortOrder="1000000">
  <Image name="Scrim" anchor="stretch" color="#241C30D9"/>
  <Image name="Panel" size="840,620" color="#FFFFFF">
    <Text name="Title" anchor="stretchTop" pivot="0.5,1" size="-96,110" pos="0,-56"
          font="Quicksand Bold, Open Sans 66" color="#3A2F49" text="{title}"/>
    <Text name="Body" anchor="stretch" offsetMin="48,250" offsetMax="-48,-180" wrap="true"
          font="Quicksand Bold, Open Sans 44" color="#7C747B" text="{body}"/>
    <Text name="Seconds" anchor="stretchBottom" pivot="0.5,0" size="-96,70" pos="0,190"
          font="Quicksand Bold, Open Sans 34" color="#98838A" text=""/>
    <Image name="Close" anchor="bottomLeft" pivot="0,0" size="330,140" pos="48,48" color="#C5C2C9" add="Button">
      <Text name="Label" anchor="stretch" font="Quicksand Bold, Open Sans 54" color="#FFFFFF" text="Close"/>
    </Image>
    <Image name="Ok" anchor="bottomRight" pivot="1,0" size="330,140" pos="-48,48" color="#EC5A8A" add="Button">
      <Text name="Label" anchor="stretch" font="Quicksand Bold, Open Sans 54" color="#FFFFFF" text="OK"/>
    </Image>
  </Image>
</Node>)";

// Replaces every occurrence and goes on searching behind the inserted text, so a value that
// contains the key cannot loop forever. Values enter the XML unescaped: a title or body must not
// hold a double quote, `<` or `&`.
std::string Fill(std::string text, std::string_view key, std::string_view value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

}  // namespace

Task<bool> PresentNativeCard(DesktopDevice::ScreenKind kind, float seconds)
{
    Application* app = Application::Current();
    Scene* scene = app ? app->GetScene() : nullptr;
    // With no scene to draw on, the wait still takes its full time and counts as run to the end,
    // so callers see the same timing.
    if (!scene) {
        co_await Delay(seconds, TimeKind::Real);
        co_return true;
    }
    Look look = LookOf(kind);
    std::string xml = Fill(Fill(Fill(kLayout, "{name}", kNativeCardName), "{title}", look.title), "{body}", look.body);
    Ref<Node> card(scene->Root().AddChild(Layout::Parse(xml, "NativeCard.xml")));
    // Empty means undecided, and the first decision wins. It is shared because the handlers hold
    // their own copies and may outlive this coroutine's frame.
    auto outcome = std::make_shared<std::optional<bool>>();
    card->Find("Panel/Close")->GetComponent<Button>()->onClick.Add([outcome] {
        if (!*outcome) *outcome = false;
    });
    Node* ok = card->Find("Panel/Ok");
    // Hidden for kinds such as Ad, where only the full time may give true.
    ok->SetActive(look.prompt);
    if (!look.prompt) {
        // Alone, the close button sits in the middle.
        auto& close = card->Find("Panel/Close")->EditRect();
        // Both anchors and the pivot meet at the bottom centre, so the offset of 48 is now a plain
        // distance from the panel's lower edge.
        close.anchorMin = close.anchorMax = close.pivot = {0.5f, 0};
        close.anchoredPosition = {0, 48};
    }
    ok->GetComponent<Button>()->onClick.Add([outcome] {
        if (!*outcome) *outcome = true;
    });
    Ref<Text> left(card->Find("Panel/Seconds")->GetComponent<Text>());
    // The back key goes to the screen on top, as on a phone: it closes the card, and the game
    // does not see it.
    app->Input().BackPressed().Add(*card.Get(), [outcome, app] {
        if (!*outcome) *outcome = false;
        app->Input().ConsumeBack();
    });

    // The end is fixed once, in real time, so slow frames do not lengthen the wait. With 0 seconds
    // the first pass already ends it with true.
    const double end = Time::RealTime() + seconds;
    // Cannot match a real count, which is at least 1 inside the loop, so the first pass writes the
    // text.
    int shown = -1;
    // The card is tested as well, because the scene may go away while this waits.
    while (!*outcome && card) {
        double remaining = end - Time::RealTime();
        if (remaining <= 0) {
            *outcome = true;
            break;
        }
        // Rounded up, so 3 seconds count as 3, 2, 1 and a 0 is never shown; 2.4 left reads "3 s".
        // The text is set only when this number changes.
        int whole = static_cast<int>(std::ceil(remaining));
        if (whole != shown && left) {
            shown = whole;
            left->SetText(fmt::format("{} s", whole));
        }
        co_await NextFrame();
    }
    if (Node* node = card.Get()) node->Destroy();
    // Still undecided means the card vanished with its scene, which counts as not finished.
    co_return outcome->value_or(false);
}

}  // namespace tess::device
