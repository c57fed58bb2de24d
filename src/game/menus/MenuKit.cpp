/*
 * Null-tolerant helpers that menu code calls in place of the global components, plus the logic of
 * a list's jump-to-top button. The free functions keep no state: they look up a component or a
 * GameEntry member, do nothing or return a default when it is missing, and otherwise pass the call
 * on. JumpToTop does keep state. Bind must run before scrolling can show the button, and
 * OnScrolled then compares each position with the last one it accepted.
 */
#include "game/menus/MenuKit.h"

#include "engine/anim/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/widgets/Button.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2::MenuKit {

void OnClick(tess::Node* node, const tess::Object& owner, std::function<void()> f)
{
    if (!node) return;
    auto* button = node->GetComponent<tess::Button>();
    if (!button) return;
    button->onClick.Add(owner, std::move(f));
}

void OnPress(tess::Node* node, const tess::Object& owner, std::function<void()> down, std::function<void()> release)
{
    auto* button = node ? node->GetComponent<tess::Button>() : nullptr;
    if (!button) return;
    // Release is copied for onUp before it is moved into onExit; the other order would hand onUp
    // an empty function. Both events call it, so it must bear being called more than once for a
    // press.
    button->onDown.Add(owner, std::move(down));
    button->onUp.Add(owner, release);
    button->onExit.Add(owner, std::move(release));
}

void BlockInput(float seconds)
{
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(seconds);
}

bool IsInputBlocked() { return GameEntry::BuiltinData && GameEntry::BuiltinData->IsEventsBlocking(); }

void PlayButtonSound() { PlaySound(kButtonSound); }

void PlaySound(int uiSoundId)
{
    if (GameEntry::Sound) SoundExtension::PlayUISound(GameEntry::Sound, uiSoundId);
}

void OpenForm(EnumUIForm form, tess::UserData userData)
{
    if (GameEntry::UI) UIExtension::OpenUIForm(GameEntry::UI, form, std::move(userData));
}

bool HasForm(EnumUIForm form) { return GameEntry::UI && UIExtension::HasUIForm(GameEntry::UI, form); }

bool HasForm(EnumUIForm form, const std::string& group)
{
    return GameEntry::UI && UIExtension::HasUIForm(GameEntry::UI, form, group);
}

bool AnyTileDialogOpen()
{
    for (EnumUIForm f :
         {EnumUIForm::UIDeleteLevelForm, EnumUIForm::UIUnlockLevelForm, EnumUIForm::UIUnlockCollectionForm,
          EnumUIForm::UIInsufficientCoinsForm, EnumUIForm::UIWatchAdsGetCoinsForm, EnumUIForm::UIRetryLevelForm})
        if (HasForm(f)) return true;
    return false;
}

bool PopupAndTopEmpty()
{
    // Without a UI component no form can be showing, so the answer is true; a group that does not
    // exist counts as empty too.
    if (!GameEntry::UI) return true;
    for (const char* name : {"Popup", "Top"}) {
        tess::UIGroup* group = GameEntry::UI->GetUIGroup(name);
        if (group && group->UIFormCount() > 0) return false;
    }
    return true;
}

const char* MonthName(int month)
{
    static constexpr const char* kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    // Month 12 reads index 11; anything outside the range, such as 0 or 13, falls back to January
    // instead of reading past the table.
    return month >= 1 && month <= 12 ? kNames[month - 1] : "January";
}

bool DayFirst() { return GameEntry::Localization && GameEntry::Localization->Language() == "Russian"; }

std::string MonthDayText(int month, int day)
{
    std::string name = Loc::Get(MonthName(month));
    return DayFirst() ? std::to_string(day) + " " + name : name + " " + std::to_string(day);
}

void ReloadKeepingPlace(tess::RecyclingList& list)
{
    // The position has to be read before Reload, which may move it.
    float position = list.ScrollPosition();
    list.Reload();
    list.SetScrollPosition(position);
}

void ScrollToTop(tess::RecyclingList& list)
{
    tess::Ref<tess::Node> node(&list.GetNode());
    tess::RecyclingList* target = &list;
    tess::Tween::Value(list.ScrollPosition(), 0, 0.3f, [target, node](float v) {
        // The tween can outlive the list, so the node's Ref is tested before the raw component
        // pointer is used.
        if (node) target->SetScrollPosition(v);
    }).SetEase(tess::Ease::Linear);
}

void JumpToTop::Bind(tess::Node* button, const tess::Object& owner, std::function<void()> onClick)
{
    m_button = button;
    if (!button) return;
    m_group = button->GetComponent<tess::CanvasGroup>();
    if (!m_group) m_group = button->AddComponent<tess::CanvasGroup>();
    OnClick(button, owner, std::move(onClick));
    // Comes last because HideNow dereferences m_group, which is set only above.
    HideNow();
}

void JumpToTop::HideNow()
{
    m_visible = false;
    if (!m_button) return;
    // A fade still running would go on writing the alpha after it is set to 0.
    tess::Tween::KillTweensOf(*m_group);
    m_group->SetAlpha(0);
    m_button->SetActive(false);
}

void JumpToTop::OnScrolled(float position)
{
    // A small move returns without updating m_old, so slow scrolling adds up: from 2000, 1980 is
    // ignored (20), but 1940 counts (60) and, being upward and beyond 1500, shows the button.
    if (std::abs(position - m_old) < kThreshold) return;
    tess::Node* button = m_button.Get();
    if (button && position > kShowBelow && position < m_old) {
        if (!m_visible) {
            m_visible = true;
            button->SetActive(true);
            tess::Tween::KillTweensOf(*m_group);
            tess::Tween::Alpha(*m_group, 1, kFade);
        }
    } else if (button && m_visible) {
        tess::Tween::KillTweensOf(*m_group);
        tess::Ref<tess::Node> ref(button);
        tess::Tween::Alpha(*m_group, 0, kFade).OnComplete([this, ref] {
            m_visible = false;
            if (ref) ref->SetActive(false);
        });
    }
    m_old = position;
}

}  // namespace Tessary2::MenuKit
