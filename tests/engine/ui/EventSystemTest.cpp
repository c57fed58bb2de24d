/*
 * Feeds made-up mouse, finger, wheel and key input to an EventSystem and checks which nodes hear
 * of it and in what order. Input calls are queued and take effect in Process, which the fixture
 * calls once for each frame with a clock it moves on itself, so a test can put several moves or
 * taps into one frame. Recorders on the nodes write into one shared log that each check empties. A
 * second group of tests leaves events aside and asks the hit test directly what lies at a point.
 */
#include "engine/ui/input/EventSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// Writes every event it gets as "name:event".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IInitializePotentialDragHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IScrollHandler {
    std::vector<std::string>* log = nullptr;
    // Lets a test act from inside a drag event, for example to hand the drag to another node.
    std::function<void(PointerEventData&)> onBeginDrag, onDrag;
    float scrolled = 0;
    void Put(const char* what) { log->push_back(GetNode().Name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Put("down"); }
    void OnPointerUp(PointerEventData&) override { Put("up"); }
    void OnPointerClick(PointerEventData&) override { Put("click"); }
    void OnPointerEnter(PointerEventData&) override { Put("enter"); }
    void OnPointerExit(PointerEventData&) override { Put("exit"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Put("potential"); }
    void OnBeginDrag(PointerEventData& e) override
    {
        // Logged before the callback, so events that the callback sets off come after this entry.
        Put("begin");
        if (onBeginDrag) onBeginDrag(e);
    }
    void OnDrag(PointerEventData& e) override
    {
        Put("drag");
        if (onDrag) onDrag(e);
    }
    void OnEndDrag(PointerEventData&) override { Put("end"); }
    void OnScroll(PointerEventData& e) override
    {
        Put("scroll");
        // Adds up over events, so a check sees the sum of the wheel steps this node received.
        scrolled += e.scrollDelta.y;
    }
};

// Only clicks: presses and drags bubble past it.
struct ClickOnly : Component, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class EventSystemTest : public ::testing::Test {
protected:
    Scene scene{"test", {1000, 1000}};
    EventSystem input;
    std::vector<std::string> log;
    // Moved on by hand in Frame, so no result depends on how fast the test runs.
    float now = 1;

    void SetUp() override { input.AddScene(&scene); }

    // A 200 x 200 box centred at `centre`, with an image and a recorder.
    Node* Box(const std::string& name, glm::vec2 centre, Node* parent = nullptr)
    {
        Node* n = (parent ? parent : &scene.Root())->CreateChild(name);
        // On the root the anchor is the lower left corner, so centre is a scene position. With a
        // parent the next line moves the anchor to its middle, and centre becomes an offset from
        // there.
        n->EditRect().anchorMin = n->EditRect().anchorMax = {0, 0};
        if (parent) n->EditRect().anchorMin = n->EditRect().anchorMax = {0.5f, 0.5f};
        n->EditRect().anchoredPosition = centre;
        n->EditRect().sizeDelta = {200, 200};
        n->AddComponent<Image>();
        n->AddComponent<Recorder>()->log = &log;
        return n;
    }
    void Frame()
    {
        // The queued input is handled here; what tests ask about the frame afterwards describes
        // this call, until the next one.
        input.Process(now);
        now += 1.0f / 60;
    }
    // Press and release are both queued before the frame, so a tap must not depend on a frame
    // passing in between.
    void Tap(glm::vec2 p)
    {
        input.MouseDown(p);
        input.MouseUp(p);
        Frame();
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // What a hit test of one scene by itself finds at `p`.
    static std::vector<RaycastResult> RaycastAllOf(Scene& s, glm::vec2 p)
    {
        // A new EventSystem for each call, so anything the hit test remembers between two calls
        // has to be kept with the scene.
        EventSystem alone;
        alone.AddScene(&s);
        return alone.RaycastAll(p);
    }
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, TapSendsDownUpClickAndExitInOneFrame)
{
    Box("A", {500, 500});
    input.MouseMove({500, 500});  // hovering is no touch
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(Take().empty());

    Tap({500, 500});
    // Up comes before the click. The exit follows in the same frame because the released touch is
    // no longer over anything.
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:potential", "A:up", "A:click", "A:exit"}));
    // The released touch still counts in its frame, as touch 0, and is gone the next.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).id, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.WentDownThisFrame());
    EXPECT_TRUE(input.WentUpThisFrame());
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.WentUpThisFrame());
}

TEST_F(EventSystemTest, WentDownAndUpWhateverWasHit)
{
    // The scene has no boxes here, so these flags report the touch itself and not a node that took
    // it.
    Tap({10, 10});
    EXPECT_TRUE(input.WentDownThisFrame());
    EXPECT_TRUE(input.WentUpThisFrame());
}

TEST_F(EventSystemTest, TwoTapsInOneFrameBothClickAsTouchZero)
{
    Box("A", {500, 500});
    input.MouseDown({500, 500});
    input.MouseUp({500, 500});
    // The first touch was released before the second began, so the index 0 is free again, although
    // both are in one frame.
    Tap({500, 500});
    auto got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "A:click"), 2);
    for (auto& t : input.Touches()) EXPECT_EQ(t.id, 0);
}

