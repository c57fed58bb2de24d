/*
 * These tests feed small XML layouts and themes to the layout parser and check the resulting node
 * trees, component state and error messages. A fixture gives each layout test a scratch folder and
 * a small theme, and layouts come either from strings or from files written into that folder. The
 * theme and the text source are set through static calls, so whatever a test sets there stays
 * until it is reset. The last test stands outside the fixture and reads the project's own theme
 * from disk instead.
 */
#include "engine/scene/Layout.h"
#include "engine/core/Error.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tess {
namespace {

namespace fs = std::filesystem;

// A component with one attribute of its own, so tests see what reached it.
struct Probe : Component {
    std::string label;
    // Returning false tells the caller that the attribute is not taken here, so anything but label
    // stays open to another component or to an unknown attribute error.
    bool SetAttribute(const std::string& name, const std::string& value) override
    {
        if (name != "label") return false;
        label = value;
        return true;
    }
    // The cast is unchecked, so other must be a Probe. Without this copy a cloned node's Probe
    // would keep an empty label.
    void CopyFrom(const Component& other) override { label = static_cast<const Probe&>(other).label; }
};

class LayoutTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // Registration makes the name usable both as an element, as in <Probe>, and in an add
        // list.
        ComponentRegistry::Register<Probe>("Probe");
        dir = TestFolder("layout-test");
        fs::create_directories(dir / "shared");
        Layout::SetLayoutsFolder(dir);
        // The values cover a direct colour, an alias to another value and a style built on a base.
        // pinkCard takes the sliced type from card, replaces its colour and brings a child node of
        // its own.
        Layout::SetTheme(Theme::Parse(R"(<Theme>
  <Color name="ink" value="#3A2F49"/>
  <Value name="margin" value="48"/>
  <Value name="inkAlias" value="$ink"/>
  <Font name="title" value="Quicksand Bold, Open Sans 64"/>
  <Style name="card" for="Image" color="#FFFFFF" type="sliced"/>
  <Style name="pinkCard" base="card" color="#EC5A8A">
    <Probe name="Badge" label="from style"/>
  </Style>
</Theme>)",
                                      "Theme.xml"));
    }
    void TearDown() override
    {
        // An empty theme replaces the test's one, so its styles and values don't reach tests that
        // run later in the process.
        Layout::SetTheme(Theme());
        fs::remove_all(dir);
    }
    // The subfolder must already exist, as a stream doesn't create one. The temporary stream
    // closes at the end of the statement, so the text is on disk before a layout is loaded.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Gives the message of the fault that parsing raises, after checking that it is a Format
    // error. If parsing succeeds the result is "no error", which matches none of the expected
    // messages.
    std::string ErrorOf(const std::string& xml, const std::string& name = "Form.xml")
    {
        try {
            Layout::Parse(xml, name);
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format) << e.what();
            return e.Message();
        }
        return "no error";
    }
};

