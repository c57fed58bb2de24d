/*
 * Drives small visual effects on a node: fades, flips, sprite sequences, moves, turns, scaling,
 * sprite text, flights, gradients, shakes and timed clips. The components that change over time
 * advance in their update and report through NextUpdate when they want the next one: each frame,
 * at a given time, or never. NextUpdate reads the same state as the update, so a condition changed
 * in one must be changed in the other, or the effect stalls or wakes for nothing. Those that sleep
 * through a wait add the slept time to their countdown. Layout attributes reach the fields through
 * one shared helper.
 */
#include "game/foundation/widgets/EffectComponents.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Error.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/widgets/InputField.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

namespace {

using Field = std::variant<float*, int*, bool*, glm::vec2*, glm::vec4*>;

// Sets the field of that name from a layout attribute; false when there is none.
bool SetField(const std::string& name, const std::string& value,
              std::initializer_list<std::pair<const char*, Field>> fields)
{
    for (auto& [fieldName, field] : fields) {
        if (name != fieldName) continue;
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // Each branch compiles only for its own pointer type. The closing else takes
                // whatever is left, now the colour, so a new type in Field needs its own branch
                // before it.
                if constexpr (std::is_same_v<T, float>)
                    *p = tess::ParseFloat(value);
                else if constexpr (std::is_same_v<T, int>)
                    *p = tess::ParseInt(value);
                else if constexpr (std::is_same_v<T, bool>)
                    *p = tess::ParseBool(value);
                else if constexpr (std::is_same_v<T, glm::vec2>)
                    *p = tess::ParseVec2(value);
                else
                    *p = tess::ParseColor(value);
            },
            field);
        return true;
    }
    return false;
}

std::vector<std::shared_ptr<tess::Sprite>> LoadSprites(const std::string& list)
{
    std::vector<std::shared_ptr<tess::Sprite>> sprites;
    for (auto& name : tess::SplitList(list)) sprites.push_back(tess::Sprite::Load(name));
    return sprites;
}

// A count that is not used up: endless, or some left.
bool Running(int times) { return times != 0; }
void UseOne(int& times)
{
    // A negative count is never lowered and so stays endless, while 2 goes to 1, then 0, and stops
    // there.
    if (times > 0) --times;
}

}  // namespace

bool Approximately(float a, float b)
{
    // The tolerance is a millionth of the larger magnitude: around 100 it is 0.0001, so 100 and
    // 100.00005 count as equal. Against exactly 0 it shrinks with the other value, so 0 and
    // 0.0000001 count as different.
    return std::fabs(a - b) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8);
}

// -- FadeAction --

void FadeAction::OnCreate()
{
    // The graphics are gathered once, here; one added to the node later is not faded.
    imgList.clear();
    if (fadeChild)
        GetNode().GetComponentsInChildren(imgList, true);
    else
        for (auto& c : GetNode().Components())
            if (auto* g = dynamic_cast<tess::Graphic*>(c.get())) imgList.push_back(g);
}

void FadeAction::OnStart()
{
    SetFadeSpeed();
    m_delayLeft = startDelay;
    isStart = startDelay <= 0;
    // The first graphic's alpha stands for the whole list, so a restore gives that one value to
    // all of them.
    oldAlpha = imgList.empty() ? 1 : imgList.front()->Color().a;
}

void FadeAction::OnUpdate(float dt)
{
    const float slept = m_slept.Take();
    if (!isStart) {
        // The component sleeps through its start delay, so dt alone would miss most of the time
        // that has passed.
        m_delayLeft -= dt + slept;
        if (m_delayLeft > 0) return;
        isStart = true;
    }
    if (fading || Running(times)) {
        // The first graphic's alpha is the running state, and the others are set to the same
        // value.
        float alpha = (imgList.empty() ? 1 : imgList.front()->Color().a) + dt * fadeSpeed;
        alpha = std::clamp(alpha, minOpacity, maxOpacity);
        for (auto* g : imgList) g->SetAlpha(alpha);
        // Reaching either bound turns the direction and uses one count, so two counts make one
        // trip to a bound and back to the other. With `fading` set the pulse goes on after the
        // count is spent.
        if (alpha >= maxOpacity || alpha <= minOpacity) {
            fadeSpeed = -fadeSpeed;
            UseOne(times);
        }
        return;
    }
    if (restore)
        for (auto* g : imgList)
            if (g->Color().a != oldAlpha) g->SetAlpha(oldAlpha);
}

