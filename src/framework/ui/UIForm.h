// A form instance and the groups that stack them.
#pragma once

#include "engine/scene/Component.h"
#include "framework/base/UserData.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace tess {

class UIFormLogic;
class UIGroup;

// Sits on the root node of every form instance.
class UIForm final : public Component {
public:
    int SerialId() const { return m_serialId; }
    const std::string& UIFormAssetName() const { return m_assetName; }
    UIGroup* GetUIGroup() const { return m_group; }
    int DepthInUIGroup() const { return m_depthInGroup; }
    bool PauseCoveredUIForm() const { return m_pauseCovered; }
    UIFormLogic* Logic() const { return m_logic; }

protected:
    // Destroyed while in a group, not closed first: the group lets go of it, telling nobody.
    void OnDestroy() override;

private:
    friend class UIComponent;
    friend class UIGroup;
    int m_serialId = 0;
    std::string m_assetName;
    UIGroup* m_group = nullptr;
    int m_depthInGroup = 0;
    bool m_pauseCovered = false;
    bool m_initialised = false;
    UIFormLogic* m_logic = nullptr;
};

// Told of a group's depth (the game gives each group a canvas sorted by it).
class UIGroupHelper : public Component {
public:
    virtual void SetDepth(int depth) {}
};

class UIGroup {
public:
    UIGroup(std::string name, int depth, UIGroupHelper* helper, Node* node);

    const std::string& Name() const { return m_name; }
    int Depth() const { return m_depth; }
    void SetDepth(int depth);
    size_t UIFormCount() const { return m_forms.size(); }
    // The top form, or null.
    UIForm* CurrentUIForm() const;
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(const std::string& assetName) const { return GetUIForm(assetName) != nullptr; }
    UIForm* GetUIForm(int serialId) const;
    UIForm* GetUIForm(const std::string& assetName) const;
    std::vector<UIForm*> GetUIForms(const std::string& assetName) const;
    // Top first.
    std::vector<UIForm*> GetAllUIForms() const;
    Node* GetNode() const { return m_node; }
    UIGroupHelper* Helper() const { return m_helper; }

    // -- for the UI component --
    void AddUIForm(UIForm* form);
    void RemoveUIForm(UIForm* form);
    // Drops the form without a hook: it is being destroyed.
    void ForgetUIForm(UIForm* form);
    void RefocusUIForm(UIForm* form, const UserData& userData);
    // Re-applies depths, pause and cover from the top down.
    void Refresh();
    void Update(float elapseSeconds, float realElapseSeconds);
    // The earliest `UIFormLogic::NextUpdate` of the forms that `Update` updates.
    double NextUpdate() const;

private:
    struct Info {
        UIForm* form;
        bool paused = true;
        bool covered = true;
    };
    Info* Find(UIForm* form);

    std::string m_name;
    int m_depth;
    UIGroupHelper* m_helper;
    Node* m_node;
    std::list<Info> m_forms;  // top first
};

}  // namespace tess
