/*
 * Checks how a label wraps, measures, shrinks and looks up its text, using a real node in a scene.
 * The text source is shared by every label, so the fixture clears it after each test.
 */
#include "engine/ui/Text.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// Each test gets a fresh 400 x 100 label at size 40; the limits in the tests come from these
// numbers.
class TextTest : public ::testing::Test {
protected:
    Scene scene{"test", {1080, 1920}};
    Text* text = nullptr;
    void SetUp() override
    {
        Node* n = scene.Root().CreateChild("T");
        n->EditRect().sizeDelta = {400, 100};
        text = n->AddComponent<Text>();
        text->SetFontSize(40);
    }
    // KeysFollowTheSource installs a lambda that holds a reference to its own local, so the source
    // must not outlive that test.
    void TearDown() override { Text::SetSource(nullptr); }
};

TEST_F(TextTest, WrapsToItsWidthAndReportsCharacters)
{
    text->SetText("one two three four five six seven eight nine ten");
    EXPECT_GT(text->LineCount(), 1);
    // The preferred width is measured without wrapping, so it passes 400 even while the label
    // wraps.
    EXPECT_GT(text->PreferredWidth(), 400);
    EXPECT_GT(text->PreferredHeight(), 100);
    text->SetWrap(false);
    EXPECT_EQ(text->LineCount(), 1);
    // Spilling text is drawn past the rectangle, not cut: the quad grows around the centre.
    const Mesh& m = text->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    // The rectangle's left edge is at -200 from its centre.
    EXPECT_LT(m.vertices[0].position.x, -200);
    EXPECT_NEAR(m.vertices[0].position.x, -m.vertices[2].position.x, 1);

    text->SetText("<b>ab</b>#coin");
    EXPECT_EQ(text->PlainText().rfind("ab", 0), 0u) << text->PlainText();  // tags gone, the icon one character
    EXPECT_EQ(text->CharacterRects().size(), 3u);
    text->SetText("");
    EXPECT_EQ(text->CharacterRects().size(), 1u);  // the caret's place
    EXPECT_TRUE(text->GetMesh().Empty());
}

TEST_F(TextTest, CharacterAdvancesMeasureAnyMessageInTheLabelsFont)
{
    text->SetText("unchanged");
    std::vector<int> wide = text->CharacterAdvances("WW");
    std::vector<int> narrow = text->CharacterAdvances("ii");
    ASSERT_EQ(wide.size(), 2u);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_GT(wide[0], narrow[0]);
    EXPECT_EQ(wide[0], wide[1]);
    EXPECT_GT(narrow[0], 0);
    // One for each code point; tags are characters like any other; the label keeps its text.
    EXPECT_EQ(text->CharacterAdvances("é<b>").size(), 4u);
    EXPECT_TRUE(text->CharacterAdvances("").empty());
    EXPECT_EQ(text->GetText(), "unchanged");
    // The label's set size counts, not the one best fit shrinks it to.
    text->SetFontSize(80);
    // Advances are whole numbers, so doubling the size from 40 to 80 may miss an exact double by
    // rounding.
    EXPECT_NEAR(text->CharacterAdvances("W")[0], 2 * wide[0], 2);
    text->SetText("a label far too long for its rectangle at this size");
    text->SetBestFit(true, 10);
    // Without a real shrink here the next check would prove nothing.
    ASSERT_LT(text->AppliedFontSize(), 80);
    EXPECT_NEAR(text->CharacterAdvances("W")[0], 2 * wide[0], 2);
}

TEST_F(TextTest, BestFitShrinksToFit)
{
    text->SetText("A rather long label that cannot fit at this size in one line");
    text->SetBestFit(true, 10);
    EXPECT_LT(text->AppliedFontSize(), 40);
    // The second argument of SetBestFit is the smallest size it may reach.
    EXPECT_GE(text->AppliedFontSize(), 10);
}

TEST_F(TextTest, KeysFollowTheSource)
{
    std::string language = "en";
    Text::SetSource([&](const std::string& key) { return language + ":" + key; });
    // A leading @ makes the rest a key, which is passed to the source without the @.
    text->SetText("@Stay");
    EXPECT_EQ(text->GetText(), "en:Stay");
    EXPECT_EQ(text->Key(), "Stay");
    language = "fr";
    // Raising this makes the label look its key up again.
    Text::SourceChanged()();
    EXPECT_EQ(text->GetText(), "fr:Stay");
    // Plain text drops the key, so the later change of language leaves the label alone.
    text->SetText("plain");
    EXPECT_EQ(text->Key(), "");
    language = "de";
    Text::SourceChanged()();
    EXPECT_EQ(text->GetText(), "plain");
}

}  // namespace
}  // namespace tess