TEST_F(EventSystemTest, ReleaseElsewhereDoesNotClick)
{
    Box("A", {200, 200});
    Box("B", {700, 700});
    input.MouseDown({200, 200});
    Frame();
    // Keeps the long move from turning into a drag, which would cancel the click by itself; here
    // only the release elsewhere may do so.
    input.SetDragThreshold(100000);
    input.MouseMove({700, 700});
    input.MouseUp({700, 700});
    Frame();
    // The up goes to A, which took the press, not to B under the pointer. B hears only enter and
    // exit.
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:potential", "A:exit", "B:enter", "A:up", "B:exit"}));
}

TEST_F(EventSystemTest, DragPastThresholdCancelsClick)
{
    Node* a = Box("A", {500, 500});
    // Wide enough, from 200 to 800, for the moves below to stay inside and add no exit.
    a->EditRect().sizeDelta = {600, 600};
    input.SetDragThreshold(20);
    input.MouseDown({500, 500});
    input.MouseMove({510, 500});  // under the threshold
    Frame();
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:potential"}));
    // 30 from the press and over the threshold of 20, so this move both begins the drag and drags;
    // the next one in the same frame adds the second drag.
    input.MouseMove({530, 500});
    input.MouseMove({560, 500});
    Frame();
    EXPECT_EQ(Take(), (Log{"A:begin", "A:drag", "A:drag"}));
    EXPECT_EQ(input.Pointer(0)->pointerDrag.Get(), a);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    input.MouseUp({560, 500});
    Frame();
    // The pointer is still over A at the release, so the missing click is due to the drag alone.
    EXPECT_EQ(Take(), (Log{"A:up", "A:end", "A:exit"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstHandler)
{
    Node* parent = Box("P", {500, 500});
    parent->EditRect().sizeDelta = {600, 600};
    Node* child = parent->CreateChild("C");
    child->EditRect().sizeDelta = {100, 100};
    child->AddComponent<Image>();  // hit, but handles nothing
    auto* clicks = child->AddComponent<ClickOnly>();

    Tap({500, 500});
    // Down goes up to P; the click handler on C is not the one that took the press.
    EXPECT_EQ(Take(), (Log{"P:enter", "P:down", "P:potential", "P:up", "P:exit"}));
    EXPECT_EQ(clicks->clicks, 0);

    // Without C's click handler the click climbs to P, the node that took the press, and is
    // delivered.
    child->GetComponent<ClickOnly>()->Destroy();
    scene.EndOfFrame();
    Tap({500, 500});
    EXPECT_EQ(Take(), (Log{"P:enter", "P:down", "P:potential", "P:up", "P:click", "P:exit"}));
}

TEST_F(EventSystemTest, WhatIsHit)
{
    struct Case {
        const char* name;
        std::function<void(Node&)> change;
        bool hit;
    };
    std::vector<Case> cases = {
        {"alpha 0 still catches", [](Node& n) { n.GetComponent<Image>()->SetAlpha(0); }, true},
        {"inactive", [](Node& n) { n.SetActive(false); }, false},
        {"scale 0", [](Node& n) { n.EditRect().scale = {0, 1}; }, false},
        {"raycast target off", [](Node& n) { n.GetComponent<Image>()->SetRaycastTarget(false); }, false},
        {"image disabled", [](Node& n) { n.GetComponent<Image>()->SetEnabled(false); }, false},
        {"group not blocking", [](Node& n) { n.Parent()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         false},
        {"group transparent", [](Node& n) { n.Parent()->AddComponent<CanvasGroup>()->SetAlpha(0); }, true},
        {"canvas raycast off", [](Node& n) { n.Parent()->AddComponent<Canvas>()->SetRaycastEnabled(false); }, false},
        {"outside a rect mask",
         [](Node& n) {
             // The target spans 400 to 600, so it lies just outside what the mask leaves.
             auto* m = n.Parent()->AddComponent<RectMask>();
             m->SetPadding({0, 0, 600, 0});  // clips to x 0..400
         },
         false},
    };
    for (auto& c : cases) {
        // Each case gets its own scene because the changes are not undone.
        Scene s("case", {1000, 1000});
        EventSystem es;
        es.AddScene(&s);
        Node* holder = s.Root().CreateChild("Holder");
        // The holder fills the scene, so the target in its middle covers (500, 500) until the case
        // changes something.
        holder->EditRect().Stretch();
        Node* n = holder->CreateChild("Target");
        n->EditRect().sizeDelta = {200, 200};
        n->AddComponent<Image>();
        c.change(*n);
        auto hits = es.RaycastAll({500, 500});
        // A hit on any node counts. Only the target has an image, so an empty list means that the
        // change hid it.
        EXPECT_EQ(!hits.empty(), c.hit) << c.name;
    }
}

TEST_F(EventSystemTest, RaycastAllIsFrontFirstBySiblingAndCanvasOrder)
{
    Node* a = Box("A", {500, 500});
    Node* b = Box("B", {500, 500});
    // Offset 0 from B's middle, so all three boxes cover the point and only the order is in
    // question.
    Box("Below", {0, 0}, b);
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& r : input.RaycastAll({500, 500})) out.push_back(r.node->Name());
        return out;
    };
    // The later sibling is in front of the earlier one, and a child is in front of its parent.
    EXPECT_EQ(names(), (std::vector<std::string>{"Below", "B", "A"}));
    // A's canvas lifts it over B's whole subtree, although A is still the first sibling.
    a->AddComponent<Canvas>()->SetSortOrder(5);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "Below", "B"}));
    Tap({500, 500});
    // Place 0 is the enter, so place 1 is the press: events go to the front node of the same
    // order.
    EXPECT_EQ(Take().at(1), "A:down");
}