double FadeAction::NextUpdate() const
{
    // The delay is counted in game time, while the wake-up must be given in real time. A delay
    // already overrun is cut to 0, which means now.
    if (!isStart) return tess::Time::RealTimeAt(tess::Time::GameTime() + std::max(0.0f, m_delayLeft));
    if (fading || Running(times)) return tess::Time::kEveryFrame;
    // Once more, to put the alpha back.
    if (restore)
        for (auto* g : imgList)
            if (g->Color().a != oldAlpha) return tess::Time::kEveryFrame;
    return tess::Time::kNever;
}

bool FadeAction::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(name, value,
                    {{"times", &times},
                     {"fading", &fading},
                     {"fadeChild", &fadeChild},
                     {"fadeTime", &fadeTime},
                     {"minOpacity", &minOpacity},
                     {"maxOpacity", &maxOpacity},
                     {"restore", &restore},
                     {"startDelay", &startDelay}});
}

// -- FlipAction --

void FlipAction::SetFlipInfo(float time, float target, bool restoreAfter, bool local)
{
    flipTime = time;
    targetAngleY = target;
    restore = restoreAfter;
    isLocal = local;
    initAngleY = m_angleY;
    // Degrees per second: from 0 to 180 in 0.5 s gives 360, and a target below the present angle
    // gives a negative speed. `time` is the divisor and must not be 0.
    flipSpeed = (targetAngleY - initAngleY) / flipTime;
    canFlip = true;
}

void FlipAction::Apply(float angle)
{
    // The scale is free of the cosine only at angle 0, so the base is read as the node leaves it.
    // Read at 60 degrees it would already be halved, and the node would shrink with each step.
    if (m_angleY == 0 && angle != 0) m_baseScaleX = GetNode().Rect().scale.x;
    m_angleY = angle;
    // A turn about the vertical axis is imitated by narrowing: full width at 0 degrees, half at
    // 60, none at 90, and mirrored at 180.
    GetNode().EditRect().scale.x = m_baseScaleX * std::cos(glm::radians(angle));
    GetNode().MarkVisualDirty();
}

void FlipAction::OnUpdate(float dt)
{
    if (!canFlip) return;
    const bool up = flipSpeed >= 0;
    if (up ? m_angleY < targetAngleY : m_angleY > targetAngleY) {
        const float next = m_angleY + dt * flipSpeed;
        // Limiting the step to the target makes the angle land on it exactly, and that ends the
        // comparison above on the next update.
        Apply(up ? std::min(next, targetAngleY) : std::max(next, targetAngleY));
        return;
    }
    // Reached one update after the target, so the final angle is shown before it snaps back.
    // Without `restore` the node keeps its angle, and a new SetFlipInfo starts from there.
    if (restore) {
        if (!Approximately(m_angleY, initAngleY)) Apply(initAngleY);
        canFlip = false;
    }
}

double FlipAction::NextUpdate() const
{
    if (!canFlip) return tess::Time::kNever;
    const bool up = flipSpeed >= 0;
    if (up ? m_angleY < targetAngleY : m_angleY > targetAngleY) return tess::Time::kEveryFrame;
    return restore ? tess::Time::kEveryFrame : tess::Time::kNever;  // once more, to turn back
}

bool FlipAction::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(
        name, value,
        {{"flipTime", &flipTime}, {"targetAngleY", &targetAngleY}, {"restore", &restore}, {"isLocal", &isLocal}});
}

