// The canvas scaled to the screen: layouts made for 1080 x 1920 fit a phone of any size, and the
// banner's height and the safe insets, given in the screen's pixels, reach the forms in canvas
// units. On each screen the main page's bar and a level's board, tools and tray lie on screen and
// the level is played to its end by pointer.
#include "app/GameMain.h"
#include "driver/Driver.h"
#include "engine/io/File.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/menus/daily/UINewDaily.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"
#include "support/TestFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace tess;
using namespace Tessary2;
using namespace Tessary2::test;

namespace {

TEST(ScaleCanvas, AScreenMuchWiderThanTheReferenceKeepsItsHeightAnyOtherItsWidth)
{
    glm::vec2 reference = ScaleCanvas::kReferenceResolution;
    struct Case {
        glm::vec2 screen;
        float match;
        glm::vec2 canvas;
    };
    for (const Case& c :
         {Case{{1080, 1920}, 0, {1080, 1920}}, Case{{540, 960}, 0, {1080, 1920}}, Case{{1080, 2340}, 0, {1080, 2340}},
          Case{{720, 1600}, 0, {1080, 2400}}, Case{{1536, 2048}, 1, {1440, 1920}}, Case{{1440, 1920}, 1, {1440, 1920}},
          // Just 1.2 times as wide as the reference still follows the width.
          Case{{1296, 1920}, 0, {1080, 1600}}}) {
        SCOPED_TRACE(fmt::format("{}x{}", c.screen.x, c.screen.y));
        float match = ScaleCanvas::MatchFor(reference, c.screen);
        EXPECT_EQ(match, c.match);
        glm::vec2 canvas = CanvasScaler::CanvasSizeFor(reference, c.screen, match);
        EXPECT_FLOAT_EQ(canvas.x, c.canvas.x);
        EXPECT_FLOAT_EQ(canvas.y, c.canvas.y);
    }
}

TEST(ScaleCanvas, ANewScreenFitsTheCanvasAgainByTheSameRuleAndTellsOfIt)
{
    Scene scene("Resized", {1080, 1920});
    ScaleCanvas::FitToScreen(scene.Root());
    int told = 0;
    scene.onCanvasResized.Add(scene.Root(), [&] { ++told; });
    struct Case {
        glm::vec2 screen, canvas;
        int told;
    };
    for (const Case& c : {Case{{1440, 1920}, {1440, 1920}, 1}, Case{{720, 1600}, {1080, 2400}, 2},
                          Case{{1080, 2400}, {1080, 2400}, 2}, Case{{540, 960}, {1080, 1920}, 3}}) {
        SCOPED_TRACE(fmt::format("{}x{}", c.screen.x, c.screen.y));
        scene.SetScreenSize(c.screen);
        EXPECT_FLOAT_EQ(scene.CanvasSize().x, c.canvas.x);
        EXPECT_FLOAT_EQ(scene.CanvasSize().y, c.canvas.y);
        EXPECT_FLOAT_EQ(scene.Root().Size().y, c.canvas.y);
        EXPECT_EQ(told, c.told) << "told only when the canvas changed";
    }
}

TEST(ScaleCanvas, AWindowShowsTheDevicesScreenGrownToItsShape)
{
    struct Case {
        glm::vec2 device, window, screen;
    };
    for (const Case& c : {Case{{1080, 1920}, {608, 1080}, {1080, 1920}},  // the device's shape, rounded
                          Case{{1080, 1920}, {720, 960}, {1440, 1920}},   // wider: the height stays
                          Case{{1080, 1920}, {500, 1000}, {1080, 2160}},  // taller: the width stays
                          Case{{540, 960}, {1200, 900}, {1280, 960}}}) {  // lying down
        SCOPED_TRACE(fmt::format("{}x{} in {}x{}", c.device.x, c.device.y, c.window.x, c.window.y));
        glm::vec2 screen = ScreenForWindow(c.device, c.window);
        EXPECT_FLOAT_EQ(screen.x, c.screen.x);
        EXPECT_FLOAT_EQ(screen.y, c.screen.y);
    }
}

struct Screen {
    int width, height;
    float canvasWidth, canvasHeight;
};

class ScreenSizes : public ::testing::TestWithParam<Screen> {};

// Inside the canvas, to half a unit.
::testing::AssertionResult OnScreen(Node* node, glm::vec2 canvas)
{
    if (!node) return ::testing::AssertionFailure() << "no such node";
    Rect r = node->WorldRect();
    if (r.x < -0.5f || r.y < -0.5f || r.XMax() > canvas.x + 0.5f || r.YMax() > canvas.y + 0.5f)
        return ::testing::AssertionFailure()
               << node->Path() << fmt::format(" at [{} {} {} {}]", r.x, r.y, r.width, r.height);
    return ::testing::AssertionSuccess();
}

TEST_P(ScreenSizes, TheMainPageAndALevelFitTheScreenAndTheLevelIsSolved)
{
    Screen s = GetParam();
    std::filesystem::path folder = TestFolder(fmt::format("screen-{}x{}", s.width, s.height));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A notch of 90 pixels, a gesture bar of 60 and a banner of 150.
    std::string device = (folder / "device.json").string();
    File::WriteAtomic(device, fmt::format(R"({{"screen": {{"width": {}, "height": {}, "safeTop": 90, "safeBottom": 60}},
                                            "ads": {{"banner": true, "bannerHeight": 150}}}})",
                                          s.width, s.height));
    drive::DriverOptions o;
    o.app.dataDir = (folder / "data").string();
    o.app.packageDir = BuiltPackage();
    o.app.devicePath = device;
    o.date = "2027-03-07T10:00:00";
    {
        drive::Driver d(o);
        d.Execute("past-tutorial");
        d.Execute("until UIMainForm 40");
        d.RunSeconds(4);
        glm::vec2 canvas = d.GetScene().CanvasSize();
        EXPECT_FLOAT_EQ(canvas.x, s.canvasWidth);
        EXPECT_FLOAT_EQ(canvas.y, s.canvasHeight);
        float scale = s.width / s.canvasWidth;
        EXPECT_NEAR(KWJni::GetAdHeight(), 150 / scale, 0.01f) << "the banner in canvas units";
        EXPECT_NEAR(KWJni::GetSafetyArea(true).y, 90 / scale, 0.01f) << "the notch in canvas units";

        // The page keeps clear of the notch, the gesture bar and, once a game was won, the banner.
        VexoForm* main = Form(EnumUIForm::UIMainForm);
        ASSERT_NE(main, nullptr);
        Rect page = main->GetNode().WorldRect();
        float banner = GameEntry::DataManager->TotalGameWinCount() > 0 ? KWJni::GetAdHeight() : 0;
        EXPECT_NEAR(page.YMax(), canvas.y - std::trunc(90 / scale), 0.5f);
        EXPECT_NEAR(page.y, std::trunc(60 / scale) + banner, 0.5f);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(OnScreen(main->GetNode().Find("TabBar/Tabs/Tab" + std::to_string(i)), canvas));
        EXPECT_TRUE(OnScreen(Visible(EnumUIForm::UIMainForm, "Coins"), canvas));
        // The library's two tiles a row stand together in the middle, however wide the screen.
        Node* left = Visible(EnumUIForm::UIMainForm, "Item0");
        Node* right = left && left->Parent() ? left->Parent()->Find("Item1") : nullptr;
        ASSERT_NE(right, nullptr);
        EXPECT_NEAR((left->WorldRect().x + right->WorldRect().XMax()) / 2, canvas.x / 2, 0.5f);
        EXPECT_NEAR(right->WorldRect().x - left->WorldRect().XMax(), 36, 0.5f);

        // Level selection: the picture, the reward, the wheel and the buttons one under the
        // other, on screen, the buttons clear of the banner.
        d.Execute("open UISelectLevelForm");
        d.Execute("until UISelectLevelForm 30");
        d.RunSeconds(1);
        {
            std::vector<Node*> column;
            for (const char* name : {"Picture", "Reward", "Wheel", "Enter"}) {
                Node* node = Visible(EnumUIForm::UISelectLevelForm, name);
                EXPECT_TRUE(OnScreen(node, canvas)) << name;
                column.push_back(node);
            }
            for (size_t i = 1; i < column.size(); ++i)
                if (column[i - 1] && column[i])
                    EXPECT_LE(column[i]->WorldRect().YMax(), column[i - 1]->WorldRect().y + 0.5f) << column[i]->Path();
            if (column.back()) EXPECT_GE(column.back()->WorldRect().y, KWJni::GetAdHeight() + 30 - 0.5f);
        }
        d.Execute("back");
        d.Execute("until UIMainForm 10");
        d.RunSeconds(1);

        d.Execute("start animals-friends 36");
        for (const char* name : {"Exit", "Hint", "ShowEdges", "ShowTexture", "SelectBg", "ActionArea", "BottomBar"})
            EXPECT_TRUE(OnScreen(Visible(EnumUIForm::UIGameForm, name), canvas)) << name;
        d.Execute("solve");
        d.Execute("until UIGameFinishedForm 30");
        EXPECT_GE(GameEntry::DataManager->GetLevelProgress("animals-friends"), 1.f);
    }
    std::filesystem::remove_all(folder);
}

