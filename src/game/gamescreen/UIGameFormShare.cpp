// Sharing and saving the finished picture from the play screen. Both go through the watermark
// form first, which hands back the picture, the outline overlay (when shown) and whether the
// watermark was removed; the share component composes and writes the picture.
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/PlayerRecords.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/UIExtension.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/completion/ShareComponent.h"
#include "game/gamescreen/completion/UIRemoveWatermarkForm.h"
#include "game/platform/VLNimboShare.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
// Takes the finished picture from a button tap through the watermark form to the share component,
// which shares it or writes it to the album. Each button handler checks that nothing is in
// progress and opens the watermark form with a method to call back; that method passes on the
// picture with the board's frame. Sharing closes both buttons for a short fixed time, while a
// successful save is remembered so that the picture is not written again.
constexpr const char* kEntrance = "GameForm";
constexpr float kShareBlock = 1, kSaveBlock = 0.5f, kTapBlock = 0.3f;
constexpr float kShareGuardSeconds = 1;
}  // namespace

void UIGameForm::BindShareButtons()
{
    m_buttonShare->onClick.Add(this, &UIGameForm::OnClickShare);
    m_buttonSave->onClick.Add(this, &UIGameForm::OnClickSave);
}

// A missing loading box counts as not loading, so only the share guard can then keep the buttons
// shut.
bool UIGameForm::IsSaveAndShareIdle() const
{
    return !m_bIsBlockSaveAndShare && !(m_goLoadingBox && m_goLoadingBox->ActiveSelf());
}

void UIGameForm::OnClickShare()
{
    if (!IsSaveAndShareIdle()) return;
    GameEntry::BuiltinData->BlockEvents(kTapBlock);
    if (!m_levelData) return;
    UIRemoveWatermarkForm::OpenFor(m_levelData, *this, &UIGameForm::OnShareTextureToOther);
}

void UIGameForm::OnShareTextureToOther(std::shared_ptr<tess::Texture> texture,
                                       std::shared_ptr<tess::Texture> outlineTexture, bool isShowWatermark)
{
    // Without a picture nothing is shared, and the guard flag stays untouched.
    if (!texture) return;
    GameEntry::BuiltinData->BlockEvents(kShareBlock);
    // Removing before adding leaves one subscription however often the player shares; otherwise a
    // second share would send its event twice.
    VLNimboShare::eventShareResult.Remove(this, &UIGameForm::OnShareResultEvent);
    VLNimboShare::eventShareResult.Add(this, &UIGameForm::OnShareResultEvent);
    // An index of -1 tells the naming that the picture has no outline.
    int outlineIndex = outlineTexture ? ShareComponent::OutlineIndex(m_iPuzzlePieceCount) : -1;
    // Set before sharing starts and cleared by a one second delay, not by the share result, so the
    // buttons open again even if no result ever comes.
    m_bIsBlockSaveAndShare = true;
    std::string name =
        m_levelData ? ShareComponent::ImageSavedName(m_levelData->PictureUniqueName, isShowWatermark, outlineIndex)
                    : std::string(ShareComponent::kDefaultName);
    auto [frame, innerWidth] = m_puzzleActionAreaPart->GetFrameTextureAndInnerWidth();
    if (GameEntry::ShareComponent)
        GameEntry::ShareComponent->ShareToOther(texture, outlineTexture, frame, innerWidth, isShowWatermark, name);
    // Started even when there is no share component, so the flag is cleared in that case too.
    UnblockSaveAndShare().Detach();
}

tess::Task<> UIGameForm::UnblockSaveAndShare()
{
    co_await tess::Delay(kShareGuardSeconds);
    m_bIsBlockSaveAndShare = false;
}

// The result value is not read: the event goes out for whatever result arrives, as long as level
// data is present.
void UIGameForm::OnShareResultEvent(bool)
{
    if (!m_levelData) return;
    const std::string& name = m_levelData->PictureUniqueName;
    KTData::Event::Send(
        KTData::Event::level_share(name, std::string(kEntrance), GameEntry::DataManager->Frame().GetLevelFrame(name)));
}

// The event is static and does not belong to the form, so a form that has shared stays subscribed
// until this is called.
void UIGameForm::UnsubscribeShareResult()
{
    VLNimboShare::eventShareResult.Remove(this, &UIGameForm::OnShareResultEvent);
}

void UIGameForm::OnClickSave()
{
    if (!IsSaveAndShareIdle()) return;
    GameEntry::BuiltinData->BlockEvents(kSaveBlock);
    // After a successful save, further taps only show the saved form again, without a second
    // write.
    if (m_bIsTextureSaved) {
        UISavedForm::Reopen();
        return;
    }
    if (!m_levelData) return;
    UIRemoveWatermarkForm::OpenFor(m_levelData, *this, &UIGameForm::OnSaveTextureToAlbum);
}

void UIGameForm::OnSaveTextureToAlbum(std::shared_ptr<tess::Texture> texture,
                                      std::shared_ptr<tess::Texture> outlineTexture, bool isShowWatermark)
{
    if (!texture || !GameEntry::ShareComponent) return;
    GameEntry::BuiltinData->BlockEvents(kSaveBlock);
    auto [frame, innerWidth] = m_puzzleActionAreaPart->GetFrameTextureAndInnerWidth();
    // Saving reports back later, when the form may have been closed, so the callback holds a
    // checked reference.
    tess::Ref<UIGameForm> self(this);
    GameEntry::ShareComponent->SaveToAlbum(
        texture, outlineTexture, frame, innerWidth,
        [self](bool success) {
            // Failure is handled before the form is checked, so the message appears even if the
            // form has gone.
            if (!success) {
                ShareComponent::ShowStorageToast();
                return;
            }
            if (!self) return;
            // Set only on success, which leaves the player free to try again after a failed save.
            self->m_bIsTextureSaved = true;
            if (self->m_levelData) {
                const std::string& name = self->m_levelData->PictureUniqueName;
                KTData::Event::Send(KTData::Event::level_saved(name, std::string(kEntrance),
                                                               GameEntry::DataManager->Frame().GetLevelFrame(name)));
            }
            UISavedForm::Reopen();
        },
        isShowWatermark);
}

}  // namespace Tessary2
