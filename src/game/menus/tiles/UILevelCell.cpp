/*
 * Fills rows of level tiles and turns a tap into the next dialog. A row passes each item a level
 * or null; the item sets the tags that depend on cell type and price, then lets RefreshProgress
 * override them by progress, so that order matters. ResetUI makes a tile neutral again before it
 * shows another picture. A tap leads to an unlock dialog, a retry dialog or the level selection.
 * Alongside, a tile that owes a show event gathers the time it is seen, and a long press on a
 * started or finished puzzle offers deletion.
 */
#include "game/menus/tiles/UILevelCell.h"

#include "engine/anim/Tween.h"
#include "engine/app/Clipboard.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerRecords.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/MenuKit.h"
#include "game/menus/widgets/UIFrameImage.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>
#include <utility>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr float kPressScale = 0.95f, kPressSeconds = 0.1f;
constexpr float kFollowUpSeconds = 0.3f;
constexpr float kDebugToastSeconds = 1;

// Gives null both for a missing node and for a node without the component, so a layout may leave
// parts out and the users of the pointers test them.
template <class T> T* At(tess::Node& root, const char* path)
{
    tess::Node* n = root.Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

// These tiles never show the "new" tag: SetData hides it and RefreshProgress does not bring it
// back.
bool IsMyPuzzles(EnumLevelCellType t)
{
    return t == EnumLevelCellType::MyPuzzleInProgress || t == EnumLevelCellType::MyPuzzleCompleted ||
           t == EnumLevelCellType::MyPuzzlePlayLater;
}

// Compares whole days, so the time of day in the argument does not matter.
bool IsToday(const tess::DateTime& day) { return day.Date() == LevelDataComponent::Today(); }

void SendUnlock(const std::string& page, const std::string& way)
{
    KTData::Event::level_unlock e;
    e.level_unlock_page = page;
    e.level_unlock_way = way;
    KTData::Event::Send(e);
}

void FireRefreshScrollState()
{
    if (GameEntry::Event) GameEntry::Event->Fire(nullptr, RefreshLevelScrollStateEventArgs::Create({}));
}
}  // namespace

// ---- the row ----

void UILevelCell::OnCreate()
{
    // The numbering must have no gaps: with Item0, Item1 and Item3 the search stops at 2 and the
    // row has two tiles. A node without a UILevelItem is skipped, and the items after it move up
    // one place in the row.
    for (int i = 0;; ++i) {
        tess::Node* n = GetNode().Find("Item" + std::to_string(i));
        if (!n) break;
        if (auto* item = n->GetComponent<UILevelItem>()) m_levelItems.push_back(item);
    }
}

// A row shorter than its tiles passes null for the rest, which hides them: one level in a row of
// two leaves the second tile hidden.
void UILevelCell::SetDatas(const std::vector<std::shared_ptr<LevelData>>& row, int dataIndex,
                           EnumLevelCellType cellType, const std::string& categoriesName, tess::RectMask* parentMask)
{
    for (size_t i = 0; i < m_levelItems.size(); ++i)
        m_levelItems[i]->SetData(i < row.size() ? row[i] : nullptr, dataIndex, cellType, categoriesName, parentMask);
}

void UILevelCell::RefreshCellView()
{
    for (UILevelItem* item : m_levelItems) item->RefreshProgress();
}

// Stops the icon loads and pending long presses of tiles that leave the screen. SetDatas fills
// them again.
void UILevelCell::OnCellViewWillRecycle()
{
    for (UILevelItem* item : m_levelItems) item->ResetUI();
}

// ---- the tile ----

