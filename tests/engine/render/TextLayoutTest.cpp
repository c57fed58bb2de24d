#include "engine/render/TextLayout.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

TextStyle Style(float size = 40)
{
    TextStyle s;
    s.size = size;
    s.color = {1, 1, 1, 1};
    return s;
}

// Pixels whose colour is near `rgb` and mostly opaque.
int CountColour(const Bitmap& b, glm::ivec3 rgb, int tolerance = 60)
{
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const uint8_t* p = b.At(x, y);
            if (p[3] > 200 && std::abs(p[0] - rgb.r) < tolerance && std::abs(p[1] - rgb.g) < tolerance &&
                std::abs(p[2] - rgb.b) < tolerance)
                ++n;
        }
    return n;
}

int CountInk(const Bitmap& b)
{
    int n = 0;
    for (size_t i = 3; i < b.pixels.size(); i += 4) n += b.pixels[i] > 128;
    return n;
}

}  // namespace

TEST(TextLayoutTest, EveryScriptDrawsWithNoMissingGlyphAndWraps)
{
    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        {"Latin", "Pick a picture and put every piece in its place"},
        {"Cyrillic", "Выберите картинку и соберите все кусочки пазла"},
        {"Vietnamese", "Chọn một bức tranh và ghép từng mảnh vào đúng chỗ"},
        {"Japanese", "絵を選んで、すべてのピースを正しい場所に置きましょう"},
        {"Korean", "그림을 고르고 모든 조각을 제자리에 맞추세요"},
        {"Chinese", "选择一张图片，把每一块拼图放到正确的位置"},
    };
    for (const Case& c : cases) {
        TextLayout one(c.text, Style(), {4000, 100});
        EXPECT_EQ(one.UnknownGlyphs(), 0) << c.script;
        EXPECT_EQ(one.LineCount(), 1) << c.script;
        TextLayout narrow(c.text, Style(), {300, 1000});
        EXPECT_EQ(narrow.UnknownGlyphs(), 0) << c.script;
        EXPECT_GE(narrow.LineCount(), 3) << c.script;
        EXPECT_LE(narrow.TextSize().x, 300.5f) << c.script;
        EXPECT_GT(CountInk(narrow.Rasterize()), 500) << c.script;
    }
    // A text with characters its named families lack still finds them among the system's fonts.
    for (const char* text : {"Quicksand: Выберите картинку", "Quicksand: 絵を選んで", "Quicksand: اختر صورة"}) {
        TextStyle latinOnly = Style();
        latinOnly.font = "Quicksand";
        EXPECT_EQ(TextLayout(text, latinOnly, {4000, 100}).UnknownGlyphs(), 0) << text;
    }
    // The check itself works: a character that no font has is counted.
    TextLayout missing("\xF3\xA0\x80\x81 \xEE\x80\x80", Style(), {400, 100});  // a tag character and private use
    EXPECT_GT(missing.UnknownGlyphs(), 0);
}

TEST(TextLayoutTest, RichTagsStyleSpansAndBadTagsShowAsWritten)
{
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        {"<color=#FF0000>red</color> and <b>bold</b>", "red and bold"},
        {"<size=60>big <size=20>small</size></size>", "big small"},
        {"<color=#00FF0080>half</color>", "half"},
        {"unclosed <b>bold and <size=50>big", "unclosed bold and big"},
        {"<size=abc>x</size>", "<size=abc>x</size>"},
        {"<color=red>x</color>", "<color=red>x</color>"},
        {"a < b and c > d </b>", "a < b and c > d </b>"},
        {"<i>x</i>", "<i>x</i>"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout(c.text, Style(), {2000, 200}).PlainText(), c.plain) << c.text;

    TextStyle plainStyle = Style();
    plainStyle.rich = false;
    EXPECT_EQ(TextLayout("<b>#coin</b>", plainStyle, {2000, 200}).PlainText(), "<b>#coin</b>");

    // Colour spans colour their glyphs, the rest keeps the style's colour.
    TextLayout coloured("<color=#FF0000>WWW</color>WWW", Style(), {600, 100});
    Bitmap b = coloured.Rasterize();
    EXPECT_GT(CountColour(b, {255, 0, 0}), 100);
    EXPECT_GT(CountColour(b, {255, 255, 255}), 100);

    // Sizes nest: the inner span wins inside it.
    TextLayout sized("<size=80>A<size=20>A</size>A</size>A", Style(40), {2000, 400});
    float h0 = sized.CharacterRect(0).height, h1 = sized.CharacterRect(1).height, h2 = sized.CharacterRect(2).height,
          h3 = sized.CharacterRect(3).height;
    EXPECT_GT(h0, h3 * 1.5f);
    EXPECT_LT(h1, h3);
    EXPECT_FLOAT_EQ(h0, h2);
}

