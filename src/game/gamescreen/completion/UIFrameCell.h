// One picture frame in a frame list: the level's picture in that frame, and what it takes to use
// it: nothing (an open frame; the chosen one is marked), coins (the unlock button, or a look that
// says coins are short), or a rewarded video (the video button, or a grey look while none is to
// be had). A tap chooses an open frame or unlocks a locked one; an unlock holds for every level
// and makes the frame the level's at once. Layout nodes: "Icon", "Frame", "Selected", "Unlock"
// with "UnlockText", "Insufficient" with "InsufficientText", "Watch" with "WatchText",
// "Preparing" with "PreparingText".
#pragma once

#include "engine/scene/Component.h"
#include "game/monetization/ADMgr.h"

#include <functional>
#include <memory>
#include <string>

namespace tess {
class Button;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class DRCompletedFrame;
class UIFrameImage;
class UILevelIconImage;

class UIFrameCell final : public tess::Component {
public:
    static constexpr int kVideoPlacement = 111;
    // The last video-button state reported by any cell: "", "highlight" or "gray".
    static inline std::string ButtonState;

    void SetData(bool isInLevel, std::string levelName, const DRCompletedFrame* completedFrame,
                 std::function<void()> onSelectAction);
    void RefreshCellView();

    void OnClickSelect();
    void OnClickUnlock();
    void OnClickWatch();
    void OnVideoDismiss(bool result, EnumAdType adType);

protected:
    void OnCreate() override;

private:
    void ReportVideoState(const std::string& state);
    void Unlocked(const char* way);
    const char* Scene() const { return m_bIsInLevel ? "level_end" : "other"; }
    static bool Shown(tess::Button* button);

    bool m_bIsInLevel = false;
    std::string m_sLevelName;
    const DRCompletedFrame* m_completedFrame = nullptr;  // a row of the frame table
    std::function<void()> m_onSelectAction;
    UILevelIconImage* m_levelIconImage = nullptr;  // children: live as long as the cell
    UIFrameImage* m_imageFrame = nullptr;
    tess::Button* m_buttonMain = nullptr;
    tess::Node* m_goSelected = nullptr;
    tess::Button* m_buttonUnlock = nullptr;
    tess::Text* m_textPrice = nullptr;
    tess::Button* m_buttonInsufficient = nullptr;
    tess::Text* m_textPrice1 = nullptr;
    tess::Button* m_buttonWatchAd = nullptr;
    tess::Text* m_textWatch = nullptr;
    tess::Button* m_buttonPreparing = nullptr;
    tess::Text* m_textWatch1 = nullptr;
};

}  // namespace Tessary2