void UILevelItem::OnCreate()
{
    tess::Node& n = GetNode();
    m_maskRectTransform = n.Find("Mask");
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "Icon");
    m_debugBox = n.Find("Debug");
    m_debugText = At<tess::Text>(n, "Debug/Text");
    m_finishedTag = n.Find("Finished");
    m_challengeFinishedTag = n.Find("ChallengeFinished");
    m_textChallengeFinishedPieceCount = At<tess::Text>(n, "ChallengeFinished/Count");
    m_dateTag = n.Find("Date");
    m_textDate = At<tess::Text>(n, "Date/Text");
    m_todayChallengeTag = n.Find("Today");
    m_playTodayChallengeTag = n.Find("PlayToday");
    m_progressTag = n.Find("Progress");
    m_progressImage = At<tess::Image>(n, "Progress/Bar/Fill");
    m_textProgress = At<tess::Text>(n, "Progress/Text");
    m_newTag = n.Find("New");
    m_freeTag = n.Find("Free");
    m_lockTag = n.Find("Lock");
    m_textPrice = At<tess::Text>(n, "Lock/Text");
    m_buttonPlayLater = n.Find("PlayLater");
    m_goWhiteFrame = n.Find("WhiteFrame");
    m_imageLevelFrame = MenuKit::Find<UIFrameImage>(n, "Frame");
    m_completedViewFinishedTag = n.Find("CompletedFinished");
    m_textNormalLevelFinishedPieceCount = At<tess::Text>(n, "CompletedFinished/Count");
    tess::Node* button = n.Find("Button");
    MenuKit::OnClick(button, *this, [this] { OnClickEnterGame(); });
    MenuKit::OnPress(button, *this, [this] { TouchDown(); }, [this] { EndPress(); });
    MenuKit::OnClick(m_buttonPlayLater, *this, [this] { OnClickMarkPlayLater(); });
    // Read once at creation, so the debug box gets its click handler only if test mode is on by
    // then.
    bool debug = KWJni::IsTestOn("test");
    SetActive(m_debugBox, debug);
    if (debug) MenuKit::OnClick(m_debugBox, *this, [this] { OnClickDebug(); });
    SetActive(m_buttonPlayLater, false);
}

void UILevelItem::SetData(std::shared_ptr<LevelData> level, int dataIndex, EnumLevelCellType cellType,
                          const std::string& categoriesName, tess::RectMask* parentMask)
{
    // The mask is the area a tile must be in to count as seen. Without one, NextUpdate and
    // OnUpdate do no timing.
    m_parentMask = parentMask ? &parentMask->GetNode() : nullptr;
    m_sCategoriesName = categoriesName;
    m_levelCellType = cellType;
    m_iDataIndex = dataIndex;
    if (!level) {
        SetActive(&GetNode(), false);
        // Hiding is not enough: the reset also drops the icon, the long press and the owed show
        // event. The type becomes None, while m_levelData keeps the former level.
        ResetUI();
        return;
    }
    // A reused tile that shows another picture drops the old one's image and markers first.
    if (m_levelData && m_levelData->PictureUniqueName != level->PictureUniqueName) {
        // The new level sits in m_levelData while the reset runs, and the second swap undoes that,
        // so the move below serves fresh and reused tiles alike.
        std::swap(m_levelData, level);
        EnumLevelCellType type = m_levelCellType;
        ResetUI();
        // ResetUI has set the type to None.
        m_levelCellType = type;
        std::swap(m_levelData, level);
    }
    m_levelData = std::move(level);
    m_levelCellType = cellType;
    // A refill with the same picture does not pass through ResetUI, so the flags and tag of the
    // last fill are cleared here before the cell type sets them again.
    m_bIsLocked = false;
    m_bIsFreeCollectionLevel = false;
    SetActive(m_lockTag, false);
    DataManagerComponent* data = GameEntry::DataManager;
    // A level owes one show event a day, and none once it is finished. If the last one was sent
    // today nothing is owed; otherwise the seen time starts again from 0, also when the same
    // picture is filled in again.
    auto oweShowEvent = [&] {
        if (!data || m_levelData->Progress() >= 1) return;
        if (data->GetLastSendLevelShowDateFromLevelName(m_levelData->PictureUniqueName).Date() !=
            LevelDataComponent::Today()) {
            m_bNeedSendShowEvent = true;
            m_fCellVisibilityTime = 0;
            m_bCounting = false;
        }
    };
    switch (cellType) {
    case EnumLevelCellType::Library:
        oweShowEvent();
        ApplyPriceRule();
        break;
    case EnumLevelCellType::Categories: ApplyPriceRule(); break;
    // Shows either the "today" tag or the day of the month, never both. The event is owed here as
    // in the library; the other cell types do not owe one.
    case EnumLevelCellType::Challenge: {
        if (m_textDate) m_textDate->SetText(std::to_string(m_levelData->DisplayDate.Day()));
        bool today = IsToday(m_levelData->DisplayDate);
        SetActive(m_todayChallengeTag, today);
        SetActive(m_dateTag, !today);
        oweShowEvent();
        break;
    }
    case EnumLevelCellType::Collection: {
        // An unlocked collection makes the free mark pointless, so it wins over IsCollectionFree.
        // In a locked one, m_bIsFreeCollectionLevel is what lets OnClickEnterGame pass the
        // collection's lock.
        auto collection =
            GameEntry::LevelData ? GameEntry::LevelData->GetCollectionDataFormId(m_levelData->CollectionsId) : nullptr;
        if (collection && data && data->GetSomethingIsUnlock(collection->Name)) {
            SetActive(m_freeTag, false);
        } else if (m_levelData->IsCollectionFree > 0) {
            SetActive(m_freeTag, true);
            m_bIsFreeCollectionLevel = true;
        }
        ApplyPriceRule();
        break;
    }
    case EnumLevelCellType::MyPuzzleInProgress:
    case EnumLevelCellType::MyPuzzleCompleted:
    case EnumLevelCellType::MyPuzzlePlayLater: SetActive(m_newTag, false); break;
    case EnumLevelCellType::None: break;
    }
    if (KWJni::IsTestOn("test") && m_debugText) {
        // Test mode prints levels that are local in red and the others in white.
        bool local = GameEntry::LevelData && GameEntry::LevelData->IsLocalLevel(m_levelData->PictureUniqueName);
        m_debugText->SetText(m_levelData->DisplayDate.ToString("yyyy/MM/dd") + "\n" + m_levelData->PictureUniqueName);
        m_debugText->SetColor(local ? glm::vec4(1, 0, 0, 1) : glm::vec4(1));
    }
    SetActive(&GetNode(), true);
    // Has to come after the switch: once a level has progress, this hides the lock and free tags
    // set there.
    RefreshProgress();
    // A tile filled again with the same picture keeps its load running.
    if (m_levelIconImage && m_sIconName != m_levelData->PictureUniqueName) {
        // Noted so that the next fill can tell the picture is already loading or shown. ResetUI
        // clears it.
        m_sIconName = m_levelData->PictureUniqueName;
        m_levelIconImage->SetTexture(m_levelData->PictureUniqueName, dataIndex + kIconPriorityBase);
    }
}