// The hit test keeps what it saw of each subtree between pointer moves and passes over those the
// pointer is not near. After any change made once it has looked, it must find what a first look
// at the changed scene finds: the same nodes, in the same order, at the same depths.
TEST_F(EventSystemTest, AHitTestThatLookedBeforeSeesEveryLaterChange)
{
    // A row of pieces on a board: each a 100 x 100 image with an invisible hit area inside it.
    auto build = [](Scene& s) {
        Node* board = s.Root().CreateChild("Board");
        board->EditRect().Stretch();
        for (int i = 0; i < 6; ++i) {
            Node* piece = board->CreateChild("P" + std::to_string(i));
            piece->EditRect().anchorMin = piece->EditRect().anchorMax = {0, 0};
            // The centres are 100, 250, 400, 550, 700 and 850. P2 covers 350 to 450 across and its
            // area 370 to 430.
            piece->EditRect().anchoredPosition = {100 + 150 * i, 500};
            piece->EditRect().sizeDelta = {100, 100};
            piece->AddComponent<Image>();
            Node* area = piece->CreateChild("Area" + std::to_string(i));
            area->EditRect().sizeDelta = {60, 60};
            area->AddComponent<Image>()->SetAlpha(0);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        glm::vec2 probe;
        const char* front;  // the front-most node hit there, or null
    };
    auto at = [](Scene& s, const char* name) { return s.FindDeep(name); };
    // The expected names follow from the layout. Moving the board by 150 brings P1 from 250 to
    // 400; scaling it by 0.5 about 500 brings P1 to 500 - 250 * 0.5 = 375; P1 at 400 wide reaches
    // from 50 to 450, so at 330 it is hit outside its own area.
    std::vector<Case> cases = {
        {"nothing changed", [](Scene&) {}, {400, 500}, "Area2"},
        {"a piece moved onto the pointer",
         [&](Scene& s) { at(s, "P5")->EditRect().anchoredPosition = {400, 500}; },
         {400, 500},
         "Area5"},
        {"a piece moved away",
         [&](Scene& s) { at(s, "P2")->EditRect().anchoredPosition = {400, 900}; },
         {400, 500},
         nullptr},
        {"the board moved",
         [&](Scene& s) { at(s, "Board")->EditRect().anchoredPosition = {150, 0}; },
         {400, 500},
         "Area1"},
        {"the board scaled", [&](Scene& s) { at(s, "Board")->EditRect().scale = {0.5f, 0.5f}; }, {375, 500}, "Area1"},
        {"a piece grew", [&](Scene& s) { at(s, "P1")->EditRect().sizeDelta = {400, 100}; }, {330, 500}, "P1"},
        {"a hit area stretched over its piece",
         [&](Scene& s) {
             at(s, "Area2")->EditRect().Stretch();
             // The area grows with its piece and now spans 300 to 500 by 400 to 600, which takes
             // in the probe at (480, 580).
             at(s, "P2")->EditRect().sizeDelta = {200, 200};
         },
         {480, 580},
         "Area2"},
        {"deactivated", [&](Scene& s) { at(s, "P2")->SetActive(false); }, {400, 500}, nullptr},
        {"a hit area switched off",
         [&](Scene& s) { at(s, "Area2")->GetComponent<Image>()->SetRaycastTarget(false); },
         {400, 500},
         "P2"},
        {"a hit area disabled",
         [&](Scene& s) { at(s, "Area2")->GetComponent<Image>()->SetEnabled(false); },
         {400, 500},
         "P2"},
        {"disabled while its piece was inactive",
         [&](Scene& s) {
             at(s, "P2")->SetActive(false);
             // Looks while the piece is off, so what is remembered dates from then. The image is
             // switched off after that, and the piece coming back must not bring the old answer
             // with it.
             RaycastAllOf(s, {400, 500});
             at(s, "Area2")->GetComponent<Image>()->SetEnabled(false);
             at(s, "P2")->SetActive(true);
         },
         {400, 500},
         "P2"},
        {"a group that lets pointers through",
         [&](Scene& s) { at(s, "P2")->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         {400, 500},
         nullptr},
        {"a canvas that takes no pointers",
         [&](Scene& s) {
             auto* canvas = at(s, "Board")->AddComponent<Canvas>();
             // Looks once with the canvas in place, so that switching its pointers off is the only
             // change since.
             RaycastAllOf(s, {400, 500});
             canvas->SetRaycastEnabled(false);
         },
         {400, 500},
         nullptr},
        {"a mask added above",
         [&](Scene& s) { at(s, "Board")->AddComponent<RectMask>()->SetPadding({0, 0, 700, 0}); },
         {400, 500},
         nullptr},
        {"moved under another piece", [&](Scene& s) { at(s, "Area2")->SetParent(at(s, "P0")); }, {100, 500}, "Area2"},
        {"moved under another piece, keeping its place",
         [&](Scene& s) { at(s, "Area2")->SetParent(at(s, "P0"), true); },
         {400, 500},
         "P2"},
        {"a child added far from its piece",
         [&](Scene& s) {
             Node* extra = at(s, "P0")->CreateChild("Extra");
             // Lands at (100 + 600, 500 + 300) = (700, 800), far outside P0's own box, so a
             // subtree cannot be passed over by its top node's rectangle alone.
             extra->EditRect().anchoredPosition = {600, 300};
             extra->AddComponent<Image>();
         },
         {700, 800},
         "Extra"},
        {"destroyed",
         [&](Scene& s) {
             at(s, "P2")->Destroy();
             // The node really goes only here, so the hit test is asked about a tree without it.
             s.EndOfFrame();
         },
         {400, 500},
         nullptr},
        {"its image destroyed",
         [&](Scene& s) {
             at(s, "Area2")->GetComponent<Image>()->Destroy();
             s.EndOfFrame();
         },
         {400, 500},
         "P2"},
        {"put last among its siblings",
         [&](Scene& s) {
             at(s, "P5")->EditRect().anchoredPosition = {400, 500};
             // Looks while P5 lies over P2, so the order remembered is the one the next line
             // overturns.
             RaycastAllOf(s, {400, 500});
             at(s, "P2")->SetAsLastSibling();
         },
         {400, 500},
         "Area2"},
    };
    // Covers every case's own probe plus P5's first place, so a change is also checked where it
    // should make no difference.
    std::vector<glm::vec2> probes = {{100, 500}, {330, 500}, {400, 500}, {480, 580}, {700, 800}, {850, 500}};
    for (auto& c : cases) {
        // Both scenes are built and changed alike. Only looked is probed before the change, so a
        // difference between them comes from something remembered.
        Scene looked("looked", {1000, 1000}), fresh("fresh", {1000, 1000});
        build(looked);
        build(fresh);
        for (glm::vec2 p : probes) RaycastAllOf(looked, p);
        c.change(looked);
        c.change(fresh);
        // Checked against a name written by hand first; comparing the two scenes alone would miss
        // a mistake they share.
        std::vector<RaycastResult> front = RaycastAllOf(looked, c.probe);
        EXPECT_EQ(front.empty() ? std::string() : front[0].node->Name(), c.front ? c.front : "") << c.name;
        for (glm::vec2 p : probes) {
            auto a = RaycastAllOf(looked, p), b = RaycastAllOf(fresh, p);
            EXPECT_EQ(a.size(), b.size()) << c.name << " at " << p.x << "," << p.y;
            // Bounded by both sizes: when they differ, the check above reports it and nothing is
            // read past the end.
            for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
                EXPECT_EQ(a[i].node->Name(), b[i].node->Name()) << c.name;
                EXPECT_EQ(a[i].depth, b[i].depth) << c.name;
            }
        }
    }
}

// Depth counts every graphic that takes pointers before the one hit, in drawing order, also those
// in subtrees the hit test passes over.
TEST_F(EventSystemTest, DepthCountsTheGraphicsOfSubtreesPassedOver)
{
    for (int i = 0; i < 4; ++i) {
        Node* piece = Box("P" + std::to_string(i), {100 + 250 * i, 500});
        piece->CreateChild("Area")->AddComponent<Image>()->SetAlpha(0);
        // Takes no pointers, so it must add nothing to the depth and must not appear among the
        // hits, though it covers the same place.
        piece->CreateChild("Off")->AddComponent<Image>()->SetRaycastTarget(false);
    }
    auto hits = input.RaycastAll({850, 500});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node->Name(), "Area");
    // Each piece counts two graphics, the box and its area. Three pieces before make 6, so P3 is 7
    // and its area 8; leaving out the pieces passed over would give 1 and 2.
    EXPECT_EQ(hits[0].depth, 8);
    EXPECT_EQ(hits[1].node->Name(), "P3");
    EXPECT_EQ(hits[1].depth, 7);
}

