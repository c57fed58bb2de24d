// Small helpers shared by the menus: finding a layout's nodes and components by name, the
// application-wide input blocker, interface sounds, opening forms and the recycling lists' shared
// chores (rebuilding in place, refreshing the live cells, the jump-to-top button).
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Node.h"
#include "framework/base/UserData.h"
#include "game/foundation/EnumUIForm.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace tess {
class RecyclingList;
class CanvasGroup;
class Button;
}  // namespace tess

namespace Tessary2 {

namespace MenuKit {

constexpr int kButtonSound = 10012;
constexpr float kTapBlock = 0.3f;  // seconds nearly every tap blocks input

// The node named `name` anywhere below `root`; "A/B" is the child path B of the first node named A.
inline tess::Node* Node(tess::Node& root, std::string_view name)
{
    auto slash = name.find('/');
    if (slash == std::string_view::npos) return root.FindDeep(name);
    tess::Node* first = root.FindDeep(name.substr(0, slash));
    return first ? first->Find(name.substr(slash + 1)) : nullptr;
}
// The component of that node.
template <class T> T* Find(tess::Node& root, std::string_view name)
{
    tess::Node* node = Node(root, name);
    return node ? node->GetComponent<T>() : nullptr;
}
// Binds a form's fields to its layout: each field gets the node (or that node's component) of its
// name, as `Node` finds it, or null.
inline void BindNodes(tess::Node& root, std::initializer_list<std::pair<tess::Node*&, std::string_view>> fields)
{
    for (auto& [field, name] : fields) field = Node(root, name);
}
template <class T> void BindComponents(tess::Node& root, std::initializer_list<std::pair<T*&, std::string_view>> fields)
{
    for (auto& [field, name] : fields) field = Find<T>(root, name);
}
inline void SetActive(tess::Node* node, bool active)
{
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}
// Adds `f` as the click listener of the button on `node` (owned by `owner`).
void OnClick(tess::Node* node, const tess::Object& owner, std::function<void()> f);
// Press feedback for a tile whose button covers it: the button takes the pointer, so the tile
// hears from it when the press begins (`down`) and when it ends by a release, a drag or the
// pointer leaving (`release`).
void OnPress(tess::Node* node, const tess::Object& owner, std::function<void()> down, std::function<void()> release);

void BlockInput(float seconds);
bool IsInputBlocked();
void PlayButtonSound();
void PlaySound(int uiSoundId);
void OpenForm(EnumUIForm form, tess::UserData userData = {});
bool HasForm(EnumUIForm form);
bool HasForm(EnumUIForm form, const std::string& group);
// Any of the dialogs that a second tap must not stack.
bool AnyTileDialogOpen();
// No form shows in the "Popup" and "Top" groups.
bool PopupAndTopEmpty();

// The invariant English month name ("January"), which is also its text key; 1 .. 12.
const char* MonthName(int month);
// The current language reads dates day first.
bool DayFirst();
// "December 26", or "26 December" where the day comes first, localized.
std::string MonthDayText(int month, int day);

// Reloads the list and puts its scroll position back, so that a rebuild keeps the player's place.
void ReloadKeepingPlace(tess::RecyclingList& list);
// Slides the list back to its top, evenly over 0.3 s; the slide stops should the list go first.
void ScrollToTop(tess::RecyclingList& list);

// The jump-to-top button of a list: shown while moving back up more than 1500 units down.
class JumpToTop {
public:
    static constexpr float kThreshold = 50, kShowBelow = 1500, kFade = 0.3f;
    void Bind(tess::Node* button, const tess::Object& owner, std::function<void()> onClick);
    void OnScrolled(float position);
    void HideNow();
    bool Visible() const { return m_visible; }

private:
    tess::Ref<tess::Node> m_button;
    tess::CanvasGroup* m_group = nullptr;
    float m_old = 0;
    bool m_visible = false;
};

}  // namespace MenuKit

}  // namespace Tessary2
