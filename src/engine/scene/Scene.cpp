/*
 * Holds a tree of nodes, gives its components their hooks and takes nodes and components apart. A
 * frame goes Update, LateUpdate, EndOfFrame; QueueDestroy only disables and queues, and EndOfFrame
 * frees. Hooks may add, disable or destroy while a loop is under way, so the loops go by index or
 * over a batch taken out of its list, and an entry leaving m_updating turns null until LateUpdate
 * sweeps the nulls out.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace tess {

namespace {
// A hook that throws a std::exception is logged, as "Component.OnUpdate" for a nameless type, and
// the hooks after it still run; anything else thrown passes on to the caller.
template <class F> void Guard(const Component& c, const char* hook, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, (c.TypeName().empty() ? std::string("Component") : c.TypeName()) + "." + hook);
    }
}

// Parents come before children. An inactive or destroy-queued node cuts off its whole subtree. The
// counts are read anew at each step because a hook may add components or children.
template <class F> void ForEachActiveComponent(Node& node, F&& f)
{
    if (!node.ActiveSelf() || node.IsDestroyQueued()) return;
    for (size_t i = 0; i < node.Components().size(); ++i) {
        Component* c = node.Components()[i].get();
        if (c->Enabled()) f(*c);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) ForEachActiveComponent(*node.Child(i), f);
}
}  // namespace

Scene::Scene(std::string name, glm::vec2 screenSize)
    : m_name(std::move(name)), m_screenSize(screenSize), m_canvasSize(screenSize),
      m_root(std::make_unique<Node>("Canvas"))
{
    // Both anchors at one point make the size sizeDelta alone, whatever the parent's. The zero
    // pivot puts the canvas's origin in its lower-left corner.
    m_root->m_rect.anchorMin = m_root->m_rect.anchorMax = {0, 0};
    m_root->m_rect.pivot = {0, 0};
    m_root->m_rect.sizeDelta = screenSize;
    m_root->SetTag("MainCanvas");
    m_root->m_scene = this;
}

// The canvas is left as it is here, so ScaleFactor changes at once: a screen 2160 wide over a
// canvas 1080 wide gives 2 until a listener sets the canvas.
void Scene::SetScreenSize(glm::vec2 size)
{
    if (size.x <= 0 || size.y <= 0) Throw(ErrorKind::Argument, "Scene", "the screen needs a positive size");
    if (size == m_screenSize) return;
    m_screenSize = size;
    onScreenResized();
}

void Scene::SetCanvasSize(glm::vec2 size)
{
    if (size == m_canvasSize) return;
    m_canvasSize = size;
    m_root->EditRect().sizeDelta = size;
    m_root->MarkVisualDirty();
    MarkVisualDirty();
    onCanvasResized();
}

void Scene::SetDrawnScale(float scale)
{
    // Written as !(scale > 0) so that NaN is refused too; scale <= 0 would let it through.
    if (!(scale > 0) || scale == m_drawnScale) return;
    m_drawnScale = scale;
    onDrawnScaleChanged();
}

Scene::~Scene()
{
    // Disable and destroy hooks run for everything still alive, children before parents; the
    // nodes named to go first before all.
    for (auto it = m_destroyFirst.rbegin(); it != m_destroyFirst.rend(); ++it)
        if (Node* node = it->Get()) DestroyNow(*node);
    m_destroyFirst.clear();
    CallDisableDestroy(*m_root, true);
    // Members go in reverse order of declaration, so without this the lists declared after m_root
    // would be gone before the nodes are.
    m_root.reset();
}

void Scene::DestroyFirstAtEnd(Node& node) { m_destroyFirst.emplace_back(&node); }

void Scene::CallDisableDestroy(Node& node, bool destroying)
{
    // Children last to first. A hook may add, move or reorder nodes (a form reopened from a close
    // callback goes last among its siblings): the walk takes the next child still alive, and once
    // it reaches the first looks again from the last, until none is left.
    size_t i = node.ChildCount();
    // With children A, B, C, where B's hook appends D: C, B and A go, the second look takes D, and
    // a further look that finds none alive ends the loop.
    for (bool lookedAgain = false;;) {
        i = std::min(i, node.ChildCount());
        Node* next = nullptr;
        while (!next && i > 0)
            if (Node* child = node.Child(--i); child->IsAlive()) next = child;
        if (next) {
            lookedAgain = false;
            CallDisableDestroy(*next, destroying);
        } else if (!lookedAgain) {
            lookedAgain = true;
            i = node.ChildCount();
        } else {
            break;
        }
    }
    // By index: a hook may add components.
    for (size_t k = 0; k < node.m_components.size(); ++k) {
        Component& c = *node.m_components[k];
        if (c.m_enabledCalled) {
            c.m_enabledCalled = false;
            UnregisterUpdate(&c);
            Guard(c, "OnDisable", [&] { c.OnDisable(); });
        }
        if (destroying && c.m_created) {
            c.m_created = false;
            Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
        c.EndLife();
    }
    node.EndLife();
}

void Scene::QueueStart(Component* c)
{
    if (!c->m_started) m_toStart.emplace_back(c);
}

void Scene::RegisterUpdate(Component* c)
{
    if (std::find(m_updating.begin(), m_updating.end(), c) == m_updating.end()) m_updating.push_back(c);
}

// The slot turns null and is not erased: were A erased from [A, B] in its own update, B would
// slide to index 0 and miss its turn, and the loop's fixed count would reach past the end.
void Scene::UnregisterUpdate(Component* c)
{
    std::replace(m_updating.begin(), m_updating.end(), c, (Component*)nullptr);
}

double Scene::NextUpdate() const
{
    if (!m_toStart.empty() || !m_toDestroy.empty()) return Time::kEveryFrame;
    double next = Time::kNever;
    for (Component* c : m_updating) {
        if (!c || !c->ActiveAndEnabled()) continue;
        next = std::min(next, c->NextUpdate());
        if (next <= Time::kEveryFrame) break;
    }
    return next;
}

std::vector<const Component*> Scene::ComponentsDue(double moment) const
{
    std::vector<const Component*> due;
    for (Component* c : m_updating)
        if (c && c->ActiveAndEnabled() && c->NextUpdate() <= moment) due.push_back(c);
    return due;
}

void Scene::Update(float dt)
{
    // Start hooks run once, before the component's first update.
    while (!m_toStart.empty()) {
        // Components queued by an OnStart land in the emptied list and start in this same Update,
        // by another round of the outer loop.
        auto batch = std::move(m_toStart);
        m_toStart.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            // A component queued twice starts once; one inactive by now is dropped and needs
            // QueueStart again.
            if (!c || c->m_started || !c->ActiveAndEnabled()) continue;
            c->m_started = true;
            Guard(*c, "OnStart", [&] { c->OnStart(); });
        }
    }
    // Fixed before the pass: what an update registers is appended beyond it and waits for a later
    // pass.
    size_t count = m_updating.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_updating[i];
        if (!c || !c->m_started) continue;
        Guard(*c, "OnUpdate", [&] { c->OnUpdate(dt); });
    }
}

void Scene::LateUpdate(float dt)
{
    size_t count = m_updating.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_updating[i];
        if (!c || !c->m_started) continue;
        Guard(*c, "OnLateUpdate", [&] { c->OnLateUpdate(dt); });
    }
    std::erase(m_updating, nullptr);
}

void Scene::QueueDestroy(Object* object)
{
    if (auto* node = dynamic_cast<Node*>(object)) {
        if (node->m_destroyQueued) return;
        // Hooks stop at once: the node reads as inactive from now on.
        bool wasActive = node->ActiveInScene();
        // ActiveInScene has to be read before this flag turns it false, or the disable pass below
        // would be skipped.
        node->m_destroyQueued = true;
        node->ForgetSummaries();
        if (wasActive) node->PropagateActive(false);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->m_destroyQueued) return;
        if (c->m_enabledCalled) {
            c->m_enabledCalled = false;
            UnregisterUpdate(c);
            Guard(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        c->m_destroyQueued = true;
        if (Node* node = c->NodeOrNull()) node->ForgetSummaries();
    }
    m_toDestroy.emplace_back(object);
    MarkVisualDirty();
}

void Scene::EndOfFrame()
{
    while (!m_toDestroy.empty()) {
        auto batch = std::move(m_toDestroy);
        m_toDestroy.clear();
        for (auto& ref : batch) {
            // A node and its child may both be queued; once the node is gone, the child's
            // reference gives null.
            Object* object = ref.Get();
            if (!object) continue;
            if (auto* node = dynamic_cast<Node*>(object)) {
                DestroyNow(*node);
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                // Taken now, because erasing the component from its node's list frees c.
                Node& owner = c->GetNode();
                if (c->m_created) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
                c->m_created = false;
                c->EndLife();
                std::erase_if(owner.m_components, [c](auto& p) { return p.get() == c; });
                owner.ForgetSummaries();
            }
        }
    }
}

void Scene::DestroyNow(Node& node)
{
    CallDisableDestroy(node, true);
    // Read after the hooks, which may have moved the node. The parent's list owns it, so the erase
    // below frees the node and its subtree.
    Node* parent = node.Parent();
    if (!parent) return;  // the root goes with the scene
    std::erase_if(parent->m_children, [&node](auto& p) { return p.get() == &node; });
    parent->ForgetSummaries();
}

void Scene::BroadcastFocus(bool focused)
{
    ForEachActiveComponent(*m_root, [&](Component& c) { Guard(c, "OnFocus", [&] { c.OnFocus(focused); }); });
}

void Scene::BroadcastPause(bool paused)
{
    ForEachActiveComponent(*m_root, [&](Component& c) { Guard(c, "OnPause", [&] { c.OnPause(paused); }); });
}

void Scene::BroadcastQuit()
{
    ForEachActiveComponent(*m_root, [&](Component& c) { Guard(c, "OnQuit", [&] { c.OnQuit(); }); });
}

}  // namespace tess
