/*
 * Fills one tile with a recommended level and turns a tap on it into either an entry or a request
 * to unlock. SetData stores the level and the enter action, then works out two flags, locked and
 * in a postcard event, which OnClick reads later. An open level goes straight to the enter action;
 * a locked one opens the unlock form, whose answer returns through OnUnlockCallback and runs the
 * same action. ResetUI empties and hides the tile until the next SetData.
 */
#include "game/gamescreen/completion/UIChooseNextLevelItem.h"

#include "engine/core/DateTime.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr int kIconPriority = 300;
constexpr float kBlockSeconds = 0.3f;
constexpr int kDefaultPieceCount = 36;
}  // namespace

// Runs its lookups once, however often it is called: OnCreate, SetData and ResetUI all come here,
// and a second pass would add the click handler again, so that one tap would count twice. A node
// the layout lacks leaves its pointer null, which is why each use below tests it.
void UIChooseNextLevelItem::Bind()
{
    if (m_bound) return;
    m_bound = true;
    tess::Node& root = GetNode();
    m_button = root.GetComponent<tess::Button>();
    if (tess::Node* n = root.FindDeep("Icon")) m_levelIconImage = n->GetComponent<UILevelIconImage>();
    m_watchTag = root.FindDeep("Lock");
    m_todayTag = root.FindDeep("Today");
    m_goPostcardBox = root.FindDeep("PostcardBox");
    m_progressTag = root.FindDeep("ProgressTag");
    m_progressImage = FindDeepComponent<tess::Image>(root, "ProgressFill");
    m_textProgress = FindDeepComponent<tess::Text>(root, "ProgressText");
    m_textPieceCount = FindDeepComponent<tess::Text>(root, "Pieces");
    if (m_button) m_button->onClick.Add(this, &UIChooseNextLevelItem::OnClick);
}

void UIChooseNextLevelItem::SetData(std::shared_ptr<LevelData> levelData, EnterAction enterLevelAction)
{
    Bind();
    GetNode().SetActive(true);
    m_levelData = std::move(levelData);
    m_enterLevelAction = std::move(enterLevelAction);
    auto* data = GameEntry::DataManager;
    // Locked means priced and not yet unlocked. A price of 0 is open without asking the records;
    // with no data manager a priced level counts as locked.
    m_bIsLocked = m_levelData->Price > 0 && !(data && data->GetSomethingIsUnlock(m_levelData->PictureUniqueName));
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // method.
    const auto& postcard = data ? data->CurPostcardEventTempData().PostcardData : nullptr;
    m_bInPostcard = postcard != nullptr;
    if (postcard) {
        float progress = m_levelData->Progress();
        // Strictly between the ends: an untouched picture (0) and a finished one (1) both hide the
        // progress tag.
        bool started = progress > 0 && progress < 1;
        if (m_progressTag) m_progressTag->SetActive(started);
        if (m_progressImage) m_progressImage->SetFillAmount(progress);
        // The cast cuts the fraction off: 0.456 reads 45%, and a picture barely begun at 0.004
        // reads 0% though its tag is shown.
        if (m_textProgress) m_textProgress->SetText(fmt::format(" {}%", int(progress * 100)));
        if (m_textPieceCount)
            m_textPieceCount->SetText(
                fmt::format("{}", postcard->GetPieceCountFromName(m_levelData->PictureUniqueName)));
        if (m_goPostcardBox) m_goPostcardBox->SetActive(true);
        if (m_todayTag) m_todayTag->SetActive(false);
    } else {
        if (m_watchTag) m_watchTag->SetActive(m_bIsLocked);
        if (m_goPostcardBox) m_goPostcardBox->SetActive(false);
        if (m_todayTag)
            m_todayTag->SetActive(m_levelData->IsDailyPuzzlesLevel &&
                                  m_levelData->DisplayDate.Date() == tess::DateTime::Today());
    }
    // OnClick takes the picture back from this icon, so outside a postcard event a tap does
    // nothing until the icon has a texture.
    if (m_levelIconImage) m_levelIconImage->SetTexture(m_levelData->PictureUniqueName, kIconPriority);
}

// Ignores a tap made with several fingers or on an emptied tile. Within a postcard event it goes
// on without a loaded picture, so the enter action must accept a null texture.
void UIChooseNextLevelItem::OnClick()
{
    if (!Utilities::IsSingleTouch() || !m_levelData || !m_levelIconImage) return;
    auto picture = m_levelIconImage->IconTexture();
    if (!picture && !m_bInPostcard) return;  // taps wait for the picture
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kBlockSeconds);
    KTData::Event::Send(KTData::Event::button_click("game", "next_recommend", 0));
    // The false tells the receiver that no video was watched for this entry.
    if (!m_bIsLocked) {
        if (m_enterLevelAction) m_enterLevelAction(m_levelData, picture, false);
        return;
    }
    auto* data = GameEntry::DataManager;
    auto postcard = data ? data->CurPostcardEventTempData().PostcardData : nullptr;
    // The unlock form may answer after this tile is gone, so the callback holds a Ref and tests it
    // instead of using a bare this.
    tess::Ref<UIChooseNextLevelItem> self(this);
    // The form is also told the piece count: the postcard's own for this picture, or 36 outside an
    // event.
    UIExtension::OpenUIForm(
        GameEntry::UI, EnumUIForm::UIUnlockLevelForm,
        OpenUnlockLevelFormParam::Create(
            picture, m_levelData,
            [self](const std::string& name, bool unlocked, bool video, std::shared_ptr<tess::Texture> texture) {
                if (self) self->OnUnlockCallback(name, unlocked, video, std::move(texture));
            },
            postcard, postcard ? postcard->GetPieceCountFromName(m_levelData->PictureUniqueName) : kDefaultPieceCount));
}

// Takes the unlock form's answer. The name check drops an answer meant for an earlier level: if
// the form was opened for one picture and the tile has since been refilled with another, or
// emptied, nothing is unlocked or entered here.
void UIChooseNextLevelItem::OnUnlockCallback(const std::string& levelName, bool isUnlocked, bool isVideoUnlockLevel,
                                             std::shared_ptr<tess::Texture> picture)
{
    if (!isUnlocked || !m_levelData || levelName != m_levelData->PictureUniqueName) return;
    // Cleared before the enter action runs, so a later tap on the tile goes straight in and does
    // not open the unlock form again.
    m_bIsLocked = false;
    if (m_watchTag) m_watchTag->SetActive(false);
    if (m_enterLevelAction) m_enterLevelAction(m_levelData, std::move(picture), isVideoUnlockLevel);
    KTData::Event::level_unlock e;
    e.level_unlock_page = std::string("level_end_page");
    e.level_unlock_way = std::string(isVideoUnlockLevel ? "rv_unlock" : "coin_unlock");
    KTData::Event::Send(e);
}

// Dropping the level is what disarms the tile: OnClick and OnUnlockCallback both stop on a null
// level, so the enter action left behind is not reached.
void UIChooseNextLevelItem::ResetUI()
{
    Bind();
    GetNode().SetActive(false);
    m_levelData.reset();
    if (m_levelIconImage) m_levelIconImage->ResetIcon();
}

}  // namespace Tessary2
