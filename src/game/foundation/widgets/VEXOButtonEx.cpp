/*
 * Plays the press, release and leave reactions of a button by tweening up to four channels between
 * a rest pose and a pushed pose. OnCreate records the rest pose and registers with the BaseButton
 * on the node; from then on its notices drive TouchDown, TouchUp and RollOut. The three share one
 * sequence, which StopSequence ends before another starts, and ResetTransform writes the rest pose
 * back exactly.
 */
#include "game/foundation/widgets/VEXOButtonEx.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/widgets/BaseButton.h"
#include "game/shell/GameEntry.h"

#include <string>

namespace {
enum ActionId { kTouch = 1, kClick, kRollOut, kRollOver };
constexpr int kClickVibrateMilliseconds = 10;
constexpr int kClickVibrateAmplitude = 60;

// Accepts just the two lower-case words; "1" or "True" throws instead of quietly counting as
// false.
bool ParseFlag(const std::string& v)
{
    if (v == "true") return true;
    if (v == "false") return false;
    tess::Throw(tess::ErrorKind::Argument, "VEXOButtonEx", "expected true or false, not \"" + v + "\"");
}
}  // namespace

bool VEXOButtonEx::Pressable() const
{
    // A button that takes no press (switched off, or under a group that is not interactable)
    // neither moves nor sounds.
    auto* button = GetNode().GetComponent<tess::Button>();
    return !button || button->Interactable();
}

tess::Node& VEXOButtonEx::Target(const Channel& c)
{
    if (auto* n = c.target.Get()) return *n;
    return GetNode();
}

void VEXOButtonEx::OnCreate()
{
    // The common target replaces the four channel targets, even with null, and has to do so before
    // the rest pose is read from them below.
    if (target)
        for (Channel* c : {&f, &m, &r, &s}) c->target = commonTarget;
    // The rest pose is read once, and just for channels switched on by now. A channel enabled
    // later springs back to the field defaults: position (0, 0), rotation 0, scale (1, 1).
    if (move) m_basePosition = Target(m).Rect().anchoredPosition;
    if (rotate) m_baseRotation = Target(r).Rect().rotation;
    if (scale) m_baseScale = Target(s).Rect().scale;
    if (auto* button = GetNode().GetComponent<BaseButton>()) {
        button->RegisterTouchEvent({this, kTouch, [this] { TouchDown(); }});
        button->RegisterClickEvent({this, kClick, [this] { TouchUp(); }});
        // Each notice under its own identity, so that a button keeping one kind an action hears both.
        button->RegisterRolloutEvent({this, kRollOut, [this] { RollOut(); }});
        button->RegisterRolloverEvent({this, kRollOver, [this] { RollOut(); }});
    }
}

void VEXOButtonEx::OnDisable()
{
    StopSequence();
    ResetTransform();
}

void VEXOButtonEx::StopSequence()
{
    // A running sequence is completed rather than merely dropped. With no sequence this does
    // nothing, so callers need not check first.
    if (m_movieSeq && m_movieSeq->IsActive()) m_movieSeq->Complete();
    m_movieSeq.reset();
}

// Runs at the first faded press; the node is then kept and reused. Sprite, colour, size and child
// position are therefore taken once, and later changes to those fields do not reach an existing
// overlay.
void VEXOButtonEx::MakeOverlay()
{
    tess::Node& parent = Target(f);
    tess::Node* overlay = parent.CreateChild("FadeObj", fadeFront ? -1 : 0);
    auto* image = overlay->AddComponent<tess::Image>();
    overlay->AddComponent<tess::CanvasGroup>();
    overlay->EditRect().anchoredPosition = {0, 0};
    if (fadeSprite) {
        image->SetSprite(fadeSprite);
        overlay->EditRect().sizeDelta = fadeSprite->Size();
    } else {
        image->SetColor(fadeColor);
        overlay->EditRect().sizeDelta = parent.Size();
    }
    m_fadeObj = overlay;
}