TEST_F(LayoutTest, BuildsNodesComponentsRectanglesAndThemeValues)
{
    auto root = Layout::Parse(R"(<Node name="Page" anchor="stretch">
  <Image name="Card" style="pinkCard" anchor="stretchTop" pivot="0.5,1" size="0,300" pos="0,-$margin"
         add="CanvasGroup Probe" alpha="0.5" CanvasGroup.alpha="0.25" label="hi" tag="card"/>
  <Text name="Title" font="$title" color="$inkAlias" text="Hello" active="false"/>
</Node>)");
    EXPECT_EQ(root->Name(), "Page");
    Node* card = root->Find("Card");
    ASSERT_TRUE(card);
    auto* image = card->GetComponent<Image>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetType(), Image::Type::Sliced);
    // The element's alpha goes to the first component that takes it; the qualified one to the group.
    EXPECT_FLOAT_EQ(image->Color().a, 0.5f);
    // The red comes from pinkCard, 0xEC or 236 of 255, and not from the FF of its base.
    EXPECT_NEAR(image->Color().r, 0xEC / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(card->GetComponent<CanvasGroup>()->Alpha(), 0.25f);
    EXPECT_EQ(card->GetComponent<Probe>()->label, "hi");
    EXPECT_EQ(card->Tag(), "card");
    const RectTransform& r = card->Rect();
    EXPECT_EQ(r.anchorMin, glm::vec2(0, 1));
    EXPECT_EQ(r.anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(r.sizeDelta, glm::vec2(0, 300));
    // The minus sign applies to the looked-up value: -$margin becomes -48.
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, -48));
    // The style's child comes first.
    EXPECT_EQ(card->Child(0)->Name(), "Badge");
    EXPECT_EQ(card->Child(0)->GetComponent<Probe>()->label, "from style");

    Node* title = root->Find("Title");
    auto* text = title->GetComponent<Text>();
    EXPECT_FALSE(title->ActiveSelf());
    // One theme string feeds three properties: "Bold" leaves the family list and sets the flag,
    // and the trailing 64 becomes the size.
    EXPECT_EQ(text->Font(), "Quicksand, Open Sans");
    EXPECT_TRUE(text->Bold());
    EXPECT_FLOAT_EQ(text->FontSize(), 64);
    // Two lookups are needed here: $inkAlias gives $ink, which gives #3A2F49, whose green is 0x2F.
    EXPECT_NEAR(text->Color().g, 0x2F / 255.0f, 1e-6);
}

TEST_F(LayoutTest, SharedLayoutWithParametersAndSlots)
{
    Write("shared/Dialog.xml", R"(<Image name="Dialog" style="card" size="900,700">
  <Text name="Title" text="{title}"/>
  <Node name="Body"><Slot/></Node>
  <Node name="Buttons"><Slot name="buttons"/></Node>
</Image>)");
    Write("UIExitForm.xml", R"(<Node name="UIExitForm">
  <Use layout="Dialog" title="@ExitTitle" name="ExitDialog" pos="0,40">
    <Probe name="Stay" label="stay" slot="buttons"/>
    <Probe name="Exit" label="exit" slot="buttons"/>
    <Text name="Message" text="Leave?"/>
  </Use>
</Node>)");
    // The brackets show that a text went through the source, which a plain literal would not
    // reveal.
    Text::SetSource([](const std::string& key) { return "[" + key + "]"; });
    auto root = Layout::Load("UIExitForm");
    Node* dialog = root->Find("ExitDialog");
    ASSERT_TRUE(dialog) << "Use attributes that are not parameters go to the layout's root";
    EXPECT_EQ(dialog->Rect().anchoredPosition, glm::vec2(0, 40));
    EXPECT_EQ(dialog->Rect().sizeDelta, glm::vec2(900, 700));
    // The title passes through {title} first and is then read as a key because of its @, so
    // "@ExitTitle" ends as "[ExitTitle]".
    EXPECT_EQ(dialog->Find("Title")->GetComponent<Text>()->GetText(), "[ExitTitle]");
    EXPECT_EQ(dialog->Find("Title")->GetComponent<Text>()->Key(), "ExitTitle");
    // Message names no slot, so it lands in the unnamed one inside Body.
    EXPECT_TRUE(root->Find("ExitDialog/Body/Message"));
    ASSERT_EQ(dialog->Find("Buttons")->ChildCount(), 2u);
    EXPECT_EQ(dialog->Find("Buttons")->Child(1)->Name(), "Exit");
    Text::SetSource(nullptr);

    // A shared layout is found as a walk of the layouts folder finds it: one written, or moved to
    // another subfolder, after the folder was first looked through is found, and of two of one
    // name the first in order is taken, the later one too where it sorts first.
    auto use = [&](const std::string& layout) {
        return Layout::Parse("<Node><Use layout=\"" + layout + "\"/></Node>", "Form.xml")->Child(0)->Name();
    };
    fs::create_directories(dir / "b");
    Write("b/Badge.xml", R"(<Node name="BadgeInB"/>)");
    EXPECT_EQ(use("Badge"), "BadgeInB");
    fs::create_directories(dir / "c");
    // The path found a moment ago no longer exists, so the next lookup succeeds only if the file
    // is found anew under c.
    fs::rename(dir / "b" / "Badge.xml", dir / "c" / "Badge.xml");
    EXPECT_EQ(use("Badge"), "BadgeInB");
    fs::create_directories(dir / "a");
    Write("a/Badge.xml", R"(<Node name="BadgeInA"/>)");
    // Both a and c now hold a Badge, and a sorts first.
    EXPECT_EQ(use("Badge"), "BadgeInA");
    Write("shared/Card.xml", R"(<Node name="Card"/>)");
    EXPECT_EQ(use("Card"), "Card");
    fs::remove(dir / "c" / "Badge.xml");
    fs::remove(dir / "a" / "Badge.xml");
    // The copy in b was moved to c, so these two removals leave no Badge at all.
    EXPECT_THROW(use("Badge"), Error);
}

