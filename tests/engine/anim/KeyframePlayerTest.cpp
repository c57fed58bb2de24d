/*
 * Plays clips of a small JSON rig on a scene built by hand and checks the poses, events and
 * completions that come out. A test starts a clip with Play or SetAnimation, moves time with Step,
 * then reads the nodes' rectangles, alpha, sprites and active flags. Handlers on the player write
 * events and completions into one log string, so a single comparison covers both their number and
 * their order. Sprite and rig loaders are process-wide and are taken out again after use.
 */
#include "engine/anim/KeyframePlayer.h"
#include "AnimTestUtil.h"
#include "engine/core/Error.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>
#include <string>

using namespace tess;
using namespace tess::testing;

namespace {

// Tracks named after bones move the bones' nodes; the others name a node by its path below the
// player's, such as Lid/Glow. The events of "open" are listed out of time order on purpose, since
// the tests expect them by time. Bone positions are in units that come out as 100 on the node,
// while positions of plain nodes are used as they are.
constexpr const char* kRig = R"({
  "bones": [ {"name": "root"},
             {"name": "zong", "parent": "root", "x": 1, "y": 2},
             {"name": "jb1", "parent": "root", "scale": 1} ],
  "clips": {
    "open": {
      "length": 1,
      "tracks": {
        "Lid": { "position": [[0, [0, 0]], [1, [100, 50]]], "rotation": [[0, 0], [1, 90]],
                 "scale": [[0, 1], [1, [2, 3]]] },
        "Lid/Glow": { "alpha": [[0, 0], [0.5, 1]], "color": [[0, "#FF0000"]],
                      "sprite": [[0, "glow1"], [0.5, "glow2"]] },
        "Panel": { "alpha": [[0, 1], [1, 0]], "active": [[0, true], [0.75, false]] }
      },
      "events": [ [0.5, "half"], [0, "start"], [1, "end"] ]
    },
    "loop": { "length": 0.5, "loop": true, "events": [ [0.25, "tick"] ] },
    "fly": { "length": 1, "tracks": { "zong": { "position": [[0, [0, 0]], [1, [1, 0]]] },
                                      "jb1": { "scale": [[0, 0.5]] } },
             "events": [ {"time": 0.4, "name": "ScaleNumber5", "text": "x", "number": 5} ] },
    "spin": { "length": 1, "tracks": { "zong": { "rotation": [[0, 10]], "position": [[0, [0, 1]]] } } }
  }
})";

// Sits on the player's own node and hears its events without subscribing. The log must be set
// before an event arrives, as it is used unchecked. Angle brackets tell its entries from those of
// the Events handlers.
struct Receiver : Component, AnimationEventReceiver {
    std::string* log = nullptr;
    void OnAnimationEvent(const ClipEvent& e) override { *log += "<" + e.name + ">"; }
};

// A player updated by hand, for nodes outside any scene.
struct HandDriven : KeyframePlayer {
    using KeyframePlayer::OnUpdate;
};

// Builds Chest with Lid, Lid/Glow and Panel, the paths the rig's "open" clip names, and puts the
// player on Chest. The plain pointers are owned by the scene and live as long as their nodes.
struct KeyframePlayerTest : ::testing::Test {
    void SetUp() override
    {
        Time::Reset();
        // Makes an empty sprite carrying the requested name, so the tests need no picture files
        // and can tell sprites apart by name.
        Sprite::SetLoader([](const std::string& name) {
            auto s = std::make_shared<Sprite>();
            s->name = name;
            return s;
        });
        owner = scene.Root().CreateChild("Chest");
        lid = owner->CreateChild("Lid");
        glow = lid->AddChild(std::make_unique<Node>("Glow"))->AddComponent<Image>();
        panel = owner->CreateChild("Panel");
        // Panel has a canvas group and Glow an image, so the alpha channel is tried on both kinds
        // of target.
        group = panel->AddComponent<CanvasGroup>();
        player = owner->AddComponent<KeyframePlayer>();
        player->SetRig(Rig::Parse(std::string_view(kRig), "rigs/chest.json"));
        player->Events.Add([this](const ClipEvent& e) { log += e.name + "@" + e.clip + ","; });
        player->Completed.Add(
            [this](int track, const std::string& clip) { log += fmt::format("done {}:{},", track, clip); });
        Step(0);
    }
    void TearDown() override { Sprite::SetLoader(nullptr); }