TEST_F(EventSystemTest, DragHandedOverMidDragEndsTheOldOne)
{
    Node* list = Box("List", {500, 500});
    list->EditRect().sizeDelta = {800, 800};
    Node* item = Box("Item", {300, 300});
    item->SetAsFirstSibling();  // under the list, so the list takes the press
    Recorder* listRec = list->GetComponent<Recorder>();
    listRec->onDrag = [&](PointerEventData& e) {
        // At 520 the list keeps the drag; at 560 the handler changes the drag's node while its own
        // drag event is still being delivered.
        if (e.position.y > 540) e.pointerDrag = item;  // a vertical move lifts the item
    };
    input.SetDragThreshold(5);
    input.MouseDown({500, 500});
    input.MouseMove({500, 520});
    input.MouseMove({500, 560});
    input.MouseMove({500, 600});
    Frame();
    auto got = Take();
    // Three moves give four drags because the one to 560 reaches both: first the list, whose end
    // follows at once, then the item, which begins and drags.
    EXPECT_EQ(got, (Log{"List:enter", "List:down", "List:potential", "List:begin", "List:drag", "List:drag", "List:end",
                        "Item:begin", "Item:drag", "Item:drag"}));
    input.MouseUp({500, 600});
    Frame();
    got = Take();
    // Only the item ends now: the list was not left stuck in a drag.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Item:end"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "List:end"), 0);

    // The same through the event system's call, and with the old drag node destroyed meanwhile.
    input.MouseDown({500, 500});
    // 20 past the press, so the list is in a drag when it is replaced, but below the 540 at which
    // its own handler would hand over.
    input.MouseMove({500, 520});
    Frame();
    input.ReplaceDrag(0, item);
    list->Destroy();
    // The old drag node is gone before the next input is handled, so the hand-over has to manage
    // without it.
    scene.EndOfFrame();
    input.MouseMove({500, 540});
    input.MouseUp({500, 540});
    Frame();
    got = Take();
    EXPECT_EQ(got.back(), "Item:end");
    EXPECT_EQ(input.TouchCount(), 1);
    // The released touch counted in the frame before; this one clears it.
    Frame();
    EXPECT_FALSE(input.IsPressed());
}