// -- FrameAnimation and ImageAnimation --

void SpriteSteps::Show(int frame)
{
    // The frame number advances even when there is no image or sprite to show, so the stepping
    // does not depend on either.
    frameNO = frame;
    if (auto* image = GetNode().GetComponent<tess::Image>(); image && frame < int(sprites.size()))
        image->SetSprite(sprites[size_t(frame)]);
}

bool SpriteSteps::Due(float dt)
{
    timer += dt;
    if (timer < interval) return false;
    // The remainder is kept so that the pace does not drift: with an interval of 0.1, a timer at
    // 0.13 goes on from 0.03. One call gives one step at most; after a long frame the surplus is
    // worked off over the next updates.
    timer -= interval;
    return true;
}

bool SpriteSteps::SetStepAttribute(const std::string& name, const std::string& value)
{
    if (name == "sprites") {
        sprites = LoadSprites(value);
        return true;
    }
    return SetField(name, value, {{"interval", &interval}, {"times", &times}});
}

void FrameAnimation::OnStart() { Show(0); }

void FrameAnimation::OnUpdate(float dt)
{
    if (sprites.empty()) return;
    if (!Running(times)) {
        // Once its count is spent, the animation rests on its first sprite.
        if (frameNO != 0) Show(0);
        return;
    }
    if (!Due(dt)) return;
    const int next = (frameNO + 1) % int(sprites.size());
    // A cycle is counted on the return to frame 0, not on showing the last sprite.
    if (next == 0) UseOne(times);
    Show(next);
}

double FrameAnimation::NextUpdate() const
{
    // While the count is spent but another frame is showing, one more update is needed to go back
    // to frame 0.
    if (sprites.empty() || (!Running(times) && frameNO == 0)) return tess::Time::kNever;
    return tess::Time::kEveryFrame;
}

bool FrameAnimation::SetAttribute(const std::string& name, const std::string& value)
{
    return SetStepAttribute(name, value);
}

void ImageAnimation::OnStart() { Show(frameNO); }

void ImageAnimation::OnUpdate(float delta)
{
    const float slept = m_slept.Take();
    // The member `dt` is the rest left between cycles, and `delta` is the frame time. The step
    // timer stands still during the rest, including the update that ends it.
    if (dt > 0) {
        dt -= delta + slept;
        return;
    }
    if (sprites.empty() || !Running(times) || !Due(delta)) return;
    const int n = int(sprites.size());
    // Adding n keeps the backward step from going negative: with 5 sprites, frame 0 gives (0 + 4)
    // % 5 = 4.
    const int next = revert ? (frameNO + n - 1) % n : (frameNO + 1) % n;
    Show(next);
    // The cycle ends on the last frame in the running direction, n - 1 forwards or 0 backwards.
    // The rest is spent there, and a spent count leaves that frame showing, unlike FrameAnimation.
    if (next == (revert ? 0 : n - 1)) {
        if (delays > 0) dt = delays;
        UseOne(times);
    }
}

double ImageAnimation::NextUpdate() const
{
    if (sprites.empty() || !Running(times)) return tess::Time::kNever;
    // Resting between its cycles, it waits for the rest's end.
    if (dt > 0) return tess::Time::RealTimeAt(tess::Time::GameTime() + dt);
    return tess::Time::kEveryFrame;
}

bool ImageAnimation::SetAttribute(const std::string& name, const std::string& value)
{
    return SetStepAttribute(name, value) || SetField(name, value, {{"delays", &delays}, {"revert", &revert}});
}

// -- moves --

void Move2d::OnStart() { units = (to - GetNode().Rect().anchoredPosition) / duration; }

void Move2d::OnUpdate(float dt)
{
    if (stopped) return;
    delta += dt;
    // `delta` is the time elapsed. The last stretch is not stepped: Stop puts the node exactly on
    // `to`, which removes rounding error, and the tolerance avoids one more tiny step when the sum
    // falls just short of the duration.
    if (delta < duration && !Approximately(delta, duration)) {
        GetNode().EditRect().anchoredPosition += units * dt;
        GetNode().MarkVisualDirty();
        return;
    }
    Stop();
}

