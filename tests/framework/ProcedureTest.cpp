/*
 * Runs procedures that write each callback into a shared log and compares the log with the
 * expected order. First stores a number and hands over to Second after a short while, and Second
 * reads the number back. The later tests use a bare Fsm, without frames or a component, to check
 * error texts and named data.
 */
#include "Frames.h"
#include "framework/procedure/ProcedureComponent.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// Nothing but the first test empties it, and the other tests' procedures append to it too, so a
// test that reads it must clear it first.
std::vector<std::string> g_log;

namespace flow {
class Second;
class First final : public ProcedureBase {
    void OnInit(ProcedureOwner&) override { g_log.push_back("init First"); }
    void OnEnter(ProcedureOwner& fsm) override
    {
        g_log.push_back("enter First at frame " + std::to_string(Time::FrameCount()));
        // Kept in the machine rather than in First, so Second can still read the 3 after the
        // change.
        fsm.SetData<int>("Count", 3);
    }
    void OnUpdate(ProcedureOwner& fsm, float, float) override
    {
        // Must be passed within the four frames stepped after the entry, or the log would still
        // hold three lines.
        if (fsm.CurrentStateTime() > 0.05f) ChangeState<Second>(fsm);
    }
    void OnLeave(ProcedureOwner&, bool shutdown) override
    {
        g_log.push_back(shutdown ? "leave First (shutdown)" : "leave First");
    }
    void OnDestroy(ProcedureOwner&) override { g_log.push_back("destroy First"); }
};
class Second final : public ProcedureBase {
    void OnEnter(ProcedureOwner& fsm) override
    {
        g_log.push_back("enter Second with " + std::to_string(fsm.GetData<int>("Count")));
    }
    void OnLeave(ProcedureOwner&, bool shutdown) override
    {
        g_log.push_back(shutdown ? "leave Second (shutdown)" : "leave Second");
    }
    void OnDestroy(ProcedureOwner&) override { g_log.push_back("destroy Second"); }
};
}  // namespace flow

// Marks when components start, to show that the entrance procedure is entered later in the same
// frame.
struct StartProbe : Component {
    void OnStart() override { g_log.push_back("component start at frame " + std::to_string(Time::FrameCount())); }
};

TEST(Procedure, EntersAtTheEndOfTheFirstFrameAndChangesImmediately)
{
    g_log.clear();
    test::Frames frames;
    auto* procedures = frames.Root().AddComponent<ProcedureComponent>();
    procedures->AddProcedure(std::make_unique<flow::First>());
    procedures->AddProcedure(std::make_unique<flow::Second>());
    procedures->SetEntranceProcedure<flow::First>();
    frames.Root().AddComponent<StartProbe>();
    frames.Step();
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "init First");
    EXPECT_EQ(g_log[1], "component start at frame 1");
    EXPECT_EQ(g_log[2], "enter First at frame 1");
    frames.Step(4);
    ASSERT_EQ(g_log.size(), 5u);
    EXPECT_EQ(g_log[3], "leave First");
    EXPECT_EQ(g_log[4], "enter Second with 3");
    EXPECT_EQ(procedures->CurrentProcedure()->FullName(), "tess.(anonymous namespace).flow.Second");
    // The time starts again at each change: First alone had run for more than 0.05.
    EXPECT_LT(procedures->CurrentProcedureTime(), 0.02f);

    frames.scene.reset();
    // Skips the five lines already checked. Only the current procedure is left, but both are
    // destroyed, in the order they were added.
    EXPECT_EQ(std::vector<std::string>(g_log.begin() + 5, g_log.end()),
              (std::vector<std::string>{"leave Second (shutdown)", "destroy First", "destroy Second"}));
}

// A state that was never added is named as its class is written, not by the compiler's name.
TEST(Procedure, AStateThatIsNotThereIsNamedAsWritten)
{
    // Returns "no error" when nothing is thrown, so a missing throw shows up as a differing text.
    auto message = [](auto&& start) {
        try {
            start();
        } catch (const Error& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    Fsm fsm;
    fsm.AddState(std::make_unique<flow::First>());
    EXPECT_EQ(message([&] { fsm.Start<flow::Second>(); }),
              "FSM can not start state 'tess::(anonymous namespace)::flow::Second' which is not exist.");
    fsm.Start<flow::First>();
    EXPECT_EQ(message([&] { fsm.ChangeState<flow::Second>(); }),
              "FSM can not change state to 'tess::(anonymous namespace)::flow::Second' which is not exist.");
}

TEST(Procedure, NamedDataIsTypedAndSurvivesChanges)
{
    Fsm fsm;
    fsm.AddState(std::make_unique<flow::First>());
    fsm.AddState(std::make_unique<flow::Second>());
    fsm.Start<flow::First>();
    fsm.SetData<std::string>("Names", "Base,DataTable");
    fsm.SetData<int64_t>("Length", 3000);
    fsm.ChangeState<flow::Second>();
    EXPECT_EQ(fsm.GetData<std::string>("Names"), "Base,DataTable");
    EXPECT_EQ(fsm.GetData<int64_t>("Length"), 3000);
    // The key exists but holds an int64_t, so asking for an int gives an empty result.
    EXPECT_FALSE(fsm.TryGetData<int>("Length").has_value()) << "another type";
    EXPECT_THROW(fsm.GetData<int>("Missing"), Error);
    EXPECT_TRUE(fsm.RemoveData("Length"));
    EXPECT_FALSE(fsm.HasData("Length"));
    // A second state of a type already added is refused.
    EXPECT_THROW(fsm.AddState(std::make_unique<flow::First>()), Error);
}

}  // namespace
}  // namespace tess
