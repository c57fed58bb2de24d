/*
 * Shows completed postcards as rows of tiles in a recycling list, opens a tapped one large, and
 * animates an entrance button. The room form passes its open, resume, pause and close calls on to
 * the view part, which builds the rows when first shown. m_levelList is both the data the list
 * binds from and the mark that it has been built, so closing resets it and the next showing reads
 * the postcards afresh. A tapped tile hands its postcard to the award form as an open parameter.
 */
#include "game/menus/postcard/UIPostcardAwards.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/menus/MenuKit.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

using MenuKit::SetActive;

// ---- one award ----

void UIPostcardAwardItem::OnCreate() { Bind(); }

// Reached from OnCreate, SetData and ResetUI, whichever comes first. The flag keeps the click
// handler from being added twice.
void UIPostcardAwardItem::Bind()
{
    if (m_bound) return;
    m_bound = true;
    tess::Node& n = GetNode();
    m_textCompletedDateTime = MenuKit::Find<tess::Text>(n, "Date");
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "Icon");
    MenuKit::OnClick(n.FindDeep("Button"), *this, [this] { OnClick(); });
}

void UIPostcardAwardItem::SetData(std::shared_ptr<PostcardData> postcard)
{
    Bind();
    // ResetUI may have switched this tile off while its row showed fewer postcards.
    GetNode().SetActive(true);
    m_postcardData = std::move(postcard);
    if (!m_postcardData) return;
    if (m_levelIconImage) m_levelIconImage->SetTexture(m_postcardData->DisplayPicture, kPicturePriority);
    if (m_textCompletedDateTime)
        m_textCompletedDateTime->SetText(Utils::DateTimeFormat(m_postcardData->CompletedDateTime));
}

void UIPostcardAwardItem::ResetUI()
{
    Bind();
    GetNode().SetActive(false);
    m_postcardData.reset();
    if (m_levelIconImage) m_levelIconImage->ResetIcon();
}

void UIPostcardAwardItem::OnClick()
{
    // Runs before the checks below, so a tap that opens nothing blocks input too.
    MenuKit::BlockInput(MenuKit::kTapBlock);
    auto* image = m_levelIconImage ? m_levelIconImage->GetNode().GetComponent<tess::RawImage>() : nullptr;
    // A picture still on its way ignores the tap.
    if (!m_postcardData || !image || !image->GetTexture()) return;
    MenuKit::OpenForm(EnumUIForm::UIPostcardEventAwardForm,
                      OpenPostcardEventsAwardFormParam::Create(m_postcardData, false));
}

// ---- a row ----

void UIPostcardAwardCell::OnCreate()
{
    // Tiles must be numbered from Item0 without a gap: with Item0, Item1 and Item3, only the first
    // two are found.
    for (int i = 0;; ++i) {
        auto* item = MenuKit::Find<UIPostcardAwardItem>(GetNode(), "Item" + std::to_string(i));
        if (!item) break;
        m_levelItems.push_back(item);
    }
}

void UIPostcardAwardCell::SetDatas(const std::vector<std::shared_ptr<PostcardData>>& row)
{
    // Walks the tiles, not the data, so leftovers from a reused row are cleared. With two tiles
    // and one postcard, the first is filled and the second hidden; postcards beyond the last tile
    // are not shown.
    for (size_t j = 0; j < m_levelItems.size(); ++j) {
        if (j < row.size())
            m_levelItems[j]->SetData(row[j]);
        else
            m_levelItems[j]->ResetUI();
    }
}

void UIPostcardAwardCell::ResetAll()
{
    for (auto* item : m_levelItems) item->ResetUI();
}

// ---- the list ----

void UIPostcardAwardsViewPart::OnInit()
{
    tess::Node& n = GetNode();
    m_list = MenuKit::Find<tess::RecyclingList>(n, "List");
    m_goEmptyBox = n.FindDeep("EmptyBox");
    if (!m_list) return;
    m_list->lookAhead = kLookAhead;
    tess::RecyclingList::Source source;
    source.count = [this] { return RowCount(); };
    source.sizeOf = [](int) { return kCellHeight; };
    // Cells are reused for different rows, so each bind either fills the row or clears it. An
    // index outside the built rows clears it.
    source.bind = [this](tess::Node& cell, int i) {
        cell.SetName("UIPostcardAwardCell" + std::to_string(i));
        auto* row = cell.GetComponent<UIPostcardAwardCell>();
        if (!row) return;
        if (!m_levelList || i >= int(m_levelList->size()))
            row->ResetAll();
        else
            row->SetDatas((*m_levelList)[i]);
    };
    m_list->SetSource(std::move(source));
}

void UIPostcardAwardsViewPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    // Hiding and showing again keeps the rows; only OnClose makes the next showing rebuild them.
    if (isShow && !m_levelList) Build();
}