void Move2d::Stop()
{
    delta = 0;
    // Set before Destroy, so that an update still arriving does nothing. Stopping early also jumps
    // to `to`.
    stopped = true;
    GetNode().EditRect().anchoredPosition = to;
    GetNode().MarkVisualDirty();
    Destroy();
}

double Move2d::NextUpdate() const { return stopped ? tess::Time::kNever : tess::Time::kEveryFrame; }

bool Move2d::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(name, value, {{"to", &to}, {"duration", &duration}});
}

void MoveLoop::OnStart()
{
    oriPos = GetNode().Rect().anchoredPosition;
    if (tess::Node* parent = GetNode().Parent()) {
        // The velocities themselves are overwritten, so this must run once: under a parent scaled
        // by 0.5, a velocity of 100 becomes 50.
        velocityX *= parent->Rect().scale.x;
        velocityY *= parent->Rect().scale.y;
    }
}

namespace {

// One axis of a bounce: at or past a bound the coordinate sits on it and the velocity turns.
void Bounce(float& coordinate, float& velocity, float low, float high, float dt)
{
    // An axis without velocity is left where it is, even outside its bounds.
    if (velocity == 0) return;
    if (coordinate >= high) {
        coordinate = high;
        velocity = -velocity;
    } else if (coordinate <= low) {
        coordinate = low;
        velocity = -velocity;
    }
    // The step follows the bound check, so a bound can be passed for one frame: with a high bound
    // of 100, velocity 50 and dt 0.1, 98 goes to 103; the next call sets 100, turns, and ends at
    // 95.
    coordinate += velocity * dt;
}

}  // namespace

void MoveLoop::OnUpdate(float dt)
{
    if (timer > 0) {
        timer -= dt;
        auto& pos = GetNode().EditRect().anchoredPosition;
        Bounce(pos.x, velocityX, minX, maxX, dt);
        Bounce(pos.y, velocityY, minY, maxY, dt);
    } else if (GetNode().Rect().anchoredPosition != oriPos) {
        // When the time is up the node jumps back to its start, and the comparison avoids needless
        // edits afterwards.
        GetNode().EditRect().anchoredPosition = oriPos;
    }
}

double MoveLoop::NextUpdate() const
{
    bool moving = timer > 0 && (velocityX != 0 || velocityY != 0);
    return moving || GetNode().Rect().anchoredPosition != oriPos ? tess::Time::kEveryFrame : tess::Time::kNever;
}

void MoveLoop::OnDestroy()
{
    // The node may already be gone when the component is destroyed; if it is still there, it gets
    // its starting place back.
    if (NodeOrNull()) GetNode().EditRect().anchoredPosition = oriPos;
}

bool MoveLoop::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(name, value,
                    {{"velocityX", &velocityX},
                     {"minX", &minX},
                     {"maxX", &maxX},
                     {"velocityY", &velocityY},
                     {"minY", &minY},
                     {"maxY", &maxY},
                     {"timer", &timer}});
}

void MoveLoopRect::OnStart() { oriPos = GetNode().Rect().anchoredPosition; }

void MoveLoopRect::OnUpdate(float dt)
{
    if (velocityX == 0 && velocityY == 0) return;
    auto& pos = GetNode().EditRect().anchoredPosition;
    // The bounds lie around the starting position: from x = 100 with offsetX = 20, the node runs
    // between 80 and 120.
    Bounce(pos.x, velocityX, oriPos.x - offsetX, oriPos.x + offsetX, dt);
    Bounce(pos.y, velocityY, oriPos.y - offsetY, oriPos.y + offsetY, dt);
}