// A new screen while the game runs (a resized window): the canvas follows, and what laid itself
// out for the old one fits the new one.
TEST(ScaleCanvas, WhatLaidItselfOutForTheCanvasFitsANewOne)
{
    std::filesystem::path folder = TestFolder("screen-resized");
    auto d = tess::test::StartOnTheMainPage(folder);
    Scene& scene = d->GetScene();
    d->Execute("open UIPostcardEventsForm");
    d->Execute("until UIPostcardEventsForm 30");
    d->RunSeconds(1);
    Node* carousel = Visible(EnumUIForm::UIPostcardEventsForm, "Carousel");
    ASSERT_NE(carousel, nullptr);
    glm::vec2 size = carousel->WorldRect().Size();
    for (glm::vec2 screen : {glm::vec2(1440, 1920), glm::vec2(1080, 2400), glm::vec2(1080, 1920)}) {
        SCOPED_TRACE(fmt::format("{}x{}", screen.x, screen.y));
        scene.SetScreenSize(screen);
        d->RunSeconds(0.5);
        glm::vec2 canvas = scene.CanvasSize();
        bool wide = screen.x / screen.y > 0.675f;
        EXPECT_FLOAT_EQ(carousel->Rect().scale.x, wide ? 0.7f : 1.f);
        EXPECT_TRUE(OnScreen(carousel, canvas));
        if (!wide) EXPECT_NEAR(carousel->WorldRect().width, size.x, 0.5f) << "back to its own size";
        Node* banner = Visible(EnumUIForm::UIPostcardEventsForm, "Banner");
        ASSERT_NE(banner, nullptr);
        EXPECT_NEAR(banner->WorldRect().width, canvas.x, 0.5f);
    }
    d->Execute("back");
    d->Execute("until UIMainForm 10");
    // The daily calendar's pages are as wide as the canvas, whichever it was when they were made.
    d->Execute("tap UIMainForm/TabBar/Tabs/Tab1");
    d->RunSeconds(2);
    scene.SetScreenSize({1440, 1920});
    d->RunSeconds(1);
    auto* calendar = Form(EnumUIForm::UIMainForm)->GetNode().GetComponentInChildren<UIDailyCalendarPart>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_GE(calendar->SelectedIndex(), 0);
    Node& page = calendar->Pages()[calendar->SelectedIndex()]->GetNode();
    EXPECT_NEAR(page.WorldRect().width, 1440, 0.5f);
    EXPECT_NEAR(page.WorldRect().x, 0, 0.5f) << "the page shown stays in view";
    d.reset();
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenSizes,
                         ::testing::Values(Screen{1080, 1920, 1080, 1920}, Screen{540, 960, 1080, 1920},
                                           Screen{720, 1600, 1080, 2400}, Screen{1080, 2400, 1080, 2400},
                                           Screen{1440, 1920, 1440, 1920}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

}  // namespace
