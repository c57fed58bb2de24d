/*
 * Takes an entity from request to removal. `ShowEntity` checks the request and records it under
 * its id, then `Load` waits for the layout, finds or makes its logic, puts the node under the
 * group and registers the entity. An id moves from the loading map to the entity map, and hiding
 * during a load only marks the record, which `Load` looks at when it resumes. Outcomes go out as
 * queued events, while the progress event is delivered at once.
 */
#include "framework/entity/EntityComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/LayoutAsset.h"

namespace tess {

bool EntityComponent::AddEntityGroup(const std::string& name)
{
    if (name.empty() || HasEntityGroup(name)) return false;
    Node* node = GetNode().CreateChild("Entity Group - " + name);
    node->EditRect().Stretch();
    m_groups[name] = node;
    return true;
}

EntityLogic* EntityComponent::GetEntity(int entityId) const
{
    auto it = m_entities.find(entityId);
    // An entry whose `Ref` yields null reads the same as an unknown id, so callers need a single
    // null test.
    return it == m_entities.end() ? nullptr : it->second.Get();
}

void EntityComponent::ShowEntity(int entityId, const std::string& logicType, const std::string& entityAssetName,
                                 const std::string& entityGroupName, int, const UserData& userData)
{
    if (entityAssetName.empty())
        Throw(ErrorKind::Framework, "EntityComponent::ShowEntity", "Entity asset name is invalid.");
    if (!HasEntityGroup(entityGroupName))
        Throw(ErrorKind::Framework, "EntityComponent::ShowEntity",
              "Entity group '" + entityGroupName + "' is not exist.");
    if (HasEntity(entityId) || IsLoadingEntity(entityId))
        Throw(ErrorKind::Framework, "EntityComponent::ShowEntity",
              "Entity id '" + std::to_string(entityId) + "' is already exist.");
    // The record must be in place before `Load` starts, since `Load` takes the asset name from it.
    m_loading[entityId] = {logicType, entityAssetName, entityGroupName, userData, false};
    Load(entityId).Detach();
}

Task<> EntityComponent::Load(int entityId)
{
    double started = Time::RealTime();
    std::string assetName = m_loading[entityId].assetName;
    std::unique_ptr<Node> node;
    std::string error;
    try {
        node = co_await (m_loader ? m_loader(assetName) : LoadLayoutAsset(assetName));
        if (!node) error = "The layout '" + assetName + "' is empty.";
    } catch (const Error& e) {
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    }
    // The record is looked up again because other code ran during the wait and may have marked it
    // as dropped.
    auto it = m_loading.find(entityId);
    if (it == m_loading.end()) co_return;
    Loading loading = std::move(it->second);
    // From here the id no longer counts as loading, so a failed or dropped show leaves it free for
    // another `ShowEntity`.
    m_loading.erase(it);
    // A dropped load ends silently, even if it failed; the local `node` takes the loaded layout
    // with it.
    if (loading.dropped) co_return;
    if (!error.empty()) co_return FailShow(entityId, loading, error);
    // Logic already on the root wins; `logicType` is used only when there is none.
    auto* logic = node->GetComponent<EntityLogic>();
    if (!logic && !loading.logicType.empty()) {
        auto made = ComponentRegistry::Create(loading.logicType);
        // The type is tested before ownership moves, so a component of another kind is never
        // attached and goes away with `made`.
        if (dynamic_cast<EntityLogic*>(made.get()))
            logic = static_cast<EntityLogic*>(node->AddComponent(std::move(made)));
    }
    if (!logic) co_return FailShow(entityId, loading, "The entity '" + assetName + "' has no entity logic.");
    auto groupNode = m_groups.find(loading.groupName);
    if (groupNode == m_groups.end())
        co_return FailShow(entityId, loading, "Entity group '" + loading.groupName + "' is not exist.");

    auto update = ShowEntityUpdateEventArgs::Acquire();
    update->EntityId = entityId;
    update->EntityAssetName = assetName;
    update->Progress = 1;
    update->Data = loading.userData;
    // Handlers run inside this call, before the entity is registered: `GetEntity` still returns
    // null for the id.
    FireEvent(this, std::move(update), true);

    // Identity, parent and map entry are all set before `OnShow`, so the logic can read its own id
    // and be found through `GetEntity` there.
    logic->m_id = entityId;
    logic->m_assetName = assetName;
    logic->m_groupName = loading.groupName;
    groupNode->second->AddChild(std::move(node));
    m_entities[entityId] = logic;
    try {
        logic->OnShow(loading.userData);
    } catch (const std::exception& e) {
        // An exception from `OnShow` is only logged: the entity stays and the success event still
        // follows.
        Log::Exception(e, "EntityLogic.OnShow");
    }
    auto e = ShowEntitySuccessEventArgs::Acquire();
    e->EntityId = entityId;
    e->Entity = logic;
    e->Duration = static_cast<float>(Time::RealTime() - started);
    e->Data = loading.userData;
    FireEvent(this, std::move(e));
}

void EntityComponent::FailShow(int entityId, const Loading& loading, const std::string& error)
{
    Log::Warn("Show entity failure, asset name '{}', error message '{}'.", loading.assetName, error);
    auto e = ShowEntityFailureEventArgs::Acquire();
    e->EntityId = entityId;
    e->EntityAssetName = loading.assetName;
    e->EntityGroupName = loading.groupName;
    e->ErrorMessage = error;
    e->Data = loading.userData;
    FireEvent(this, std::move(e));
}

void EntityComponent::HideEntity(int entityId, const UserData& userData)
{
    if (auto it = m_loading.find(entityId); it != m_loading.end()) {
        // The id stays taken until the load ends, so showing it again before then throws. This
        // path calls no `OnHide` and fires no hide event.
        it->second.dropped = true;
        return;
    }
    EntityLogic* logic = GetEntity(entityId);
    if (!logic)
        Throw(ErrorKind::Framework, "EntityComponent::HideEntity",
              "Can not find entity '" + std::to_string(entityId) + "'.");
    // Removed before `OnHide` runs, so code called from there already finds the id unknown.
    m_entities.erase(entityId);
    // Copied because the getter returns a reference into the logic, which goes with its node
    // below, while the event still needs the name.
    std::string assetName = logic->EntityAssetName();
    try {
        logic->OnHide(userData);
    } catch (const std::exception& e) {
        Log::Exception(e, "EntityLogic.OnHide");
    }
    logic->GetNode().Destroy();
    auto e = HideEntityCompleteEventArgs::Acquire();
    e->EntityId = entityId;
    e->EntityAssetName = assetName;
    e->Data = userData;
    FireEvent(this, std::move(e));
}

}  // namespace tess