    // One frame of `dt` game seconds, however long.
    void Step(float dt)
    {
        // The time goes straight to the scene, past Time and the Scheduler, so a frame of 100 s
        // arrives uncut. Late update comes after update, as in the game's loop, and the end of
        // frame is where destroyed nodes go.
        scene.Update(dt);
        scene.LateUpdate(dt);
        scene.EndOfFrame();
    }

    Scene scene{"test"};
    Node* owner = nullptr;
    Node* lid = nullptr;
    Image* glow = nullptr;
    Node* panel = nullptr;
    CanvasGroup* group = nullptr;
    KeyframePlayer* player = nullptr;
    std::string log;
};

}  // namespace

TEST(Rig, MalformedRigsNameTheFileClipAndTrack)
{
    struct Case {
        const char* json;
        // A part of the expected message. The file name is checked separately, so a case need not
        // repeat it.
        const char* says;
    } cases[] = {
        {R"({"clips": {"a": {"tracks": {"N": {"wobble": [[0, 1]]}}}}})", "clip \"a\", track \"N\": unknown channel"},
        {R"({"clips": {"a": {"tracks": {"N": {"alpha": [[1, 0], [0, 1]]}}}}})", "comes before"},
        {R"({"clips": {"a": {"tracks": {"N": {"alpha": [[0, 0, "OutWobble"]]}}}}})", "unknown easing"},
        {R"({"clips": {"a": {"tracks": {"N": {"active": [[0, 1]]}}}}})", "true or false"},
        {R"({"clips": {"a": {"tracks": {"N": {"position": [[0, [1]]]}}}}})", "[x, y]"},
        {R"({"clips": {"a": {"length": 1, "events": [[2, "late"]]}}})", "after the clip's end"},
        {R"({"clips": {"a": {"loop": true}}})", "looping clip needs a length"},
        {R"({"clips": {"a": {"length": 1, "rate": 0}}})", "\"rate\" must be above 0"},
        {R"({"clips": {"a": {"length": 1, "rate": 1e39}}})", "\"rate\" is too large"},
        {R"({"clips": {"a": {"tracks": {"N": {"scale": [[0, -1e39]]}}}}})", "is too large"},
        {R"({"bones": [{"name": "b", "parent": "a"}]})", "listed before it"},
        {R"({"clip": {}})", "unknown member"},
    };
    // The two cases with 1e39 are valid JSON numbers and fit a double, but lie beyond a float's
    // largest value of about 3.4e38.
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Rig::Parse(std::string_view(c.json), "rigs/bad.json");
            // Reached when the rig was wrongly accepted. It records a failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
            EXPECT_NE(std::string(e.what()).find("rigs/bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Rig::Load("nowhere"), Error);
}

TEST_F(KeyframePlayerTest, AnimatorPlaysAStateAtANormalisedTimeOnEveryChannel)
{
    // The third argument is a fraction of the clip's length. At 0.5 the linear keys give x = 50 of
    // 100, rotation 45 of 90 and a y scale of 2, midway between 1 and 3.
    player->Play("open", 0, 0.5f);
    player->Evaluate();  // the pose at once, before any update
    EXPECT_FLOAT_EQ(lid->Rect().anchoredPosition.x, 50);
    EXPECT_FLOAT_EQ(lid->Rect().rotation, 45);
    EXPECT_FLOAT_EQ(lid->Rect().scale.y, 2);
    EXPECT_FLOAT_EQ(glow->Alpha(), 1);
    EXPECT_FLOAT_EQ(glow->Color().g, 0);
    ASSERT_TRUE(glow->GetSprite());
    // Sprites switch at their key and do not blend: the second key lies exactly at 0.5 and already
    // counts.
    EXPECT_EQ(glow->GetSprite()->name, "glow2");
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);  // alpha goes to the canvas group when there is one
    // Evaluate poses the nodes but fires nothing, although the clip stands exactly on the "half"
    // event.
    EXPECT_EQ(log, "");

    player->SetSpeed(0.5f);
    // 0.5 s at half speed moves the clip by 0.25 to 0.75, where Panel's key switches it off.
    // "half" fires now, because an event at the very start position belongs to the first step.
    Step(0.5f);  // a quarter of the clip further
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0.75f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(log, "half@open,");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->CurrentClip(), "open");

    player->SetEnabled(false);  // frozen where it is
    Step(5);
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0.75f);
    player->SetEnabled(true);
    // Half a second of clip time would lead to 1.25; the clip stops at 1, fires "end", then
    // reports completion and keeps its last pose.
    Step(1);
    EXPECT_EQ(log, "half@open,end@open,done 0:open,");
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(lid->Rect().anchoredPosition.x, 100);

    EXPECT_THROW(player->Play("missing"), Error);
    EXPECT_THROW(player->Play("open", 3), Error);
}

