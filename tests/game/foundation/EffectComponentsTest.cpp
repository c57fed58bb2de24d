#include "game/foundation/widgets/EffectComponents.h"

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/Frames.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<tess::Sprite> SpriteOf(float width, std::string name)
{
    auto sprite = std::make_shared<tess::Sprite>();
    sprite->name = std::move(name);
    sprite->region = {0, 0, width, 40};
    sprite->textureSize = {width, 40};
    return sprite;
}

class EffectsTest : public ::testing::Test {
protected:
    tess::test::Frames frames;
    tess::Node* node = frames.Root().CreateChild("Effect");
};

TEST_F(EffectsTest, AFadeRunsToEachBoundThenRestoresItsOpacity)
{
    auto* image = node->AddComponent<tess::Image>();
    image->SetAlpha(0.6f);
    auto* fade = node->AddComponent<FadeAction>();
    fade->times = 2;
    fade->fadeTime = 0.5f;
    float highest = 0, lowest = 1;
    bool wentUpFirst = false;
    for (int i = 0; i < 120; ++i) {
        frames.Step();
        const float a = image->Color().a;
        if (a >= 1 && lowest > 0.5f) wentUpFirst = true;
        highest = std::max(highest, a);
        lowest = std::min(lowest, a);
    }
    EXPECT_TRUE(wentUpFirst);
    EXPECT_FLOAT_EQ(highest, 1);
    EXPECT_FLOAT_EQ(lowest, 0);
    EXPECT_FLOAT_EQ(image->Color().a, 0.6f);
    EXPECT_EQ(fade->times, 0);
}

TEST_F(EffectsTest, AnImageAnimationPausesAtTheEndOfEachCycle)
{
    auto* image = node->AddComponent<tess::Image>();
    auto* anim = node->AddComponent<ImageAnimation>();
    for (int i = 0; i < 4; ++i) anim->sprites.push_back(SpriteOf(10, std::to_string(i)));
    anim->interval = 0.1f;
    anim->delays = 1;
    std::vector<std::string> shown;
    std::vector<int> at;  // the frame each picture appeared in
    for (int i = 0; i < 120; ++i) {
        frames.Step();
        const std::string name = image->GetSprite() ? image->GetSprite()->name : "";
        if (shown.empty() || shown.back() != name) {
            shown.push_back(name);
            at.push_back(i);
        }
    }
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
              (std::vector<std::string>{"0", "1", "2", "3", "0", "1"}));
    EXPECT_NEAR(at[4] - at[3], 66, 2);  // a second's pause on the last picture, then its interval
    EXPECT_NEAR(at[2] - at[1], 6, 1);
}

TEST_F(EffectsTest, AScalePulseRunsOnlyWhileItsCountLasts)
{
    auto* still = node->AddComponent<ScaleAction>();
    frames.Step(90);
    EXPECT_EQ(node->Rect().scale, glm::vec2(1, 1));
    still->times = -1;
    float highest = 1;
    for (int i = 0; i < 200; ++i) {
        frames.Step();
        highest = std::max(highest, node->Rect().scale.x);
        EXPECT_GE(node->Rect().scale.x, 1);
    }
    EXPECT_FLOAT_EQ(highest, 1.5f);
}

TEST_F(EffectsTest, AnArtTextLeavesTheGapOfACharacterItHasNoPictureFor)
{
    auto* art = node->AddComponent<ArtText>();
    art->artChars = {{SpriteOf(30, "one"), "1"}, {SpriteOf(30, "three"), "3"}};
    art->gapX = 4;
    art->text("123");
    ASSERT_EQ(node->ChildCount(), 2u);
    // Width 30 and gap 4: the whole text is 98 wide and centred.
    EXPECT_FLOAT_EQ(node->Child(0)->Rect().anchoredPosition.x, 15 - 49);
    EXPECT_FLOAT_EQ(node->Child(1)->Rect().anchoredPosition.x, 2.5f * 30 + 8 - 49);
    art->align = ArtTextAlign::Left;
    art->SetText("31");
    frames.Step();
    EXPECT_FLOAT_EQ(node->Child(node->ChildCount() - 1)->Rect().anchoredPosition.x, 1.5f * 30 + 4);
}

TEST_F(EffectsTest, AMoveEndsExactlyOnItsTargetAndRemovesItself)
{
    auto* move = node->AddComponent<Move2d>();
    move->to = {300, -120};
    move->duration = 0.5f;
    frames.Step(10);
    EXPECT_GT(node->Rect().anchoredPosition.x, 0);
    EXPECT_LT(node->Rect().anchoredPosition.x, 300);
    frames.Step(30);
    EXPECT_EQ(node->Rect().anchoredPosition, glm::vec2(300, -120));
    EXPECT_EQ(node->GetComponent<Move2d>(), nullptr);
}

TEST_F(EffectsTest, ASpinTurnsClockwiseForItsTimeAndReturns)
{
    auto* spin = node->AddComponent<Rotate>();
    spin->rotateTime = 0.5f;
    frames.Step(15);
    EXPECT_NEAR(node->Rect().rotation, -15, 0.5f);  // 60 degrees a second, clockwise
    frames.Step(30);
    EXPECT_FLOAT_EQ(node->Rect().rotation, 0);
}

}  // namespace
