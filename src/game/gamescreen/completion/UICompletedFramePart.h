// The frame picker under a finished picture: a row of frames to show the picture in, sliding in
// from below, and Continue, which leads on to the next pictures. Choosing a frame shows it on the
// board at once. Layout nodes: "Panel" (the sliding content), "Frames" (the list, with the cell
// template "Cell"), "Continue" with "ContinueText", and "BoardArea" (the board's place, for the
// layout). The Continue label takes a colour for each game background (`continueColors`). A
// `FixBanner` on the part keeps the panel, and Continue with it, above the banner.
#pragma once

#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tess {
class Button;
class Node;
class RecyclingList;
class Text;
}  // namespace tess

class AdFillChangeListener;
class FixBanner;

namespace Tessary2 {

class DRCompletedFrame;

class UICompletedFramePart final : public UIBaseViewPart {
public:
    static constexpr float kCellLength = 297;

    void OnInit() override;
    void OnOpen() override {}
    void OnClose() override {}
    void RefreshUI(std::string levelName, std::function<void()> onContinue, std::function<void()> onSelectFrame,
                   std::function<void()> onTweenCompleted);
    void Show(bool isShow) override;
    void ResetUI() { Show(false); }
    void OnClickContinue();

    const std::vector<const DRCompletedFrame*>& Frames() const { return m_completedFrames; }
    bool SetAttribute(const std::string& name, const std::string& value) override;

private:
    void OnRefreshFrames();
    void RefreshVisibleCells();
    // Lifts the part above the banner, once there is a win to show one for.
    void ApplyBannerFix();

    std::string m_sLevelName;
    std::function<void()> m_onContinue;
    std::function<void()> m_onSelectFrame;
    std::function<void()> m_onTweenCompleted;
    std::vector<const DRCompletedFrame*> m_completedFrames;  // rows of the frame table
    std::string m_sSelectFrame;
    bool m_bFixScreen = false;
    std::vector<glm::vec4> m_continueColors;
    tess::Button* m_buttonContinue = nullptr;  // children: live as long as the form
    tess::Text* m_textContinue = nullptr;
    tess::Node* m_contentPanel = nullptr;
    tess::Node* m_boardArea = nullptr;
    tess::RecyclingList* m_frameList = nullptr;
    AdFillChangeListener* m_fillChangeListener = nullptr;
    ::FixBanner* m_fixBanner = nullptr;
};

}  // namespace Tessary2