TEST(TextLayoutTest, IconsTakeASquareOfTheFontSizeAndReportWhere)
{
    TextLayout layout("Get 50 #coin now, or #video. #nothing", Style(40), {2000, 100});
    ASSERT_EQ(layout.Icons().size(), 2u);
    const TextIcon& coin = layout.Icons()[0];
    EXPECT_EQ(coin.name, "coin");
    EXPECT_EQ(coin.index, 7);
    EXPECT_NEAR(coin.rect.width, 40, 1);
    EXPECT_NEAR(coin.rect.height, 40, 1);
    Rect before = layout.CharacterRect(coin.index - 1);
    EXPECT_NEAR(coin.rect.x, before.XMax(), 1);  // right after the space
    EXPECT_EQ(layout.Icons()[1].name, "video");
    EXPECT_NE(layout.PlainText().find("#nothing"), std::string::npos);  // not an icon: shown as written

    // A price may follow its icon at once; a name that only ends in digits is no icon.
    TextLayout price("#coin120 #video2 #coins9", Style(40), {2000, 100});
    ASSERT_EQ(price.Icons().size(), 2u);
    EXPECT_EQ(price.Icons()[0].name, "coin");
    EXPECT_NE(price.PlainText().find("120"), std::string::npos);
    EXPECT_NE(price.PlainText().find("#coins9"), std::string::npos);

    // An icon set against a word or a figure keeps a narrow gap from it on that side, and the
    // word after it moves along by as much; beside a space it needs none.
    TextLayout claim("Claim#video", Style(40), {2000, 100});
    ASSERT_EQ(claim.Icons().size(), 1u);
    EXPECT_NEAR(claim.Icons()[0].rect.x - claim.CharacterRect(4).XMax(), 8, 1);
    EXPECT_NEAR(claim.Icons()[0].rect.width, 40, 1);
    TextLayout glued("#coin120", Style(40), {2000, 100}), spaced("#coin 120", Style(40), {2000, 100});
    EXPECT_NEAR(glued.Icons()[0].rect.x, spaced.Icons()[0].rect.x, 1);
    EXPECT_NEAR(glued.CharacterRect(1).x - glued.Icons()[0].rect.XMax(), 8, 1);
    EXPECT_NEAR(spaced.CharacterRect(1).x, spaced.Icons()[0].rect.XMax(), 1);

    // An icon in a sized span is as big as its text.
    TextLayout big("<size=80>#coin</size>", Style(40), {2000, 200});
    ASSERT_EQ(big.Icons().size(), 1u);
    EXPECT_NEAR(big.Icons()[0].rect.width, 80, 1);

    // A registered image is painted into its square.
    Bitmap green(4, 4);
    for (size_t i = 0; i < green.pixels.size(); i += 4) green.pixels[i + 1] = green.pixels[i + 3] = 255;
    TextLayout::RegisterIcon("gem", std::make_shared<Bitmap>(green));
    TextLayout gem("#gem", Style(40), {100, 100});
    ASSERT_EQ(gem.Icons().size(), 1u);
    EXPECT_GT(CountColour(gem.Rasterize(), {0, 255, 0}, 20), 1000);
    EXPECT_THROW(TextLayout::RegisterIcon("no spaces", nullptr), Error);
}

