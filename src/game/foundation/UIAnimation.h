// A small frame-driven tween of one value of the object it sits on: a position, scale, rotation
// or size component of its rectangle, its graphic's colour or its canvas group's alpha, from a
// start to an end value over a duration with an easing style, after an optional delay, once,
// repeated or back and forth. The factories get or add the component and set it up; the caller
// calls `Play`.
#pragma once

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tess {
class CanvasGroup;
class Graphic;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class UIAnimation final : public tess::Component {
public:
    enum class Type { PositionX = 0, PositionY, ScaleX, ScaleY, RotationZ, Width, Height, Color, Alpha };
    enum class LoopType { None = 0, Repeat, Reverse };
    enum class Style { Linear = 0, EaseIn, EaseOut, Custom };

    std::string id;  // groups animations on one object
    Type type = Type::PositionX;
    LoopType loopType = LoopType::None;
    Style style = Style::Linear;
    float duration = 0;    // seconds
    float startDelay = 0;  // seconds
    bool startOnFirstFrame = false;
    bool useCurrentFrom = false;
    bool playOnStart = false;
    tess::Curve animationCurve = tess::Curve::Linear();
    float fromValue = 0, toValue = 0;
    glm::vec4 fromColor{1, 1, 1, 1}, toColor{1, 1, 1, 1};
    bool destroyOnFinish = false;
    // Called with the object when a non-looping animation ends.
    std::vector<std::function<void(tess::Node&)>> OnAnimationFinished;

    void Play();
    void Stop() { m_isPlaying = false; }
    bool IsPlaying() const { return m_isPlaying; }
    bool IsDestroyed() const { return m_isDestroyed; }

    // -- factories; none starts the animation --
    static UIAnimation& GetUIAnimation(tess::Node& object, Type type);
    static UIAnimation& CreateUIAnimation(tess::Node& object, Type type, float duration, bool useCurrentFrom);
    static UIAnimation& CreateAnimation(Type type, tess::Node& object, bool useCurrentFrom, float from, float to,
                                        float duration);
    static UIAnimation& CreateColorAnimation(tess::Node& object, bool useCurrentFrom, glm::vec4 from, glm::vec4 to,
                                             float duration);
    // From the current value.
    static UIAnimation& To(Type type, tess::Node& object, float to, float duration);
    static UIAnimation& FromTo(Type type, tess::Node& object, float from, float to, float duration);
    static UIAnimation& Alpha(tess::CanvasGroup& canvasGroup, float to, float duration);
    static UIAnimation& Alpha(tess::CanvasGroup& canvasGroup, float from, float to, float duration);
    static UIAnimation& Color(tess::Graphic& graphic, glm::vec4 to, float duration);
    static UIAnimation& Color(tess::Graphic& graphic, glm::vec4 from, glm::vec4 to, float duration);
    // Fades the text out, swaps it, and fades it in again, each half of `duration`.
    static void SwapText(tess::Text& uiText, const std::string& text, float duration);

    static void PlayAllById(tess::Node& object, const std::string& animationId);
    static void StopAllById(tess::Node& object, const std::string& animationId);
    static UIAnimation* GetAnimation(tess::Node& object, Type animType);
    static std::vector<UIAnimation*> GetAnimationsById(tess::Node& object, const std::string& animationId);
    static void DestroyAllAnimations(tess::Node& object);

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override { return m_isPlaying ? tess::Time::kEveryFrame : tess::Time::kNever; }

private:
    bool Check();
    void SetFromValue();
    float GetLerpT(float time) const;
    void UpdateAnimation(float time);
    void DestroyAnimation();
    tess::Task<> StartAfter(float seconds);

    float m_elapsedTime = 0;
    bool m_isPlaying = false;
    bool m_isDestroyed = false;
};

}  // namespace Tessary2