double MoveLoopRect::NextUpdate() const
{
    return velocityX != 0 || velocityY != 0 ? tess::Time::kEveryFrame : tess::Time::kNever;
}

bool MoveLoopRect::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(
        name, value,
        {{"velocityX", &velocityX}, {"offsetX", &offsetX}, {"velocityY", &velocityY}, {"offsetY", &offsetY}});
}

// -- Rotate and ScaleAction --

void Rotate::OnStart() { oriLocalEulerAngles = GetNode().Rect().rotation; }

void Rotate::UpdateRotate(float dt)
{
    if (rotateTime > 0 || forever) {
        // The time also runs down under `forever`, so switching that off after rotateTime is spent
        // ends the turn, and the next call puts the starting rotation back.
        rotateTime -= dt;
        GetNode().EditRect().rotation += GetRotateDegrees(dt);
    } else if (GetNode().Rect().rotation != oriLocalEulerAngles) {
        GetNode().EditRect().rotation = oriLocalEulerAngles;
    }
}

double Rotate::NextUpdate() const
{
    bool turning = rotateTime > 0 || forever || GetNode().Rect().rotation != oriLocalEulerAngles;
    return turning ? tess::Time::kEveryFrame : tess::Time::kNever;
}

bool Rotate::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(name, value,
                    {{"forever", &forever},
                     {"rotateTime", &rotateTime},
                     {"rotateSpeed", &rotateSpeed},
                     {"direction", &direction},
                     {"speedFactor", &speedFactor}});
}

void ScaleAction::SetScaleInfo(float time, float to, int count, bool restoreAfter, bool x, bool y)
{
    scaleTime = time;
    scaleTo = to;
    times = count;
    restore = restoreAfter;
    isScaleX = x;
    isScaleY = y;
    // One starting value serves both axes: x if it is scaled, otherwise y.
    initScale = isScaleX ? GetNode().Rect().scale.x : GetNode().Rect().scale.y;
    m_scale = initScale;
    // Scale per second: from 1 to 1.5 in 0.25 s gives 2. `time` is the divisor and must not be 0.
    scaleSpeed = (scaleTo - initScale) / scaleTime;
}

void ScaleAction::OnUpdate(float dt)
{
    if (Running(times)) {
        // The target may be smaller than the start, so the two are put in order before clamping.
        const float low = std::min(initScale, scaleTo), high = std::max(initScale, scaleTo);
        m_scale = std::clamp(m_scale + dt * scaleSpeed, low, high);
        // Each end reached uses one count: from 1 to 1.5, a count of 2 goes out and back to 1,
        // while a count of 1 stops at 1.5.
        if (m_scale <= low || m_scale >= high) {
            scaleSpeed = -scaleSpeed;
            UseOne(times);
        }
        auto& scale = GetNode().EditRect().scale;
        if (isScaleX) scale.x = m_scale;
        if (isScaleY) scale.y = m_scale;
    } else if (restore && !Approximately(m_scale, initScale)) {
        m_scale = initScale;
        GetNode().EditRect().scale = {initScale, initScale};
    }
}

double ScaleAction::NextUpdate() const
{
    bool scaling = Running(times) || (restore && !Approximately(m_scale, initScale));
    return scaling ? tess::Time::kEveryFrame : tess::Time::kNever;
}

bool ScaleAction::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(name, value,
                    {{"scaleTime", &scaleTime},
                     {"scaleTo", &scaleTo},
                     {"times", &times},
                     {"restore", &restore},
                     {"isScaleX", &isScaleX},
                     {"isScaleY", &isScaleY}});
}

// -- ArtText --

void ArtText::text(const std::string& value)
{
    if (value == mText) return;
    mText = value;
    SetText(mText);
}

void ArtText::textColor(glm::vec4 value)
{
    mTextColor = value;
    // The colour is given to the images as they are created, so changing it rebuilds them.
    SetText(mText);
}

