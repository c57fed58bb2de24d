// The launch splash overlay of the game scene. It stands still over the loading game, plays its
// clip "splash" once a run over the freshly opened main form (the clip fades it out and ends with
// an event), and is frozen on its first frame in front of everything just before the application
// quits or restarts, so the player sees a still picture instead of a screen coming apart.
//
// Children it binds by name: "Background" (the plain backdrop), "SplashBox" (the picture) and,
// below it, "Art" (the illustration). Once the launch clip has played, the illustration lets its
// sprite go, which nothing else shows, and loads it again when the still picture is shown.
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace tess {
class Image;
class Node;
}  // namespace tess

namespace Tessary2 {

class UISplashForm final : public tess::Component, public tess::AnimationEventReceiver {
public:
    static constexpr const char* kSplashState = "splash";
    static constexpr const char* kCompletedEvent = "OnSplashAnimPlayCompleted";

    // Once a run; later calls do nothing.
    void PlaySplashAnim(std::function<void()> onSplashAnimCompleted);
    void OnSplashAnimPlayCompleted();
    // Frozen on the first frame, with the backdrop (true) or the picture (false).
    void ShowBackGround(bool isShow);
    bool PlayedAnim() const { return m_bPlayedAnim; }

    void OnAnimationEvent(const tess::ClipEvent& event) override;

protected:
    void OnCreate() override;

private:
    void ReleaseArt();
    void RestoreArt();

    tess::Node* m_backgroundBox = nullptr;
    tess::Node* m_splashBox = nullptr;
    tess::KeyframePlayer* m_animatorSplash = nullptr;
    tess::Image* m_art = nullptr;
    std::string m_artSprite;  // the name of the sprite let go
    bool m_bPlayedAnim = false;
    std::function<void()> m_onSplashAnimCompleted;
};

}  // namespace Tessary2
