// The base of a form's view parts (a tab's page, a step of a dialog, a picker panel): the owning
// form forwards its life-cycle steps to its parts, which answer them here. Showing a part is
// activating its object; a part that animates when it shows overrides `Show` and calls the base
// first.
#pragma once

#include "engine/scene/Component.h"

namespace tess {
class CanvasGroup;
}

namespace Tessary2 {

class UIBaseViewPart : public tess::Component {
public:
    // Once, when the owning form initialises.
    virtual void OnInit() = 0;
    // The owning form opens.
    virtual void OnOpen() = 0;
    // The owning form resumed.
    virtual void OnResume() {}
    // The owning form's opening or resuming animation finished.
    virtual void OnInAnimCompleted() {}
    // The owning form was paused.
    virtual void OnPause() {}
    // Activates or deactivates the part's object.
    virtual void Show(bool isShow);
    // The owning form closes.
    virtual void OnClose() = 0;

    // The part's transparency group, added on first use.
    tess::CanvasGroup& CanvasGroup();

protected:
    // The application's pause, apart from the owning form's.
    using tess::Component::OnPause;

private:
    tess::CanvasGroup* m_canvasGroup = nullptr;  // on the part's own node
};

}  // namespace Tessary2
