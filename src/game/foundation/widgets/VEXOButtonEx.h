// The press-and-release feel of a button: on press a tween sequence pushes the target in (scale
// 0.9 by default), optionally darkening it with an overlay, moving and turning it; on click it
// springs back, with the click sound. Leaving the button while pressed snaps it back. Works with
// the `BaseButton` on the same node, whichever kind it is; a button that takes no press (an engine
// button switched off) stays still and silent.
#pragma once

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>

namespace tess {
class Node;
struct Sprite;
}  // namespace tess

class VEXOButtonEx final : public tess::Component {
public:
    struct Channel {
        tess::Ref<tess::Node> target;  // null: this component's node
        float pushDuration = 0.2f;
        tess::Ease pushEasing = tess::Ease::OutQuint;
        float releaseDuration = 0.2f;
        tess::Ease releaseEasing = tess::Ease::OutQuint;
    };

    void TouchDown();
    void TouchUp();
    // Pointer leaves (or enters) while pressed.
    void RollOut();
    void ResetTransform();
    bool IsTouching() const { return m_touching; }
    bool UseCommonPush() const { return pushDuration && pushEasing; }
    bool UseCommonRelease() const { return releaseDuration && releaseEasing; }

    // scale, fade, move, rotate, sound, vibrate (bools); pushScale, fadeAlpha, pushDuration, releaseDuration.
    bool SetAttribute(const std::string& name, const std::string& value) override;

    // -- per button --
    bool target = true;  // use `commonTarget` for every channel
    tess::Ref<tess::Node> commonTarget;
    bool pushDuration = true;
    float commonPushDuration = 0.2f;
    bool pushEasing = true;
    tess::Ease commonPushEasing = tess::Ease::OutQuint;
    bool releaseDuration = true;
    float commonReleaseDuration = 0.2f;
    bool releaseEasing = true;
    tess::Ease commonReleaseEasing = tess::Ease::OutQuint;
    bool fade = false, move = false, rotate = false, scale = true;
    bool sound = true;
    bool vibrateAbTest = false;
    float fadeAlpha = 1;
    std::shared_ptr<tess::Sprite> fadeSprite;  // none: a plain rectangle of `fadeColor`
    glm::vec4 fadeColor{0, 0, 0, 1};
    bool fadeFront = false;  // the overlay over the target's children, or under them
    Channel f, m, r, s;      // fade, move, rotate, scale
    glm::vec2 pushPosition{0, 0};
    float pushRotation = 0;  // degrees
    glm::vec2 pushScale{0.9f, 0.9f};
    int clickButtonSound = 10012;  // the "button" interface sound

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    bool Pressable() const;
    tess::Node& Target(const Channel& c);
    void StopSequence();
    void MakeOverlay();

    float m_baseAlpha = 0;
    glm::vec2 m_basePosition{0, 0};
    glm::vec2 m_baseScale{1, 1};
    float m_baseRotation = 0;
    std::optional<tess::Sequence> m_movieSeq;  // the running press or release
    tess::Ref<tess::Node> m_fadeObj;
    bool m_touching = false;
};