void ArtText::SetText(const std::string& value)
{
    mText = value;
    tess::Node& node = GetNode();
    // Walks from the last child down, so a removal cannot shift the ones still to be visited.
    for (size_t i = node.ChildCount(); i-- > 0;) node.Child(i)->Destroy();
    // Works on code points, not bytes, so a character of several bytes takes one place.
    const std::u32string chars = tess::utf8::Decode(value);
    const float count = float(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        const std::string one = tess::utf8::Encode(chars.substr(i, 1));
        auto art =
            std::find_if(artChars.begin(), artChars.end(), [&](const ArtCharacter& a) { return a.character == one; });
        if (art == artChars.end() || !art->sprite) continue;  // its place stays empty
        tess::Node* child = node.CreateChild("artChar");
        auto* image = child->AddComponent<tess::Image>();
        image->SetSprite(art->sprite);
        image->SetColor(mTextColor);
        image->SetNativeSize();
        const float w = child->Rect().sizeDelta.x;
        // Place and total come from this sprite's own width, so even spacing needs sprites of one
        // width. Three characters 20 wide with a gap of 5 total 70 and have bases 10, 35 and 60;
        // centred, they stand at -25, 0 and 25.
        const float total = (w + gapX) * count - gapX;
        const float base = (float(i) + 0.5f) * w + gapX * float(i);
        const float x = align == ArtTextAlign::Center ? base - total / 2
                        : align == ArtTextAlign::Left ? base
                                                      : base - total;
        child->EditRect().anchoredPosition = {x, 0};
    }
    node.MarkVisualDirty();
}

bool ArtText::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "text") {
        // Only stores the text; the images are not built here.
        mText = value;
        return true;
    }
    if (name == "align") {
        // An unknown value falls back to centred.
        align = value == "left" ? ArtTextAlign::Left : value == "right" ? ArtTextAlign::Right : ArtTextAlign::Center;
        return true;
    }
    if (name == "characters") {
        m_characters = value;
        return true;
    }
    if (name == "sprites") {
        // One sprite a character of "characters", which comes first.
        const std::u32string chars = tess::utf8::Decode(m_characters);
        const auto names = tess::SplitList(value);
        artChars.clear();
        // Pairs up to the shorter of the two lists; surplus names or characters are dropped.
        for (size_t i = 0; i < names.size() && i < chars.size(); ++i)
            artChars.push_back({tess::Sprite::Load(names[i]), tess::utf8::Encode(chars.substr(i, 1))});
        return true;
    }
    return SetField(name, value, {{"textColor", &mTextColor}, {"gapX", &gapX}});
}

// -- IconFlyLinerAni --

void IconFlyLinerAni::OnStart()
{
    GetNode().EditRect().scale = {0.6f, 0.6f};
    GetNode().MarkVisualDirty();
}

void IconFlyLinerAni::SetCoinsFly(glm::vec2 startPos, glm::vec2 endPos)
{
    p0 = startPos;
    p3 = endPos;
    t = 0;
    bFly = true;
    // Matches the update's rate: `t` grows by 2 a second and so reaches 1 after 0.5 s. Change the
    // two together.
    m_flyLeft = 0.5f;
}

void IconFlyLinerAni::stopFly()
{
    bFly = false;
    doDistroy();
}

void IconFlyLinerAni::doDistroy() { GetNode().Destroy(); }

void IconFlyLinerAni::AlphaChage(float alpha)
{
    if (auto* image = GetNode().GetComponent<tess::Image>()) image->SetAlpha(alpha);
}

