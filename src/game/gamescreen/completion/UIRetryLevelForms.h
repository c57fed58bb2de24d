// The finished picture of a completed level, opened from its tile: play it again, share it, save
// it to the album, or close. `UIRetryLevelBForm` (2013) shows it in its frame with the frames to
// choose from; `UIRetryLevelForm` (2012) shows the bare picture. Sharing and saving go through
// the watermark form and the share component, as on the play screen.
//
// Layouts: "LevelIcon" (UILevelIconImage), "Close", "Retry", "Save", "Share", "Content" (what the
// opening zooms); the framed form also "Frame" (UIFrameImage), "FrameBox", "BottomPanel" and
// "Frames" (a horizontal recycling list of frame cells).
#pragma once

#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Node;
class RecyclingList;
class Texture;
}  // namespace tess

class AdFillChangeListener;

namespace Tessary2 {

class DRCompletedFrame;
class LevelData;
class UIFrameImage;
class UILevelIconImage;

class RetryLevelFormBase : public VexoFormEx {
public:
    static constexpr int kPicturePriority = 300;

    void OnClickClose();
    void OnClickRetry();
    void OnClickShare();
    void OnClickSave();
    void OnShareTextureToOther(std::shared_ptr<tess::Texture> texture, std::shared_ptr<tess::Texture> outlineTexture,
                               bool isShowWatermark);
    void OnSaveTextureToAlbum(std::shared_ptr<tess::Texture> texture, std::shared_ptr<tess::Texture> outlineTexture,
                              bool isShowWatermark);
    void OnShareResultEvent(bool completed);

    bool IsTextureSaved() const { return m_bIsTextureSaved; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnDestroy() override;
    void OnFocus(bool focused) override;
    bool GetCanAndroidBackCloseForm() override;

    // -- where the twins differ --
    virtual bool AllowsTopForms() const = 0;
    // The share and save buttons may act now (past their own tap blocker).
    virtual bool CanShareOrSave() const = 0;
    virtual int PieceCount() const = 0;
    virtual void OnSharingStarted() = 0;
    virtual std::pair<std::shared_ptr<tess::Texture>, float> FrameToCompose() const = 0;
    virtual bool SendsShareWithoutLevel() const = 0;

    void Unsubscribe();
    bool HasLevel() const { return m_levelData != nullptr; }

    std::shared_ptr<LevelData> m_levelData;
    std::string m_sLevelName;
    std::function<void()> m_retryCallback;
    bool m_bIsTextureSaved = false;
    UILevelIconImage* m_levelIconImage = nullptr;  // children: live as long as the form
    tess::Node* m_buttonClose = nullptr;
    tess::Node* m_buttonRetry = nullptr;
    tess::Node* m_buttonSave = nullptr;
    tess::Node* m_buttonShare = nullptr;
    tess::Node* m_content = nullptr;
};

// The picture in its frame, with the frames to choose from.
class UIRetryLevelBForm final : public RetryLevelFormBase {
public:
    static constexpr float kCellLength = 297;
    static constexpr float kTopGap = 140, kBottomPanelMin = 809, kFrameBoxSmallScale = 0.8f;

    void OnRefreshFrames();
    const std::vector<const DRCompletedFrame*>& CompletedFrames() const { return m_completedFrames; }
    float FrameInnerWidth() const { return m_fFrameInnerWidth; }
    // A frame box taller than the room above the bottom panel is drawn smaller.
    static bool FrameBoxNeedsShrinking(float frameBoxHeight, float formHeight);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

    bool AllowsTopForms() const override { return false; }
    bool CanShareOrSave() const override { return true; }
    int PieceCount() const override { return m_iLevelCompletedPieceCount; }
    void OnSharingStarted() override;
    std::pair<std::shared_ptr<tess::Texture>, float> FrameToCompose() const override;
    bool SendsShareWithoutLevel() const override { return true; }

private:
    void FixLayout();
    void SetFrame();
    void BindFrameCell(tess::Node& cell, int index);

    int m_iLevelCompletedPieceCount = 0;
    std::vector<const DRCompletedFrame*> m_completedFrames;  // rows of the frame table, by `Sort`
    std::map<std::string, const DRCompletedFrame*> m_completedFrameMap;
    std::string m_sSelectFrame;
    float m_fFrameInnerWidth = 0;
    UIFrameImage* m_frameImage = nullptr;
    tess::RecyclingList* m_frameList = nullptr;
    ::AdFillChangeListener* m_fillChangeListener = nullptr;
};

// The bare picture.
class UIRetryLevelForm final : public RetryLevelFormBase {
public:
    static constexpr float kShareGuardSeconds = 1;
    bool IsBlockSaveAndShare() const { return m_bIsBlockSaveAndShare; }

protected:
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    tess::Node* GetZoomRectTransform() override { return m_content ? m_content : m_rectTransform; }

    bool AllowsTopForms() const override { return true; }
    bool CanShareOrSave() const override { return m_levelProgress.has_value() && !m_bIsBlockSaveAndShare; }
    int PieceCount() const override { return m_levelProgress.value_or(0); }
    void OnSharingStarted() override;
    std::pair<std::shared_ptr<tess::Texture>, float> FrameToCompose() const override { return {nullptr, 0}; }
    bool SendsShareWithoutLevel() const override { return false; }

private:
    tess::Task<> UnblockSaveAndShare();

    std::optional<int> m_levelProgress;  // the piece count of the level's summary, when it has one
    bool m_bIsBlockSaveAndShare = false;
};

}  // namespace Tessary2
