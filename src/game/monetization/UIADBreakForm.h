// The ad break (form 4001): a dimmed screen with a pulsing sign, shown while a full-screen ad is
// fetched. It opens with a lock duration (a boxed float, seconds): until the lock ends neither a
// tap nor the back key closes it; after it, one tap or the back key does. It normally closes when
// the ad manager hears that the ad was dismissed. While it is open with a lock the ad manager
// reports an ad on screen, so resuming the app does not open the pause form.
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <memory>

namespace tess {
class Button;
class Image;
class Text;
}  // namespace tess

namespace Tessary2 {

class Timer;

class UIADBreakForm final : public VexoFormEx {
public:
    float LockDuration() const { return m_fLockDuration; }
    bool IsLocked() const { return !m_bCanCloseByAndroidBack; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnDestroy() override;
    void OnQuit() override { m_bQuitApplication = true; }
    bool GetCanAndroidBackCloseForm() override { return m_bCanCloseByAndroidBack; }

private:
    void OnLockEnded();
    void OnClickButton() { Close(); }

    tess::Image* m_imageMask = nullptr;  // children: live as long as the form
    tess::Image* m_imageLoading = nullptr;
    tess::Text* m_textLoading = nullptr;
    tess::Button* m_button = nullptr;  // on the form's own node
    float m_fLockDuration = 0.5f;
    std::shared_ptr<Timer> m_timer;
    bool m_bQuitApplication = false;
    bool m_bCanCloseByAndroidBack = false;
};

}  // namespace Tessary2
