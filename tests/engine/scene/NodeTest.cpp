// The scene tree's promises: hook order, activity, end-of-frame destruction, lookups, sibling
// order, reparenting in place, and the rectangle's views of one state.
#include "engine/scene/Scene.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Each hook adds one "id:hook" entry, so a test can compare whole sequences. With no log set the
// hooks do nothing, which lets the lookup test add bare recorders.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void Note(const char* hook)
    {
        if (log) log->push_back(id + ":" + hook);
    }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate(float) override { Note("Update"); }
    void OnLateUpdate(float) override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    bool WantsUpdate() const override { return true; }
};

// The log and id are set before the component joins the node: on a node active in a scene, Create
// and Enable run inside AddComponent, and with the log still null those two entries would be lost.
Recorder* Record(Node& node, std::vector<std::string>& log, std::string id)
{
    auto r = std::make_unique<Recorder>();
    r->log = &log;
    r->id = std::move(id);
    return static_cast<Recorder*>(node.AddComponent(std::move(r)));
}

// Runs `then` after its own destroyed hook.
struct ThenOnDestroy : Recorder {
    // May be left empty, in which case this behaves as a plain Recorder.
    std::function<void()> then;
    void OnDestroy() override
    {
        // Logged first, so the entry is there whatever `then` does to the tree.
        Recorder::OnDestroy();
        if (then) then();
    }
};

// Empties the log as it returns it, so each expectation sees only the hooks that ran since the
// last Take.
std::vector<std::string> Take(std::vector<std::string>& log) { return std::exchange(log, {}); }

using Log = std::vector<std::string>;

// One whole frame in the order the hooks expect: Start and Update, then Late, and last the step in
// which destroyed nodes and components really go.
void Frame(Scene& scene)
{
    scene.Update(0.016f);
    scene.LateUpdate(0.016f);
    scene.EndOfFrame();
}

// Compares each axis by itself, to within 0.001.
void ExpectNear(glm::vec2 a, glm::vec2 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

TEST(Node, HooksRunInOrderAcrossActivationAndDestruction)
{
    Scene scene("test");
    Log log;
    auto detached = std::make_unique<Node>("a");
    // Switched off before it joins the scene; otherwise AddChild would activate it and Create
    // would run there.
    detached->SetActive(false);
    Record(*detached, log, "a");
    Node* a = scene.Root().AddChild(std::move(detached));
    EXPECT_TRUE(Take(log).empty()) << "nothing runs before the first activation";
    Frame(scene);
    EXPECT_TRUE(Take(log).empty());

    a->SetActive(true);
    // Create and Enable run inside SetActive, with no frame needed, while Start waits for the next
    // Update.
    EXPECT_EQ(Take(log), (Log{"a:Create", "a:Enable"}));
    Frame(scene);
    EXPECT_EQ(Take(log), (Log{"a:Start", "a:Update", "a:Late"}));
    Frame(scene);
    EXPECT_EQ(Take(log), (Log{"a:Update", "a:Late"}));

    a->SetActive(false);
    EXPECT_EQ(Take(log), (Log{"a:Disable"}));
    Frame(scene);
    EXPECT_TRUE(Take(log).empty());
    a->SetActive(true);
    Frame(scene);
    EXPECT_EQ(Take(log), (Log{"a:Enable", "a:Update", "a:Late"})) << "created and started once only";

    auto* comp = a->GetComponent<Recorder>();
    // Switching the component off and on runs the same hooks as switching its node, at once and
    // without a second Create.
    comp->SetEnabled(false);
    comp->SetEnabled(true);
    EXPECT_EQ(Take(log), (Log{"a:Disable", "a:Enable"}));

    a->Destroy();
    // Destroy disables at once but leaves the Destroy hook to EndOfFrame, so a destroyed node is
    // quiet for the rest of its frame.
    EXPECT_EQ(Take(log), (Log{"a:Disable"}));
    scene.EndOfFrame();
    EXPECT_EQ(Take(log), (Log{"a:Destroy"}));
}

TEST(Node, ParentEnablesBeforeChildrenAndStartPrecedesTheFirstUpdate)
{
    // Declared outside the block because the scene's destructor still writes to it through the
    // recorders.
    Log log;
    {
        Scene scene("test");
        Node* p = scene.Root().CreateChild("p");
        p->SetActive(false);
        Node* c = p->CreateChild("c");
        // The child gets its recorder before the parent, so the expected p before c can only come
        // from the tree, not from the order of adding.
        Record(*c, log, "c");
        Record(*p, log, "p");
        p->SetActive(true);
        EXPECT_EQ(Take(log), (Log{"p:Create", "p:Enable", "c:Create", "c:Enable"}));
        // A step of zero seconds still starts and updates.
        scene.Update(0);
        // Both Starts come before the first Update, so p can count on c having started.
        EXPECT_EQ(Take(log), (Log{"p:Start", "c:Start", "p:Update", "c:Update"}));

        // Added while running: started before its own first update, and created at once.
        Record(*p, log, "late");
        EXPECT_EQ(Take(log), (Log{"late:Create", "late:Enable"}));
        scene.Update(0);
        // The new Start runs ahead of p's and c's updates. The late recorder sits on p yet updates
        // after c, so components of one node need not update side by side.
        EXPECT_EQ(Take(log), (Log{"late:Start", "p:Update", "c:Update", "late:Update"}));
    }
    // The scene's end disables and destroys what is left, children before parents.
    EXPECT_EQ(Take(log), (Log{"c:Disable", "c:Destroy", "p:Disable", "p:Destroy", "late:Disable", "late:Destroy"}));
}

TEST(Node, ActiveSelfDiffersFromActiveInScene)
{
    Scene scene("test");
    Node* p = scene.Root().CreateChild("p");
    Node* c = p->CreateChild("c");
    EXPECT_TRUE(c->ActiveInScene());
    // Switching the parent off leaves the child's own flag alone, so switching it on again brings
    // the child back without touching it.
    p->SetActive(false);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInScene());
    p->SetActive(true);
    EXPECT_TRUE(c->ActiveInScene());

    Node loose("loose");
    EXPECT_TRUE(loose.ActiveSelf());
    EXPECT_FALSE(loose.ActiveInScene()) << "a node in no scene is not active in one";
}

