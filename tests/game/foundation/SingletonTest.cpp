/*
 * Checks when singletons are made, initialised, found again and replaced. The plain kind is a bare
 * object made on first use; the scene kinds are components, looked up in a scene or created there
 * on demand. The scene tests share a fixture that points the static scene source at its own frames
 * and collects logged warnings, and both hooks are undone in TearDown because they outlive a
 * single test.
 */
#include "game/foundation/Singleton.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "framework/Frames.h"

#include <gtest/gtest.h>

namespace {

struct Second;
struct First : Pexil::TSingleton<First> {
    Second* seen = nullptr;
    int inits = 0;
    void OnSingletonInit() override;
};
struct Second : Pexil::TSingleton<Second> {
    int inits = 0;
    void OnSingletonInit() override { ++inits; }
};
void First::OnSingletonInit()
{
    ++inits;
    // Asks for another singleton from inside initialisation, so making First also makes Second.
    seen = &Second::S();
}

TEST(SingletonTest, PlainSingletonIsMadeOnceAndMayBeReplaced)
{
    auto& first = First::S();
    // The counters show that initialisation ran once per object, even though Second was reached
    // first through First and then directly.
    EXPECT_EQ(first.inits, 1);
    EXPECT_EQ(first.seen, &Second::S());
    EXPECT_EQ(Second::S().inits, 1);
    EXPECT_EQ(&First::S(), &first);
    // The replacement is a new object with its own counter, so one initialisation is expected
    // again. First::seen is compared before this, as it keeps the earlier address.
    auto& fresh = Second::ResetInstance();
    EXPECT_EQ(&Second::S(), &fresh);
    EXPECT_EQ(fresh.inits, 1);
}

struct Manager : Pexil::TSceneSingleton<Manager> {
    int inits = 0;
    void OnSingletonInit() override { ++inits; }
};
struct Placed : Pexil::TSceneSingleton<Placed> {
    static constexpr const char* kSceneSingletonPath = "Managers/Push";
};
struct Registered : Pexil::SingletonComponent<Registered> {
    int initialised = 0;
    void OnInitialize() override { ++initialised; }
};

struct SceneSingletonTest : ::testing::Test {
    tess::test::Frames frames;
    std::vector<std::string> warnings;
    tess::Connection listener;
    void SetUp() override
    {
        Pexil::SceneSingleton::SetSceneSource([this] { return frames.scene.get(); });
        listener =
            tess::Log::Listeners().Connect([this](tess::LogLevel level, const std::string& m, const std::string&) {
                if (level == tess::LogLevel::Warning) warnings.push_back(m);
            });
    }
    void TearDown() override
    {
        listener.Disconnect();
        // The source captures the fixture and is static, so it must be cleared before the fixture
        // and its scene are destroyed.
        Pexil::SceneSingleton::SetSceneSource(nullptr);
    }
};

TEST_F(SceneSingletonTest, FindsAComponentAlreadyInTheScene)
{
    auto* existing = frames.Root().CreateChild("Here")->AddComponent<Manager>();
    EXPECT_EQ(Manager::S(), existing);
    EXPECT_EQ(existing->inits, 1);
    EXPECT_EQ(Manager::S(), existing);
    // A repeated request returns the same component without initialising it a second time.
    EXPECT_EQ(existing->inits, 1);
}

TEST_F(SceneSingletonTest, MakesItsOwnObjectAndAFreshOneAfterReset)
{
    auto* made = Manager::S();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetNode().Name(), "Singleton of Manager");
    made->Reset();
    frames.Step();
    auto* again = Manager::S();
    ASSERT_TRUE(again);
    EXPECT_NE(again, made);
    EXPECT_EQ(again->GetNode().Name(), "Singleton of Manager");
}

TEST_F(SceneSingletonTest, PathPlacesTheComponentOnAChildOfATopLevelObject)
{
    auto* placed = Placed::S();
    ASSERT_TRUE(placed);
    auto& node = placed->GetNode();
    EXPECT_EQ(node.Name(), "Push");
    EXPECT_EQ(node.Parent()->Name(), "Managers");
    EXPECT_EQ(Pexil::SceneObjectHelper::FindSceneObject(nullptr, "Managers/Push", false, false), &node);
    EXPECT_EQ(Pexil::SceneObjectHelper::FindSceneObject(nullptr, "Managers/Nope", false, false), nullptr);
    // A path that holds no name gives null even with the flag set; the empty string and bare
    // slashes are treated alike.
    EXPECT_EQ(Pexil::SceneObjectHelper::FindSceneObject(nullptr, "", true, false), nullptr);
    EXPECT_EQ(Pexil::SceneObjectHelper::FindSceneObject(nullptr, "///", true, false), nullptr);
}

TEST_F(SceneSingletonTest, NothingIsMadeWhileQuitting)
{
    Pexil::SceneSingleton::SetApplicationQuit(true);
    EXPECT_EQ(Pexil::SceneSingleton::CreateSceneSingleton<Manager>(), nullptr);
    // The quit flag is static too. Left on, it would keep later tests from creating their
    // singletons.
    Pexil::SceneSingleton::SetApplicationQuit(false);
}

TEST_F(SceneSingletonTest, SecondRegisteredComponentWarnsAndStaysOut)
{
    auto* first = frames.Root().CreateChild("A")->AddComponent<Registered>();
    frames.Step();
    auto* second = frames.Root().CreateChild("B")->AddComponent<Registered>();
    frames.Step();
    EXPECT_EQ(Registered::S(), first);
    EXPECT_EQ(first->initialised, 1);
    EXPECT_EQ(second->initialised, 0);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 matches at the start alone, so this is a prefix test and the type name
    // that follows is left open.
    EXPECT_EQ(warnings[0].rfind("[SingletonComponent] m_Instance already set for type ", 0), 0u);
    first->GetNode().Destroy();
    frames.Step();
    EXPECT_EQ(Registered::S(), second);  // found in the scene and initialised once
    EXPECT_EQ(second->initialised, 1);
}

}  // namespace
