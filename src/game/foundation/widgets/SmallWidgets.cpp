/*
 * Holds four independent components and a few static inset helpers. The text filter is installed
 * once as the field's validator. The light stripe alternates between steps per frame and a timed
 * rest, and tells the loop when it next needs an update. The pulse builds a tween sequence around
 * the scale captured at creation, so restoring returns to that scale, and the underline measures
 * its text at start and after a language change.
 */
#include "game/foundation/widgets/SmallWidgets.h"

#include "engine/core/Time.h"
#include "engine/core/Unicode.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/localization/LocalizationComponent.h"

#include <algorithm>
#include <utility>

namespace {
constexpr float kFramesPerSecond = 60;
constexpr float kRestoreSeconds = 0.2f;
}  // namespace

// -- InputFieldEmojiBlocker --

bool InputFieldEmojiBlocker::IsBlocked(char32_t c)
{
    // Refuses letters out there too, such as rare Chinese characters, not just emoji.
    if (c > 0xFFFF) return true;  // a surrogate pair where text is UTF-16
    std::string category = tess::GeneralCategory(c);
    // Sk also covers the plain ASCII characters ^ and `, so these cannot be typed either.
    return category == "Mn" || category == "Cf" || category == "Cs" || category == "Sk" || category == "So";
}

void InputFieldEmojiBlocker::OnCreate()
{
    // The lambda captures nothing and calls a static method, so the validator does not depend on
    // this component. It answers zero for a refused character.
    if (auto* field = GetNode().GetComponent<tess::InputField>())
        field->validator = [](const std::u32string&, int, char32_t c) { return IsBlocked(c) ? U'\0' : c; };
}

// -- LoopFlowLight --

void LoopFlowLight::OnUpdate(float dt)
{
    // Taken before any return, so time slept during a sweep is discarded instead of being counted
    // towards the next rest.
    const float slept = m_slept.Take();
    tess::Node* light = m_lightRectTransform.Get();
    if (!light) return;
    if (light->Rect().anchoredPosition.x < m_fRange) {
        // With the defaults a sweep from -400 to 400 takes 80 updates, however long the frames
        // last.
        light->EditRect().anchoredPosition.x += m_fSpeed;
        m_fPassTime = 0;
        return;
    }
    m_fPassTime += dt + slept;
    if (m_fPassTime >= m_fInterval) {
        light->EditRect().anchoredPosition = {-m_fRange, 0};
        m_fPassTime = 0;
    }
}

double LoopFlowLight::NextUpdate() const
{
    const tess::Node* light = m_lightRectTransform.Get();
    if (!light) return tess::Time::kNever;
    // A speed of zero or less could never bring the stripe to the range, so no further update is
    // requested.
    if (light->Rect().anchoredPosition.x < m_fRange) return m_fSpeed > 0 ? tess::Time::kEveryFrame : tess::Time::kNever;
    // Asks to wake when the rest is over: 0.5 s into a 2 s rest, that is 1.5 s of game time from
    // now. The lower bound keeps the moment out of the past.
    return tess::Time::RealTimeAt(tess::Time::GameTime() + std::max(0.0f, m_fInterval - m_fPassTime));
}

// -- UIBreathing --

void UIBreathing::OnCreate() { m_initialScale = GetNode().Rect().scale; }

bool UIBreathing::IsPlaying() const { return m_breathingSequence && m_breathingSequence->IsPlaying(); }

// With the defaults one repetition lasts two cycles of 0.2 s up and 0.2 s down plus a pause of 85
// / 60, about 2.2 s in all. The sizes derive from the initial scale, so repeated calls do not grow
// the element.
void UIBreathing::Play(int loop, std::function<void()> onComplete)
{
    if (IsPlaying()) return;
    if (m_breathingSequence) m_breathingSequence->Kill();
    auto seq = tess::Sequence::Create();
    for (int i = 0; i < cyclesBeforePause; ++i) {
        seq.Append(tess::Tween::Scale(GetNode(), m_initialScale * maxScaleMultiplier, scaleUpFrames / kFramesPerSecond)
                       .SetEase(breathingEase));
        seq.Append(
            tess::Tween::Scale(GetNode(), m_initialScale, scaleDownFrames / kFramesPerSecond).SetEase(breathingEase));
    }
    seq.AppendInterval(pauseFrames / kFramesPerSecond);
    seq.SetLoops(loop).SetRealTime();
    if (onComplete) seq.OnComplete(std::move(onComplete));
    m_breathingSequence.emplace(seq);
}

// Without smoothRestore the element keeps the scale it had when stopped. With it, other tweens on
// the node are ended first so that they do not compete with the 0.2 s return.
void UIBreathing::Stop(bool smoothRestore)
{
    if (!m_breathingSequence || !m_breathingSequence->IsActive()) return;
    m_breathingSequence->Kill();
    m_breathingSequence.reset();
    if (smoothRestore) {
        tess::Tween::KillTweensOf(GetNode());
        tess::Tween::Scale(GetNode(), m_initialScale, kRestoreSeconds);
    }
}

void UIBreathing::Restore()
{
    if (m_breathingSequence) m_breathingSequence->Kill();
    m_breathingSequence.reset();
    // Also ends the return tween started by Stop, which m_breathingSequence does not hold. Tweens
    // go before the scale is set, or they could overwrite it.
    tess::Tween::KillTweensOf(GetNode());
    GetNode().EditRect().scale = m_initialScale;
}

// -- Underline --

void Underline::OnStart()
{
    tess::LocalizationComponent::OnLanguageChanged().Add(this, &Underline::OnLanguageChanged);
    m_listening = true;
    UpdateSize();
}

void Underline::OnDestroy()
{
    // OnStart may not have run before the destruction, in which case there is nothing to remove.
    if (m_listening) tess::LocalizationComponent::OnLanguageChanged().Remove(this, &Underline::OnLanguageChanged);
}

void Underline::OnLanguageChanged(const std::string&) { UpdateSize(); }

void Underline::UpdateSize()
{
    tess::Text* text = m_targetText.Get();
    if (!text) return;
    float width = std::min(text->PreferredWidth(), text->GetNode().Size().x);
    auto& r = GetNode().EditRect();
    // A width is the anchors' share of the parent plus sizeDelta, so that share is subtracted: for
    // a 320 wide text in a 500 wide parent, full stretch needs -180 and a single anchor point 320.
    r.sizeDelta.x = width - (r.anchorMax.x - r.anchorMin.x) * GetNode().ParentSize().x;
}

// -- NimboExtensions --

void NimboExtensions::SetLeft(tess::RectTransform& rt, float left) { rt.SetOffsetMin({left, rt.OffsetMin().y}); }
// Offsets grow to the right and upward, so right and top insets are negated: an inset of 20 gives
// -20. They are distances from the parent's edges only if the anchors lie on those edges.
void NimboExtensions::SetRight(tess::RectTransform& rt, float right) { rt.SetOffsetMax({-right, rt.OffsetMax().y}); }
void NimboExtensions::SetTop(tess::RectTransform& rt, float top) { rt.SetOffsetMax({rt.OffsetMax().x, -top}); }
void NimboExtensions::SetBottom(tess::RectTransform& rt, float bottom) { rt.SetOffsetMin({rt.OffsetMin().x, bottom}); }
