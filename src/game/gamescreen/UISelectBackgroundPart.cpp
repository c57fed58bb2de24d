/*
 * Turns a tap on a background's button into the current choice and passes that choice on. OnInit
 * must run first: it fills the parallel lists of buttons, markers and picture names, whose shared
 * position is the background's index. RefreshUI and a tap both end in OnClickGameBackgroundButton,
 * which moves the marker, updates the analytics data, calls the owner's callback and stores the
 * setting. Closing compares the choice with the one at the previous close, so analytics hears
 * about a change once per visit and not once per tap.
 */
#include "game/gamescreen/UISelectBackgroundPart.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/widgets/Button.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/UIAnimation.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;

namespace {

// The full pictures; the picker shows small copies of the same names from another folder.
constexpr std::string_view kBackgroundsFolder = "backgrounds/";

// Keeps what follows the last slash and puts the full folder before it: "small/bg_3" becomes
// "backgrounds/bg_3", and a name without a slash is used whole.
std::string FullBackgroundName(const std::string& smallName)
{
    size_t slash = smallName.find_last_of('/');
    return std::string(kBackgroundsFolder) + (slash == std::string::npos ? smallName : smallName.substr(slash + 1));
}

}  // namespace

void UISelectBackgroundPart::OnInit()
{
    if (!m_buttonClose)
        if (tess::Node* close = GetNode().Find("Panel/Close")) m_buttonClose = close->GetComponent<tess::Button>();
    // Buttons assigned beforehand are kept; the search runs only for an empty list. Children
    // without a Button are skipped, so an index counts buttons and not child nodes.
    if (m_gameBackgroundButtons.empty()) {
        if (tess::Node* list = GetNode().Find("Panel/Backgrounds"))
            for (auto& child : list->Children())
                if (auto* button = child->GetComponent<tess::Button>()) m_gameBackgroundButtons.push_back(button);
    }
    if (m_buttonClose) m_buttonClose->onClick.Add(this, &UISelectBackgroundPart::OnClickClose);
    if (GameEntry::DataManager)
        GameEntry::DataManager->KtData().Commons().background_count = static_cast<int>(m_gameBackgroundButtons.size());
    m_gameBackgroundSelectedObjects.clear();
    m_gameBackgroundNames.clear();
    for (size_t i = 0; i < m_gameBackgroundButtons.size(); ++i) {
        tess::Node& node = m_gameBackgroundButtons[i]->GetNode();
        int index = static_cast<int>(i);
        // The index is captured by value, so each handler keeps its own number after the loop has
        // moved on.
        m_gameBackgroundButtons[i]->onClick.Add(*this, [this, index] { OnTapBackground(index); });
        // A missing marker is still pushed, as null, and a missing picture below as an empty name.
        // Skipping either would shift the later entries away from their buttons.
        m_gameBackgroundSelectedObjects.push_back(node.Find("ImageSelected"));
        tess::Node* picture = node.Find("Mask/BgImage");
        auto* image = picture ? picture->GetComponent<tess::Image>() : nullptr;
        m_gameBackgroundNames.push_back(image && image->GetSprite() ? FullBackgroundName(image->GetSprite()->name)
                                                                    : std::string());
    }
}

void UISelectBackgroundPart::RefreshUI(int index, std::function<void(int)> onSelectGameBackground,
                                       std::function<void()> onCloseAction)
{
    // This runs before the new callbacks are stored, so the new selection callback is not called
    // for the starting index; it first hears the next choice. A callback kept from an earlier call
    // is still in place here and does hear it.
    OnClickGameBackgroundButton(index);
    m_onSelectGameBackground = std::move(onSelectGameBackground);
    m_onCloseAction = std::move(onCloseAction);
}

// The count is that of the names OnInit collected, so with five backgrounds 4 stays 4, while 5 and
// -1 become 0. With none it still returns 0, which is why the sprite getter checks the range
// itself.
int UISelectBackgroundPart::ValidIndex(int index) const { return index >= 0 && index < BackgroundCount() ? index : 0; }

std::shared_ptr<tess::Sprite> UISelectBackgroundPart::GetGameBackgroundFormIndex(int index) const
{
    if (index < 0 || index >= BackgroundCount() || m_gameBackgroundNames[size_t(index)].empty()) return nullptr;
    try {
        // A picture that fails to load is logged and reads as none, the same answer as for a bad
        // index, so callers have a single case to handle.
        return tess::Sprite::Load(m_gameBackgroundNames[size_t(index)]);
    } catch (const tess::Error& e) {
        tess::Log::Error("The background {} cannot be shown: {}", m_gameBackgroundNames[size_t(index)], e.Message());
        return nullptr;
    }
}

void UISelectBackgroundPart::OnClickGameBackgroundButton(int index)
{
    index = ValidIndex(index);
    for (size_t i = 0; i < m_gameBackgroundSelectedObjects.size(); ++i)
        if (m_gameBackgroundSelectedObjects[i])
            m_gameBackgroundSelectedObjects[i]->SetActive(static_cast<int>(i) == index);
    if (GameEntry::DataManager) GameEntry::DataManager->KtData().Commons().background_id = index;
    if (m_onSelectGameBackground) m_onSelectGameBackground(index);
    if (SettingMgr* settings = SettingMgr::Instance()) settings->SetInt(kGameBackgroundKey, index, true);
    // Set last: during the callback above, CurrentIndex() still gives the previous choice, and the
    // new one is the callback's argument.
    m_curSelectIdx = index;
}

void UISelectBackgroundPart::OnTapBackground(int index)
{
    // A second tap on the chosen background does nothing, so it neither stores the setting again
    // nor sends another event. The event below belongs to taps alone; RefreshUI bypasses this
    // method.
    if (index == m_curSelectIdx) return;
    OnClickGameBackgroundButton(index);
    // Doubled braces are fmt's escape for literal ones; index 3 gives
    // {"theme_type":"bg","change_type":"use","theme_id":3,"cost":0}.
    VLGamePlugin::OnGameEvent(
        "theme_change", fmt::format(R"({{"theme_type":"bg","change_type":"use","theme_id":{},"cost":0}})", index));
}

void UISelectBackgroundPart::OnClickClose()
{
    if (m_onCloseAction) m_onCloseAction();
    // The last index starts at -1, so the first close after RefreshUI(2) reports 2 even without a
    // tap. Closing again with 2 still chosen sends nothing.
    if (m_curSelectIdx != m_lastSelectIdx) KTData::Event::Send(KTData::Event::click_background(m_curSelectIdx));
    m_lastSelectIdx = m_curSelectIdx;
}

void UISelectBackgroundPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    // Only showing is animated, from alpha 0.2 to 1; hiding is left to the base class.
    if (!isShow) return;
    auto& animation = UIAnimation::Alpha(CanvasGroup(), kShowFromAlpha, 1, kShowDuration);
    animation.startOnFirstFrame = true;
    animation.Play();
}

}  // namespace Tessary2
