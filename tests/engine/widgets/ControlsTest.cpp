/*
 * Drives buttons, toggles, sliders and input fields by calling their event handlers directly, with
 * no event system in between, then checks their values, their callbacks and the nodes they show or
 * hide. Callbacks feed local counters and lists, which prove both that a change was raised and
 * that a repeat was not. The input field tests share a fixture that builds and focuses the field;
 * the others build their nodes in place. No frame is run here, so the checked effects must be
 * there as soon as a handler returns.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

PointerEventData At(glm::vec2 p)
{
    PointerEventData e;
    e.position = p;
    return e;
}

// A press and release on the widget, as the event system sends them for a tap.
template <class W> void Tap(W& w, glm::vec2 p = {0, 0})
{
    // The click is a call of its own after the release, and the closing exit leaves the widget
    // unhovered, so a caller can compare it with its rest look.
    auto e = At(p);
    w.OnPointerEnter(e);
    w.OnPointerDown(e);
    w.OnPointerUp(e);
    w.OnPointerClick(e);
    w.OnPointerExit(e);
}

}  // namespace

TEST(Button, ClicksOnlyWhileInteractableAndTintsItsGraphic)
{
    Scene scene("s");
    Node* node = scene.Root().CreateChild("Button");
    auto* image = node->AddComponent<Image>();
    image->SetColor({1, 0.5f, 0.5f, 1});
    auto* button = node->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    auto e = At({0, 0});
    button->OnPointerEnter(e);
    button->OnPointerDown(e);
    EXPECT_TRUE(button->IsPressed());
    // The tint multiplies the graphic's own colour instead of replacing it, hence the 0.5 green
    // set above as a factor.
    EXPECT_FLOAT_EQ(image->Color().g, 0.5f * button->pressedTint.g);
    // Leaving while held shows the rest look again.
    button->OnPointerExit(e);
    EXPECT_FLOAT_EQ(image->Color().g, 0.5f);
    // A release without a click call, as after sliding off the button, must not count as a click.
    button->OnPointerUp(e);
    EXPECT_EQ(clicks, 0);

    Tap(*button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Color(), glm::vec4(1, 0.5f, 0.5f, 1));

    button->SetInteractable(false);
    Tap(*button);
    EXPECT_FLOAT_EQ(image->Color().a, 0.5f);
    button->SetInteractable(true);
    // The button's own flag is on again here, so only the group on its node can be what blocks the
    // tap.
    node->AddComponent<CanvasGroup>()->SetInteractable(false);
    Tap(*button);
    EXPECT_EQ(clicks, 1);
}

TEST(Toggle, GroupKeepsOneOnAndReportsChanges)
{
    Scene scene("s");
    Node* bar = scene.Root().CreateChild("Tabs");
    auto* group = bar->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    for (int i = 0; i < 3; ++i) {
        Node* tab = bar->CreateChild("Tab" + std::to_string(i));
        Node* mark = tab->CreateChild("On");
        auto* t = tab->AddComponent<Toggle>();
        t->SetOnNode(mark);
        t->SetGroup(group);
        tabs.push_back(t);
    }
    // The first to join starts on, silently.
    EXPECT_TRUE(tabs[0]->IsOn());
    EXPECT_FALSE(tabs[1]->IsOn());
    EXPECT_FALSE(bar->Find("Tab1/On")->ActiveSelf());

    std::vector<std::string> changes;
    group->onChanged.Add([&](Toggle* t) { changes.push_back(t ? t->GetNode().Name() : "none"); });
    Tap(*tabs[2]);
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(bar->Find("Tab2/On")->ActiveSelf());
    EXPECT_FALSE(bar->Find("Tab0/On")->ActiveSelf());
    // Clicking the one that is on keeps it on, unless the group allows none.
    Tap(*tabs[2]);
    EXPECT_TRUE(tabs[2]->IsOn());
    group->allowSwitchOff = true;
    Tap(*tabs[2]);
    EXPECT_FALSE(group->AnyOn());
    // Two entries for three taps: the second tap on Tab2 changed nothing, and switching the last
    // one off reports a null toggle, recorded as "none".
    EXPECT_EQ(changes, (std::vector<std::string>{"Tab2", "none"}));

    // A toggle alone flips, and code sets it without noise when asked.
    Node* alone = scene.Root().CreateChild("Alone");
    auto* t = alone->AddComponent<Toggle>();
    int raised = 0;
    t->onValueChanged.Add([&](bool) { ++raised; });
    Tap(*t);
    Tap(*t);
    // The taps went on, then off, raising two changes; this third change passes false, so the
    // count stays at 2.
    t->SetIsOn(true, false);
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(raised, 2);
}

TEST(Slider, FollowsThePointerAlongItsTrackAndClamps)
{
    Scene scene("s");
    Node* node = scene.Root().CreateChild("Slider");
    node->EditRect().anchorMin = node->EditRect().anchorMax = node->EditRect().pivot = {0, 0};
    // The track runs from x = 0 to 400, so a press at 100 is a quarter of the way: 2.5 in a range
    // of 0 to 10, with the fill's right anchor at 0.25.
    node->EditRect().sizeDelta = {400, 40};
    Node* fill = node->CreateChild("Fill");
    auto* slider = node->AddComponent<Slider>();
    slider->SetRange(0, 10);
    slider->SetFill(fill);
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });

    auto e = At({100, 20});
    slider->OnPointerDown(e);
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    EXPECT_FLOAT_EQ(fill->Rect().anchorMax.x, 0.25f);
    e.position = {900, 20};
    slider->OnDrag(e);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    slider->OnDrag(e);  // the same value again raises nothing

    slider->wholeNumbers = true;
    slider->direction = Slider::Direction::RightToLeft;
    // 130 / 400 = 0.325 from the left is 0.675 from the right, so 6.75, rounded to 7. The fill
    // then covers the right 0.7 of the track and starts at 0.3.
    e.position = {130, 20};
    slider->OnDrag(e);
    EXPECT_FLOAT_EQ(slider->Value(), 7);
    EXPECT_FLOAT_EQ(fill->Rect().anchorMin.x, 0.3f);
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10, 7}));
}

namespace {

// A focused input field with its child nodes, recording each change it raises. No setter links
// Text or Placeholder to the input, so they are made before it for it to pick up from its
// children.
struct Field {
    Scene scene{"s"};
    Node* node = nullptr;
    InputField* input = nullptr;
    Text* text = nullptr;
    std::vector<std::string> changes;

    Field()
    {
        node = scene.Root().CreateChild("Input");
        text = node->CreateChild("Text")->AddComponent<Text>();
        node->CreateChild("Placeholder");
        input = node->AddComponent<InputField>();
        // The callback keeps this object's address, so a Field must stay where it was built and
        // not be copied or moved.
        input->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
        // Without focus, typed text is ignored.
        input->Focus();
    }
    void Type(const std::string& s) { input->OnTextInput(s); }
    void Press(Key k)
    {
        KeyEvent e;
        e.key = k;
        input->OnKey(e);
    }
};

}  // namespace

TEST(InputField, ChecksEachCharacterByTypeLimitAndValidator)
{
    struct Case {
        InputField::ContentType type;
        // Counted in characters, not bytes: with 3, three characters of three bytes each pass and
        // the fourth is dropped. 0 sets no limit.
        int limit;
        std::string typed;
        std::string expected;
    } cases[] = {
        {InputField::ContentType::Standard, 0, "h\xC3\xA9llo\n\x01!", "h\xC3\xA9llo!"},
        {InputField::ContentType::Standard, 3, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {InputField::ContentType::Integer, 0, "-12-3a4", "-1234"},
        {InputField::ContentType::Decimal, 0, "3.1.4", "3.14"},
        {InputField::ContentType::Alphanumeric, 0, "a b_c9", "abc9"},
        {InputField::ContentType::Name, 0, " Ann  Lee", "Ann Lee"},
        {InputField::ContentType::Email, 0, "a@b@c d.e", "a@bcd.e"},
        {InputField::ContentType::Standard, 0, "bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (auto& c : cases) {
        Field f;
        f.input->contentType = c.type;
        f.input->characterLimit = c.limit;
        for (size_t i = 0; i < c.typed.size();) {
            // Type a character (or a broken byte) at a time, as an input method would send them.
            size_t n = 1;
            // Plain char may be signed, and then bytes from 0x80 up would be negative and fail
            // every comparison below.
            auto b = static_cast<unsigned char>(c.typed[i]);
            // The lead byte gives the length. In the last case 0xFF asks for 4, substr stops at
            // the end of the string, and both broken bytes go in one call; each must still become
            // its own replacement character.
            if (b >= 0xF0)
                n = 4;
            else if (b >= 0xE0)
                n = 3;
            else if (b >= 0xC2 && b < 0xE0 && i + 1 < c.typed.size())
                n = 2;
            f.Type(c.typed.substr(i, n));
            i += n;
        }
        EXPECT_EQ(f.input->GetText(), c.expected) << c.typed;
    }

    Field v;
    // Returning 0 drops the character. The whole string below arrives in one call, so the
    // validator has to run per character, or "!" would be lost too.
    v.input->validator = [](const std::u32string&, int, char32_t ch) -> char32_t { return ch >= 0x1F000 ? 0 : ch; };
    v.Type("ok\xF0\x9F\x98\x80!");
    EXPECT_EQ(v.input->GetText(), "ok!");
}

TEST(InputField, SameTextRaisesNoChangeAndCompositionWaitsForCommit)
{
    Field f;
    f.input->SetText("abc");
    f.input->SetText("abc");
    EXPECT_EQ(f.changes, (std::vector<std::string>{"abc"}));
    EXPECT_FALSE(f.node->Find("Placeholder")->ActiveSelf());

    // Moves the caret from the end to between b and c, so the composed text has to appear in the
    // middle.
    f.Press(Key::Left);
    f.input->OnTextEditing("\xE3\x81\x8B", 1);  // an input method composing at the caret
    EXPECT_EQ(f.text->GetText(), "ab\xE3\x81\x8B"
                                 "c");
    EXPECT_EQ(f.input->GetText(), "abc");
    EXPECT_EQ(f.changes.size(), 1u);
    // Must not delete the b: the text expected after the commit still starts with "ab".
    f.Press(Key::Backspace);  // the input method's, while it composes
    // An empty composition clears the provisional text before the committed text arrives as
    // ordinary input.
    f.input->OnTextEditing("", 0);
    f.Type("\xE5\x8A\xA0");
    EXPECT_EQ(f.input->GetText(), "ab\xE5\x8A\xA0"
                                  "c");
    // Removes the character just committed, giving "abc" again; Home and Delete then take the a
    // from the front.
    f.Press(Key::Backspace);
    f.Press(Key::Home);
    f.Press(Key::Delete);
    EXPECT_EQ(f.input->GetText(), "bc");

    std::string ended;
    f.input->onEndEdit.Add([&](const std::string& s) { ended = s; });
    f.Press(Key::Enter);
    EXPECT_FALSE(f.input->IsFocused());
    EXPECT_EQ(ended, "bc");
    f.Type("zzz");  // not focused: ignored
    EXPECT_EQ(f.input->GetText(), "bc");
    f.input->SetText("");
    EXPECT_TRUE(f.node->Find("Placeholder")->ActiveSelf());
}

TEST(InputField, PasswordShowsDotsAndTagsShowAsTyped)
{
    Field f;
    f.Type("<b>x</b>");
    EXPECT_EQ(f.text->GetText(), "<b>x</b>");
    EXPECT_FALSE(f.text->RichText());
    // From here the text node shows one dot for each character, two for "pw".
    f.input->contentType = InputField::ContentType::Password;
    f.input->SetText("pw");
    EXPECT_EQ(f.text->GetText(), "\xE2\x80\xA2\xE2\x80\xA2");
}