TEST_F(KeyframePlayerTest, EventsFireOnceEachInOrderHoweverLongTheFrame)
{
    auto* receiver = owner->AddComponent<Receiver>();
    receiver->log = &log;
    player->Play("open");
    Step(100);
    // One frame far longer than the clip still fires all three events by time, including the one
    // at 0. For each event the Events handlers come before the receiver, and completion comes
    // last.
    EXPECT_EQ(log, "start@open,<start>half@open,<half>end@open,<end>done 0:open,");
    log.clear();
    Step(100);
    // A finished clip stays on its last pose and reports nothing more.
    EXPECT_EQ(log, "");

    // A looping clip: once per pass, and completion at each pass's end.
    player->Play("loop", 1);
    // The frame lengths are exact in binary, so they add up to precisely 0.5 and the pass's end is
    // hit without rounding.
    Step(0.125f);
    Step(0.25f);
    Step(0.125f);  // exactly the end of the first pass
    EXPECT_EQ(log, "tick@loop,<tick>done 1:loop,");
    log.clear();
    Step(1.0f);
    // One second is two passes of 0.5 s. Each pass gives its tick and then its completion, rather
    // than all ticks first.
    EXPECT_EQ(log, "tick@loop,<tick>done 1:loop,tick@loop,<tick>done 1:loop,");
}

TEST_F(KeyframePlayerTest, AClipWithARateHoldsEachStepsPoseAndEndsOnItsLast)
{
    player->SetRig(Rig::Parse(std::string_view(R"({"clips": {
      "fade": { "length": 0.5, "rate": 20, "events": [[0.12, "mid"]],
                "tracks": { "Panel": { "alpha": [[0, 1], [0.45, 0.1]], "active": [[0, true], [0.47, false]] } } },
      "pulse": { "length": 0.2, "loop": true, "rate": 10, "tracks": { "Lid": { "scale": [[0, 1], [0.2, 3]] } } }
    }})"),
                              "rigs/steps.json"));
    // The keys fall from 1 to 0.1 over 0.45 s, a slope of -2 per second. A rate of 20 makes steps
    // of 0.05 s, so the poses shown are 1, 0.9, 0.8 and so on.
    auto alpha = [](float t) { return 1 - 2 * t; };  // the fade's alpha at a step's start
    player->Play("fade");
    player->Evaluate();
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    // Frames of a 60th of a second, their times added up in floats: the pose moves at every
    // third, to the step it reaches, and the event fires at its own time.
    std::string seen;
    player->Events.Add([&](const ClipEvent& e) { seen += fmt::format("{}@{:.3f} ", e.name, group->Alpha()); });
    // The third frame reaches 0.05 s and the sixth 0.1 s. Summed in floats, those times may land a
    // hair short of the step, and the new step is still expected, so choosing it must allow for
    // rounding.
    const float expected[] = {1, 1, alpha(0.05f), alpha(0.05f), alpha(0.05f), alpha(0.1f), alpha(0.1f), alpha(0.1f)};
    for (float want : expected) {
        Step(1.0f / 60);
        EXPECT_NEAR(group->Alpha(), want, 1e-5f) << player->NormalizedTime() * 0.5f;
    }
    // The event at 0.12 s fires in the eighth frame, the first to pass it; it is not held back to
    // the next step at 0.15 s.
    EXPECT_EQ(seen, "mid@0.800 ");                 // at 0.133 s, still showing the step of 0.1
    for (int i = 0; i < 19; ++i) Step(1.0f / 60);  // 0.45 s: the last key's step
    EXPECT_NEAR(group->Alpha(), 0.1f, 1e-5f);
    EXPECT_TRUE(panel->ActiveSelf());
    Step(1.0f / 60);
    Step(1.0f / 60);
    EXPECT_TRUE(panel->ActiveSelf());  // 0.483 s lies in the step of 0.45
    EXPECT_TRUE(player->IsPlaying());
    // The 30th frame reaches 0.5 s, the first step after the key at 0.47 s, so Panel goes off only
    // here.
    Step(1.0f / 60);
    EXPECT_FALSE(panel->ActiveSelf());
    Step(0.1f);  // past the end: the clip's own last pose
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(group->Alpha(), 0.1f, 1e-5f);

    // A looping clip steps within each pass.
    player->Play("pulse", 1);
    // At a rate of 10 the clip has steps at 0 and 0.1 s, and the scale grows from 1 to 3 in 0.2 s.
    // At 0.05 s the first step shows 1; at 0.15 s the second shows 2.
    Step(0.05f);
    EXPECT_FLOAT_EQ(lid->Rect().scale.x, 1);
    Step(0.1f);
    EXPECT_FLOAT_EQ(lid->Rect().scale.x, 2);
    Step(0.1f);  // 0.25 s: the second pass's first step
    EXPECT_FLOAT_EQ(lid->Rect().scale.x, 1);
}