void IconFlyLinerAni::OnUpdate(float dt)
{
    if (bFly) {
        t += 2 * dt;
        GetNode().SetWorldPosition(CalculateLinerPoint(t, p0, p3));
        m_flyLeft -= dt;
        // Arrival destroys the node, so the update returns without touching the scale.
        if (m_flyLeft <= 0) stopFly();
        return;
    }
    if (!bScale) return;
    // State 1 grows to 1.5, state 0 holds for one update, and state -1 shrinks to 0.5 and destroys
    // the node. At 2 a second, the shrink from 1.5 takes 0.5 s.
    if (scaleState == 1) {
        scaleNum = std::min(1.5f, scaleNum + dt * 2);
        if (scaleNum >= 1.5f) scaleState = 0;
    } else if (scaleState == 0) {
        scaleState = -1;
    } else if (scaleState == -1) {
        scaleNum = std::max(0.5f, scaleNum - dt * 2);
        if (scaleNum <= 0.5f) {
            doDistroy();
            return;
        }
    }
    if (GetNode().Rect().scale != glm::vec2(scaleNum)) GetNode().EditRect().scale = {scaleNum, scaleNum};
}

double IconFlyLinerAni::NextUpdate() const
{
    // State -2 matches no branch of the update, so the scale rests; a frame is then wanted only
    // while the node's scale differs from scaleNum.
    if (bFly || (bScale && scaleState != -2)) return tess::Time::kEveryFrame;
    return bScale && GetNode().Rect().scale != glm::vec2(scaleNum) ? tess::Time::kEveryFrame : tess::Time::kNever;
}

// -- ShadeColor --