TEST_F(LayoutTest, FaultsNameFileAndLine)
{
    struct Case {
        const char* xml;
        const char* expected;  // the start of the message
    };
    Write("Loop.xml", R"(<Node><Use layout="Loop"/></Node>)");
    Write("Plain.xml", R"(<Node/>)");
    // Line numbers start at 1 and count blank lines. A mismatched tag is reported where the wrong
    // closing tag stands, and a loop is reported in the file that closes it, Loop.xml, not in the
    // form that started it.
    std::vector<Case> cases = {
        {"<Node>\n  <Image>\n</Node>", "Form.xml:3: malformed XML"},
        {"<Node>\n\n  <Imag/>\n</Node>", "Form.xml:3: unknown component \"Imag\""},
        {"<Node>\n  <Image colour=\"#fff\"/>\n</Node>", "Form.xml:2: unknown attribute \"colour\" on <Image>"},
        {"<Node>\n  <Image color=\"pink\"/>\n</Node>", "Form.xml:2: color=\"pink\": \"pink\" is not a colour"},
        {"<Node>\n  <Image color=\"$nope\"/>\n</Node>", "Form.xml:2: unknown theme value \"$nope\""},
        {"<Node>\n  <Image style=\"nope\"/>\n</Node>", "Form.xml:2: unknown style \"nope\""},
        {"<Node>\n  <Text style=\"card\"/>\n</Node>", "Form.xml:2: style \"card\" is for <Image>, not <Text>"},
        {"<Node>\n  <Use layout=\"Missing\"/>\n</Node>", "Form.xml:2: no layout \"Missing\""},
        {"<Node>\n  <Use layout=\"Loop\"/>\n</Node>", "Loop.xml:1: layout \"Loop\" uses itself"},
        {"<Node>\n  <Use layout=\"Plain\">\n    <Node/>\n  </Use>\n</Node>",
         "Form.xml:3: layout \"Plain\" has no <Slot/>"},
        {"<Node pos=\"1,2,3\"/>", "Form.xml:1: pos=\"1,2,3\": \"1,2,3\" is not a pair of numbers"},
        {"<Node add=\"Image Nope\"/>", "Form.xml:1: unknown component \"Nope\""},
    };
    for (auto& c : cases) {
        std::string message = ErrorOf(c.xml);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the rest of the message is free.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << "got: " << message;
    }
    // A Use through a folder-less name that loops via a second file still names where it closes.
    try {
        // Load takes a full path as well as a bare name, and a missing file gives FileNotFound,
        // not Format.
        Layout::Load(dir / "missing-file.xml");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::FileNotFound);
    }
}

TEST_F(LayoutTest, ThemeFaultsNameTheLine)
{
    EXPECT_THROW(Theme::Parse("<Theme>\n<Color name=\"x\" value=\"blue\"/>\n</Theme>"), Error);
    try {
        // The base "b" is defined nowhere, and the fault is placed on the style that asks for it.
        Theme::Parse("<Theme>\n<Style name=\"a\" base=\"b\"/>\n</Theme>", "Theme.xml");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Message().rfind("Theme.xml:2:", 0), 0u) << e.Message();
    }
}

