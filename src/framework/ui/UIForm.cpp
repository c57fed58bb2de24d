/*
 * Keeps each group's forms in a list, top first, and turns changes of that list into hook calls on
 * the forms' logic. Adding, removing and refocusing edit the list without settling the other
 * forms; the caller runs Refresh afterwards, which walks from the top and works out depth, pause
 * and cover. The paused and covered flags of an entry record what its form was last told, so a
 * hook is called when the state changes and not on every walk. Hooks may change the list
 * themselves, so the walks use a copy and look entries up again.
 */
#include "framework/ui/UIForm.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIFormLogic.h"

#include <algorithm>

namespace tess {

namespace {
// Runs one hook and logs a std::exception under a name such as "Shop.OnPause" for a node named
// Shop, so one failing form does not stop the walk over the others. The null test comes first
// because the callers' lambdas dereference the logic.
template <class F> void Hook(UIFormLogic* logic, const char* hook, F&& f)
{
    if (!logic) return;
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, logic->Name() + "." + hook);
    }
}
}  // namespace

// -- logic --

const std::string& UIFormLogic::Name() const { return GetNode().Name(); }

void UIFormLogic::SetVisible(bool visible)
{
    // Ignored while the form is not available, which fixes the order of the steps in OnOpen and
    // OnClose.
    if (!m_available) return;
    m_visible = visible;
    GetNode().SetActive(visible);
}

void UIFormLogic::OnOpen(const UserData&)
{
    // Must precede SetVisible, which would otherwise return without showing the node.
    m_available = true;
    SetVisible(true);
}

void UIFormLogic::OnClose(bool, const UserData&)
{
    // Still in the pool: a form closed and opened again before its animation ended stays shown.
    if (m_form && m_form->GetUIGroup()) return;
    // Hides while still available; with the two lines swapped the node would stay active.
    SetVisible(false);
    m_available = false;
}

// m_available stays true while paused, so OnResume can show the form again.
void UIFormLogic::OnPause() { SetVisible(false); }
void UIFormLogic::OnResume() { SetVisible(true); }

void UIForm::OnDestroy()
{
    // The group holds raw pointers, so its entry has to go before the form does.
    if (m_group) m_group->ForgetUIForm(this);
    m_group = nullptr;
}

// -- group --

UIGroup::UIGroup(std::string name, int depth, UIGroupHelper* helper, Node* node)
    : m_name(std::move(name)), m_depth(depth), m_helper(helper), m_node(node)
{
    // SetDepth returns early for an unchanged depth, so the helper gets its first depth here.
    if (m_helper) m_helper->SetDepth(depth);
}

void UIGroup::SetDepth(int depth)
{
    if (m_depth == depth) return;
    m_depth = depth;
    if (m_helper) m_helper->SetDepth(depth);
    Refresh();
}

UIForm* UIGroup::CurrentUIForm() const { return m_forms.empty() ? nullptr : m_forms.front().form; }

UIForm* UIGroup::GetUIForm(int serialId) const
{
    for (auto& i : m_forms)
        if (i.form->SerialId() == serialId) return i.form;
    return nullptr;
}

// With several instances of one asset open, the topmost is returned.
UIForm* UIGroup::GetUIForm(const std::string& assetName) const
{
    for (auto& i : m_forms)
        if (i.form->UIFormAssetName() == assetName) return i.form;
    return nullptr;
}

std::vector<UIForm*> UIGroup::GetUIForms(const std::string& assetName) const
{
    std::vector<UIForm*> out;
    for (auto& i : m_forms)
        if (i.form->UIFormAssetName() == assetName) out.push_back(i.form);
    return out;
}

std::vector<UIForm*> UIGroup::GetAllUIForms() const
{
    std::vector<UIForm*> out;
    for (auto& i : m_forms) out.push_back(i.form);
    return out;
}

// The pointer stays valid while other entries come and go, since the list is a std::list, but not
// once this form's own entry is removed.
UIGroup::Info* UIGroup::Find(UIForm* form)
{
    for (auto& i : m_forms)
        if (i.form == form) return &i;
    return nullptr;
}

// The entry starts paused and covered, so the next Refresh gives a form opened on top its OnResume
// and OnReveal.
void UIGroup::AddUIForm(UIForm* form) { m_forms.push_front({form}); }

