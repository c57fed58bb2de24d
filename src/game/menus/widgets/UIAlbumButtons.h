// Two animated buttons that report taps through a settable action. No flow of the game places
// them; a layout that wants one puts it on a node with its button and children.
//
// `UIAlbumButton`: a `KeyframePlayer` with the states "IconAlbumOpen" and "IconAlbumReception"
// and a `Button` on its own node, and a child "AnimTarget", the point things fly to. It rests on
// the first frame of the opening animation; the clip's event "OnCloseAnimCompleted" puts it back.
//
// `UISwitchPhotoButton`: a `Button` on its own node, a child "Album" (the resting image) and a
// child "Arrows" carrying a `KeyframePlayer` with the states "ArrowsAppear" and "ArrowsDisappear"
// and an `ArrowsAnimEventHandler`, whose loop-end notice puts the button back to rest.
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <functional>
#include <glm/glm.hpp>

class ArrowsAnimEventHandler;

namespace tess {
class Button;
class Node;
}  // namespace tess

namespace Tessary2 {

class UIAlbumButton final : public tess::Component, public tess::AnimationEventReceiver {
public:
    static constexpr const char* kOpenState = "IconAlbumOpen";
    static constexpr const char* kReceptionState = "IconAlbumReception";
    static constexpr const char* kCloseCompletedEvent = "OnCloseAnimCompleted";

    std::function<void()> OnClickAction;

    // At rest on the first frame of the opening animation, the animation controller off.
    void ResetUI();
    void PlayOpenAnim();
    void PlayReceptionAnim();
    void OnCloseAnimCompleted() { ResetUI(); }
    void OnClickButton();
    glm::vec2 GetAnimTargetPosition() const;

    void OnAnimationEvent(const tess::ClipEvent& event) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void PlayFromStart(const char* state);

    tess::KeyframePlayer* m_animator = nullptr;
    tess::Button* m_button = nullptr;
    tess::Node* m_animaTargetTransform = nullptr;
};

class UISwitchPhotoButton final : public tess::Component {
public:
    static constexpr const char* kAppearState = "ArrowsAppear";
    static constexpr const char* kDisappearState = "ArrowsDisappear";
    static constexpr float kDisappearSeconds = 0.55f;

    std::function<void()> OnClickAction;

    void PlayAppearAnim();
    // Plays the arrows away, and rests again 550 ms later unless the button is gone by then.
    void PlayDisappearAnim();
    // The album image shown, the arrows hidden.
    void ResetUI();
    void OnClickButton();

protected:
    void OnCreate() override;

private:
    void RestartArrows(const char* state);
    tess::Task<> ResetAfterDisappearing();

    tess::Node* m_imageAlbum = nullptr;
    tess::Node* m_goAnimTarget = nullptr;
    tess::KeyframePlayer* m_animator = nullptr;
    tess::Button* m_button = nullptr;
    ArrowsAnimEventHandler* m_animEventHandler = nullptr;
};

}  // namespace Tessary2
