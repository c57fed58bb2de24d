// Small self-running components for decorative motion, placed on nodes in layouts: fades, flips,
// frame animations, moves, bounces, spins, scale pulses, a text drawn with pictures, a flying coin,
// a vertical gradient, a screen shake, an animator run in bursts and a node that follows another.
// Each acts on its own node and runs on the scaled frame time.
//
// A count `times` of -1 is endless, a positive one is used up, 0 is stopped. A flip about the
// vertical axis shows as the node's width narrowing by the cosine of the angle, since the screen
// is flat.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SleptTime.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Image;
class KeyframePlayer;
class Node;
struct Sprite;
}  // namespace tess

// |a - b| below a millionth of the larger size, or below eight of the smallest floats.
bool Approximately(float a, float b);

// A component that runs in the frames that run, and asks for them only while what it shows
// moves (`NextUpdate`): one that stands still, or waits between its motions, lets the loop sleep.
class FrameEffect : public tess::Component {
protected:
    bool WantsUpdate() const override { return true; }
};

class FadeAction : public FrameEffect {
public:
    std::vector<tess::Graphic*> imgList;  // every text and image faded, the node's own first
    int times = 0;
    bool fading = false;
    bool fadeChild = true;
    float fadeTime = 1;
    float minOpacity = 0;
    float maxOpacity = 1;
    bool restore = true;
    float oldAlpha = 1;
    float startDelay = 0;
    bool isStart = false;
    float fadeSpeed = 0;

    void SetFadeSpeed() { fadeSpeed = (maxOpacity - minOpacity) / fadeTime; }
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    // What the loop slept through while it was off does not count against its delay.
    void OnEnable() override { m_slept.Take(); }
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;

private:
    float m_delayLeft = 0;
    tess::SleptTime m_slept;  // the delay counts the frames slept through too
};

class FlipAction : public FrameEffect {
public:
    float flipTime = 1;
    float targetAngleY = 0;
    bool restore = true;
    bool isLocal = true;
    float initAngleY = 0;
    float flipSpeed = 0;
    bool canFlip = true;

    void SetFlipInfo(float flipTime, float targetAngleY, bool restore, bool isLocal);
    float AngleY() const { return m_angleY; }
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override { SetFlipInfo(flipTime, targetAngleY, restore, isLocal); }
    void OnUpdate(float dt) override;
    double NextUpdate() const override;

private:
    void Apply(float angle);
    float m_angleY = 0;
    float m_baseScaleX = 1;
};

// Steps the node's image through `sprites`, one every `interval` seconds.
class SpriteSteps : public FrameEffect {
public:
    std::vector<std::shared_ptr<tess::Sprite>> sprites;
    float interval = 0.1f;
    int times = 0;
    float timer = 0;
    int frameNO = 0;

protected:
    explicit SpriteSteps(int count) : times(count) {}
    // What the loop slept through while it was off does not count against a rest.
    void OnEnable() override { m_slept.Take(); }
    void Show(int frame);
    // The next frame's turn has come: `timer` has gathered one `interval`.
    bool Due(float dt);
    // "sprites", "interval" and "times"; false for any other name.
    bool SetStepAttribute(const std::string& name, const std::string& value);
    tess::SleptTime m_slept;  // a rest counts the frames slept through too
};

// Steps through the sprites; frame 0 again once the count is used up.
class FrameAnimation : public SpriteSteps {
public:
    FrameAnimation() : SpriteSteps(0) {}
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;
};

// Steps through the sprites, backwards when `revert`, resting `delays` seconds after each cycle.
class ImageAnimation : public SpriteSteps {
public:
    bool revert = false;
    float delays = 0;
    float dt = 0;  // the pause left

    ImageAnimation() : SpriteSteps(-1) {}
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float delta) override;
    double NextUpdate() const override;
};

class Move2d : public FrameEffect {
public:
    glm::vec2 to{0, 0};
    float duration = 1;
    glm::vec2 units{0, 0};
    bool stopped = false;
    float delta = 0;

    void Stop();
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;
};

class MoveLoop : public FrameEffect {
public:
    float velocityX = 0, minX = 0, maxX = 0;
    float velocityY = 0, minY = 0, maxY = 0;
    float timer = 0;  // seconds of motion left
    glm::vec2 oriPos{0, 0};

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;
    void OnDestroy() override;
};

class MoveLoopRect : public FrameEffect {
public:
    float velocityX = 0, offsetX = 0;
    float velocityY = 0, offsetY = 0;
    glm::vec2 oriPos{0, 0};

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;
};

class Rotate : public FrameEffect {
public:
    bool forever = false;
    float rotateTime = 0;
    int rotateSpeed = 60;  // degrees a second
    int direction = 1;
    float speedFactor = 1;
    float oriLocalEulerAngles = 0;