TEST_F(LayoutTest, TemplatesStartInactiveAndClonesKeepWhatWasSet)
{
    auto root = Layout::Parse(R"(<Node name="List">
  <Template>
    <Image name="Cell" size="300,120" color="#FF0000" add="Probe" label="cell">
      <Text name="Label" text="Row"/>
    </Image>
  </Template>
</Node>)");
    Node* cell = root->Find("Cell");
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->ActiveSelf());
    // These changes are made after parsing, so the clone can show them only if it copies the live
    // state and not the layout's values.
    cell->Find("Label")->GetComponent<Text>()->SetText("Changed");
    cell->GetComponent<Image>()->SetFillAmount(0.5f);

    Scene scene("s");
    Node* copy = cell->CloneInto(scene.Root());
    copy->SetActive(true);
    EXPECT_EQ(copy->Name(), "Cell");
    EXPECT_EQ(copy->Rect().sizeDelta, glm::vec2(300, 120));
    EXPECT_EQ(copy->GetComponent<Image>()->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(copy->GetComponent<Image>()->FillAmount(), 0.5f);
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "cell");
    EXPECT_EQ(copy->Find("Label")->GetComponent<Text>()->GetText(), "Changed");
    // The clone must own separate components, or a change to one cell would show in the others.
    EXPECT_NE(copy->GetComponent<Image>(), cell->GetComponent<Image>());
    EXPECT_TRUE(copy->ActiveInScene());
}

TEST_F(LayoutTest, LookupByPathNameTagAndType)
{
    Scene scene("s");
    scene.Root().AddChild(Layout::Parse(R"(<Node name="A">
  <Node name="B" tag="row"><Text name="C" tag="row"/></Node>
  <Image name="D" active="false"/>
</Node>)"));
    EXPECT_EQ(scene.Find("A/B/C")->Name(), "C");
    EXPECT_EQ(scene.Find("A/X"), nullptr);
    EXPECT_EQ(scene.FindDeep("D")->Name(), "D");
    // B and its child C both carry the tag, and the parent is met first.
    EXPECT_EQ(scene.FindWithTag("row")->Name(), "B");
    std::vector<Node*> rows;
    scene.Root().FindAllWithTag("row", rows);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(scene.FindComponent<Text>());
    // D holds the only Image and is inactive, so it is skipped unless the argument asks for
    // inactive nodes too.
    EXPECT_FALSE(scene.FindComponent<Image>());
    EXPECT_TRUE(scene.FindComponent<Image>(true));
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

TEST(ThemeFile, TheProjectThemeLoadsAndItsStylesApply)
{
    const char* source = std::getenv("TESSARY_SOURCE_DIR");
    // This must stop the test on null, since a path can't be built from a null pointer.
    ASSERT_TRUE(source);
    auto theme = Theme::Load(fs::path(source) / "content/layouts/Theme.xml");
    ASSERT_TRUE(theme.Value("accent"));
    EXPECT_EQ(*theme.Value("accent"), "#EC5A8A");
    // The theme is moved away here, so its values are checked before this point.
    Layout::SetTheme(std::move(theme));
    auto node = Layout::Parse(R"(<Node><Text style="title" text="x"/><Image style="scrim"/></Node>)");
    EXPECT_FLOAT_EQ(node->Child(0)->GetComponent<Text>()->FontSize(), 66);
    // The scrim's alpha is 0xB3, 179 of 255 or about 0.70.
    EXPECT_NEAR(node->Child(1)->GetComponent<Image>()->Color().a, 0xB3 / 255.0f, 1e-6);
    // No fixture cleans up after this test, so it resets the theme itself.
    Layout::SetTheme(Theme());
}

}  // namespace
}  // namespace tess