TEST(Node, DestructionTakesEffectAtTheEndOfTheFrame)
{
    Scene scene("test");
    Log log;
    Node* p = scene.Root().CreateChild("p");
    Node* c = p->CreateChild("c");
    Record(*c, log, "c");
    Record(*p, log, "p");
    // A Ref turns false once its target is gone, which lets the test ask about nodes it could no
    // longer touch through plain pointers.
    Ref<Node> pRef = p, cRef = c;
    Ref<Component> compRef = c->GetComponent<Recorder>();
    // Drops the Create and Enable entries, leaving the log to the destruction below.
    Take(log);

    p->Destroy();
    p->Destroy();  // twice is once
    EXPECT_TRUE(pRef && cRef && compRef) << "still there until the frame ends";
    EXPECT_FALSE(c->ActiveInScene());
    // Between Destroy and the end of the frame the node is hidden from Find but still counted as a
    // child, so ChildCount and Find disagree here on purpose.
    EXPECT_EQ(scene.Find("p"), nullptr);
    EXPECT_EQ(scene.Root().ChildCount(), 1u);
    scene.EndOfFrame();
    EXPECT_FALSE(pRef);
    EXPECT_FALSE(cRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(scene.Root().ChildCount(), 0u);
    // Disable runs from the parent down, inside Destroy; the Destroy hooks run from the child up,
    // at the end of the frame, so a child's hook still has its parent.
    EXPECT_EQ(Take(log), (Log{"p:Disable", "c:Disable", "c:Destroy", "p:Destroy"}));

    // A component alone.
    Node* n = scene.Root().CreateChild("n");
    auto* r = Record(*n, log, "r");
    Ref<Recorder> rRef = r;
    r->Destroy();
    // As with nodes, a lookup no longer finds a destroyed component although the Ref shows that it
    // still exists.
    EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(rRef);
    Frame(scene);
    EXPECT_FALSE(rRef);
    EXPECT_TRUE(n->Components().empty());
    EXPECT_EQ(Take(log), (Log{"r:Create", "r:Enable", "r:Disable", "r:Destroy"})) << "never started or updated";
}

// At the scene's end a destroyed hook may reorder or move nodes not yet torn down, as a form
// reopened from a close callback goes last among its siblings: every node still gets its hooks,
// once.
TEST(Node, TeardownHooksThatMoveNodesStillReachEveryNode)
{
    // Runs once with a sibling reordered within p and once with two siblings taken out of p, which
    // changes the list of children while the scene is being torn down.
    for (bool moveOut : {false, true}) {
        SCOPED_TRACE(moveOut ? "moved out" : "reordered");
        Log log;
        {
            Scene scene("test");
            Node* p = scene.Root().CreateChild("p");
            Node* a = p->CreateChild("a");
            Node* b = p->CreateChild("b");
            Node* c = p->CreateChild("c");
            Record(*a, log, "a");
            Record(*b, log, "b");
            auto last = std::make_unique<ThenOnDestroy>();
            last->log = &log;
            last->id = "c";
            // Runs inside the scene's destructor, so it holds the scene by reference and relies on
            // the root still accepting children then.
            last->then = [&scene, a, b, moveOut] {
                if (!moveOut) return a->SetAsLastSibling();
                a->SetParent(&scene.Root());
                b->SetParent(&scene.Root());
            };
            c->AddComponent(std::move(last));
            // Create and Enable are dropped here; what the log holds after the block comes from
            // the teardown alone.
            Take(log);
        }
        // Counts each entry instead of comparing the sequence: 0 would be a node passed over by
        // the move, 2 one visited twice. The order is left open.
        for (const char* hook : {"a:Destroy", "b:Destroy", "c:Destroy"})
            EXPECT_EQ(std::count(log.begin(), log.end(), hook), 1) << hook;
    }
}

TEST(Node, LookupsByPathNameAndTag)
{
    Scene scene("test");
    Node* a = scene.Root().CreateChild("a");
    Node* b = a->CreateChild("b");
    Node* c = b->CreateChild("c");
    Node* hidden = a->CreateChild("hidden");
    hidden->SetActive(false);
    Node* deep = hidden->CreateChild("deep");
    b->SetTag("t");
    deep->SetTag("t");

    EXPECT_EQ(scene.Find("a/b/c"), c);
    // Each part of a path goes down exactly one level. c is a grandchild of a, so "a/c" finds
    // nothing, while FindDeep needs only the name.
    EXPECT_EQ(scene.Find("a/c"), nullptr);
    EXPECT_EQ(scene.Find("a/b/c/d"), nullptr);
    EXPECT_EQ(a->Find("b"), b);
    EXPECT_EQ(scene.FindDeep("c"), c);
    EXPECT_EQ(scene.FindDeep("deep"), deep) << "inactive nodes are searched";
    // Both b and deep carry the tag; the first in tree order wins, and b comes before hidden and
    // what is below it.
    EXPECT_EQ(scene.FindWithTag("t"), b);
    // The root brings its own tag, and its own name heads the path checked below.
    EXPECT_EQ(scene.FindWithTag("MainCanvas"), &scene.Root());
    std::vector<Node*> tagged;
    scene.Root().FindAllWithTag("t", tagged);
    EXPECT_EQ(tagged, (std::vector<Node*>{b, deep}));
    EXPECT_EQ(c->Path(), "Canvas/a/b/c");

    auto* onDeep = deep->AddComponent<Recorder>();
    // Unlike FindDeep, a component search skips inactive nodes unless told otherwise: deep is on
    // itself, but its parent hidden is off.
    EXPECT_EQ(scene.FindComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindComponent<Recorder>(true), onDeep);
    auto* onA = a->AddComponent<Recorder>();
    // Neither c nor b has a recorder, so the search climbs to a.
    EXPECT_EQ(c->GetComponentInParent<Recorder>(), onA);
}

TEST(Node, SiblingOrderIsClamped)
{
    Scene scene("test");
    Node& root = scene.Root();
    Node* a = root.CreateChild("a");
    Node* b = root.CreateChild("b");
    Node* c = root.CreateChild("c");
    auto names = [&] {
        std::string s;
        for (auto& n : root.Children()) s += n->Name();
        return s;
    };
    struct Case {
        Node* node;
        int index;
        const char* order;
    };
    // Each case starts from the order the one before left. From "abc", a to 99 is held to the last
    // place and gives "bca", a to -5 goes back to the first, c to 1 gives "acb", and b to 1
    // restores "abc".
    for (auto [node, index, order] : {Case{a, 99, "bca"}, Case{a, -5, "abc"}, Case{c, 1, "acb"}, Case{b, 1, "abc"}}) {
        node->SetSiblingIndex(index);
        EXPECT_EQ(names(), order) << node->Name() << " to " << index;
    }
    // Creating at an index is clamped in the same way: 99 puts d at the end, 0 puts e in front.
    root.CreateChild("d", 99);
    root.CreateChild("e", 0);
    EXPECT_EQ(names(), "eabcd");
    a->SetAsLastSibling();
    // The order is now "ebcda", five nodes, so the last index is 4.
    EXPECT_EQ(a->SiblingIndex(), 4);
}

// What drawing keeps of a subtree holds while its count stays: reading a rectangle changes no
// count, a reorder changes the parent's alone, and a write changes the node's and what lies below.
TEST(Node, AReadChangesNothingAndAReorderChangesOnlyTheParent)
{
    Scene scene("test");
    Node* parent = scene.Root().CreateChild("parent");
    Node* a = parent->CreateChild("a");
    Node* b = parent->CreateChild("b");
    Node* leaf = a->CreateChild("leaf");
    // The places in this vector matter to the checks below: 0 is parent, 1 is a, 2 is b, 3 is
    // leaf.
    auto counts = [&] {
        return std::vector<uint64_t>{parent->ChangeCount(), a->ChangeCount(), b->ChangeCount(), leaf->ChangeCount()};
    };
    const auto before = counts();
    const uint64_t version = leaf->TransformVersion();
    // Rect is the reading side and EditRect the writing one. Reading through EditRect could count
    // as a change, and what was kept for drawing would be thrown away for nothing.
    EXPECT_EQ(a->Rect().sizeDelta, glm::vec2(100, 100));
    EXPECT_EQ(leaf->Rect().anchoredPosition, glm::vec2(0, 0));
    EXPECT_EQ(counts(), before) << "a read";
    EXPECT_EQ(leaf->TransformVersion(), version);

    a->SetSiblingIndex(1);
    const auto reordered = counts();
    EXPECT_NE(reordered[0], before[0]) << "the parent's order changed";
    // Skips place 0, the parent, whose count has just been shown to change.
    EXPECT_EQ(std::vector<uint64_t>(reordered.begin() + 1, reordered.end()),
              std::vector<uint64_t>(before.begin() + 1, before.end()))
        << "the moved node and its sibling are as they were";
    // The reorder moved nothing on screen, so the world place need not be worked out again.
    EXPECT_EQ(leaf->TransformVersion(), version);

    a->EditRect().anchoredPosition = {5, 0};
    // A write also reaches upwards: parent's count covers its whole subtree and must change with
    // a, while the sibling b keeps its count.
    EXPECT_NE(a->ChangeCount(), reordered[1]);
    EXPECT_NE(parent->ChangeCount(), reordered[0]);
    EXPECT_EQ(b->ChangeCount(), reordered[2]);
    EXPECT_NE(leaf->TransformVersion(), version);
    // The leaf sits at its default place on a, so a's move of 5 must show in both positions.
    EXPECT_EQ(leaf->WorldPosition().x, a->WorldPosition().x);
}

TEST(Node, ReparentingCanKeepThePlaceOnScreen)
{
    Scene scene("test");
    Node* from = scene.Root().CreateChild("from");
    from->EditRect().anchoredPosition = {-200, 300};
    // The two parents differ in scale by a factor of 4, 2 against 0.5, so keeping the place on
    // screen has to make up for scale as well as position.
    from->EditRect().scale = {2, 2};
    Node* to = scene.Root().CreateChild("to");
    to->EditRect().anchoredPosition = {150, -100};
    to->EditRect().scale = {0.5f, 0.5f};
    // With its pivot in a corner, the middle that children are anchored to is away from the pivot,
    // so taking one parent position from the other would not be enough.
    to->EditRect().pivot = {0, 0};

    Node* kept = from->CreateChild("kept");
    kept->EditRect().anchoredPosition = {10, 20};
    Node* moved = from->CreateChild("moved");
    moved->EditRect().anchoredPosition = {10, 20};

    Rect before = kept->WorldRect();
    // The second argument asks for the place on screen to be kept; both corner and size are then
    // compared in world units.
    kept->SetParent(to, true);
    EXPECT_EQ(kept->Parent(), to);
    Rect after = kept->WorldRect();
    ExpectNear(after.Min(), before.Min());
    ExpectNear(after.Size(), before.Size());

    glm::vec2 wasAt = moved->WorldPosition();
    // With false the local values stay and are read under the new parent: the offset (10, 20)
    // counted as (20, 40) under from and counts as (5, 10) under to. The 0 is the sibling index,
    // which puts moved before kept.
    moved->SetParent(to, false, 0);
    EXPECT_EQ(to->Child(0), moved);
    EXPECT_GT(glm::distance(moved->WorldPosition(), wasAt), 1.0f);

    // A node never goes under itself or its own descendant.
    from->SetParent(from);
    // kept is a child of to by now, so this would close a ring. The call leaves the tree as it was
    // instead.
    to->SetParent(kept);
    EXPECT_EQ(from->Parent(), &scene.Root());
    EXPECT_EQ(to->Parent(), &scene.Root());
}

TEST(RectTransform, AnchorsPivotPositionSizeAndOffsetsAreOneState)
{
    const glm::vec2 parent{400, 200};
    // The first row is what gets set, the second what must follow from it in a parent of 400 x
    // 200.
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec2 offsetMin, offsetMax, size, pivotInParent;
    };
    // The size is the anchor span times the parent plus sizeDelta; the offsets are the corners
    // measured from the anchors. In the first case offsetMin is 10 - 100 * 0.5 = -40 and 20 - 50 *
    // 0.5 = -5, and the pivot lands at 200 + 10 = 210 and 100 + 20 = 120. In the stretched case
    // the width is 400 - 20 = 380.
    const Case cases[] = {
        // Point anchor in the middle, centred pivot.
        {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {-40, -5}, {60, 45}, {100, 50}, {210, 120}},
        // Point anchor at the lower left, pivot at the lower left.
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {5, 5}, {35, 45}, {30, 40}, {5, 5}},
        // Stretched across the parent, inset by 10 on each side.
        {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10}, {-10, -10}, {380, 180}, {200, 100}},
        // Stretched horizontally, pinned to the top, pivot at the top.
        {{0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 60}, {0, -70}, {0, -10}, {400, 60}, {200, 190}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "anchors " << k.anchorMin.x << "," << k.anchorMin.y << " - " << k.anchorMax.x
                                        << "," << k.anchorMax.y);
        RectTransform r;
        r.anchorMin = k.anchorMin;
        r.anchorMax = k.anchorMax;
        r.pivot = k.pivot;
        r.anchoredPosition = k.position;
        r.sizeDelta = k.sizeDelta;
        ExpectNear(r.OffsetMin(), k.offsetMin);
        ExpectNear(r.OffsetMax(), k.offsetMax);
        ExpectNear(r.Size(parent), k.size);
        ExpectNear(r.PivotInParent(parent), k.pivotInParent);

        // Setting the offsets back from scratch gives the same position and size delta.
        RectTransform s;
        // Anchors and pivot go in before the offsets, since the position worked out from the
        // offsets depends on the pivot: in the first case -40 + 100 * 0.5 = 10.
        s.anchorMin = k.anchorMin;
        s.anchorMax = k.anchorMax;
        s.pivot = k.pivot;
        s.SetOffsetMin(k.offsetMin);
        s.SetOffsetMax(k.offsetMax);
        ExpectNear(s.anchoredPosition, k.position);
        ExpectNear(s.sizeDelta, k.sizeDelta);

        // Moving the pivot keeps the rectangle where it is, scaled or not.
        for (glm::vec2 scale : {glm::vec2(1, 1), glm::vec2(2, 0.5f)}) {
            RectTransform t = r;
            t.scale = scale;
            // Scaling happens about the pivot, so the corner is the pivot's place plus the scaled
            // way to it. In the first case at scale (2, 0.5) that is (210, 120) + (-50, -25) * (2,
            // 0.5) = (110, 107.5).
            auto lowerLeft = [&](const RectTransform& x) {
                return x.PivotInParent(parent) + x.LocalRect(parent).Min() * x.scale;
            };
            glm::vec2 was = lowerLeft(t);
            // In that same case the new pivot is (-25, -37.5) from the corner before scaling and
            // (-50, -18.75) after, so the pivot has to move to (160, 126.25) for the corner to
            // stay.
            t.SetPivotKeepPlace({0.25f, 0.75f}, parent);
            EXPECT_EQ(t.pivot, glm::vec2(0.25f, 0.75f));
            ExpectNear(lowerLeft(t), was);
            ExpectNear(t.Size(parent), k.size);
        }
    }

    RectTransform stretched;
    stretched.Stretch();
    // Compared exactly: a stretched rectangle has no insets, so no rounding is allowed in.
    EXPECT_EQ(stretched.OffsetMin(), glm::vec2(0));
    EXPECT_EQ(stretched.OffsetMax(), glm::vec2(0));
    EXPECT_EQ(stretched.Size(parent), parent);
}

