// Forms and groups. Opening is asynchronous: `OpenUIForm` answers a serial id at once; the form's
// layout asset loads (the id is "loading" meanwhile) and the form opens when it is there. A
// pooled instance of the asset opens at once, keeps its fields and is not initialised again; the
// waits the form started in its last opening are ended first.
// Closing takes the form out of its group, tells it `OnClose` and reports completion (the close
// event) at once; hiding is the form's business, when its animation ends. A closed instance goes
// back to the pool straight away, so closing and reopening in one frame gives the same instance.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"
#include "framework/pool/ObjectPool.h"
#include "framework/ui/UIForm.h"
#include "framework/ui/UIFormLogic.h"

#include "engine/core/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace tess {

class UIComponent final : public FrameworkComponent {
public:
    static constexpr float kInstanceAutoReleaseInterval = 60;
    static constexpr int kInstanceCapacity = 16;
    static constexpr float kInstanceExpireTime = 60;

    UIComponent();
    ~UIComponent() override;

    // -- groups --
    bool AddUIGroup(const std::string& name, int depth = 0);
    bool HasUIGroup(const std::string& name) const { return GetUIGroup(name) != nullptr; }
    UIGroup* GetUIGroup(const std::string& name) const;
    std::vector<UIGroup*> GetAllUIGroups() const;
    // Makes each group's helper (a component on the group's node); by default a plain one.
    using GroupHelperFactory = std::function<std::unique_ptr<UIGroupHelper>()>;
    void SetGroupHelperFactory(GroupHelperFactory factory) { m_helperFactory = std::move(factory); }

    // -- opening --
    // Throws Error(Framework) for an unknown group or an empty asset name.
    int OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int priority = 0,
                   bool pauseCoveredUIForm = false, const UserData& userData = {});
    bool IsLoadingUIForm(int serialId) const { return m_loading.count(serialId) > 0; }
    bool IsLoadingUIForm(const std::string& uiFormAssetName) const;
    bool IsValidUIForm(const UIForm* form) const;

    // -- lookup (open forms only) --
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(const std::string& uiFormAssetName) const { return GetUIForm(uiFormAssetName) != nullptr; }
    UIForm* GetUIForm(int serialId) const;
    UIForm* GetUIForm(const std::string& uiFormAssetName) const;
    std::vector<UIForm*> GetUIForms(const std::string& uiFormAssetName) const;
    std::vector<UIForm*> GetAllLoadedUIForms() const;

    // -- closing --
    // Closing a form still loading drops it when it arrives. An unknown id is an Error.
    void CloseUIForm(int serialId, const UserData& userData = {});
    void CloseUIForm(UIForm* form, const UserData& userData = {});
    void CloseAllLoadingUIForms();
    void RefocusUIForm(UIForm* form, const UserData& userData = {});

    // -- the instance pool --
    ObjectPool<PoolObject>& InstancePool() { return *m_instancePool; }
    // Lets go now of the pooled instances that are closed and hidden, but for those of the asset
    // `keep`, as what needs the memory comes (a level's picture and pieces made over the page):
    // what they hold (their sprite sheets) would otherwise stay until they had been idle for the
    // expire time. One closed that still plays its way out stays, and so does every open one.
    void ReleaseHiddenInstances(std::string_view keep = {});
    // The same for the instances of the asset `asset` alone.
    void ReleaseHiddenInstancesOf(std::string_view asset);
    // Where a form's layout comes from: by default the resource system's asset of that name.
    using FormLoader = std::function<Task<std::unique_ptr<Node>>(const std::string& assetName)>;
    void SetFormLoader(FormLoader loader) { m_loader = std::move(loader); }
    const FormLoader& GetFormLoader() const { return m_loader; }

protected:
    void OnCreate() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override;

private:
    struct Loading {
        std::string assetName;
        std::string groupName;
        bool pauseCovered = false;
        UserData userData;
        bool dropped = false;
    };
    void MakeInstanceRoot();
    Task<> Load(int serialId);
    void OpenInstance(int serialId, Node* instance, bool isNew, const std::string& assetName, UIGroup& group,
                      bool pauseCovered, const UserData& userData, double started);
    void Recycle(UIForm* form);
    void FailOpen(int serialId, const Loading& loading, const std::string& error);

    std::vector<std::unique_ptr<UIGroup>> m_groups;
    std::map<int, Loading> m_loading;
    std::unique_ptr<ObjectPool<PoolObject>> m_instancePool;
    Node* m_instanceRoot = nullptr;
    GroupHelperFactory m_helperFactory;
    FormLoader m_loader;
    int m_serial = 0;
    bool m_shuttingDown = false;
};

}  // namespace tess