TEST_F(EventSystemTest, WheelScrollsWhatIsUnderThePointer)
{
    Node* list = Box("List", {300, 300});
    Box("Other", {800, 800});
    input.Wheel({300, 300}, 2);
    input.Wheel({800, 800}, -1);
    Frame();
    EXPECT_EQ(Take(), (Log{"List:scroll", "Other:scroll"}));
    // A wheel step counts as 0.1: two steps give the list 0.2, and the frame's total is 0.2 - 0.1
    // = 0.1.
    EXPECT_FLOAT_EQ(list->GetComponent<Recorder>()->scrolled, 0.2f);
    EXPECT_FLOAT_EQ(input.ScrollDelta(), 0.1f);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(EventSystemTest, TwoFingersMakeTwoTouchesAndEscapeIsBack)
{
    int backs = 0;
    input.BackPressed().Add([&] { ++backs; });
    // The device's finger numbers are arbitrary; touches are numbered from 0 in the order they
    // began, so 77 becomes 0 and 78 becomes 1.
    input.FingerDown(77, {100, 100});
    input.FingerDown(78, {300, 300});
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).id, 0);
    EXPECT_EQ(input.GetTouch(1).id, 1);
    input.FingerMove(78, {400, 400});
    input.KeyDown({Key::Back});
    Frame();
    // Only the second finger moved. A held finger without input is still reported, as stationary.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).delta, glm::vec2(100, 100));
    EXPECT_TRUE(input.BackPressedThisFrame());
    EXPECT_EQ(backs, 1);
    input.FingerUp(77, {100, 100});
    input.FingerUp(78, {400, 400});
    Frame();
    // The first frame reports both touches as ended, the second drops them.
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(EventSystemTest, WithMultiTouchOffASecondFingerIsNotSeenUntilItLifts)
{
    input.SetMultiTouchEnabled(false);
    input.FingerDown(77, {100, 100});
    input.FingerDown(78, {300, 300});
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    // Its moves and its lift are not seen either, and the first touch ends as usual.
    input.FingerMove(78, {400, 400});
    // The ignored finger lifts before the first one, so a mix-up of the two would end the wrong
    // touch.
    input.FingerUp(78, {400, 400});
    input.FingerUp(77, {100, 100});
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    // Once nothing is held a finger counts again; on again, a second one does too.
    input.FingerDown(78, {300, 300});
    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    // Finger 78 is still down, so it is the first of the two touches and 79 the second.
    input.SetMultiTouchEnabled(true);
    input.FingerDown(79, {500, 500});
    Frame();
    EXPECT_EQ(input.TouchCount(), 2);
}