TEST_F(KeyframePlayerTest, ClearingATrackTellsNoCompletionAndHandlersMayReplay)
{
    player->Play("open");
    Step(0.3f);
    player->ClearTrack(0);
    Step(2);
    // The further 2 s would have passed "half" and "end", but a cleared track fires no events and
    // no completion.
    EXPECT_EQ(log, "start@open,");
    EXPECT_EQ(player->CurrentClip(), "");
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0);

    // A completion handler that starts the next clip on the same track: the old clip stops there.
    log.clear();
    // Runs after the logging handler added in SetUp, so "done" is in the log before the new clip
    // starts.
    player->Completed.Add([this](int track, const std::string& clip) {
        if (clip == "open") player->SetAnimation(track, "loop", true);
    });
    player->Play("open", 0, 0.9f);
    Step(5);
    // The old clip needed 0.1 s of this 5 s frame. The rest is not spent on the new clip, or its
    // ticks would be logged here.
    EXPECT_EQ(log, "end@open,done 0:open,");
    EXPECT_EQ(player->CurrentClip(), "loop");
    // The loop starts at 0, so 0.3 s passes its tick at 0.25 s once.
    Step(0.3f);
    EXPECT_EQ(log, "end@open,done 0:open,tick@loop,");
}

TEST_F(KeyframePlayerTest, DestroyingTheNodeFromAHandlerIsHarmless)
{
    // A node outside any scene dies at once, inside the event or completion handler.
    for (bool onCompletion : {false, true}) {
        SCOPED_TRACE(onCompletion);
        auto loose = std::make_unique<Node>("Loose");
        auto* p = loose->AddComponent<HandDriven>();
        p->SetRig(Rig::Parse(std::string_view(kRig), "rigs/chest.json"));
        int calls = 0;
        if (onCompletion)
            p->Completed.Add([&](int, const std::string&) { ++calls, loose.reset(); });
        else
            p->Events.Add([&](const ClipEvent&) { ++calls, loose.reset(); });
        p->Play("open");
        // The 5 s would fire three events, but the handler frees the node on its first call, and
        // the player with it. The update must then stop without touching its own members, which is
        // why one call is expected. The test does not use p again either.
        p->OnUpdate(5);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(loose);
    }

    // In a scene destruction waits for the end of the frame, but the player stops at once.
    player->Events.Add([this](const ClipEvent& e) {
        if (e.name == "start") owner->Destroy();
    });
    player->Play("open");
    Step(2);
    Step(2);
    // The frame would also have passed "half" and "end". Destroying the owner in the "start"
    // handler silences the player for the rest of that frame and the next.
    EXPECT_EQ(log, "start@open,");
}

