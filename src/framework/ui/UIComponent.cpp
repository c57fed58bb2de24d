/*
 * Opens, closes and reuses screen forms, which live in groups drawn in order of depth. Opening
 * takes an instance from the pool when one is free and otherwise loads the layout in a coroutine;
 * both paths meet in OpenInstance, which puts the form in its group, runs its hooks and fires the
 * success event. Closing runs the other way: out of the group, through the close hook and event,
 * then back to the pool with its node kept for the next open. A request still loading is known
 * only by its serial id in m_loading, and closing it just marks it dropped for Load to find. A
 * group has to be added before a form can be opened in it.
 */
#include "framework/ui/UIComponent.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/Asset.h"
#include "framework/resource/LayoutAsset.h"
#include "framework/ui/UIEvents.h"

namespace tess {

namespace {
// An instance in the pool: its node, destroyed when the pool lets it go.
class FormInstance final : public PoolObject {
public:
    FormInstance(const std::string& assetName, Node* node) : PoolObject(assetName, node), m_node(node) {}
    void Release(bool) override
    {
        // The node may already be gone, for instance with its scene, and then there is nothing
        // left to destroy.
        if (Node* n = m_node.Get()) n->Destroy();
    }
    bool Hidden() const
    {
        Node* n = m_node.Get();
        // A node that no longer exists counts as hidden, so its leftover pool entry can be
        // released too.
        return !n || !n->ActiveSelf();
    }

private:
    Ref<Node> m_node;
};

}  // namespace

UIComponent::UIComponent()
{
    // A static initialiser runs once per process, so further UI components do not register the
    // type again.
    static bool registered = [] {
        ComponentRegistry::Register<UIFormLogic>("Form");
        return true;
    }();
    (void)registered;
    m_instancePool = std::make_unique<ObjectPool<PoolObject>>(
        "UI Instance Pool",
        ObjectPoolBase::Options{false, kInstanceAutoReleaseInterval, kInstanceCapacity, kInstanceExpireTime, 0});
    m_loader = LoadLayoutAsset;
}

UIComponent::~UIComponent() = default;

void UIComponent::OnCreate() { MakeInstanceRoot(); }

void UIComponent::ReleaseHiddenInstances(std::string_view keep)
{
    // Only instances not in use are offered to the filter, so an open form stays even while its
    // node is inactive. The cast is needed because the pool holds plain PoolObject entries.
    m_instancePool->ReleaseUnused([keep](const PoolObject& o) {
        auto* instance = dynamic_cast<const FormInstance*>(&o);
        return instance && instance->Hidden() && o.Name() != keep;
    });
}

void UIComponent::ReleaseHiddenInstancesOf(std::string_view asset)
{
    m_instancePool->ReleaseUnused([asset](const PoolObject& o) {
        auto* instance = dynamic_cast<const FormInstance*>(&o);
        return instance && instance->Hidden() && o.Name() == asset;
    });
}

void UIComponent::MakeInstanceRoot()
{
    // Forms and groups stretch over it, so it covers the screen.
    m_instanceRoot = GetNode().CreateChild("UI Form Instances");
    m_instanceRoot->EditRect().Stretch();
    // Forms go first when the scene ends, while the components their destroyed hooks and close
    // callbacks call on are whole.
    if (Scene* scene = GetNode().GetScene()) scene->DestroyFirstAtEnd(*m_instanceRoot);
}

bool UIComponent::AddUIGroup(const std::string& name, int depth)
{
    if (name.empty() || HasUIGroup(name)) return false;
    if (!m_instanceRoot) MakeInstanceRoot();
    Node* node = m_instanceRoot->CreateChild("UI Group - " + name);
    node->EditRect().Stretch();
    UIGroupHelper* helper = nullptr;
    if (m_helperFactory) {
        // The cast is unchecked: the factory must return a UIGroupHelper or a type derived from
        // it.
        helper = static_cast<UIGroupHelper*>(node->AddComponent(m_helperFactory()));
    } else {
        helper = node->AddComponent<UIGroupHelper>();
    }
    m_groups.push_back(std::make_unique<UIGroup>(name, depth, helper, node));
    // Groups of greater depth are drawn later, above.
    std::sort(m_groups.begin(), m_groups.end(), [](auto& a, auto& b) { return a->Depth() < b->Depth(); });
    // Sibling order is rewritten for the whole list because a new group can land in the middle:
    // adding depth 5 to groups of depth 0 and 10 gives it index 1 and moves depth 10 to index 2.
    // UIGroup pointers held elsewhere survive the sort, as only the owning pointers move.
    for (size_t i = 0; i < m_groups.size(); ++i) m_groups[i]->GetNode()->SetSiblingIndex(static_cast<int>(i));
    return true;
}

UIGroup* UIComponent::GetUIGroup(const std::string& name) const
{
    for (auto& g : m_groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<UIGroup*> UIComponent::GetAllUIGroups() const
{
    std::vector<UIGroup*> out;
    for (auto& g : m_groups) out.push_back(g.get());
    return out;
}

bool UIComponent::IsLoadingUIForm(const std::string& assetName) const
{
    // A dropped load is treated as closed, though its entry remains until the load ends.
    for (auto& [id, l] : m_loading)
        if (l.assetName == assetName && !l.dropped) return true;
    return false;
}

bool UIComponent::IsValidUIForm(const UIForm* form) const
{
    // Closing clears the form's group, so a form resting in the pool is not valid even though its
    // node still exists.
    return form && form->IsAlive() && form->GetUIGroup() && form->GetUIGroup()->HasUIForm(form->SerialId());
}

UIForm* UIComponent::GetUIForm(int serialId) const
{
    for (auto& g : m_groups)
        if (auto* f = g->GetUIForm(serialId)) return f;
    return nullptr;
}

UIForm* UIComponent::GetUIForm(const std::string& assetName) const
{
    // Groups are searched from the lowest depth up, so with the same asset open in several groups
    // the one drawn furthest back is returned.
    for (auto& g : m_groups)
        if (auto* f = g->GetUIForm(assetName)) return f;
    return nullptr;
}

std::vector<UIForm*> UIComponent::GetUIForms(const std::string& assetName) const
{
    std::vector<UIForm*> out;
    for (auto& g : m_groups)
        for (auto* f : g->GetUIForms(assetName)) out.push_back(f);
    return out;
}

std::vector<UIForm*> UIComponent::GetAllLoadedUIForms() const
{
    std::vector<UIForm*> out;
    for (auto& g : m_groups)
        for (auto* f : g->GetAllUIForms()) out.push_back(f);
    return out;
}

int UIComponent::OpenUIForm(const std::string& assetName, const std::string& groupName, int, bool pauseCovered,
                            const UserData& userData)
{
    // Bad names and unknown groups throw before an id is used up; problems found while loading are
    // reported by event instead.
    if (assetName.empty()) Throw(ErrorKind::Framework, "UIComponent::OpenUIForm", "UI form asset name is invalid.");
    if (groupName.empty()) Throw(ErrorKind::Framework, "UIComponent::OpenUIForm", "UI group name is invalid.");
    UIGroup* group = GetUIGroup(groupName);
    if (!group) Throw(ErrorKind::Framework, "UIComponent::OpenUIForm", "UI group '" + groupName + "' is not exist.");
    int serialId = ++m_serial;
    // With a pooled instance the form's OnOpen runs inside this call, before the caller has the
    // serial id.
    if (auto* instance = m_instancePool->Spawn(assetName)) {
        OpenInstance(serialId, static_cast<Node*>(const_cast<void*>(instance->Target())), false, assetName, *group,
                     pauseCovered, userData, Time::RealTime());
        return serialId;
    }
    m_loading[serialId] = {assetName, groupName, pauseCovered, userData, false};
    // The load may finish at once; the id is handed out before anything else is told.
    Load(serialId).Detach();
    return serialId;
}

Task<> UIComponent::Load(int serialId)
{
    double started = Time::RealTime();
    // Copied because the entry in m_loading is moved out and erased below, while the name is
    // needed to the end.
    std::string assetName = m_loading[serialId].assetName;
    std::unique_ptr<Node> node;
    std::string error;
    try {
        node = co_await m_loader(assetName);
        if (!node) error = "The layout '" + assetName + "' is empty.";
    } catch (const Error& e) {
        // Cancellation is passed on and not reported as a failed open.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    }
    auto it = m_loading.find(serialId);
    if (it == m_loading.end()) co_return;
    // Taken out of the map before events and hooks run, so the id no longer counts as loading when
    // they do. A dropped request still reports its failure or its progress notice, but never a
    // success.
    Loading loading = std::move(it->second);
    m_loading.erase(it);
    if (!error.empty()) {
        FailOpen(serialId, loading, error);
        co_return;
    }
    // The layout itself must bring the logic component, as the form's hooks are called on it.
    if (!node->GetComponent<UIFormLogic>()) {
        FailOpen(serialId, loading, "The layout '" + assetName + "' has no form logic.");
        co_return;
    }
    // The form's asset comes whole: its one progress notice is the end of the load. It is told at
    // once, while the open is still in progress for those who follow it.
    auto update = OpenUIFormUpdateEventArgs::Acquire();
    update->SerialId = serialId;
    update->UIFormAssetName = assetName;
    update->Progress = 1;
    update->Data = loading.userData;
    FireEvent(this, std::move(update), true);
    Node* instance = m_instanceRoot->AddChild(std::move(node));
    // Named after its asset ("UIExitForm"), as reports and the back key's group test read it.
    instance->SetName(Asset::BaseName(assetName));
    // Kept inactive until it is opened, so an instance whose request was dropped enters the pool
    // hidden.
    instance->SetActive(false);
    auto* form = instance->AddComponent<UIForm>();
    // Form and logic are linked to each other here, once per instance; reopening from the pool
    // relies on these links.
    form->m_logic = instance->GetComponent<UIFormLogic>();
    form->m_logic->m_form = form;
    form->m_assetName = assetName;
    // A dropped load is not wasted: its instance is registered as not in use, and the next open of
    // the asset can take it.
    m_instancePool->Register(std::make_unique<FormInstance>(assetName, instance), !loading.dropped);
    if (loading.dropped) co_return;
    UIGroup* group = GetUIGroup(loading.groupName);
    if (!group) {
        FailOpen(serialId, loading, "UI group '" + loading.groupName + "' is not exist.");
        co_return;
    }
    OpenInstance(serialId, instance, true, assetName, *group, loading.pauseCovered, loading.userData, started);
}

void UIComponent::FailOpen(int serialId, const Loading& loading, const std::string& error)
{
    Log::Warn("Velmo Open UI form failure, asset name '{}', error message '{}'.", loading.assetName, error);
    auto e = OpenUIFormFailureEventArgs::Acquire();
    e->SerialId = serialId;
    e->UIFormAssetName = loading.assetName;
    e->UIGroupName = loading.groupName;
    e->PauseCoveredUIForm = loading.pauseCovered;
    e->ErrorMessage = error;
    e->Data = loading.userData;
    FireEvent(this, std::move(e));
}

// Hooks run in the order OnInit, group entry, OnOpen, group refresh, success event. The instance
// needs its UIForm and logic already linked, as Load does.
void UIComponent::OpenInstance(int serialId, Node* instance, bool isNew, const std::string& assetName, UIGroup& group,
                               bool pauseCovered, const UserData& userData, double started)
{
    auto* form = instance->GetComponent<UIForm>();
    UIFormLogic* logic = form->Logic();
    // A reopened form starts with none of the waits of its last opening, which would act on
    // this one: its tasks, and the tweens tied to it, whose completions would. Its parts keep
    // theirs: some run for the instance's whole life.
    if (!isNew) {
        logic->CancelTasks();
        Tween::KillTweensTiedTo(*logic);
    }
    // A pooled instance may still sit under the group it was last open in, so it is moved every
    // time and placed above its new siblings.
    instance->SetParent(group.GetNode());
    instance->SetAsLastSibling();
    form->m_serialId = serialId;
    form->m_group = &group;
    form->m_depthInGroup = 0;
    form->m_pauseCovered = pauseCovered;
    // An exception from a hook is logged and the opening goes on, so a faulty form still joins its
    // group and gets its event.
    auto guard = [&](const char* hook, auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::Exception(e, logic->Name() + "." + hook);
        }
    };
    // The flag covers an instance whose first load was dropped: it comes from the pool with isNew
    // false but has never had OnInit, which runs now. Later openings skip it.
    if (isNew || !form->m_initialised) {
        form->m_initialised = true;
        guard("OnInit", [&] { logic->OnInit(userData); });
    }
    group.AddUIForm(form);
    guard("OnOpen", [&] { logic->OnOpen(userData); });
    // OnOpen may have closed the form again, and that close has already refreshed the group.
    if (IsValidUIForm(form)) group.Refresh();

    auto e = OpenUIFormSuccessEventArgs::Acquire();
    e->SerialId = serialId;
    e->Form = form;
    // For a new form this includes the load; for a pooled one only the hooks and the refresh.
    e->Duration = static_cast<float>(Time::RealTime() - started);
    e->Data = userData;
    FireEvent(this, std::move(e));
}

void UIComponent::CloseUIForm(int serialId, const UserData& userData)
{
    // A loading request is closed without hooks or a close event, and closing it again before the
    // load ends does no harm. An id that is neither loading nor open throws.
    if (auto it = m_loading.find(serialId); it != m_loading.end()) {
        it->second.dropped = true;
        return;
    }
    UIForm* form = GetUIForm(serialId);
    if (!form)
        Throw(ErrorKind::Framework, "UIComponent::CloseUIForm",
              "Can not find UI form '" + std::to_string(serialId) + "'.");
    CloseUIForm(form, userData);
}

void UIComponent::CloseUIForm(UIForm* form, const UserData& userData)
{
    if (!IsValidUIForm(form)) Throw(ErrorKind::Framework, "UIComponent::CloseUIForm", "UI form is invalid.");
    // Group, id and name are read first because the form loses its group below, while the refresh
    // and the event still need them.
    UIGroup* group = form->GetUIGroup();
    int serialId = form->SerialId();
    std::string assetName = form->UIFormAssetName();
    // The form leaves its group before OnClose, so closing it again from inside the hook finds it
    // invalid and throws instead of running the close twice.
    group->RemoveUIForm(form);
    form->m_group = nullptr;
    UIFormLogic* logic = form->Logic();
    try {
        logic->OnClose(m_shuttingDown, userData);
    } catch (const std::exception& e) {
        Log::Exception(e, logic->Name() + ".OnClose");
    }
    group->Refresh();

    auto e = CloseUIFormCompleteEventArgs::Acquire();
    e->SerialId = serialId;
    e->UIFormAssetName = assetName;
    e->UIGroupName = group->Name();
    e->Data = userData;
    FireEvent(this, std::move(e));
    // Comes last, so the instance cannot be handed to another open while the hook, the refresh and
    // the event still deal with this one.
    Recycle(form);
}

void UIComponent::Recycle(UIForm* form)
{
    try {
        form->Logic()->OnRecycle();
    } catch (const std::exception& e) {
        Log::Exception(e, form->Logic()->Name() + ".OnRecycle");
    }
    // Back to the pool at once: a reopen in this frame takes the same instance.
    m_instancePool->Unspawn(&form->GetNode());
}

void UIComponent::CloseAllLoadingUIForms()
{
    // The entries are left for Load to remove when each load ends.
    for (auto& [id, l] : m_loading) l.dropped = true;
}

void UIComponent::RefocusUIForm(UIForm* form, const UserData& userData)
{
    if (!IsValidUIForm(form)) Throw(ErrorKind::Framework, "UIComponent::RefocusUIForm", "UI form is invalid.");
    UIGroup* group = form->GetUIGroup();
    group->RefocusUIForm(form, userData);
    group->Refresh();
}

double UIComponent::NextUpdate() const
{
    // Asked every time the loop looks for its next frame: no list is made for it.
    double next = m_instancePool->NextRelease();
    // The earliest need wins, whether it is the pool's next release or a group's next update.
    for (const auto& g : m_groups) next = std::min(next, g->NextUpdate());
    return next;
}

void UIComponent::OnUpdate(float dt)
{
    // The pool runs on real time, so instances age by the clock whatever dt the frame is given.
    m_instancePool->Update(Time::RealDelta());
    // Works on a copied list, so a group added during an update does not disturb the loop.
    for (auto* g : GetAllUIGroups()) g->Update(dt, Time::RealDelta());
}

void UIComponent::OnDestroy()
{
    // Set before the closes below, as OnClose receives it and can tell shutdown from an ordinary
    // close.
    m_shuttingDown = true;
    CloseAllLoadingUIForms();
    for (auto* f : GetAllLoadedUIForms()) {
        // The list is a snapshot, and closing one form may have closed others in it, so each is
        // checked again.
        if (!IsValidUIForm(f)) continue;
        try {
            CloseUIForm(f);
        } catch (const std::exception& e) {
            Log::Exception(e, "UIComponent.OnDestroy");
        }
    }
    // Groups go only after the closes, which still use them to refresh and to name the group in
    // the event.
    m_groups.clear();
}

}  // namespace tess
