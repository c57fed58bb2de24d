/*
 * Keeps a tree of nodes in step as it is built, moved, switched on or off, copied and destroyed.
 * Ownership runs down through the children, while the scene pointer sits on the root, so questions
 * about scene or activity climb the parents. World matrices are worked out when first asked for
 * and kept; a move marks them stale downwards and drops the kept summaries upwards. Changes to the
 * tree compare activity in the scene before and after, and component hooks run only when it
 * differs. A detached tree therefore runs no enable hooks until it joins an active parent.
 */
#include "engine/scene/Node.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tess {

namespace {
// Both counters only grow. The first move stamps 2, so a moved node always differs from a fresh
// one, whose version is 0.
uint64_t g_transformStamp = 1;
uint64_t g_changeStamp = 0;

glm::mat3 Translate(glm::vec2 t)
{
    glm::mat3 m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}
// Scales first, then turns counter-clockwise: 90 degrees with scale (2, 3) sends (1, 0) to (0, 2)
// and (0, 1) to (-3, 0).
glm::mat3 RotateScale(float degrees, glm::vec2 s)
{
    float r = glm::radians(degrees);
    float c = degrees == 0 ? 1 : std::cos(r);
    float n = degrees == 0 ? 0 : std::sin(r);
    glm::mat3 m(1);
    m[0] = glm::vec3(c * s.x, n * s.x, 0);
    m[1] = glm::vec3(-n * s.y, c * s.y, 0);
    return m;
}

// Keeps one failing hook from stopping the walk over the other components. Only exceptions derived
// from std::exception are caught; others pass through.
template <class F> void Guard(const Component& c, const char* hook, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, (c.TypeName().empty() ? std::string("Component") : c.TypeName()) + "." + hook);
    }
}
}  // namespace

Node::Node(std::string name) : m_name(std::move(name)), m_changes(++g_changeStamp) {}

Node::~Node()
{
    // Children are cleared before components by hand, because members would otherwise be destroyed
    // in reverse order of declaration, components first.
    EndLife();
    m_children.clear();
    m_components.clear();
}

Scene* Node::GetScene() const
{
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    return n->m_scene;
}

// One inactive or destroy-queued ancestor is enough for false, and so is a root without a scene.
bool Node::ActiveInScene() const
{
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_active || n->m_destroyQueued) return false;
        if (!n->m_parent) return n->m_scene != nullptr;
    }
    return false;
}

Node* Node::AddChild(std::unique_ptr<Node> child, int index)
{
    Node* raw = child.get();
    // Must be read before the parent is set, as the answer depends on the chain above.
    bool wasActive = raw->ActiveInScene();
    raw->m_parent = this;
    int count = static_cast<int>(m_children.size());
    // With two children, both -1 and 5 become 2, the end.
    if (index < 0 || index > count) index = count;
    m_children.insert(m_children.begin() + index, std::move(child));
    raw->MarkDirty();
    bool nowActive = raw->ActiveInScene();
    if (nowActive != wasActive) raw->PropagateActive(nowActive);
    return raw;
}

Node* Node::CreateChild(std::string name, int index)
{
    return AddChild(std::make_unique<Node>(std::move(name)), index);
}

void Node::SetParent(Node* parent, bool keepWorldPlace, int index)
{
    // A root has no owner here to take it from, and moving a node under itself or its own
    // descendant would make a cycle. These calls do nothing.
    if (!m_parent || !parent || parent == this || parent->IsDescendantOf(this)) return;
    glm::vec2 world = WorldPosition();
    glm::vec2 worldScale = WorldScale();
    bool wasActive = ActiveInScene();
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    // The old ancestors must be told here: once the parent changes, MarkDirty climbs only the new
    // chain.
    m_parent->ForgetSummaries();
    m_parent = parent;
    int count = static_cast<int>(parent->m_children.size());
    // The index counts after removal. Moving A to 2 within A, B, C leaves B, C, so A goes last.
    if (index < 0 || index > count) index = count;
    parent->m_children.insert(parent->m_children.begin() + index, std::move(self));
    MarkDirty();
    if (keepWorldPlace) {
        glm::vec2 parentScale = parent->WorldScale();
        // World scale 2 under a parent of world scale 4 gives 0.5. The floor avoids dividing by
        // zero. Rotation is left as it was, so only position and scale are kept.
        m_rect.scale = worldScale / glm::max(parentScale, glm::vec2(1e-6f));
        SetWorldPosition(world);
    }
    bool nowActive = ActiveInScene();
    if (nowActive != wasActive) PropagateActive(nowActive);
}

