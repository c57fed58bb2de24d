// The driver's input reaches the scene through the window's path: SDL events, the loop, the
// event system, a raycast.
#include "driver/Driver.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Image.h"
#include "engine/ui/input/EventSystem.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::drive;

namespace {

// Keeps a tally of the events that reach its node, for a test to read after the commands have run.
// Counts, scroll and text add up over the whole life of the scene.
struct Pad : Component,
             IPointerClickHandler,
             IBeginDragHandler,
             IDragHandler,
             IEndDragHandler,
             IScrollHandler,
             ISelectHandler,
             ITextInputHandler {
    int clicks = 0;
    int drags = 0;
    bool dragEnded = false;
    glm::vec2 dropped{0, 0};
    float scrolled = 0;
    std::string typed;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnBeginDrag(PointerEventData&) override { ++drags; }
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& e) override
    {
        dragEnded = true;
        // The position at the release, not the distance moved.
        dropped = e.position;
    }
    void OnScroll(PointerEventData& e) override { scrolled += e.scrollDelta.y; }
    void OnSelect() override {}
    // Appended, so the result is the same whether the text comes whole or in several events.
    void OnTextInput(const std::string& utf8) override { typed += utf8; }
};

// Counts the most touches seen in one frame.
struct TouchWatch : Component {
    int most = 0;
    void OnUpdate(float) override
    {
        // The peak is kept because the touches may be lifted again by the time the command
        // returns.
        if (auto* input = EventSystem::Current()) most = std::max(most, input->TouchCount());
    }
    bool WantsUpdate() const override { return true; }
};

// Makes a child that can be seen and hit, placed in the parent's coordinates. With both anchors on
// the parent's (0, 0) corner, the position counts from there and sizeDelta is the full size, so a
// script can use the same numbers: the box at (300, 300) with size 200 spans 200 to 400 on both
// axes.
Node* Box(Node& parent, const char* name, glm::vec2 centre, glm::vec2 size)
{
    Node* node = parent.CreateChild(name);
    node->EditRect().anchorMin = node->EditRect().anchorMax = {0, 0};
    node->EditRect().anchoredPosition = centre;
    node->EditRect().sizeDelta = size;
    node->AddComponent<Image>();
    return node;
}

// Runs a driver on a small scene of its own instead of the game's. The scene function fills in
// open, covered and watch, which belong to the scene: they end with the driver, and a driver
// rebuilt from the same options sets them anew. The function holds this, so the fixture must
// outlive its use.
class DriverInputTest : public ::testing::Test {
protected:
    DriverInputTest()
    {
        DriverOptions o;
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A data folder named after the test keeps one test's saved data out of another's.
        o.app.dataDir = TestFolder("driver-input-" + test).string();
        o.scene = [this](Application&) {
            auto scene = std::make_unique<Scene>("Fixture");
            Node& root = scene->Root();
            open = Box(root, "Open", {300, 300}, {200, 200})->AddComponent<Pad>();
            covered = Box(root, "Covered", {800, 300}, {200, 200})->AddComponent<Pad>();
            // Drawn after, so on top; it has no handler, so the press stops at it.
            Box(root, "Cover", {800, 300}, {400, 400});
            watch = root.AddComponent<TouchWatch>();
            return scene;
        };
        driver = std::make_unique<Driver>(std::move(o));
    }

    std::unique_ptr<Driver> driver;
    Pad* open = nullptr;
    Pad* covered = nullptr;
    TouchWatch* watch = nullptr;
};

// The open pad gets two clicks, one by coordinates and one by node path. The tap at (800, 300)
// lands on the cover, which spans 600 to 1000 across and so hides the whole pad.
TEST_F(DriverInputTest, TapsHitWhatIsOnTop)
{
    driver->Execute("tap 300 300");
    driver->Execute("tap 800 300");
    driver->Execute("tap Canvas/Open");
    driver->Execute("tap 20 20");  // nothing there
    EXPECT_EQ(open->clicks, 2);
    EXPECT_EQ(covered->clicks, 0);
}

TEST_F(DriverInputTest, ADragMovesAndDoesNotClick)
{
    driver->Execute("drag 300 300 340 250 0.2");
    EXPECT_EQ(open->drags, 1);
    EXPECT_TRUE(open->dragEnded);
    // The drop is exactly the end point given to the command, however many steps the drag took.
    EXPECT_EQ(open->dropped, glm::vec2(340, 250));
    EXPECT_EQ(open->clicks, 0);
}

TEST_F(DriverInputTest, WheelTypingBackAndPinch)
{
    driver->Execute("wheel 300 300 3");
    // Three steps of the wheel arrive as 0.3 in total, or 0.1 each. The sign is left open.
    EXPECT_NEAR(std::abs(open->scrolled), 0.3f, 1e-5);

    int backs = 0;
    driver->App().Input().BackPressed().Add([&] { ++backs; });
    driver->Execute("back");
    EXPECT_EQ(backs, 1);

    // Typed text goes to the selected node, so the pad is selected first. The text goes beyond
    // ASCII to show that UTF-8 comes through whole.
    driver->App().Input().SetSelected(&open->GetNode());
    driver->Execute("type héllo, 世界");
    EXPECT_EQ(open->typed, "héllo, 世界");

    driver->Execute("pinch 540 960 2");
    EXPECT_EQ(watch->most, 2);
}

// Plays 200 monkey steps on a fresh driver for each seed and compares three totals: what the open
// pad got, the covered pad's clicks and the frames run.
TEST_F(DriverInputTest, AMonkeyRunRepeatsWithItsSeed)
{
    auto run = [&](uint64_t seed) {
        // Copied, because the options belong to the driver that is about to be destroyed.
        DriverOptions o = driver->Options();
        o.seed = seed;
        // The old driver goes first; the assignment alone would build the new one while the old
        // one still lived.
        driver.reset();
        driver = std::make_unique<Driver>(std::move(o));
        driver->Execute("monkey 200");
        return std::tuple(open->clicks + open->drags, covered->clicks, driver->App().FramesRun());
    };
    auto first = run(7);
    EXPECT_EQ(run(7), first);
    // One differing total is enough, so this rests on seeds 7 and 8 not happening to give the same
    // three.
    EXPECT_NE(run(8), first);
    EXPECT_GT(std::get<0>(first), 0);  // some of the taps found the open pad
    EXPECT_EQ(std::get<1>(first), 0);  // none reached the covered one
}

TEST_F(DriverInputTest, AShotIsThePictureOfTheCanvas)
{
    auto dir = TestFolder("driver-shots");
    // Clears pictures of an earlier run, so the one loaded below can only come from this shot.
    std::filesystem::remove_all(dir);
    DriverOptions o = driver->Options();
    driver.reset();
    o.shotsDir = dir.string();
    driver = std::make_unique<Driver>(std::move(o));
    driver->Execute("wait 0.1");
    driver->Execute("shot Boxes");
    Bitmap shot = LoadImage((dir / "Boxes.png").string());
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);
    // Rows run from the top; the canvas's y runs up.
    auto at = [&](int x, int y) { return shot.At(x, shot.height - 1 - y); };
    // Canvas y 300 is row 1920 - 1 - 300 = 1619 of the picture.
    EXPECT_EQ(at(300, 300)[0], 255);  // a white box
    EXPECT_EQ(at(20, 20)[0], 0);      // the black behind
    // Alpha is full even where nothing is drawn, so the picture is opaque.
    EXPECT_EQ(at(20, 20)[3], 255);
}

}  // namespace