// A price of 0 or less leaves the tile unlocked, as SetData prepared it. Without a data manager a
// priced level counts as locked, since nothing can confirm that it was unlocked.
void UILevelItem::ApplyPriceRule()
{
    if (m_levelData->Price <= 0) return;
    DataManagerComponent* data = GameEntry::DataManager;
    m_bIsLocked = !(data && data->GetSomethingIsUnlock(m_levelData->PictureUniqueName));
    SetActive(m_lockTag, m_bIsLocked);
    if (m_textPrice) m_textPrice->SetText("#coin " + std::to_string(m_levelData->Price));
}

// Sets the tags from the level's progress in three cases: finished (1 or more), started (above 0)
// and untouched. It also runs without SetData, from the row's RefreshCellView, so it must correct
// tags left from an earlier state. m_fProgress keeps the value for TryOpenSelectLevelForm.
void UILevelItem::RefreshProgress()
{
    if (!m_levelData) return;
    DataManagerComponent* data = GameEntry::DataManager;
    if (m_levelCellType == EnumLevelCellType::Collection && GameEntry::LevelData && data) {
        // The collection may have been unlocked since SetData ran, so its state is asked again.
        auto collection = GameEntry::LevelData->GetCollectionDataFormId(m_levelData->CollectionsId);
        if (collection && data->GetSomethingIsUnlock(collection->Name)) SetActive(m_freeTag, false);
    }
    if (!IsMyPuzzles(m_levelCellType)) SetActive(m_newTag, m_levelData->IsNew);
    float p = m_levelData->Progress();
    m_fProgress = p;
    if (p > 0) {
        SetActive(m_challengeFinishedTag, false);
        SetActive(m_playTodayChallengeTag, false);
        if (p >= 1) {
            // A finished level without a summary shows a piece count of 0.
            const LevelSimpleProgress* summary =
                data ? data->GetLevelSimpleProgressInfo(m_levelData->PictureUniqueName) : nullptr;
            int count = summary ? summary->PuzzlePieceCount : 0;
            if (m_levelCellType == EnumLevelCellType::MyPuzzleCompleted) {
                // The framed look shrinks the picture, swaps the white frame for the level's own
                // and moves the piece count to another tag. It also hides the debug box. ResetUI,
                // not this method, restores the scale and the frames.
                if (data && data->GetIsPictureFrame()) {
                    if (m_maskRectTransform)
                        m_maskRectTransform->EditRect().scale = {kFramedMaskScale, kFramedMaskScale};
                    SetActive(m_debugBox, false);
                    SetActive(m_completedViewFinishedTag, true);
                    if (m_textNormalLevelFinishedPieceCount)
                        m_textNormalLevelFinishedPieceCount->SetText(std::to_string(count));
                    SetActive(m_goWhiteFrame, false);
                    if (m_imageLevelFrame) {
                        SetActive(&m_imageLevelFrame->GetNode(), true);
                        m_imageLevelFrame->SetTexture(data->Frame().GetLevelFrame(m_levelData->PictureUniqueName));
                    }
                } else {
                    SetActive(m_finishedTag, true);
                }
            } else if (m_levelCellType == EnumLevelCellType::Challenge) {
                SetActive(m_challengeFinishedTag, true);
                if (m_textChallengeFinishedPieceCount)
                    m_textChallengeFinishedPieceCount->SetText(std::to_string(count));
            } else {
                SetActive(m_finishedTag, true);
            }
            SetActive(m_progressTag, false);
            SetActive(m_newTag, false);
        } else {
            SetActive(m_finishedTag, false);
            SetActive(m_progressTag, true);
            if (m_progressImage) m_progressImage->SetFillAmount(p);
            // Rounded down, so a level at 0.999 reads 99% and an unfinished one never claims 100%.
            // Progress of 0.004 reads 0%.
            if (m_textProgress) m_textProgress->SetText(fmt::format(" {}%", static_cast<int>(std::floor(p * 100))));
        }
        // This hides just the tags. m_bIsLocked keeps its value, and OnClickEnterGame goes by
        // that.
        SetActive(m_freeTag, false);
        SetActive(m_lockTag, false);
    } else {
        // An untouched level asks to be played only on the challenge page and on its own day.
        SetActive(m_playTodayChallengeTag,
                  m_levelCellType == EnumLevelCellType::Challenge && IsToday(m_levelData->DisplayDate));
        SetActive(m_challengeFinishedTag, false);
        SetActive(m_finishedTag, false);
        SetActive(m_progressTag, false);
    }
    // Play-later is switched off in this game: the toggle stays hidden.
    SetActive(m_buttonPlayLater, p <= 0 && data && data->GetIsChoosePlayLater());
}