TEST(TextLayoutTest, BestFitShrinksUntilTheTextFits)
{
    TextStyle s = Style(60);
    s.bestFit = true;
    s.minSize = 10;
    std::string longText = "A rather long sentence that cannot possibly fit in this little box at sixty";
    TextLayout fitted(longText, s, {300, 120});
    EXPECT_LT(fitted.FontSize(), 60);
    EXPECT_GE(fitted.FontSize(), 10);
    EXPECT_FALSE(fitted.Overflows());
    // Not much smaller than needed: a size a little larger overflows.
    TextStyle larger = s;
    larger.bestFit = false;
    larger.size = fitted.FontSize() + 1;
    EXPECT_TRUE(TextLayout(longText, larger, {300, 120}).Overflows());

    EXPECT_FLOAT_EQ(TextLayout("Short", s, {300, 120}).FontSize(), 60);
    // Nothing fits: the minimum, overflowing.
    s.minSize = 30;
    TextLayout crammed(longText + longText + longText, s, {100, 40});
    EXPECT_FLOAT_EQ(crammed.FontSize(), 30);
    EXPECT_TRUE(crammed.Overflows());
}

TEST(TextLayoutTest, AlignmentLineSpacingAndWrapPlaceTheText)
{
    auto firstX = [](TextAlign a, bool wrap) {
        TextStyle s = Style();
        s.align = a;
        s.wrap = wrap;
        return TextLayout("Hi", s, {400, 100}).CharacterRect(0).x;
    };
    for (bool wrap : {true, false}) {
        float left = firstX(TextAlign::Left, wrap), centre = firstX(TextAlign::Center, wrap),
              right = firstX(TextAlign::Right, wrap);
        EXPECT_NEAR(left, 0, 4) << wrap;
        EXPECT_GT(centre, 150) << wrap;
        EXPECT_GT(right, 300) << wrap;
    }
    auto firstY = [](TextVAlign v) {
        TextStyle s = Style();
        s.vertical = v;
        return TextLayout("Hi", s, {400, 400}).CharacterRect(0).y;
    };
    EXPECT_GT(firstY(TextVAlign::Top), 330);  // y is up: the top line sits high
    EXPECT_NEAR(firstY(TextVAlign::Middle), 200 - TextLayout("Hi", Style(), {400, 400}).TextSize().y / 2, 2);
    EXPECT_LT(firstY(TextVAlign::Bottom), 10);

    TextStyle spaced = Style();
    spaced.lineSpacing = 2;
    float normal = TextLayout("one\ntwo", Style(), {400, 400}).TextSize().y;
    // Twice the distance between the lines: one more line's height.
    EXPECT_NEAR(TextLayout("one\ntwo", spaced, {400, 400}).TextSize().y, normal * 1.5f, normal * 0.1f);

    TextStyle noWrap = Style();
    noWrap.wrap = false;
    TextLayout line("a line much wider than its narrow box", noWrap, {100, 100});
    EXPECT_EQ(line.LineCount(), 1);
    EXPECT_TRUE(line.Overflows());
}

TEST(TextLayoutTest, GlyphPositionsCaretsAndHits)
{
    TextLayout layout("ab\ncd", Style(), {400, 200});
    EXPECT_EQ(layout.CharacterCount(), 5);
    Rect a = layout.CharacterRect(0), b = layout.CharacterRect(1), c = layout.CharacterRect(3);
    EXPECT_GT(b.x, a.x);
    EXPECT_NEAR(c.x, a.x, 1);
    EXPECT_LT(c.y, a.y);  // the second line is lower
    for (int i : {0, 1, 3, 4}) {
        Rect r = layout.CharacterRect(i);
        EXPECT_EQ(layout.IndexAt({r.x + r.width * 0.25f, r.y + r.height / 2}), i) << i;
        EXPECT_NEAR(layout.CaretRect(i).x, r.x, 0.5f) << i;
        EXPECT_EQ(layout.CaretRect(i).width, 0) << i;
    }
    EXPECT_EQ(layout.IndexAt({390, 5}), 5);  // past the end of the last line
    EXPECT_EQ(layout.CharacterRect(99).width, 0);
    // Indices count characters, not bytes.
    TextLayout utf8("ёж", Style(), {400, 100});
    EXPECT_EQ(utf8.CharacterCount(), 2);
    EXPECT_GT(utf8.CharacterRect(1).x, utf8.CharacterRect(0).x);
    EXPECT_THROW(TextLayout("\xff\xfe", Style(), {10, 10}), Error);
}