void ShadeColor::ModifyMesh(tess::Mesh& mesh)
{
    // An empty mesh must leave here, since the iterators found below would point at no vertex.
    if (!ActiveAndEnabled() || mesh.vertices.empty()) return;
    auto [low, high] = std::minmax_element(mesh.vertices.begin(), mesh.vertices.end(),
                                           [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
    const float lowest = low->position.y, span = high->position.y - lowest;
    for (auto& v : mesh.vertices) {
        // 0 at the lowest vertex and 1 at the highest; a flat mesh has no span to divide by and
        // gets 0.
        const float fraction = span > 0 ? (v.position.y - lowest) / span : 0;
        // The scale shifts the gradient: with 0.25, a vertex at mid-height gets 0.75, and those
        // from three quarters up have the full top colour.
        const float s = std::clamp(fraction + _colorScale, 0.0f, 1.0f);
        const glm::vec4 c = _buttomColor + (_topColor - _buttomColor) * s;
        v.color = glm::round(c * 255.0f) / 255.0f;  // as 8-bit channels
    }
}

bool ShadeColor::SetAttribute(const std::string& name, const std::string& value)
{
    const bool known =
        SetField(name, value, {{"topColor", &_topColor}, {"bottomColor", &_buttomColor}, {"colorScale", &_colorScale}});
    if (known) SetGraphicDirty();
    return known;
}

// -- ScreenShake --

void ScreenShake::OnStart()
{
    if (!cam)
        if (tess::Scene* scene = GetNode().GetScene()) cam = &scene->Root();
    // Taken once at the start; the shakes are offsets from this point, so they do not add up to a
    // drift.
    if (cam) m_origin = cam->Rect().anchoredPosition;
}

void ScreenShake::OnUpdate(float dt)
{
    if (!isShake || !cam) return;
    timer -= dt;
    if (timer <= 0) {
        cam->EditRect().anchoredPosition = m_origin;
        cam->MarkVisualDirty();
        isShake = false;
        // Rearms the timers, so setting isShake again runs a full shake.
        timer = shakeTime;
        frameTime = initFrameTime;
        return;
    }
    frameTime += dt;
    // Limits the jumps to fewer than `fps` a second: at 20, the position holds until more than
    // 0.05 s have gathered.
    if (frameTime <= 1.0f / fps) return;
    frameTime = 0;
    const glm::vec2 size = cam->Size();
    auto& rng = tess::Random::Main();
    // shakeDelta is a fraction of the node's size: 0.01 on a width of 1000 shifts it by up to 10
    // either way.
    cam->EditRect().anchoredPosition =
        m_origin + glm::vec2(rng.Range(-shakeDelta, shakeDelta) * size.x, rng.Range(-shakeDelta, shakeDelta) * size.y);
    cam->MarkVisualDirty();
}

double ScreenShake::NextUpdate() const { return isShake && cam ? tess::Time::kEveryFrame : tess::Time::kNever; }

bool ScreenShake::SetAttribute(const std::string& name, const std::string& value)
{
    return SetField(name, value, {{"shakeTime", &shakeTime}, {"shakeDelta", &shakeDelta}});
}

// -- AnimatorCtr --

void AnimatorCtr::OnCreate()
{
    if (!animator) animator = GetNode().GetComponent<tess::KeyframePlayer>();
}

void AnimatorCtr::StopAnimator()
{
    if (animator) animator->ClearTracks();
    m_running = false;
}

void AnimatorCtr::OnEnable()
{
    m_slept.Take();  // what passed while it was off does not count
    StopAnimator();
    // Starts the cycle: wait `delay`, play for `duration`, rest for `interval`, play again. With
    // 1, 0.5 and 2 the bursts start at about 1, 3.5 and 6 s.
    m_pending = Pending::Execute;
    m_wait = delay;
}

void AnimatorCtr::OnDisable()
{
    // Stops the clip without giving back scale or rotation, which StopExe alone does.
    StopAnimator();
    m_pending = Pending::None;
}

void AnimatorCtr::Execute()
{
    if (!Enabled()) return;
    // Taken just before the clip plays, so StopExe can give back the pose from before the burst.
    localScale = GetNode().Rect().scale;
    localEulerAngles = GetNode().Rect().rotation;
    // Without a player or a clip nothing plays, but the cycle keeps its timing.
    if (animator && !clip.empty()) animator->Play(clip);
    m_running = true;
    m_pending = Pending::Stop;
    m_wait = duration;
}

void AnimatorCtr::StopExe()
{
    StopAnimator();
    if (resetScaleWhenStop) GetNode().EditRect().scale = localScale;
    if (resetRotationWhenStop) GetNode().EditRect().rotation = localEulerAngles;
    GetNode().MarkVisualDirty();
    m_pending = Pending::Execute;
    m_wait = interval;
}

void AnimatorCtr::OnUpdate(float dt)
{
    const float slept = m_slept.Take();
    if (m_pending == Pending::None) return;
    // The next phase sets the wait afresh, so time overrun here is not carried into it.
    m_wait -= dt + slept;
    if (m_wait > 0) return;
    if (m_pending == Pending::Execute)
        Execute();
    else
        StopExe();
}

double AnimatorCtr::NextUpdate() const
{
    // Between its bursts it waits; during one the animator asks for the frames it plays.
    if (m_pending == Pending::None) return tess::Time::kNever;
    return tess::Time::RealTimeAt(tess::Time::GameTime() + std::max(0.0f, m_wait));
}

bool AnimatorCtr::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "clip") {
        clip = value;
        return true;
    }
    return SetField(name, value,
                    {{"delay", &delay},
                     {"duration", &duration},
                     {"interval", &interval},
                     {"resetScaleWhenStop", &resetScaleWhenStop},
                     {"resetRotationWhenStop", &resetRotationWhenStop}});
}

// -- CameraFollow --

void CameraFollow::OnLateUpdate(float)
{
    // The path is looked up here until a node is found, and the result is then kept.
    if (!player && !m_playerPath.empty())
        if (tess::Scene* scene = GetNode().GetScene()) player = scene->Root().Find(m_playerPath);
    if (!follow || !player) return;
    if (player->WorldPosition() != GetNode().WorldPosition()) GetNode().SetWorldPosition(player->WorldPosition());
}

double CameraFollow::NextUpdate() const
{
    // What moves the followed node asks for its frames; one more when the follower is behind.
    bool behind = follow && player && player->WorldPosition() != GetNode().WorldPosition();
    return behind ? tess::Time::kEveryFrame : tess::Time::kNever;
}

bool CameraFollow::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "player") {
        m_playerPath = value;
        return true;
    }
    return SetField(name, value, {{"follow", &follow}});
}