// Leaves m_levelData in place; the callers replace it or fill the tile again. Clearing the owed
// event here means that time gathered for one picture is not reported for the next.
void UILevelItem::ResetUI()
{
    m_bNeedSendShowEvent = false;
    m_levelCellType = EnumLevelCellType::None;
    m_bIsFreeCollectionLevel = false;
    m_bIsLocked = false;
    CancelLongPress();
    // The icon and its name go together: with the name kept, SetData would take the same picture
    // for loaded and leave the tile blank.
    if (m_levelIconImage) m_levelIconImage->ResetIcon();
    m_sIconName.clear();
    for (tess::Node* n :
         {m_finishedTag, m_dateTag, m_progressTag, m_newTag, m_freeTag, m_lockTag, m_todayChallengeTag,
          m_playTodayChallengeTag, m_challengeFinishedTag, m_buttonPlayLater, m_completedViewFinishedTag})
        SetActive(n, false);
    // Undoes the framed look of a completed puzzle, which would otherwise carry over to the next
    // picture.
    if (m_maskRectTransform) m_maskRectTransform->EditRect().scale = {1, 1};
    SetActive(m_goWhiteFrame, true);
    if (m_imageLevelFrame) {
        m_imageLevelFrame->ResetIcon();
        SetActive(&m_imageLevelFrame->GetNode(), false);
    }
}

// A tile that has been reset has type None and reports Recommend.
EnumEntranceType UILevelItem::GetEntranceType() const
{
    switch (m_levelCellType) {
    case EnumLevelCellType::Library: return EnumEntranceType::Library;
    case EnumLevelCellType::Challenge: return EnumEntranceType::Challenge;
    case EnumLevelCellType::Categories: return EnumEntranceType::Categories;
    case EnumLevelCellType::Collection: return EnumEntranceType::Collection;
    case EnumLevelCellType::MyPuzzleInProgress:
    case EnumLevelCellType::MyPuzzleCompleted:
    case EnumLevelCellType::MyPuzzlePlayLater: return EnumEntranceType::MyWork;
    default: return EnumEntranceType::Recommend;
    }
}