TEST_F(EventSystemTest, CancelEndsDragsWithoutClick)
{
    Box("A", {500, 500});
    input.SetDragThreshold(5);
    input.MouseDown({500, 500});
    // 20 against a threshold of 5, so a drag is under way when everything is cancelled.
    input.MouseMove({520, 500});
    Frame();
    Take();
    input.CancelAll();
    Frame();
    // A cancelled touch still sends up, end and exit, so handlers can put back what they began;
    // only the click is missing.
    EXPECT_EQ(Take(), (Log{"A:up", "A:end", "A:exit"}));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(EventSystemTest, DestroyingTheTargetFromItsHandlerOrMidPressIsHarmless)
{
    struct SelfDestruct : Component, IPointerDownHandler {
        void OnPointerDown(PointerEventData&) override { GetNode().Destroy(); }
    };
    Node* a = Box("A", {500, 500});
    // Added next to the recorder on the same node, so A still logs the press that destroys it.
    a->AddComponent<SelfDestruct>();
    input.SetDragThreshold(5);
    input.MouseDown({500, 500});
    Frame();
    scene.EndOfFrame();
    EXPECT_EQ(scene.Find("A"), nullptr);
    // Far enough to begin a drag, but the pressed node is gone, so there is nothing to begin it
    // on.
    input.MouseMove({560, 500});
    input.MouseUp({560, 500});
    Frame();
    // Destruction stops its hooks at once: no potential drag, no up, no exit.
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down"}));

    // Pressed, then the node goes while the finger is still down.
    Box("B", {500, 500});
    input.MouseDown({500, 500});
    Frame();
    // Destroyed between two frames, outside any handler, so the event system first meets the loss
    // when it handles the move.
    scene.Find("B")->Destroy();
    scene.EndOfFrame();
    input.MouseMove({600, 500});
    input.MouseUp({600, 500});
    Frame();
    EXPECT_EQ(Take(), (Log{"B:enter", "B:down", "B:potential"}));
}

TEST_F(EventSystemTest, HandlerExceptionIsLoggedAndDeliveryGoesOn)
{
    struct Throws : Component, IPointerDownHandler {
        // The throw comes in the middle of the press; the rest of the tap must reach the recorder
        // as if nothing had happened.
        void OnPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
    };
    Node* a = Box("A", {500, 500});
    a->AddComponent<Throws>();
    Tap({500, 500});
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:potential", "A:up", "A:click", "A:exit"}));
}

}  // namespace
}  // namespace tess