void UIGroup::RemoveUIForm(UIForm* form)
{
    Info* info = Find(form);
    if (!info)
        Throw(ErrorKind::Framework, "UIGroup::RemoveUIForm",
              "Can not find UI form info for serial id '" + std::to_string(form->SerialId()) + "'.");
    if (!info->covered) {
        // Set before the hook, so a Refresh run from inside it does not call OnCover a second
        // time.
        info->covered = true;
        Hook(form->Logic(), "OnCover", [&] { form->Logic()->OnCover(); });
    }
    // A closing form is told it is paused, but is not hidden: its close animation shows.
    if (!info->paused) {
        info->paused = true;
        Hook(form->Logic(), "OnPauseBeforeClosing", [&] { form->Logic()->OnPauseBeforeClosing(); });
    }
    m_forms.remove_if([form](const Info& i) { return i.form == form; });
}

void UIGroup::ForgetUIForm(UIForm* form)
{
    m_forms.remove_if([form](const Info& i) { return i.form == form; });
}

void UIGroup::RefocusUIForm(UIForm* form, const UserData& userData)
{
    Info* info = Find(form);
    if (!info) Throw(ErrorKind::Framework, "UIGroup::RefocusUIForm", "Can not find UI form info.");
    // Copied because remove_if destroys the entry `info` points to. The flags move along, so the
    // next Refresh still knows whether OnResume and OnReveal are due.
    Info moved = *info;
    m_forms.remove_if([form](const Info& i) { return i.form == form; });
    m_forms.push_front(moved);
    Hook(form->Logic(), "OnRefocus", [&] { form->Logic()->OnRefocus(userData); });
}

// Example: A, B and C from the top get depths 3, 2 and 1. If A pauses covered forms, B and C are
// covered and paused; if none of them does, B and C are covered but keep running.
void UIGroup::Refresh()
{
    bool pause = false;
    bool cover = false;
    int depth = static_cast<int>(m_forms.size());
    // Hooks may open or close forms: walk a copy and skip what has left meanwhile.
    std::vector<UIForm*> forms = GetAllUIForms();
    for (UIForm* form : forms) {
        // Find compares pointers without dereferencing them, so a form destroyed by an earlier
        // hook is skipped untouched.
        Info* info = Find(form);
        if (!info) continue;
        UIFormLogic* logic = form->Logic();
        if (depth != form->m_depthInGroup) {
            form->m_depthInGroup = depth;
            Hook(logic, "OnDepthChanged", [&] { logic->OnDepthChanged(m_depth, depth); });
        }
        --depth;
        if ((info = Find(form)) == nullptr) continue;
        if (pause) {
            if (!info->covered) {
                info->covered = true;
                Hook(logic, "OnCover", [&] { logic->OnCover(); });
            }
            if ((info = Find(form)) && !info->paused) {
                info->paused = true;
                Hook(logic, "OnPause", [&] { logic->OnPause(); });
            }
            continue;
        }
        if (info->paused) {
            info->paused = false;
            Hook(logic, "OnResume", [&] { logic->OnResume(); });
        }
        // Set after this form's own resume, so it affects the forms below and not the form itself.
        if (form->PauseCoveredUIForm()) pause = true;
        if ((info = Find(form)) == nullptr) continue;
        if (cover) {
            if (!info->covered) {
                info->covered = true;
                Hook(logic, "OnCover", [&] { logic->OnCover(); });
            }
        } else {
            if (info->covered) {
                info->covered = false;
                Hook(logic, "OnReveal", [&] { logic->OnReveal(); });
            }
            // The first form to get here counts as the top one; those that follow are covered.
            cover = true;
        }
    }
}

double UIGroup::NextUpdate() const
{
    double next = Time::kNever;
    for (const Info& info : m_forms) {
        // Skips the same paused forms as Update. Forms answering 12.5 and 14 give 12.5; an empty
        // group gives kNever.
        if (info.paused || !info.form || !info.form->Logic()) continue;
        next = std::min(next, info.form->Logic()->NextUpdate());
    }
    return next;
}

void UIGroup::Update(float elapseSeconds, float realElapseSeconds)
{
    for (UIForm* form : GetAllUIForms()) {
        // Looked up at each form's turn, so one closed or paused by an earlier form's OnUpdate is
        // left out in this same frame.
        Info* info = Find(form);
        if (!info || info->paused) continue;
        UIFormLogic* logic = form->Logic();
        Hook(logic, "OnUpdate", [&] { logic->OnUpdate(elapseSeconds, realElapseSeconds); });
    }
}

}  // namespace tess