TEST(TextLayoutTest, RasterIsSharpAtThePixelScaleAndOutlined)
{
    TextLayout one("Sharp", Style(), {200, 60}, 1);
    TextLayout two("Sharp", Style(), {200, 60}, 2);
    Bitmap b1 = one.Rasterize(), b2 = two.Rasterize();
    EXPECT_EQ(b1.width, 200);
    EXPECT_EQ(b2.width, 400);
    EXPECT_EQ(b2.height, 120);
    EXPECT_NEAR(float(CountInk(b2)), CountInk(b1) * 4.0f, CountInk(b1) * 0.6f);
    EXPECT_NEAR(two.CharacterRect(1).x, one.CharacterRect(1).x, 1);  // geometry stays logical

    TextStyle outlined = Style();
    outlined.outlineWidth = 3;
    outlined.outlineColor = {0, 0, 1, 1};
    EXPECT_EQ(CountColour(one.Rasterize(), {0, 0, 255}, 30), 0);
    Bitmap withOutline = TextLayout("Sharp", outlined, {200, 60}).Rasterize();
    EXPECT_GT(CountColour(withOutline, {0, 0, 255}, 30), 200);
    EXPECT_GT(CountColour(withOutline, {255, 255, 255}, 30), 100);  // the fill stays on top
}

// The game's face sets its "4" apart with bearings twice the other figures': "144" read "14 4" and
// "64" read "6 4". Two like figures stand as far apart as two zeros, in every size and wherever the
// number sits, and the caret follows the figures drawn.
TEST(TextLayoutTest, FiguresOfANumberStandEvenlyApart)
{
    // The blank columns between the first two runs of ink.
    auto gap = [](const Bitmap& b) {
        std::vector<bool> ink(size_t(b.width), false);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) ink[size_t(x)] = ink[size_t(x)] || b.At(x, y)[3] > 128;
        int x = 0;
        while (x < b.width && !ink[size_t(x)]) ++x;
        while (x < b.width && ink[size_t(x)]) ++x;
        int start = x;
        while (x < b.width && !ink[size_t(x)]) ++x;
        return x < b.width ? x - start : -1;
    };
    for (float size : {62.f, 100.f}) {
        TextStyle style = Style(size);  // the game's face, bold
        style.wrap = false;
        style.align = TextAlign::Center;
        glm::vec2 box{size * 4, size * 1.5f};
        int zeros = gap(TextLayout("00", style, box).Rasterize());
        ASSERT_GT(zeros, 0) << size;
        for (const char* pair : {"11", "22", "33", "44", "55", "66", "77", "88", "99"})
            EXPECT_NEAR(gap(TextLayout(pair, style, box).Rasterize()), zeros, 2) << pair << " at " << size;
        // The same in running text, and as a fourth figure is a zero's width from a third.
        EXPECT_NEAR(gap(TextLayout("44 pieces", style, {size * 10, size * 1.5f}).Rasterize()), zeros, 2) << size;
        TextLayout number("144", style, box);
        TextLayout zero("100", style, box);
        float fours = number.CharacterRect(2).x - number.CharacterRect(1).x;
        float noughts = zero.CharacterRect(2).x - zero.CharacterRect(1).x;
        EXPECT_NEAR(fours, noughts, size * 0.08f) << size;
        EXPECT_NEAR(number.CaretRect(2).x, number.CharacterRect(2).x, 0.5f);
    }
    // Tabular figures are kept: every figure as wide as the next, so that numbers line up.
    TextStyle tabular = Style(100);
    tabular.font = "Open Sans";
    tabular.wrap = false;
    TextLayout ones("11", tabular, {400, 150}), fours("44", tabular, {400, 150});
    EXPECT_NEAR(ones.CharacterRect(1).x - ones.CharacterRect(0).x, fours.CharacterRect(1).x - fours.CharacterRect(0).x,
                0.5f);
}