TEST_F(KeyframePlayerTest, SkeletonPosesBonesFromTheirSetUpAndTracksLayer)
{
    Bone* zong = player->FindBone("zong");
    ASSERT_TRUE(zong);
    ASSERT_TRUE(zong->node);
    EXPECT_EQ(zong->node->Parent(), player->FindBone("root")->node.Get());
    player->SetToSetupPose();
    // The rig sets the bone at x 1, y 2, which becomes 100 and 200 on its node.
    EXPECT_FLOAT_EQ(zong->node->Rect().anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(zong->node->Rect().anchoredPosition.y, 200);

    // The game moves the end point; the flight's keys are relative to it.
    zong->setupPosition = {3, 0};
    player->SetAnimation(0, "fly", false);
    Step(0.5f);
    // Halfway through the flight the key adds 0.5 to the set-up x of 3: 3.5 units, or 350.
    EXPECT_FLOAT_EQ(zong->node->Rect().anchoredPosition.x, 350);
    EXPECT_FLOAT_EQ(zong->node->Rect().anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(player->FindBone("jb1")->node->Rect().scale.x, 0.5f);

    // A higher track wins for what it keys; the rest comes from the lower one.
    player->SetAnimation(2, "spin", true);
    Step(0.1f);
    EXPECT_FLOAT_EQ(zong->node->Rect().rotation, 10);
    // The key of "spin" adds y 1 to the set-up y of 0, giving 100. Track 2 keys rotation and
    // position of this bone; it says nothing of jb1, whose scale still comes from track 0.
    EXPECT_FLOAT_EQ(zong->node->Rect().anchoredPosition.y, 100);
    EXPECT_FLOAT_EQ(player->FindBone("jb1")->node->Rect().scale.x, 0.5f);

    // The game hides a bone by its set-up scale.
    Bone* jb1 = player->FindBone("jb1");
    // A keyed scale multiplies the set-up scale, so 0.5 times 0 keeps the bone hidden while "fly"
    // goes on.
    jb1->setupScale = {0, 0};
    Step(0.1f);
    EXPECT_FLOAT_EQ(jb1->node->Rect().scale.x, 0);

    // The tracks are emptied first, so no clip remains to pose the bones again.
    player->ClearTracks();
    player->SetToSetupPose();
    EXPECT_FLOAT_EQ(zong->node->Rect().rotation, 0);
    // The set-up pose uses the position as the game changed it, 3 units, and not the rig's
    // original 1.
    EXPECT_FLOAT_EQ(zong->node->Rect().anchoredPosition.x, 300);
    EXPECT_EQ(player->FindBone("nope"), nullptr);
}

TEST_F(KeyframePlayerTest, SetUpPoseRestoresWhatClipsMoved)
{
    // These values are set before the rig is given again, since that is the moment the rest pose
    // is taken.
    lid->EditRect().anchoredPosition = {7, 8};
    glow->SetAlpha(0.25f);
    auto rest = Sprite::Load("glow0");
    glow->SetSprite(rest);
    player->SetRig(Rig::Parse(std::string_view(kRig), "rigs/chest.json"));  // binds anew, from here
    player->Play("open", 0, 1);
    player->Evaluate();
    // Exactly 100 and not 107: keys of a plain node replace its position, unlike bone keys, which
    // add to the set-up.
    EXPECT_FLOAT_EQ(lid->Rect().anchoredPosition.x, 100);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(glow->GetSprite()->name, "glow2");
    player->SetToSetupPose();
    EXPECT_FLOAT_EQ(lid->Rect().anchoredPosition.x, 7);
    EXPECT_FLOAT_EQ(glow->Alpha(), 0.25f);
    // The very same sprite object must return, not another of the same name.
    EXPECT_EQ(glow->GetSprite(), rest);
    EXPECT_TRUE(panel->ActiveSelf());
}

// The player keeps the sprite at rest only of a node whose sprite a clip switches: a picture that
// a clip only moves or fades goes once its image lets it go.
TEST_F(KeyframePlayerTest, ANodeThatAClipOnlyMovesKeepsNoSpriteInThePlayer)
{
    auto* picture = lid->AddComponent<Image>();
    auto sprite = Sprite::Load("lid");
    std::weak_ptr<Sprite> held = sprite;
    // Moved in, so this test keeps no owning reference. Once the image lets go, an expired weak
    // pointer proves that the player holds none.
    picture->SetSprite(std::move(sprite));
    player->SetRig(Rig::Parse(std::string_view(kRig), "rigs/chest.json"));
    player->Play("open", 0, 0.5f);
    player->Evaluate();
    picture->SetSprite(nullptr);
    EXPECT_TRUE(held.expired());
    player->SetToSetupPose();
    // The rest pose leaves the picture of a node without a sprite track alone, so the image stays
    // empty.
    EXPECT_EQ(picture->GetSprite(), nullptr);
}

TEST_F(KeyframePlayerTest, TimelinePlaysItsClipFromTheStartWheneverEnabled)
{
    player->SetDefaultClip("open");
    // Turning the player off and on again starts the default clip, with no call to Play.
    player->SetEnabled(false);
    player->SetEnabled(true);
    EXPECT_EQ(player->CurrentClip(), "open");
    Step(0.6f);
    EXPECT_EQ(log, "start@open,half@open,");
    player->SetEnabled(false);
    player->SetEnabled(true);
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0);
    Step(0.1f);
    // The second enabling starts at 0 and not at 0.6, so the "start" event fires again.
    EXPECT_EQ(log, "start@open,half@open,start@open,");
}

TEST_F(KeyframePlayerTest, FollowersStayOnTheirBone)
{
    // Icon is not below Chest, so it moves with the bone through the follower alone.
    Node* icon = scene.Root().CreateChild("Icon");
    auto* follower = icon->AddComponent<BoneFollower>();
    follower->SetBone(*player, "zong");
    player->SetAnimation(0, "fly", false);
    Step(0.5f);
    Bone* zong = player->FindBone("zong");
    EXPECT_NEAR(icon->WorldPosition().x, zong->node->WorldPosition().x, 1e-3);
    EXPECT_NEAR(icon->WorldPosition().y, zong->node->WorldPosition().y, 1e-3);
    // Moving the owner shifts the bone in the world as well. One frame later the icon must match,
    // so the follower has to read the bone after it was posed in that frame.
    owner->EditRect().anchoredPosition += glm::vec2(40, -30);
    Step(0.1f);
    EXPECT_NEAR(icon->WorldPosition().x, zong->node->WorldPosition().x, 1e-3);
    EXPECT_NEAR(icon->WorldPosition().y, zong->node->WorldPosition().y, 1e-3);
}

TEST(AnimationComponents, LayoutsMakeThemByName)
{
    for (const char* name : {"KeyframePlayer", "BoneFollower", "ParticleSystem"}) {
        auto c = ComponentRegistry::Create(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->TypeName(), name);
    }
    // Answers null for an unknown name; setting the "rig" attribute to such a name must throw.
    Rig::SetLoader([](const std::string& name) -> std::shared_ptr<const Rig> {
        return name == "chest" ? Rig::Parse(std::string_view(kRig), "rigs/chest.json") : nullptr;
    });
    auto c = ComponentRegistry::Create("KeyframePlayer");
    EXPECT_TRUE(c->SetAttribute("rig", "chest"));
    EXPECT_TRUE(c->SetAttribute("clip", "open"));
    EXPECT_TRUE(c->SetAttribute("speed", "0"));
    EXPECT_THROW(c->SetAttribute("rig", "nowhere"), Error);
    // An attribute the component does not know gives false, which differs from a known one with a
    // bad value, where it throws.
    EXPECT_FALSE(c->SetAttribute("wobble", "1"));
    auto& player = static_cast<KeyframePlayer&>(*c);
    EXPECT_TRUE(player.HasClip("fly"));
    EXPECT_EQ(player.DefaultClip(), "open");
    EXPECT_FLOAT_EQ(player.Speed(), 0);
    // The loader is shared by the whole process, so it is removed before other tests run.
    Rig::SetLoader(nullptr);
}