std::shared_ptr<tess::Texture> UILevelItem::IconTexture() const
{
    return m_levelIconImage ? m_levelIconImage->IconTexture() : nullptr;
}

// Tells the loop when OnUpdate is next needed, so that an idle tile costs no frames. It answers
// never when no event is owed or the tile is out of sight, each frame when the tile has just come
// into view, and otherwise the moment its time is up.
double UILevelItem::NextUpdate() const
{
    if (!m_levelData || !m_bNeedSendShowEvent || m_fCellVisibilityTime >= kSeenSeconds) return tess::Time::kNever;
    tess::Node* mask = m_parentMask.Get();
    // It moves only in frames that run for something else; seen, it waits for its time to be up.
    if (!mask || !mask->WorldRect().Contains(GetNode().WorldPosition())) return tess::Time::kNever;
    // One update has to run first to set m_bCounting; sleep before that must not count as seen.
    if (!m_bCounting) return tess::Time::kEveryFrame;
    // The seen time runs in game time and the loop wakes by real time, hence the conversion. With
    // 0.3 seconds missing, it wakes 0.3 game seconds from now.
    return tess::Time::RealTimeAt(tess::Time::GameTime() + double(kSeenSeconds - m_fCellVisibilityTime));
}

void UILevelItem::OnUpdate(float dt)
{
    // What the loop slept through counts only when the cell was seen before it, and still is.
    float slept = m_slept.Take();
    // The slept time and the flag are both taken before the early returns, so a tile that went out
    // of sight carries neither into its next sighting.
    bool counting = std::exchange(m_bCounting, false);
    if (!m_levelData || !m_bNeedSendShowEvent || m_fCellVisibilityTime >= kSeenSeconds) return;
    tess::Node* mask = m_parentMask.Get();
    if (!mask) return;
    // The test is on the tile's position, not its whole area, so a tile cut off at the edge counts
    // once that point is inside.
    if (!mask->WorldRect().Contains(GetNode().WorldPosition())) return;
    // With a frame of 0.016 and 0.5 slept, a tile that was already counting gains 0.516, and one
    // that has just appeared gains 0.016.
    m_fCellVisibilityTime += dt + (counting ? slept : 0);
    m_bCounting = true;
    if (m_fCellVisibilityTime >= kSeenSeconds) SendLevelShowEvent(1);
}

// Type 1 is sent when the seen time is reached, type 2 when the level selection opens before that.
// The owed flag is cleared first and the day is stored, so neither path sends it again and
// oweShowEvent stays quiet for the rest of the day.
void UILevelItem::SendLevelShowEvent(int type)
{
    if (!m_levelData) return;
    m_bNeedSendShowEvent = false;
    KTData::Event::Send(KTData::Event::level_show(m_levelData->PictureUniqueName, type, m_fCellVisibilityTime,
                                                  m_levelData->DisplayDate.ToString("yyyy-MM-dd")));
    if (GameEntry::DataManager)
        GameEntry::DataManager->SetSendLevelShowDate(m_levelData->PictureUniqueName, LevelDataComponent::Today());
}

