// A view part that shows a level's picture large between its owner's top and bottom bars, with a
// close button. Its owner gives it the picture's name and what closing does, and shows or hides it.
//
// Layout (scene names below the part's node): "Content" holding "Texture" (the picture), and
// "Close" (a button). The owner's bars are found as "TopBar" and "BottomBar" beside the part.
#pragma once

#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <string>

namespace tess {
class Button;
class Node;
class RawImage;
}  // namespace tess

namespace Tessary2 {

class UIOriginalTexturePart final : public UIBaseViewPart {
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kHiddenAlpha = 0.2f;

    void OnInit() override;
    void OnOpen() override {}
    void Show(bool show) override;
    void OnClose() override {}

    // The level's small icon in the picture (nothing happens when the resources lack it).
    void RefreshUI(const std::string& pictureUniqueName, std::function<void()> onCloseAction);
    void OnClickClose();

    // The owner's bars; found beside the part unless set.
    void SetBars(tess::Node* top, tess::Node* bottom)
    {
        m_topRectTransform = top;
        m_bottomRectTransform = bottom;
    }

protected:
    void OnCreate() override;

private:
    tess::Node* m_topRectTransform = nullptr;
    tess::Node* m_contentRectTransform = nullptr;
    tess::RawImage* m_rawImage = nullptr;
    tess::Button* m_buttonClose = nullptr;
    tess::Node* m_textureRectTransform = nullptr;
    tess::Node* m_bottomRectTransform = nullptr;
    tess::Node* m_rectTransform = nullptr;
    std::function<void()> m_onCloseAction;
};

}  // namespace Tessary2
