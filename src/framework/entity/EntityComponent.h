// Entities: scene objects made from layout assets, each under the node of its group and known by
// an id its caller chooses. Showing is asynchronous, as opening a form is: the id is "loading"
// until the layout is there, then the entity shows (a success event) or the show fails (a failure
// event). Hiding destroys it; hiding one still loading drops it when it arrives.
#pragma once

#include "engine/core/Task.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tess {

// An entity's behaviour: the component of its layout's root, or one made by the logic type.
class EntityLogic : public Component {
public:
    int Id() const { return m_id; }
    const std::string& EntityAssetName() const { return m_assetName; }
    const std::string& EntityGroupName() const { return m_groupName; }

    virtual void OnShow(const UserData&) {}
    virtual void OnHide(const UserData&) {}

private:
    friend class EntityComponent;
    int m_id = 0;
    std::string m_assetName;
    std::string m_groupName;
};

class ShowEntitySuccessEventArgs final : public EventArgs<ShowEntitySuccessEventArgs> {
public:
    int EntityId = 0;
    EntityLogic* Entity = nullptr;  // valid while delivered, when the entity still exists
    float Duration = 0;
    UserData Data;
    void Clear() override
    {
        Entity = nullptr;
        Data = {};
    }
};

class ShowEntityFailureEventArgs final : public EventArgs<ShowEntityFailureEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::string ErrorMessage;
    UserData Data;
    void Clear() override { Data = {}; }
};

// The entity's layout has loaded (progress 1); told at once, while the show is in progress.
class ShowEntityUpdateEventArgs final : public EventArgs<ShowEntityUpdateEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    float Progress = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class HideEntityCompleteEventArgs final : public EventArgs<HideEntityCompleteEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    UserData Data;
    void Clear() override { Data = {}; }
};

class EntityComponent final : public FrameworkComponent {
public:
    bool AddEntityGroup(const std::string& name);
    bool HasEntityGroup(const std::string& name) const { return m_groups.count(name) > 0; }

    // `logicType` names the registered component that is the entity's logic, added to the layout's
    // root when the root has none; empty: the root's own logic. Throws Error(Framework) for an id
    // in use, an empty asset name or an unknown group.
    void ShowEntity(int entityId, const std::string& logicType, const std::string& entityAssetName,
                    const std::string& entityGroupName, int priority = 0, const UserData& userData = {});
    bool IsLoadingEntity(int entityId) const { return m_loading.count(entityId) > 0; }
    bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
    EntityLogic* GetEntity(int entityId) const;
    // An unknown id is an Error(Framework).
    void HideEntity(int entityId, const UserData& userData = {});

    // Where an entity's layout comes from: by default the resource system's asset of that name.
    using EntityLoader = std::function<Task<std::unique_ptr<Node>>(const std::string& assetName)>;
    void SetEntityLoader(EntityLoader loader) { m_loader = std::move(loader); }

private:
    struct Loading {
        std::string logicType;
        std::string assetName;
        std::string groupName;
        UserData userData;
        bool dropped = false;
    };
    Task<> Load(int entityId);
    void FailShow(int entityId, const Loading& loading, const std::string& error);

    std::map<std::string, Node*> m_groups;  // their nodes are this component's children
    std::map<int, Loading> m_loading;
    std::map<int, Ref<EntityLogic>> m_entities;
    EntityLoader m_loader;
};

}  // namespace tess