void UILevelItem::OnClickEnterGame()
{
    // The dialogs are given the icon's texture, so a tap does nothing until it has loaded.
    if (!m_levelData || !IconTexture()) return;
    MenuKit::BlockInput(kTapBlock);
    MenuKit::PlayButtonSound();
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data) return;
    if (m_levelCellType == EnumLevelCellType::Collection && GameEntry::LevelData) {
        auto collection = GameEntry::LevelData->GetCollectionDataFormId(m_levelData->CollectionsId);
        // A locked collection stops here whatever the level's own price, unless the level is free.
        // Coins equal to the collection's price are enough for the unlock dialog.
        if (collection && !data->GetSomethingIsUnlock(collection->Name) && !m_bIsFreeCollectionLevel) {
            if (data->CoinCount() < collection->Price) {
                FireRefreshScrollState();
                MenuKit::OpenForm(EnumUIForm::UIInsufficientCoinsForm);
            } else {
                // While the dialog is open this tile may be destroyed or filled with another
                // level. The Ref covers the first; the captured level and texture cover the
                // second.
                tess::Ref<UILevelItem> self(this);
                auto level = m_levelData;
                auto texture = IconTexture();
                MenuKit::OpenForm(EnumUIForm::UIUnlockCollectionForm,
                                  OpenUnlockCollectionFormParam::Create(collection, [self, level, texture](bool ok) {
                                      if (ok && self) self->EnterSelectLevelForm(true, level, texture);
                                  }));
            }
            return;
        }
    }
    // Collection tiles pass by this check even with m_bIsLocked set, because their access was
    // settled above.
    if (m_levelCellType != EnumLevelCellType::Collection && m_bIsLocked && m_levelData->Price > 0) {
        FireRefreshScrollState();
        tess::Ref<UILevelItem> self(this);
        MenuKit::OpenForm(
            EnumUIForm::UIUnlockLevelForm,
            OpenUnlockLevelFormParam::Create(
                IconTexture(), m_levelData,
                [self](const std::string& name, bool unlocked, bool video, std::shared_ptr<tess::Texture> t) {
                    if (self) self->OnUnlockCallback(name, unlocked, video, std::move(t));
                },
                nullptr, 36));
        // The scroll state event is fired once before the dialog opens and again 0.3 seconds
        // later.
        RefreshScrollStateLater().Detach();
        return;
    }
    TryOpenSelectLevelForm();
}

// Goes by the progress of the last RefreshProgress. An unfinished level goes straight to the
// selection; a finished one first asks in a retry dialog, whose callback then enters with the
// level and texture captured here.
void UILevelItem::TryOpenSelectLevelForm()
{
    if (MenuKit::AnyTileDialogOpen()) return;
    if (m_fProgress < 1) {
        EnterSelectLevelForm(false, m_levelData, IconTexture());
        return;
    }
    FireRefreshScrollState();
    tess::Ref<UILevelItem> self(this);
    auto level = m_levelData;
    auto texture = IconTexture();
    // Picture frames bring their own retry dialog, which takes the same parameter.
    bool frames = GameEntry::DataManager && GameEntry::DataManager->GetIsPictureFrame();
    MenuKit::OpenForm(frames ? EnumUIForm::UIRetryLevelBForm : EnumUIForm::UIRetryLevelForm,
                      OpenRetryLevelFormParam::Create(level, [self, level, texture] {
                          if (self) self->EnterSelectLevelForm(false, level, texture);
                      }));
    RefreshScrollStateLater().Detach();
}

void UILevelItem::EnterSelectLevelForm(bool videoUnlock, std::shared_ptr<LevelData> level,
                                       std::shared_ptr<tess::Texture> texture)
{
    OpenSelectLevel(videoUnlock, std::move(level), std::move(texture)).Detach();
}

tess::Task<> UILevelItem::OpenSelectLevel(bool videoUnlock, std::shared_ptr<LevelData> level,
                                          std::shared_ptr<tess::Texture> texture)
{
    // The entrance type and category name are read before the wait, so they describe the page the
    // tap came from even if the tile is reset meanwhile.
    if (!GameEntry::UI) co_return;
    tess::UIForm* form = co_await UIExtension::OpenUIFormAsync(
        GameEntry::UI, EnumUIForm::UISelectLevelForm,
        OpenSelectLevelFormParam::Create(std::move(texture), std::move(level), videoUnlock, GetEntranceType(),
                                         m_sCategoriesName));
    // Opening the level counts as having seen it, but only if the form did open and the timed
    // event has not gone out.
    if (form && m_bNeedSendShowEvent) SendLevelShowEvent(2);
}

// Carries on after the unlock dialog: it reports the unlock and opens the level. The level that
// was unlocked is identified by name, since the tile may show another one by now.
void UILevelItem::OnUnlockCallback(const std::string& name, bool unlocked, bool videoUnlock,
                                   std::shared_ptr<tess::Texture> texture)
{
    if (!unlocked) return;
    std::string way = videoUnlock ? "rv_unlock" : "coin_unlock";
    // Every cell type other than Categories is reported as "library", Challenge included.
    std::string page = m_levelCellType == EnumLevelCellType::Categories ? "categories" : "library";
    DataManagerComponent* data = GameEntry::DataManager;
    if (m_levelData && m_levelData->PictureUniqueName == name) {
        // Read back from the data manager, so the lock shows what was stored, not what the dialog
        // claimed.
        m_bIsLocked = !(data && data->GetSomethingIsUnlock(name));
        SetActive(m_lockTag, m_bIsLocked);
        EnterSelectLevelForm(videoUnlock, m_levelData, IconTexture());
        SendUnlock(page, way);
        return;
    }
    // The tile has moved on to another picture. The level is looked up by name and the texture
    // from the dialog is used, because this tile's icon is the wrong one; its lock is left alone.
    auto level = GameEntry::LevelData ? GameEntry::LevelData->GetLevelDataFormName(name) : nullptr;
    if (!level) return;
    SendUnlock(page, way);
    EnterSelectLevelForm(videoUnlock, level, std::move(texture));
}

