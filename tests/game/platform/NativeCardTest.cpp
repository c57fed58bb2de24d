// The desktop's native screens in a running application: a card over the game that counts down
// and can be closed, and whose outcome the game hears.
#include "device/NativeCard.h"
#include "driver/Driver.h"
#include "engine/app/Application.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "game/monetization/VLAd.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/Platform.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// Must be called from inside a running test: the data folder is named after the current test, and
// GoogleTest has no current test to give outside one. The name also keeps the tests' folders
// apart.
drive::DriverOptions Options()
{
    drive::DriverOptions o;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    o.app.dataDir = TestFolder("card-" + test).string();
    o.scene = [](Application&) {
        auto scene = std::make_unique<Scene>("Game");
        scene->Root().CreateChild("UI");
        return scene;
    };
    return o;
}

// Collects the video results in order for as long as it lives. The destructor clears the whole
// event, other subscribers included, so that no handler is left pointing at a dead object.
struct Heard {
    std::vector<bool> rewarded;
    Heard()
    {
        NBNimboMessenger::eventRewardedVideoResult.Add([this](bool r) { rewarded.push_back(r); });
    }
    ~Heard() { NBNimboMessenger::eventRewardedVideoResult.Clear(); }
};

// Gives null when no card is up. Look the card up again after running frames instead of keeping
// the pointer, because closing removes the node.
Node* Card(drive::Driver& d) { return d.GetScene().Root().Find(device::kNativeCardName); }

}  // namespace

TEST(NativeCard, AVideoShowsACardThatPaysWhenWatchedToTheEnd)
{
    drive::Driver d(Options());
    // Set once the driver exists, since the device is reached through Current(), and before the
    // video is asked for, so that this request already shows the card.
    device::DesktopDevice::Current()->presentCard = device::PresentNativeCard;
    Heard heard;
    d.RunFrames(1);
    ASSERT_NE(Platform::NimboMessenger(), nullptr);
    VLAd::ShowVideoOnly(std::string("hint"));
    d.RunFrames(3);
    Node* card = Card(d);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Find("Panel/Title")->GetComponent<Text>()->GetText(), "Advertisement");
    EXPECT_FALSE(card->Find("Panel/Ok")->ActiveSelf());  // a video cannot be skipped to its reward
    d.RunSeconds(1);
    EXPECT_EQ(card->Find("Panel/Seconds")->GetComponent<Text>()->GetText(), "2 s");
    d.RunSeconds(3);
    EXPECT_EQ(Card(d), nullptr);
    EXPECT_EQ(heard.rewarded, std::vector<bool>{true});
}

TEST(NativeCard, AVideoClosedEarlyPaysNothing)
{
    drive::Driver d(Options());
    device::DesktopDevice::Current()->presentCard = device::PresentNativeCard;
    Heard heard;
    d.RunFrames(1);
    ASSERT_NE(Platform::NimboMessenger(), nullptr);
    VLAd::ShowVideoOnly(std::string("coins"));
    d.RunFrames(3);
    ASSERT_NE(Card(d), nullptr);
    // The tap goes through the driver's command by node path, so renaming Panel/Close breaks this
    // test.
    d.Execute(std::string("tap ") + device::kNativeCardName + "/Panel/Close");
    d.RunSeconds(1);
    EXPECT_EQ(Card(d), nullptr);
    EXPECT_EQ(heard.rewarded, std::vector<bool>{false});

    // The back key closes the card, and the game under it does not hear it.
    int gameHeard = 0;
    // Stands in for game code that polls the back key on each update. WantsUpdate returns true so
    // that OnUpdate gets called.
    struct Listener final : Component {
        int* heard = nullptr;
        void OnUpdate(float) override
        {
            if (Application::Current()->Input().BackPressedThisFrame()) ++*heard;
        }
        bool WantsUpdate() const override { return true; }
    };
    // The counter is set before any further frame runs, because OnUpdate would dereference a null
    // pointer at the first back press.
    d.GetScene().Root().CreateChild("Game")->AddComponent<Listener>()->heard = &gameHeard;
    VLAd::ShowVideoOnly(std::string("coins"));
    d.RunFrames(3);
    ASSERT_NE(Card(d), nullptr);
    d.Execute("back");
    d.RunSeconds(1);
    EXPECT_EQ(Card(d), nullptr);
    // The list keeps the first video's result, so the second one closed early adds another false.
    EXPECT_EQ(heard.rewarded, (std::vector<bool>{false, false}));
    EXPECT_EQ(gameHeard, 0);
    d.Execute("back");
    d.RunFrames(2);
    EXPECT_EQ(gameHeard, 1);  // without a card it is the game's again
}