void UIPostcardAwardsViewPart::Build()
{
    std::vector<std::shared_ptr<PostcardData>> postcards;
    if (GameEntry::DataManager && GameEntry::LevelData)
        for (int id : GameEntry::DataManager->LevelProgresses().GetAllCompletedPostcard())
            if (auto postcard = GameEntry::LevelData->GetPostcardDataFromId(id))
                postcards.push_back(std::move(postcard));
    SetActive(m_goEmptyBox, postcards.empty());
    // Newest first; postcards with equal times keep the order in which the progress store listed
    // them.
    std::stable_sort(postcards.begin(), postcards.end(),
                     [](auto& a, auto& b) { return a->CompletedDateTime > b->CompletedDateTime; });
    // Falls back to two per row when level data is absent or gives zero or less, so the group size
    // stays positive.
    int perRow = GameEntry::LevelData ? GameEntry::LevelData->NumberOfCellsPreRow() : 2;
    m_levelList = Utilities::GetGroupLists(postcards, perRow > 0 ? perRow : 2);
    if (m_list) m_list->Reload();
}

void UIPostcardAwardsViewPart::OnClose()
{
    // Cleared before the reload, so a cell bound from here on finds no rows and resets its tiles.
    m_levelList.reset();
    if (m_list) m_list->Reload();
}

// ---- the room ----

void UIPostcardAwardsRoomForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    MenuKit::OnClick(GetNode().FindDeep("Close"), *this, [this] { OnClickClose(); });
    m_postcardAwardsViewPart = MenuKit::Find<UIPostcardAwardsViewPart>(GetNode(), "Awards");
    if (m_postcardAwardsViewPart) m_postcardAwardsViewPart->OnInit();
}

void UIPostcardAwardsRoomForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (m_postcardAwardsViewPart) m_postcardAwardsViewPart->Show(true);
}

void UIPostcardAwardsRoomForm::OnResume()
{
    VexoFormEx::OnResume();
    if (m_postcardAwardsViewPart) m_postcardAwardsViewPart->OnResume();
}

void UIPostcardAwardsRoomForm::OnPause()
{
    VexoFormEx::OnPause();
    if (m_postcardAwardsViewPart) m_postcardAwardsViewPart->OnPause();
}

void UIPostcardAwardsRoomForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    if (m_postcardAwardsViewPart) m_postcardAwardsViewPart->OnClose();
    VexoFormEx::OnClose(isShutdown, userData);
}

// The back key may close the room only while the "Top" group holds no form. A missing UI component
// or group counts as empty.
bool UIPostcardAwardsRoomForm::GetCanAndroidBackCloseForm()
{
    tess::UIGroup* top = GameEntry::UI ? GameEntry::UI->GetUIGroup("Top") : nullptr;
    return !top || top->UIFormCount() == 0;
}

void UIPostcardAwardsRoomForm::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
    // The events form, if open, is closed along with the room.
    if (MenuKit::HasForm(EnumUIForm::UIPostcardEventsForm))
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIPostcardEventsForm);
}

// ---- one award shown large ----

void UIPostcardEventAwardForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_imageBg = MenuKit::Find<tess::Image>(n, "Bg");
    m_frame = n.FindDeep("Frame");
    m_textPostcardName = MenuKit::Find<tess::Text>(n, "Name");
    m_textCompletedDateTime = MenuKit::Find<tess::Text>(n, "Date");
    m_imageChapter = n.FindDeep("Chapter");
    m_buttonsGroup = MenuKit::Find<tess::CanvasGroup>(n, "Buttons");
    m_buttonOk = n.FindDeep("Ok");
    m_buttonClaim = n.FindDeep("Claim");
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "Icon");
    MenuKit::OnClick(m_buttonOk, *this, [this] { Close(); });
    MenuKit::OnClick(m_buttonClaim, *this, [this] { Close(); });
}

bool UIPostcardEventAwardForm::ClaimShown() const { return m_buttonClaim && m_buttonClaim->ActiveSelf(); }

void UIPostcardEventAwardForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Starts before the parameter is checked, so the buttons still fade in when the form opens
    // without one.
    PlayOpenAnim();
    auto* param = userData.As<OpenPostcardEventsAwardFormParam>();
    if (!param) return;
    m_postcardData = param->PostcardData;
    SetActive(m_buttonClaim, param->IsClaim);
    if (!m_postcardData) return;
    if (m_levelIconImage) m_levelIconImage->SetTexture(m_postcardData->DisplayPicture, kPicturePriority);
    if (m_textPostcardName) m_textPostcardName->SetText(Loc::Get(m_postcardData->Name));
    if (m_textCompletedDateTime)
        m_textCompletedDateTime->SetText(Utils::DateTimeFormat(m_postcardData->CompletedDateTime));
}

