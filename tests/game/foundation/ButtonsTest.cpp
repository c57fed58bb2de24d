/*
 * Checks press, release and click handling of the buttons, the scaling feel that goes with them,
 * the vibration on click and the selection in a toggle group. The press tests run a whole
 * application through the driver with real pointer positions, once for each kind of companion
 * button. The other tests call the handlers directly on components in a bare frame tree. The
 * vibration test swaps the global native bridge for a fake and has to reset it afterwards.
 */
#include "driver/Driver.h"
#include "engine/io/FakeNativeBridge.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "framework/Frames.h"
#include "game/foundation/widgets/BaseButton.h"
#include "game/foundation/widgets/ToggleButton.h"
#include "game/foundation/widgets/VEXOButtonEx.h"
#include "game/platform/NativeMethod.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace tess;

// Filled in by the scene callback while the driver runs, so it must be declared before the driver
// and outlive it.
struct Pressable {
    Node* node;
    VEXOButtonEx* feel;
    int clicks = 0;
};

// A button in the middle of the screen with the press feel, on the companion `B`.
template <class B> drive::DriverOptions Options(Pressable& p)
{
    drive::DriverOptions o;
    // The running test's name goes into the data folder, so the two companion tests do not share
    // saved data.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    o.app.dataDir = TestFolder("buttons-" + test).string();
    o.scene = [&p](Application&) {
        auto scene = std::make_unique<Scene>("Buttons");
        Node* node = scene->Root().CreateChild("Button");
        node->EditRect().sizeDelta = {300, 140};
        node->AddComponent<Image>();
        auto* button = node->AddComponent<B>();
        // The same three fields as the action further down: an owner address, a number and the
        // callback.
        button->RegisterClickEvent({&p, 1, [&p] { ++p.clicks; }});
        p.node = node;
        p.feel = node->AddComponent<VEXOButtonEx>();
        return scene;
    };
    return o;
}

// Shared by both companion tests. It presses and drags off, then taps quickly, and the click count
// must go from 0 to 1.
template <class B> void PressLeaveRelease()
{
    Pressable p;
    drive::Driver d(Options<B>(p));
    d.RunFrames(1);
    glm::vec2 centre{540, 960};
    d.PointerDown(centre);
    // Long enough for the push to settle at its pressed scale of 0.9.
    d.RunFrames(30);
    EXPECT_NEAR(p.node->Rect().scale.x, 0.9f, 1e-3);
    // Far outside the 300 by 140 button. Leaving snaps the scale back, so after two frames it is
    // exactly 1 rather than on its way there.
    d.PointerMove({1000, 100});
    d.RunFrames(2);
    EXPECT_FLOAT_EQ(p.node->Rect().scale.x, 1);
    d.PointerUp({1000, 100});
    d.RunFrames(2);
    EXPECT_EQ(p.clicks, 0);

    // A quick tap: the push completes at once, then the release animates back to rest.
    d.PointerDown(centre);
    d.RunFrames(2);
    d.PointerUp(centre);
    d.RunFrames(1);
    EXPECT_EQ(p.clicks, 1);
    // One frame after the release the scale is still below rest, which shows that this way back is
    // animated, unlike the snap on leaving.
    EXPECT_LT(p.node->Rect().scale.x, 0.99f);
    d.RunFrames(30);
    EXPECT_FLOAT_EQ(p.node->Rect().scale.x, 1);
}

TEST(Buttons, LeavingWhilePressedSnapsBackWithEitherCompanion) { PressLeaveRelease<PointerButton>(); }

TEST(Buttons, LeavingWhilePressedSnapsBackWithTriggerEntries) { PressLeaveRelease<ETButton>(); }

