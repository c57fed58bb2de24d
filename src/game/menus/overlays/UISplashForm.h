// The launch splash overlay of the game scene. It stands still over the loading game, plays its
// clip "splash" once a run over the freshly opened main form (the clip fades it out and ends with
// an event), and is frozen on its first frame in front of everything just before the application
// quits or restarts, so the player sees a still picture instead of a screen coming apart.
//
// Children it binds by name: "Background" (the plain backdrop), "SplashBox" (the picture), below
// it "SplashArt" with its "Page" and the layers over it, "Art" (the illustration) among them, and
// "Flat", a RawImage. As its clip begins to fade it, the layers over the page are drawn once into
// a picture that "Flat" shows in their place, so that they fade as one picture over the fading
// page, for the cost of one layer a frame, not one each. Once the clip has played, the picture
// goes and the illustration lets its sprite go, which nothing else shows; both come back when the
// still picture is shown.
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Image;
class Node;
class RawImage;
}  // namespace tess

namespace Tessary2 {

class UISplashForm final : public tess::Component, public tess::AnimationEventReceiver {
public:
    static constexpr const char* kSplashState = "splash";
    static constexpr const char* kCompletedEvent = "OnSplashAnimPlayCompleted";
    // At the clip's first translucent pose (its sixth: it shows a pose every 30th of a second).
    static constexpr const char* kFadeEvent = "OnSplashFadeBegins";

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
    // The layers over the page into "Flat", and back.
    void Flatten();
    void Unflatten();
    void ReleaseArt();
    void RestoreArt();

    tess::Node* m_backgroundBox = nullptr;
    tess::Node* m_splashBox = nullptr;
    tess::KeyframePlayer* m_animatorSplash = nullptr;
    tess::Image* m_art = nullptr;
    tess::Node* m_layers = nullptr;  // "SplashArt"
    tess::Node* m_page = nullptr;
    tess::RawImage* m_flat = nullptr;
    std::unique_ptr<tess::RenderTarget> m_flatPicture;
    std::vector<tess::Node*> m_flattened;  // the layers "Flat" stands for, hidden meanwhile
    std::string m_artSprite;               // the name of the sprite let go
    bool m_bPlayedAnim = false;
    std::function<void()> m_onSplashAnimCompleted;
};

}  // namespace Tessary2