// Needs all six widgets tested below. If one is missing, the animation is skipped and the back key
// works at once; otherwise the key stays off until the sequence ends.
void UIPostcardEventAwardForm::PlayOpenAnim()
{
    using tess::Tween;
    if (!m_imageBg || !m_frame || !m_textPostcardName || !m_imageChapter || !m_buttonsGroup ||
        !m_textCompletedDateTime) {
        m_bCanCloseByAndroidBack = true;
        return;
    }
    // Stays hidden until the callback after the first backdrop fade, 0.15 seconds in.
    m_frame->SetActive(false);
    m_bCanCloseByAndroidBack = false;
    tess::Node& frame = *m_frame;
    tess::Text& name = *m_textPostcardName;
    tess::Text& date = *m_textCompletedDateTime;
    tess::Node& chapter = *m_imageChapter;
    // May be null. An empty tween of the same 0.3 seconds then takes the place of the fade, so the
    // later steps keep their timing.
    auto* chapterImage = chapter.GetComponent<tess::Image>();
    // The callbacks test this reference before touching the form, which may be gone by the time
    // they run.
    tess::Ref<UIPostcardEventAwardForm> self(this);
    // Stops a sequence left from an earlier opening, whose last callback could otherwise allow the
    // back key too early. It is found through the target set at the end of the chain.
    tess::Tween::KillTweensOf(*this);
    auto seq = tess::Sequence::Create();
    // The frame's scaling runs from 0.15 to 0.65 seconds, and the name, delayed by 0.25, fades in
    // over the second half of it.
    seq.Append(Tween::Alpha(*m_imageBg, 0.4f, 0.15f).From(0.0f))
        .AppendCallback([self] {
            if (self && self->m_frame) self->m_frame->SetActive(true);
        })
        .Append(Tween::Alpha(*m_imageBg, 0.8f, 0.15f))
        .Join(Tween::Scale(frame, 1, 0.5f).From(0.6f))
        .Join(Tween::Alpha(name, 1, 0.25f).From(0.0f).SetDelay(0.25f));
    // A joined step starts with the step before it, not after that step's delay: delays of
    // appended steps are intervals.
    auto chapterFade =
        chapterImage ? Tween::Alpha(*chapterImage, 1, 0.3f).From(0.0f) : Tween::Value(0, 1, 0.3f, [](float) {});
    // The chapter starts at 0.65 + 0.2 = 0.85 seconds and the date at 1.25, ending at 1.4. After
    // the half-second pause the buttons fade in from 1.9 to 2.2, when the back key is allowed.
    seq.AppendInterval(0.2f)
        .Append(chapterFade)
        .Join(Tween::Scale(chapter, 1, 0.5f).From(3.6f).SetEase(tess::Ease::InBack))
        .Join(Tween::Alpha(date, 1, 0.15f).From(0.0f).SetDelay(0.4f))
        .AppendInterval(0.4f + 0.1f)
        .Append(Tween::Alpha(*m_buttonsGroup, 1, 0.3f).From(0.0f))
        .AppendCallback([self] {
            if (self) self->m_bCanCloseByAndroidBack = true;
        })
        .SetTarget(*this);
}

void UIPostcardEventAwardForm::OnCloseFinished()
{
    VexoFormEx::OnCloseFinished();
    // Waits for the close to finish, so the picture is not reset while the form is still closing.
    if (m_levelIconImage) m_levelIconImage->ResetIcon();
}

// ---- the entrance button ----

void UIAwardRoomButton::OnCreate()
{
    m_animator = GetNode().GetComponent<tess::KeyframePlayer>();
    m_light = GetNode().FindDeep("Light");
    MenuKit::OnClick(GetNode().FindDeep("Button"), *this, [this] { OnClickButton(); });
    if (m_animator)
        m_animator->Completed.Add(*this, [this](int, const std::string& clip) {
            if (clip == kState) OnAwardEntranceAnimCompleted();
        });
    ResetUI();
}

// Rests the button on the clip's first pose. Evaluate applies that pose by hand before the player
// is disabled.
void UIAwardRoomButton::ResetUI()
{
    if (m_animator) {
        m_animator->SetSpeed(0);
        m_animator->Play(kState);
        m_animator->Evaluate();
        m_animator->SetEnabled(false);
    }
    SetActive(m_light, false);
}

// Undoes what ResetUI set, enabling the player and restoring its speed before playing. Without a
// player nothing happens and the light stays off.
void UIAwardRoomButton::PlayAwardEntranceAnim()
{
    if (!m_animator) return;
    m_animator->SetEnabled(true);
    m_animator->SetSpeed(1);
    m_animator->Play(kState);
    SetActive(m_light, true);
}

void UIAwardRoomButton::OnClickButton()
{
    // The action may be unset, in which case a click does nothing.
    if (OnClickAction) OnClickAction();
}

}  // namespace Tessary2