void VEXOButtonEx::TouchDown()
{
    if (!Pressable()) return;
    StopSequence();
    // While the flag is on, the common value overwrites the channels' own at every press. With
    // commonPushDuration at 0.1, all four channels push in 0.1 seconds whatever they held.
    if (pushDuration) f.pushDuration = m.pushDuration = r.pushDuration = s.pushDuration = commonPushDuration;
    if (pushEasing) f.pushEasing = m.pushEasing = r.pushEasing = s.pushEasing = commonPushEasing;
    if (fade) {
        if (!m_fadeObj) MakeOverlay();
        m_fadeObj->GetComponent<tess::CanvasGroup>()->SetAlpha(0);
        m_fadeObj->SetActive(true);
    }
    m_touching = true;
    m_movieSeq.emplace(tess::Sequence::Create());
    // Joined tweens run side by side, so the sequence lasts as long as its longest channel.
    if (fade)
        m_movieSeq->Join(tess::Tween::Alpha(*m_fadeObj->GetComponent<tess::CanvasGroup>(), fadeAlpha, f.pushDuration)
                             .SetEase(f.pushEasing));
    if (move) m_movieSeq->Join(tess::Tween::AnchorPos(Target(m), pushPosition, m.pushDuration).SetEase(m.pushEasing));
    if (rotate) m_movieSeq->Join(tess::Tween::Rotate(Target(r), pushRotation, r.pushDuration).SetEase(r.pushEasing));
    if (scale) m_movieSeq->Join(tess::Tween::Scale(Target(s), pushScale, s.pushDuration).SetEase(s.pushEasing));
}

void VEXOButtonEx::TouchUp()
{
    // A click on a button switched off during the press only springs it back.
    bool pressable = Pressable();
    if (!m_touching && !pressable) return;
    StopSequence();
    if (releaseDuration)
        f.releaseDuration = m.releaseDuration = r.releaseDuration = s.releaseDuration = commonReleaseDuration;
    if (releaseEasing) f.releaseEasing = m.releaseEasing = r.releaseEasing = s.releaseEasing = commonReleaseEasing;
    m_movieSeq.emplace(tess::Sequence::Create());
    // When the spring-back ends, the reset hides the overlay and sets the exact rest values.
    m_movieSeq->OnComplete([this] { ResetTransform(); });
    m_touching = false;
    if (fade && m_fadeObj)
        m_movieSeq->Join(
            tess::Tween::Alpha(*m_fadeObj->GetComponent<tess::CanvasGroup>(), m_baseAlpha, f.releaseDuration)
                .SetEase(f.releaseEasing));
    if (move)
        m_movieSeq->Join(tess::Tween::AnchorPos(Target(m), m_basePosition, m.releaseDuration).SetEase(m.releaseEasing));
    if (rotate)
        m_movieSeq->Join(tess::Tween::Rotate(Target(r), m_baseRotation, r.releaseDuration).SetEase(r.releaseEasing));
    if (scale) m_movieSeq->Join(tess::Tween::Scale(Target(s), m_baseScale, s.releaseDuration).SetEase(s.releaseEasing));
    if (sound && pressable && Tessary2::GameEntry::Sound)
        Tessary2::SoundExtension::PlayUISound(Tessary2::GameEntry::Sound, clickButtonSound);
    if (vibrateAbTest && pressable) Tessary2::Utilities::Vibrate(kClickVibrateMilliseconds, kClickVibrateAmplitude);
}

void VEXOButtonEx::RollOut()
{
    if (!m_touching) return;
    // The sequence must end before the reset, or it could move the target again after the snap.
    StopSequence();
    ResetTransform();
}

void VEXOButtonEx::ResetTransform()
{
    if (fade && m_fadeObj) {
        m_fadeObj->SetActive(false);
        m_fadeObj->GetComponent<tess::CanvasGroup>()->SetAlpha(m_baseAlpha);
    }
    // Each write is guarded by its channel flag, because an unused channel holds default base
    // values that would overwrite the layout's own position, rotation or scale.
    if (move) Target(m).EditRect().anchoredPosition = m_basePosition;
    if (rotate) Target(r).EditRect().rotation = m_baseRotation;
    if (scale) Target(s).EditRect().scale = m_baseScale;
}

bool VEXOButtonEx::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "scale") return scale = ParseFlag(value), true;
    if (name == "fade") return fade = ParseFlag(value), true;
    if (name == "move") return move = ParseFlag(value), true;
    if (name == "rotate") return rotate = ParseFlag(value), true;
    if (name == "sound") return sound = ParseFlag(value), true;
    if (name == "vibrate") return vibrateAbTest = ParseFlag(value), true;
    // One number serves both axes: "0.95" gives (0.95, 0.95). Text that does not start with a
    // number makes std::stof throw.
    if (name == "pushScale") return pushScale = glm::vec2(std::stof(value)), true;
    if (name == "fadeAlpha") return fadeAlpha = std::stof(value), true;
    // Sets the common duration, which reaches the channels at the next press and only while the
    // pushDuration flag is on.
    if (name == "pushDuration") return commonPushDuration = std::stof(value), true;
    if (name == "releaseDuration") return commonReleaseDuration = std::stof(value), true;
    return false;
}
