// What a frame draws again and sends to the screen on the main page with a form open over it:
// what changes under the form and its dim layer is drawn again through the layers above it, in
// its own rectangle, and that rectangle alone is handed to the window; a settled form leaves no
// frame whole. Run in a real window under Xvfb (window/gtest-under-xvfb.sh), the window is shown
// and what the X server holds of it is checked against every pixel drawn.
#include "MainPageFixture.h"
#include "support/KeptFrames.h"

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/scroll/Carousel.h"
#include "game/data/DailyBonus.h"
#include "game/foundation/GameEvents.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <cstring>
#include <fmt/format.h>
#include <optional>
#include <string_view>

// Last: Xlib's macros clash with the names above.
#include "support/XScreen.h"

namespace Tessary2::test {
namespace {

class FrameDamage : public MainPage {
protected:
    // One frame of the game's window, as the game draws it: kept, drawn again where it changed,
    // then presented.
    tess::FrameDamage Frame() { return tess::test::KeptFrame(*driver); }
    int64_t WindowPixels() const
    {
        glm::ivec2 p = driver->GlWindow()->PixelSize();
        return int64_t(p.x) * p.y;
    }
    // A world rectangle in the window's pixels, from the bottom-left, two more all round.
    glm::ivec4 Pixels(const tess::Rect& world) const
    {
        tess::Viewport v = driver->GlWindow()->View();
        glm::vec2 lo = glm::vec2(v.origin) + world.Min() * v.scale, hi = glm::vec2(v.origin) + world.Max() * v.scale;
        glm::ivec2 a(glm::floor(lo) - 2.0f), b(glm::ceil(hi) + 2.0f);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    static bool Within(const glm::ivec4& box, const glm::ivec4& outer)
    {
        return box.x >= outer.x && box.y >= outer.y && box.x + box.z <= outer.x + outer.z &&
               box.y + box.w <= outer.y + outer.w;
    }
    static bool AnyCarouselMoving(const tess::Node& node)
    {
        if (auto* c = node.GetComponent<tess::Carousel>(); c && c->Moving()) return true;
        for (size_t i = 0; i < node.ChildCount(); ++i)
            if (AnyCarouselMoving(*node.Child(i))) return true;
        return false;
    }
    // The day's gifts wait: the library's gift button shows and pulses.
    tess::Node* GiftWaiting()
    {
        auto& bonus = GameEntry::DataManager->DailyBonusData();
        bonus.SetTodayAutoShown(true);
        bonus.SetClaimedRewardCount(0);
        GameEntry::Event->Fire(nullptr, RefreshDailyBonusButtonEventArgs::Create({}));
        driver->RunFrames(3);
        tess::Node* gift = MainForm()->GetNode().Find("Views/Library")->FindDeep("DailyBonus");
        return gift && gift->ActiveInScene() ? gift : nullptr;
    }
    void OpenOver(const std::string& form)
    {
        driver->Execute("open " + form);
        driver->Execute("until " + form + " 30");
        driver->Execute("wait 2");
    }
    // On an X server, where a part of the window can be presented alone: the window is shown, so
    // that what is presented reaches the screen. False elsewhere (off screen).
    bool ShowOnX()
    {
        tess::Window& window = *driver->GlWindow();
        const char* video = SDL_GetCurrentVideoDriver();
        if (!video || std::strcmp(video, "x11") != 0 || window.Partial() == tess::Window::PartialPresent::WholeOnly)
            return false;
        SDL_ShowWindow(window.Native());
        for (int i = 0; i < 30; ++i) {  // the window maps
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        return true;
    }
    tess::Bitmap Drawn() const { return tess::test::WindowPixels(*driver); }
    ::testing::AssertionResult ShowsAFullDrawing() const { return tess::test::ShowsAFullDrawing(*driver); }
    // The first pixel where the screen differs from what was drawn, or none.
    static std::string Differs(const tess::Bitmap& screen, const tess::Bitmap& drawn)
    {
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                if (std::memcmp(screen.At(x, y), drawn.At(x, y), 3) != 0)
                    return fmt::format("{},{}: the screen shows {:02x}{:02x}{:02x}, the frame {:02x}{:02x}{:02x}", x, y,
                                       screen.At(x, y)[0], screen.At(x, y)[1], screen.At(x, y)[2], drawn.At(x, y)[0],
                                       drawn.At(x, y)[1], drawn.At(x, y)[2]);
        return {};
    }
};

TEST_F(FrameDamage, AChangeUnderTheOpenBonusFormRedrawsAndPresentsItsRectangleNotTheWindow)
{
    ASSERT_TRUE(OpenMainPage());
    tess::Node* gift = GiftWaiting();
    ASSERT_NE(gift, nullptr);
    OpenOver("UIDailyBonusForm");
    ASSERT_TRUE(driver->GlWindow());
    const bool shown = ShowOnX();
    // Asked for the X server (as its test under Xvfb does), the window must show there.
    if (const char* video = SDL_getenv("SDL_VIDEODRIVER"); video && std::string_view(video) == "x11")
        ASSERT_TRUE(shown) << "no window on the X server that presents a part of itself";

    // Off screen the window may not keep its pixels: then the kept frame is drawn on a canvas,
    // which goes to the window whole, and only what it draws again is checked.
    const bool kept = driver->GlWindow()->PreservesPixels();
    if (shown) ASSERT_TRUE(kept);
    EXPECT_TRUE(Frame().whole) << "the first frame is all new";
    tess::FrameDamage still = Frame();
    EXPECT_EQ(still.whole, !kept);
    EXPECT_EQ(still.Pixels(), 0) << "nothing changed";

    // The gift pulses behind the form's dim: each frame draws again, and hands the window, the
    // gift's rectangle (at its largest swell) alone.
    tess::Rect swell = gift->WorldRect();
    swell = {swell.x - swell.width * 0.1f, swell.y - swell.height * 0.1f, swell.width * 1.2f, swell.height * 1.2f};
    const glm::ivec4 outer = Pixels(swell);
    // The form's card is opaque within its rounded frame: nothing under it is drawn again there,
    // neither the gift behind its edge nor the banner as it turns.
    VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    ASSERT_NE(form, nullptr);
    tess::Node* card = form->GetNode().FindDeep("Card");
    ASSERT_NE(card, nullptr);
    tess::Rect inner = card->WorldRect();
    constexpr float kFrame = 60;  // the card's rounded corners and edge, with room to spare
    inner = {inner.x + kFrame, inner.y + kFrame, inner.width - 2 * kFrame, inner.height - 2 * kFrame};
    const glm::ivec4 hidden = Pixels(inner);
    auto overlaps = [](const glm::ivec4& a, const glm::ivec4& b) {
        return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
    };
    int checked = 0;
    for (int i = 0; i < 30; ++i) {
        bool turning = AnyCarouselMoving(driver->GetScene().Root());
        driver->RunFrames(1);
        tess::FrameDamage d = Frame();
        ASSERT_EQ(d.whole, !kept) << "frame " << i;
        for (const glm::ivec4& box : d.boxes)
            EXPECT_FALSE(overlaps(box, {hidden.x + 4, hidden.y + 4, hidden.z - 8, hidden.w - 8}))
                << "frame " << i << ": " << box.x << "," << box.y << " " << box.z << "x" << box.w
                << " under the card's " << hidden.x << "," << hidden.y << " " << hidden.z << "x" << hidden.w;
        if (turning || AnyCarouselMoving(driver->GetScene().Root())) continue;  // a banner turns too
        ASSERT_FALSE(d.boxes.empty()) << "frame " << i << ": the pulse moved";
        for (const glm::ivec4& box : d.boxes)
            EXPECT_TRUE(Within(box, outer))
                << "frame " << i << ": " << box.x << "," << box.y << " " << box.z << "x" << box.w
                << " outside the gift's " << outer.x << "," << outer.y << " " << outer.z << "x" << outer.w;
        EXPECT_EQ(driver->GlWindow()->LastPresentedPixels(),
                  d.whole || driver->GlWindow()->Partial() == tess::Window::PartialPresent::WholeOnly ? WindowPixels()
                                                                                                      : d.Pixels());
        ++checked;
    }
    EXPECT_GE(checked, 10);
    if (!shown) return;
    // Only the changed boxes went, yet the screen shows every pixel of the last frame.
    glm::ivec2 size = driver->GlWindow()->PixelSize();
    std::optional<tess::Bitmap> screen = tess::test::XScreen(*driver->GlWindow(), 0, 0, size.x, size.y);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Differs(*screen, Drawn()), "");
}

// Each of the main page's forms, open and settled over it: no frame falls back to drawing the
// whole window again, none redraws more than a banner's turn would (a third of the window), and
// the last one shows what a full drawing shows.
TEST_F(FrameDamage, NoSettledFormOverTheMainPageRedrawsTheWholeWindow)
{
    ASSERT_TRUE(OpenMainPage());
    ASSERT_NE(GiftWaiting(), nullptr);
    ASSERT_TRUE(driver->GlWindow());
    const bool kept = driver->GlWindow()->PreservesPixels();
    for (const char* form :
         {"UIDailyBonusForm", "UISelectLevelForm", "UICategoriesForm", "UICollectionForm", "UIChallengeCalendarForm",
          "UIUnlockLevelForm", "UIInsufficientCoinsForm", "UIDeleteLevelForm", "UIDailyRewardsForm", "UIRateUsForm",
          "UISettingForm", "UIStatisticsForm"}) {
        OpenOver(form);
        Frame();
        int64_t largest = 0;
        for (int i = 0; i < 40; ++i) {
            driver->RunFrames(1);
            tess::FrameDamage d = Frame();
            ASSERT_EQ(d.whole, !kept) << form << ", frame " << i;
            largest = std::max(largest, d.Pixels());
        }
        EXPECT_LT(largest, WindowPixels() / 3) << form;
        EXPECT_TRUE(ShowsAFullDrawing()) << form;
        driver->Execute(std::string("close ") + form);
        driver->Execute("wait 1");
    }
}

// The gift's pulse, with the form closed and under the open bonus form: each frame draws what lies
// still under the gift from its kept picture, and shows what a full drawing shows.
TEST_F(FrameDamage, TheGiftsPulseIsDrawnOverAKeptPictureOfWhatLiesStillUnderIt)
{
    ASSERT_TRUE(OpenMainPage());
    ASSERT_NE(GiftWaiting(), nullptr);
    ASSERT_TRUE(driver->GlWindow());
    tess::Node& root = driver->GetScene().Root();
    for (const char* form : {"", "UIDailyBonusForm"}) {
        SCOPED_TRACE(*form ? form : "no form");
        if (*form) OpenOver(form);
        Frame();
        int pulses = 0, overPicture = 0;
        for (int i = 0; i < 30; ++i) {
            bool turning = AnyCarouselMoving(root);
            driver->RunFrames(1);
            tess::FrameDamage d = Frame();
            if (i % 10 == 9) EXPECT_TRUE(ShowsAFullDrawing()) << "frame " << i;
            if (turning || AnyCarouselMoving(root) || d.boxes.empty()) continue;  // a banner turns too
            ++pulses;
            overPicture += driver->GlSceneRenderer()->DrewStillUnder() > 0;
        }
        EXPECT_GE(pulses, 10);
        // The first frames after a whole one see what lies under the gift stay the same.
        EXPECT_GE(overPicture, pulses - 6);
    }
}

// A banner's turn slides its pages as they are: each page in view is drawn once into a picture of
// its own as the turn gets going, and each frame of the turn moves the pictures, where it drew
// every layer of both pages; mid-turn and at rest the window shows what a full drawing shows.
TEST_F(FrameDamage, ABannersTurnSlidesItsPagesKeptPictures)
{
    ASSERT_TRUE(OpenMainPage());
    ASSERT_TRUE(driver->GlWindow());
    tess::SceneRenderer& drawer = *driver->GlSceneRenderer();
    Frame();
    auto turning = [&] { return AnyCarouselMoving(driver->GetScene().Root()); };
    for (int frame = 0; frame < 400 && !turning(); ++frame) {
        driver->RunFrames(1);
        Frame();
    }
    ASSERT_TRUE(turning()) << "no turn in 400 frames";
    int frames = 0, made = drawer.PicturesMade(), slid = 0;
    bool checkedMidTurn = false;
    while (turning() && frames < 60) {
        driver->RunFrames(1);
        Frame();
        ++frames;
        made += drawer.PicturesMade();
        slid += drawer.PicturesDrawn() >= 2 ? 1 : 0;
        if (frames == 4 && turning()) {
            EXPECT_TRUE(ShowsAFullDrawing()) << "mid-turn";
            checkedMidTurn = true;
        }
    }
    EXPECT_TRUE(checkedMidTurn);
    EXPECT_LE(made, 2) << "pictures made again during the turn";
    EXPECT_GE(slid, frames - 2) << "of " << frames << " frames, " << slid << " slid both pages' pictures";
    driver->RunFrames(1);
    Frame();
    EXPECT_TRUE(ShowsAFullDrawing()) << "at rest";
}

}  // namespace
}  // namespace Tessary2::test