int Node::SiblingIndex() const
{
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index)
{
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    int from = SiblingIndex();
    // The clamped index is the final place: A moved to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (index == from) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
    // Order does not affect placement, so the matrices stay and only the drawing is marked.
    m_parent->MarkVisualDirty();
}

bool Node::IsDescendantOf(const Node* ancestor) const
{
    for (const Node* n = m_parent; n; n = n->m_parent)
        if (n == ancestor) return true;
    return false;
}

// An empty path gives this node. Each step follows the first live child of that name and never
// goes back to try a later namesake; a missing part gives null.
Node* Node::Find(std::string_view path) const
{
    const Node* n = this;
    while (!path.empty() && n) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : n->m_children)
            if (c->m_name == part && !c->m_destroyQueued) {
                next = c.get();
                break;
            }
        n = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

// Searches a child's whole subtree before its next sibling. A queued node is not returned, though
// its descendants are still searched.
Node* Node::FindDeep(std::string_view name) const
{
    for (auto& c : m_children) {
        if (c->m_name == name && !c->m_destroyQueued) return c.get();
        if (auto* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

Node* Node::FindWithTag(std::string_view tag) const
{
    if (m_tag == tag) return const_cast<Node*>(this);
    for (auto& c : m_children)
        if (auto* found = c->FindWithTag(tag)) return found;
    return nullptr;
}

// Starts with the root's own name, as in "Root/Card/Title", whereas Find expects names below the
// node it is called on.
std::string Node::Path() const { return m_parent ? m_parent->Path() + "/" + m_name : m_name; }

Component* Node::Attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    raw->m_node = this;
    m_components.push_back(std::move(component));
    if (ActiveInScene()) {
        RunCreate(*raw);
        // OnCreate may have disabled or destroyed the component or switched the node off, so
        // everything is checked again.
        if (raw->m_enabled && ActiveInScene() && !raw->m_destroyQueued) {
            raw->m_enabledCalled = true;
            Guard(*raw, "OnEnable", [&] { raw->OnEnable(); });
            if (auto* scene = GetScene()) {
                scene->QueueStart(raw);
                if (raw->WantsUpdate()) scene->RegisterUpdate(raw);
            }
        }
    }
    MarkVisualDirty();
    return raw;
}

void Node::RunCreate(Component& c)
{
    if (c.m_created) return;
    // Set before the hook, so creation runs once at most, even if the hook throws or leads back
    // here.
    c.m_created = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
}

void Node::SetActive(bool active)
{
    if (m_active == active) return;
    bool was = ActiveInScene();
    m_active = active;
    bool now = ActiveInScene();
    // Under an inactive parent both answers are false: the flag is stored and no hook runs.
    if (was != now) PropagateActive(now);
    MarkVisualDirty();
}

// Walks by index, rechecking the size, because hooks may add components or children and so
// reallocate the vectors.
void Node::PropagateActive(bool nowActive)
{
    Scene* scene = GetScene();
    // Components first, then children, as a parent's enable precedes its children's.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroyQueued) continue;
        if (nowActive) {
            RunCreate(*c);
            // A component attached by an earlier hook has already been enabled by Attach; the flag
            // stops a second OnEnable.
            if (c->m_enabled && !c->m_enabledCalled && ActiveInScene()) {
                c->m_enabledCalled = true;
                Guard(*c, "OnEnable", [&] { c->OnEnable(); });
                if (scene) {
                    scene->QueueStart(c);
                    if (c->WantsUpdate()) scene->RegisterUpdate(c);
                }
            }
        } else if (c->m_enabledCalled) {
            // Only components that had OnEnable get OnDisable, and clearing the flag first keeps a
            // nested call from repeating it.
            c->m_enabledCalled = false;
            if (scene) scene->UnregisterUpdate(c);
            Guard(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        Node* child = m_children[i].get();
        // Children inactive by themselves have nothing to change. Activity is asked again because
        // a hook above may have switched this node off.
        if (child->m_active) child->PropagateActive(nowActive && ActiveInScene());
    }
}

glm::vec2 Node::ParentSize() const
{
    if (!m_parent) {
        if (m_scene) return m_scene->CanvasSize();
        return m_rect.sizeDelta;
    }
    return m_parent->Size();
}

glm::vec2 Node::Size() const
{
    // A scene's root takes the canvas size whatever its own rectangle says; a detached root is
    // measured against a zero parent.
    if (!m_parent && m_scene) return m_scene->CanvasSize();
    return m_rect.Size(m_parent ? m_parent->Size() : glm::vec2(0));
}

tess::Rect Node::LocalRect() const
{
    if (!m_parent && m_scene) return {0, 0, m_scene->CanvasSize().x, m_scene->CanvasSize().y};
    return m_rect.LocalRect(m_parent ? m_parent->Size() : glm::vec2(0));
}

void Node::MarkDirty()
{
    InvalidateWorld(++g_transformStamp);
    MarkVisualDirty();
}

// A node's version is read only while its matrix is kept, so a node already marked has not shown
// its version since, and neither has anything below it.
void Node::InvalidateWorld(uint64_t stamp)
{
    m_version = stamp;
    // The hit part is in world units, and is kept only where the matrix is.
    m_summary.hitKept = false;
    if (!m_worldKept) return;
    m_worldKept = false;
    for (auto& child : m_children) child->InvalidateWorld(stamp);
}

void Node::MarkVisualDirty() const
{
    const uint64_t stamp = ++g_changeStamp;
    const Node* n = this;
    // Stops on the root rather than past it, since the root holds the scene to notify.
    for (;; n = n->m_parent) {
        n->m_summary.hitKept = n->m_summary.drawKept = false;
        n->m_changes = stamp;
        if (!n->m_parent) break;
    }
    if (n->m_scene) n->m_scene->MarkVisualDirty();
}

void Node::ForgetSummaries() const
{
    const uint64_t stamp = ++g_changeStamp;
    for (const Node* n = this; n; n = n->m_parent) {
        n->m_summary.hitKept = n->m_summary.drawKept = false;
        n->m_changes = stamp;
    }
}

uint64_t Node::TransformVersion() const
{
    // Called for its side effect: once the matrix is kept, the next move of an ancestor reaches
    // this node and changes its version.
    WorldMatrix();
    return m_version;
}

const glm::mat3& Node::WorldMatrix() const
{
    if (m_worldKept) return m_world;
    if (!m_parent) {
        // The root is the canvas: its lower-left corner is the world origin.
        m_world = glm::mat3(1);
    } else {
        tess::Rect parentRect = m_parent->LocalRect();
        glm::vec2 pos = parentRect.Min() + m_rect.PivotInParent(m_parent->Size());
        // Asking for the parent's matrix keeps it as well, which InvalidateWorld relies on to stop
        // early. Under a root, a pivot at (960, 540) with scale 2 and no rotation puts local (10,
        // 0) at (980, 540).
        m_world = m_parent->WorldMatrix() * Translate(pos) * RotateScale(m_rect.rotation, m_rect.scale);
    }
    m_worldKept = true;
    return m_world;
}

// Inverted anew on each call. Needs a non-zero scale on the node and its ancestors, as a flattened
// matrix has no inverse.
glm::mat3 Node::WorldToLocal() const { return glm::inverse(WorldMatrix()); }

glm::vec2 Node::LocalToWorld(glm::vec2 p) const { return glm::vec2(WorldMatrix() * glm::vec3(p, 1)); }

glm::vec2 Node::WorldToLocal(glm::vec2 p) const { return glm::vec2(WorldToLocal() * glm::vec3(p, 1)); }

void Node::SetWorldPosition(glm::vec2 p)
{
    if (!m_parent) return;
    // The pivot's position in the parent's space, then back to an anchored position.
    glm::vec2 inParent = m_parent->WorldToLocal(p);
    tess::Rect parentRect = m_parent->LocalRect();
    // The anchor point, weighted by the pivot when stretched: anchors 0 to 1 with pivot 0.25 in a
    // parent 200 wide give 50. If that parent's rectangle starts at -100, a target of 30 becomes
    // 30 + 100 - 50 = 80.
    glm::vec2 anchorRef = m_parent->Size() * (m_rect.anchorMin + (m_rect.anchorMax - m_rect.anchorMin) * m_rect.pivot);
    m_rect.anchoredPosition = inParent - parentRect.Min() - anchorRef;
    MarkDirty();
}

tess::Rect Node::WorldRect() const
{
    tess::Rect r = LocalRect();
    // All four corners are needed once rotated: a 2 by 2 square turned 45 degrees needs a box
    // about 2.83 wide.
    glm::vec2 corners[4] = {LocalToWorld(r.Min()), LocalToWorld({r.XMax(), r.y}), LocalToWorld(r.Max()),
                            LocalToWorld({r.x, r.YMax()})};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 Node::WorldScale() const
{
    const glm::mat3& m = WorldMatrix();
    // Column lengths drop the sign, so a scale of -2 reads as 2.
    return {glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1]))};
}

void Node::Destroy()
{
    if (m_destroyQueued) return;
    Scene* scene = GetScene();
    if (!scene) {
        // Not in a scene: nothing runs hooks for it; it goes with its owner.
        m_destroyQueued = true;
        ForgetSummaries();
        EndLife();
        return;
    }
    scene->QueueDestroy(this);
}

std::unique_ptr<Node> Node::Clone() const
{
    auto copy = std::make_unique<Node>(m_name);
    copy->m_tag = m_tag;
    copy->m_active = m_active;
    copy->m_rect = m_rect;
    for (auto& c : m_components) {
        if (c->m_destroyQueued || c->m_typeName.empty()) continue;
        auto made = ComponentRegistry::Create(c->m_typeName);
        if (!made) continue;
        made->m_enabled = c->m_enabled;
        made->m_layoutAttributes = c->m_layoutAttributes;
        for (auto& [name, value] : c->m_layoutAttributes) made->SetAttribute(name, value);
        // Comes after the attributes, so state copied from the live component has the last word.
        // Attach runs no hooks here, as the copy has no scene.
        made->CopyFrom(*c);
        copy->Attach(std::move(made));
    }
    for (auto& child : m_children)
        if (!child->m_destroyQueued) copy->AddChild(child->Clone());
    return copy;
}

// The copy is complete before it is added, so a node can be cloned into itself or its own subtree
// without endless copying.
Node* Node::CloneInto(Node& parent, int index) const { return parent.AddChild(Clone(), index); }

void Node::FindAllWithTag(std::string_view tag, std::vector<Node*>& out) const
{
    for (auto& c : m_children) {
        // Skips the queued node's whole subtree. Matches are appended; what the vector already
        // holds stays.
        if (c->m_destroyQueued) continue;
        if (c->m_tag == tag) out.push_back(c.get());
        c->FindAllWithTag(tag, out);
    }
}

}  // namespace tess