TEST(Node, ZeroRotationIsExactlyTheIdentity)
{
    Scene scene("test");
    Node* n = scene.Root().CreateChild("n");
    n->EditRect().anchoredPosition = {0.1f, 0.3f};
    n->EditRect().sizeDelta = {33.3f, 77.7f};
    n->EditRect().scale = {1.5f, 0.25f};
    // Negative zero is tried as well, since it equals zero but has another sign bit.
    for (float zero : {0.0f, -0.0f}) {
        n->EditRect().rotation = zero;
        const glm::mat3& m = n->WorldMatrix();
        // glm indexes the column first, so these two are the sine terms. They are compared exactly
        // because a tiny remainder would count as a rotation.
        EXPECT_EQ(m[0][1], 0.0f);
        EXPECT_EQ(m[1][0], 0.0f);
        EXPECT_EQ(m[0][0], 1.5f);
        EXPECT_EQ(m[1][1], 0.25f);
        Rect local = n->LocalRect();
        Rect world = n->WorldRect();
        EXPECT_NEAR(world.width, local.width * 1.5f, 1e-3f);
        EXPECT_NEAR(world.height, local.height * 0.25f, 1e-3f);
    }
    // A quarter turn swaps the sides after scaling: the width becomes 77.7 * 0.25 = 19.425 and the
    // height 33.3 * 1.5 = 49.95.
    n->EditRect().rotation = 90;
    Rect turned = n->WorldRect();
    EXPECT_NEAR(turned.width, 77.7f * 0.25f, 1e-3f);
    EXPECT_NEAR(turned.height, 33.3f * 1.5f, 1e-3f);
}

