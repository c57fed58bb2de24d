#include "engine/ui/Text.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

class TextTest : public ::testing::Test {
protected:
    Scene scene{"test", {1080, 1920}};
    Text* text = nullptr;
    void SetUp() override
    {
        Node* n = scene.Root().CreateChild("T");
        n->Rect().sizeDelta = {400, 100};
        text = n->AddComponent<Text>();
        text->SetFontSize(40);
    }
    void TearDown() override { Text::SetSource(nullptr); }
};

TEST_F(TextTest, WrapsToItsWidthAndReportsCharacters)
{
    text->SetText("one two three four five six seven eight nine ten");
    EXPECT_GT(text->LineCount(), 1);
    EXPECT_GT(text->PreferredWidth(), 400);
    EXPECT_GT(text->PreferredHeight(), 100);
    text->SetWrap(false);
    EXPECT_EQ(text->LineCount(), 1);
    // Spilling text is drawn past the rectangle, not cut: the quad grows around the centre.
    const Mesh& m = text->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_LT(m.vertices[0].position.x, -200);
    EXPECT_NEAR(m.vertices[0].position.x, -m.vertices[2].position.x, 1);

    text->SetText("<b>ab</b>#coin");
    EXPECT_EQ(text->PlainText().rfind("ab", 0), 0u) << text->PlainText();  // tags gone, the icon one character
    EXPECT_EQ(text->CharacterRects().size(), 3u);
    text->SetText("");
    EXPECT_EQ(text->CharacterRects().size(), 1u);  // the caret's place
    EXPECT_TRUE(text->GetMesh().Empty());
}

TEST_F(TextTest, BestFitShrinksToFit)
{
    text->SetText("A rather long label that cannot fit at this size in one line");
    text->SetBestFit(true, 10);
    EXPECT_LT(text->AppliedFontSize(), 40);
    EXPECT_GE(text->AppliedFontSize(), 10);
}

TEST_F(TextTest, KeysFollowTheSource)
{
    std::string language = "en";
    Text::SetSource([&](const std::string& key) { return language + ":" + key; });
    text->SetText("@Stay");
    EXPECT_EQ(text->GetText(), "en:Stay");
    EXPECT_EQ(text->Key(), "Stay");
    language = "fr";
    Text::SourceChanged()();
    EXPECT_EQ(text->GetText(), "fr:Stay");
    text->SetText("plain");
    EXPECT_EQ(text->Key(), "");
    language = "de";
    Text::SourceChanged()();
    EXPECT_EQ(text->GetText(), "plain");
}

}  // namespace
}  // namespace tess