tess::Task<> UILevelItem::RefreshScrollStateLater()
{
    co_await tess::Delay(kFollowUpSeconds);
    FireRefreshScrollState();
}

void UILevelItem::OnClickMarkPlayLater()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!m_levelData || !data) return;
    // Flips the stored mark and then announces the change, so listeners that read the data find
    // the new state.
    bool mark = !data->GetLevelIsPlayLater(m_levelData->PictureUniqueName);
    data->SetLevelIsPlayLater(m_levelData->PictureUniqueName, mark);
    if (GameEntry::Event) GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create({}));
}

void UILevelItem::OnClickDebug()
{
    if (!m_levelData) return;
    tess::Clipboard::SetText(m_levelData->PictureUniqueName);
    MenuKit::OpenForm(EnumUIForm::UISmallDialogForm,
                      OpenSmallDialogFormParam::Create(kDebugToastSeconds, m_levelData->PictureUniqueName + " 复制成功",
                                                       false, nullptr));
}

// Shrinks the tile and, for puzzles in progress or completed, starts the wait for a long press.
// Play-later tiles get no wait.
void UILevelItem::TouchDown()
{
    CancelLongPress();
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), kPressScale, kPressSeconds);
    if (m_levelCellType == EnumLevelCellType::MyPuzzleInProgress ||
        m_levelCellType == EnumLevelCellType::MyPuzzleCompleted) {
        // The wait started by an earlier press was cancelled above, so one at most is pending.
        m_waitLongPressCancellationTokenSource.emplace();
        WaitLongPress(m_waitLongPressCancellationTokenSource->Token()).Detach();
    }
}

// Letting go before kLongPressSeconds cancels the wait, so a short tap never reaches the delete
// dialog.
void UILevelItem::EndPress()
{
    CancelLongPress();
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), 1.f, kPressSeconds);
}

void UILevelItem::OnDisable()
{
    // Hidden, it is not seen through the frames the loop sleeps until it shows again.
    m_bCounting = false;
    CancelLongPress();
    tess::Tween::KillTweensOf(GetNode());
    // Set at once, since the tween just stopped may have left the tile between 0.95 and 1 and
    // would show it shrunk next time.
    GetNode().EditRect().scale = {1, 1};
}

void UILevelItem::CancelLongPress()
{
    if (!m_waitLongPressCancellationTokenSource) return;
    m_waitLongPressCancellationTokenSource->Cancel();
    m_waitLongPressCancellationTokenSource.reset();
}

tess::Task<> UILevelItem::WaitLongPress(tess::CancellationToken token)
{
    co_await tess::Delay(kLongPressSeconds, token);
    // Checked after the wait because the press may have ended, the tile been hidden or its level
    // gone in the meantime.
    if (token.IsCancelled() || !GetNode().ActiveInScene() || !m_levelData) co_return;
    // A long press is dropped while one of these forms is open, so the delete dialog does not come
    // up on top of it.
    for (EnumUIForm f :
         {EnumUIForm::UIDeleteLevelForm, EnumUIForm::UIUnlockLevelForm, EnumUIForm::UIUnlockCollectionForm,
          EnumUIForm::UIInsufficientCoinsForm, EnumUIForm::UIRetryLevelForm, EnumUIForm::UISelectLevelForm,
          EnumUIForm::UISettingForm, EnumUIForm::UIWatchAdsGetCoinsForm})
        if (MenuKit::HasForm(f)) co_return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    FireRefreshScrollState();
    MenuKit::OpenForm(EnumUIForm::UIDeleteLevelForm, OpenDeleteLevelFormParam::Create(IconTexture(), m_levelData));
}

}  // namespace Tessary2
