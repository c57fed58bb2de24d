// The new frame (form 3024): the finished picture in the frame just unlocked, with a chime; the
// close button or the back key closes it and the list that opened it shows its new state.
// Layout nodes: "Icon", "Frame", "Close".
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <functional>

namespace tess {
class Button;
}

namespace Tessary2 {

class UIFrameImage;
class UILevelIconImage;

class UIFrameDisplayForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }

private:
    void OnClickClose();

    UILevelIconImage* m_levelIconImage = nullptr;  // children: live as long as the form
    UIFrameImage* m_imageFrame = nullptr;
    tess::Button* m_buttonClose = nullptr;
    std::function<void()> m_onFormCallback;
};

}  // namespace Tessary2
