// Before a finished picture is shared or saved (form 2014): a preview of it in its frame with
// the watermark and, at the player's choice, the piece outlines. A rewarded video removes the
// level's watermark for good; a level without one only offers to go on. However it closes, it
// hands the picture, the outline overlay (when shown) and whether the watermark is removed back
// to its opener, which then shares or saves. The back key does not close it.
//
// Layout: "LevelIcon" (UILevelIconImage), "Frame" (UIFrameImage), "DefaultFrame", "OutlineBox"
// holding "Outline" (a raw image), the switch "SwitchOutline" with "ShowTag" and "HideTag", the
// tip "SwitchTips", "Watermark", "Tips" (text), and the buttons "Watch", "Preparing", "Cancel"
// and "Continue"; "Content" is what the opening zooms.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <functional>
#include <memory>
#include <optional>

namespace tess {
class Node;
class RawImage;
class Text;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class Timer;
class UIFrameImage;
class UILevelIconImage;

class UIRemoveWatermarkForm final : public VexoFormEx {
public:
    static constexpr int AdId = 110;
    static constexpr const char* IsFirstOpenRemoveWaterMark = "IsFirstOpenRemoveWaterMark";
    static constexpr const char* OutlineBoxVisibleCacheKey = "OutlineBoxVisibleCacheKey";
    static constexpr int kPicturePriority = 300;

    using Callback = std::function<void(std::shared_ptr<tess::Texture>, std::shared_ptr<tess::Texture>, bool)>;

    // Opens the form for a finished picture; the answer goes to `answer`.
    static void OpenFor(std::shared_ptr<LevelData> level, Callback answer);
    // The same, the answer going to a method of `owner` for as long as the owner lives.
    template <class T>
    static void OpenFor(std::shared_ptr<LevelData> level, T& owner,
                        void (T::*answer)(std::shared_ptr<tess::Texture>, std::shared_ptr<tess::Texture>, bool))
    {
        tess::Ref<T> self(&owner);
        OpenFor(std::move(level), [self, answer](std::shared_ptr<tess::Texture> texture,
                                                 std::shared_ptr<tess::Texture> outline, bool isShowWatermark) {
            if (T* o = self.Get()) (o->*answer)(std::move(texture), std::move(outline), isShowWatermark);
        });
    }

    void OnClickWatch();
    void OnClickPreparing();
    void OnClickSwitchOutline();
    void OnClickContinue();
    void OnClickClose();
    void OnVideoDismiss(bool result, EnumAdType adType);

    bool IsRemovedWatermark() const { return m_bIsRemovedWatermark; }
    bool IsOutlineShown() const;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnCloseFinished() override;
    void OnQuit() override { m_bQuitApplication = true; }
    tess::Node* GetZoomRectTransform() override;

private:
    tess::Task<> LoadOutlineTexture(int pieceCount);
    void ShowOutline(bool shown);
    void NoteOutlineAndClose();

    std::shared_ptr<LevelData> m_levelData;
    Callback m_onRemoveWatermarkCallback;
    bool m_bIsRemovedWatermark = false;
    bool m_bIsShowOutline = false;
    bool m_bQuitApplication = false;
    std::optional<tess::CancellationSource> m_outlineLoad;

    UILevelIconImage* m_levelIconImage = nullptr;  // children: live as long as the form
    UIFrameImage* m_frameImage = nullptr;
    tess::Node* m_defaultFrameImage = nullptr;
    tess::RawImage* m_outlineImage = nullptr;
    tess::Node* m_goOutlineBox = nullptr;
    tess::Node* m_goOutlineShowTag = nullptr;
    tess::Node* m_goOutlineHideTag = nullptr;
    tess::Node* m_goSwitchOutlineTips = nullptr;
    tess::Node* m_buttonSwitchOutline = nullptr;
    tess::Node* m_goWatermark = nullptr;
    tess::Text* m_textTips = nullptr;
    tess::Node* m_buttonWatch = nullptr;
    tess::Node* m_buttonPreparing = nullptr;
    tess::Node* m_buttonCancel = nullptr;
    tess::Node* m_buttonContinue = nullptr;
    tess::Node* m_content = nullptr;
};

// The toast that confirms a save to the album (form 3014); it closes itself after 4 seconds.
// Openers close it first and open it again, so a second save restarts it.
class UISavedForm final : public VexoFormEx {
public:
    static constexpr float kSeconds = 4;

    // Restarts the toast rather than stacking a second one.
    static void Reopen();

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    tess::Node* m_goAnimTarget = nullptr;
    std::shared_ptr<Timer> m_timer;
};

}  // namespace Tessary2