    void UpdateRotate(float dt);
    // Degrees turned in `dt`, clockwise on screen for positive values.
    float GetRotateDegrees(float dt) const { return -(float(rotateSpeed) * float(direction) * speedFactor * dt); }
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override { UpdateRotate(dt); }
    double NextUpdate() const override;
};

class ScaleAction : public FrameEffect {
public:
    float scaleTime = 1;
    float scaleTo = 1.5f;
    int times = 0;
    bool restore = true;
    bool isScaleX = true;
    bool isScaleY = true;
    float initScale = 1;
    float scaleSpeed = 0;

    void SetScaleInfo(float scaleTime, float scaleTo, int times, bool restore, bool isScaleX, bool isScaleY);
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override { SetScaleInfo(scaleTime, scaleTo, times, restore, isScaleX, isScaleY); }
    void OnUpdate(float dt) override;
    double NextUpdate() const override;

private:
    float m_scale = 1;
};

struct ArtCharacter {
    std::shared_ptr<tess::Sprite> sprite;
    std::string character;  // one character
};

enum class ArtTextAlign { Center = 0, Left = 1, Right = 2 };

// A text drawn with a picture per character, one child each.
class ArtText : public tess::Component {
public:
    glm::vec4 mTextColor{1, 1, 1, 1};
    ArtTextAlign align = ArtTextAlign::Center;
    float gapX = 0;
    std::vector<ArtCharacter> artChars;

    const std::string& text() const { return mText; }
    void text(const std::string& value);
    glm::vec4 textColor() const { return mTextColor; }
    void textColor(glm::vec4 value);
    void SetText(const std::string& value);
    // "characters": the characters, in the order of "sprites", the sprites' names.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override { SetText(mText); }

private:
    std::string mText;
    std::string m_characters;
};

// A coin icon that flies in a straight line and is destroyed at the end.
class IconFlyLinerAni : public FrameEffect {
public:
    float t = 0;
    glm::vec2 p0{0, 0}, p3{0, 0};
    int index = 0;
    bool bFly = false;
    bool bScale = false;
    int scaleState = -2;
    float scaleNum = 1;

    void SetCoinsFly(glm::vec2 startPos, glm::vec2 endPos);
    void stopFly();
    void doDistroy();
    void AlphaChage(float alpha);
    static glm::vec2 CalculateLinerPoint(float t, glm::vec2 p0, glm::vec2 p3) { return p0 + (p3 - p0) * t; }
    void FadeInOrOut(float, float, int, float, float) {}
    void ThisCallBack() {}

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;

private:
    float m_flyLeft = 0;
};

// A vertical gradient over the graphic of its node, from `_buttomColor` to `_topColor`.
class ShadeColor : public tess::MeshEffect {
public:
    glm::vec4 _topColor{1, 1, 1, 1};
    glm::vec4 _buttomColor{1, 1, 1, 1};
    float _colorScale = 0;

    void ModifyMesh(tess::Mesh& mesh) override;
    bool SetAttribute(const std::string& name, const std::string& value) override;
};

// Shakes a node (the scene's root unless set) while `isShake` is raised.
class ScreenShake : public FrameEffect {
public:
    static inline bool isShake = false;
    static constexpr float initFrameTime = 0.03f;
    static constexpr int fps = 20;
    tess::Ref<tess::Node> cam;
    float shakeTime = 0.5f;
    float shakeDelta = 0.01f;  // of the screen's size
    float timer = 0.5f;
    float frameTime = initFrameTime;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;

private:
    glm::vec2 m_origin{0, 0};
};

// Runs an animator in short bursts: `duration` seconds of play every `interval` seconds.
class AnimatorCtr : public FrameEffect {
public:
    float delay = 0;
    float duration = 0.3f;
    float interval = 3;
    tess::KeyframePlayer* animator = nullptr;
    std::string clip;  // the clip a burst plays
    bool resetScaleWhenStop = false;
    bool resetRotationWhenStop = false;
    glm::vec2 localScale{1, 1};
    float localEulerAngles = 0;

    void Execute();
    void StopExe();
    bool Running() const { return m_running; }
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate(float dt) override;
    double NextUpdate() const override;

private:
    enum class Pending { None, Execute, Stop };
    void StopAnimator();
    Pending m_pending = Pending::None;
    float m_wait = 0;
    tess::SleptTime m_slept;  // the wait counts the frames slept through too
    bool m_running = false;
};

// Keeps its node at the followed node's world position.
class CameraFollow : public FrameEffect {
public:
    tess::Ref<tess::Node> player;
    bool follow = true;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnLateUpdate(float dt) override;
    double NextUpdate() const override;

private:
    std::string m_playerPath;
};
