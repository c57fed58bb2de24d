// The behaviour of a form: the hooks the UI component calls. A form's layout names its class
// (`<Form class="UIExitForm">`); the class derives from `UIFormLogic`, directly or through the
// game's form bases.
//
// Order: OnInit once per instance (at its first open), then at every open OnOpen; OnClose when
// closed (the base hides the form: a subclass that animates calls it when its animation ends);
// OnRecycle when the instance goes back to the pool. Within a group: OnPause/OnResume when a form
// above pauses covered forms (the base hides and shows), OnCover/OnReveal when another form is on
// top or no longer is, OnRefocus when opened again while open, OnDepthChanged when its place in
// the group changes, OnUpdate every frame while open. OnPauseBeforeClosing replaces OnPause for a
// form that is being closed: it must not hide it.
#pragma once

#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "framework/base/UserData.h"

#include <string>

namespace tess {

class UIForm;

class UIFormLogic : public Component {
public:
    UIForm* GetUIForm() const { return m_form; }
    // Open and not closing.
    bool Available() const { return m_available; }
    bool Visible() const { return m_available && m_visible; }
    void SetVisible(bool visible);
    const std::string& Name() const;

    // Scene hooks the UI component drives itself.
    void OnUpdate(float) final {}
    void OnPause(bool) final {}
    // When the form's OnUpdate next has work, as `Component::NextUpdate` says it: never for a
    // form whose OnUpdate does nothing. A form that overrides OnUpdate says when here too.
    double NextUpdate() const override { return Time::kNever; }

protected:
    friend class UIComponent;
    friend class UIGroup;

    virtual void OnInit(const UserData& userData) {}
    virtual void OnRecycle() {}
    virtual void OnOpen(const UserData& userData);
    virtual void OnClose(bool isShutdown, const UserData& userData);
    virtual void OnPause();
    virtual void OnPauseBeforeClosing() {}
    virtual void OnResume();
    virtual void OnCover() {}
    virtual void OnReveal() {}
    virtual void OnRefocus(const UserData& userData) {}
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {}
    virtual void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {}

private:
    UIForm* m_form = nullptr;
    bool m_available = false;
    bool m_visible = false;
};

}  // namespace tess