// ETButton keeps one entry per action: registering it for click takes it off touch, so only the
// click counts and calls is 1. PointerButton keeps both kinds but not a repeat of the same kind:
// one call on press and one on click bring calls to 3.
TEST(Buttons, RegisteringAgainMovesAnEntryButAddsAPointerKind)
{
    test::Frames frames;
    auto* et = frames.Root().AddComponent<ETButton>();
    auto* pointer = frames.Root().AddComponent<PointerButton>();
    int calls = 0;
    ButtonAction action{&calls, 1, [&] { ++calls; }};
    PointerEventData e;
    et->RegisterTouchEvent(action);
    et->RegisterClickEvent(action);
    et->OnPointerDown(e);
    et->OnPointerClick(e);
    EXPECT_EQ(calls, 1);
    pointer->RegisterTouchEvent(action);
    pointer->RegisterClickEvent(action);
    pointer->RegisterClickEvent(action);
    pointer->OnPointerDown(e);
    pointer->OnPointerClick(e);
    EXPECT_EQ(calls, 3);
}

TEST(Buttons, DisablingAPressedButtonRestsItAtOnce)
{
    test::Frames frames;
    Node* node = frames.Root().CreateChild("B");
    auto* feel = node->AddComponent<VEXOButtonEx>();
    frames.Step();
    feel->TouchDown();
    feel->SetEnabled(false);
    // No frame is stepped after disabling, so the reset has to happen inside SetEnabled; a
    // disabled component could not finish an animation.
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 1);
}

// A button set to vibrate gives a short buzz on its click, not on its press; the others stay still.
TEST(Buttons, AVibratingButtonBuzzesOnItsClickOnly)
{
    auto fake = std::make_shared<FakeNativeBridge>();
    // Prepares an answer for each declared native method, so that whatever the buttons call finds
    // one.
    for (auto* m : NativeMethod::All()) fake->Returns(std::string(m->JavaClass()), std::string(m->Name()), {});
    Native::SetBridge(fake);
    test::Frames frames;
    auto* buzzing = frames.Root().CreateChild("Buzzing")->AddComponent<VEXOButtonEx>();
    ASSERT_TRUE(buzzing->SetAttribute("vibrate", "true"));
    auto* quiet = frames.Root().CreateChild("Quiet")->AddComponent<VEXOButtonEx>();
    frames.Step();
    // Reads the recorded calls anew each time and joins the two arguments of each vibrate call
    // into one string.
    auto vibrations = [&] {
        std::vector<std::string> out;
        for (auto& c : fake->Calls())
            if (c.method == "vibrate") out.push_back(c.args.at(0).ToJson().Dump() + "," + c.args.at(1).ToJson().Dump());
        return out;
    };
    // A full press and release on the button without the attribute must add nothing to the list.
    quiet->TouchDown();
    quiet->TouchUp();
    buzzing->TouchDown();
    EXPECT_TRUE(vibrations().empty());
    buzzing->TouchUp();
    // Comparing the whole list also proves that there was exactly one call.
    EXPECT_EQ(vibrations(), std::vector<std::string>{"10,60"});
    // The bridge is global, so the fake would otherwise stay in place for later tests.
    Native::Reset();
}

TEST(Buttons, TheFirstToggleToJoinStartsSelectedUntilAnotherIs)
{
    test::Frames frames;
    auto* group = frames.Root().AddComponent<ToggleButtonGroup>();
    std::vector<ToggleButton*> toggles;
    for (int i = 0; i < 3; ++i) {
        Node* n = frames.Root().CreateChild("T" + std::to_string(i));
        auto* t = n->AddComponent<ToggleButton>();
        t->m_selectObjs.emplace_back(n->CreateChild("On"));
        t->m_disSelectObjs.emplace_back(n->CreateChild("Off"));
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // Gives one digit per toggle, 1 only if its On node is active and its Off node is not. A
    // toggle showing both or neither reads as 0.
    auto selected = [&] {
        std::string s;
        for (auto* t : toggles)
            s += t->m_selectObjs[0]->ActiveSelf() && !t->m_disSelectObjs[0]->ActiveSelf() ? '1' : '0';
        return s;
    };
    // Nothing was selected by hand: the first toggle became selected by joining the empty group,
    // and the later two did not displace it.
    EXPECT_EQ(selected(), "100");
    toggles[2]->OnSelect();
    EXPECT_EQ(selected(), "001");
    // Null clears the selection and leaves the group with no toggle selected.
    group->SelectToggle(nullptr);
    EXPECT_EQ(selected(), "000");
}

}  // namespace