// A node's world place follows every move above it, however the moves and the reads interleave:
// a second move while nothing below was read since the first, a move of a node between, and a
// subtree read in one place and then put under another parent.
TEST(Node, WorldPlaceFollowsEveryMoveAbove)
{
    Scene scene("test");
    Node* top = scene.Root().CreateChild("top");
    Node* middle = top->CreateChild("middle");
    Node* leaf = middle->CreateChild("leaf");
    glm::vec2 start = leaf->WorldPosition();
    uint64_t version = leaf->TransformVersion();

    top->EditRect().anchoredPosition = {10, 0};
    // Nothing below is read between these two writes, so the second finds the subtree already out
    // of date and must still reach the leaf.
    top->EditRect().anchoredPosition = {20, 0};
    middle->EditRect().anchoredPosition = {0, 5};
    // The moves add up: 20 across from top, 5 up from middle.
    ExpectNear(leaf->WorldPosition(), start + glm::vec2(20, 5));
    EXPECT_NE(leaf->TransformVersion(), version);
    version = leaf->TransformVersion();
    // Asking for the version twice without a move gives the same number.
    EXPECT_EQ(leaf->TransformVersion(), version);

    // Only the middle node's matrix is read before the top moves again.
    EXPECT_NEAR(middle->WorldPosition().x, start.x + 20, 1e-3f);
    // The read above may have refreshed middle while the leaf has not been asked again; the leaf
    // must still notice this move.
    top->EditRect().anchoredPosition = {30, 0};
    ExpectNear(leaf->WorldPosition(), start + glm::vec2(30, 5));
    EXPECT_NE(leaf->TransformVersion(), version);

    Node* other = scene.Root().CreateChild("other");
    other->EditRect().anchoredPosition = {-100, -50};
    middle->SetParent(other);
    // top no longer counts: the leaf has other's (-100, -50) plus middle's own (0, 5).
    ExpectNear(leaf->WorldPosition(), start + glm::vec2(-100, -45));
    other->EditRect().scale = {2, 2};
    // other's scale doubles middle's offset from 5 to 10 but leaves other's own position alone.
    ExpectNear(leaf->WorldPosition(), start + glm::vec2(-100, -50) + glm::vec2(0, 10));
}
