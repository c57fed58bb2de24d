// Small pieces for UI elements: an input field that refuses emoji and other symbols, a light
// stripe that sweeps across again and again, a breathing pulse, an underline as wide as its text,
// and edge insets of a rectangle.
#pragma once

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/core/SleptTime.h"
#include "engine/scene/Component.h"

#include <functional>
#include <optional>

namespace tess {
class InputField;
class Node;
class RectTransform;
class Text;
}  // namespace tess

class InputFieldEmojiBlocker final : public tess::Component {
public:
    // Marks (Mn), formats (Cf), surrogates, so everything beyond the basic plane (Cs), modifier
    // symbols (Sk) and other symbols (So).
    static bool IsBlocked(char32_t c);

protected:
    void OnCreate() override;
};

class LoopFlowLight final : public tess::Component {
public:
    tess::Ref<tess::Node> m_lightRectTransform;  // the stripe
    float m_fSpeed = 10;                         // units a frame, not a second
    float m_fRange = 400;                        // either side of the centre
    float m_fInterval = 2;                       // seconds of rest between sweeps

protected:
    // What the loop slept through while it was off does not count against the rest.
    void OnEnable() override { m_slept.Take(); }
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Every frame while the stripe sweeps; between sweeps, at the rest's end.
    double NextUpdate() const override;

private:
    float m_fPassTime = 0;
    tess::SleptTime m_slept;  // the rest counts the frames slept through too
};

class UIBreathing final : public tess::Component {
public:
    int scaleUpFrames = 12;  // at 60 frames a second
    int scaleDownFrames = 12;
    float maxScaleMultiplier = 1.15f;
    tess::Ease breathingEase = tess::Ease::Linear;
    int cyclesBeforePause = 2;
    int pauseFrames = 85;

    // Nothing while playing. `loop` repetitions, -1 for endless, in real time.
    void Play(int loop, std::function<void()> onComplete = nullptr);
    void Stop(bool smoothRestore);
    bool IsPlaying() const;

protected:
    void OnCreate() override;
    void OnDisable() override { Restore(); }
    void OnDestroy() override { Restore(); }

private:
    void Restore();
    glm::vec2 m_initialScale{1, 1};
    std::optional<tess::Sequence> m_breathingSequence;
};

class Underline final : public tess::Component {
public:
    tess::Ref<tess::Text> m_targetText;
    // As wide as the text, at most as wide as the text's box.
    void UpdateSize();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged(const std::string& language);
    bool m_listening = false;
};

// Insets from the parent's edges, measured inward.
class NimboExtensions {
public:
    static void SetLeft(tess::RectTransform& rt, float left);
    static void SetRight(tess::RectTransform& rt, float right);
    static void SetTop(tess::RectTransform& rt, float top);
    static void SetBottom(tess::RectTransform& rt, float bottom);
};
