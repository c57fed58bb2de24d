/*
 * Draws a tab button's two looks and the ripple of a press, and passes clicks on as a signal. A
 * press starts the ripple; release, leaving the button, loss of focus or a pause clears it. A
 * click does not change the look by itself: that waits for SetSelected. Child nodes that are
 * absent stay null and their steps are skipped.
 */
#include "game/menus/main/MainToggleButton.h"

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Tessary2 {

void MainToggleButton::OnCreate()
{
    tess::Node& n = GetNode();
    m_imageNormal = n.Find("ImageNormal");
    if (tess::Node* mask = n.Find("ImageMask")) m_imageMask = mask->GetComponent<tess::Image>();
    m_selectedBg = n.Find("ImageSelectedBg");
    m_imageSelected = n.Find("ImageSelectedBg/ImageSelected");
    if (tess::Node* name = n.Find("TextName")) m_textName = name->GetComponent<tess::Text>();
    ResetClickAnim();
    // Authored unselected: the looks follow the stored state from the start.
    if (m_imageNormal) m_imageNormal->SetActive(true);
    if (m_selectedBg) m_selectedBg->SetActive(false);
    if (m_textName) m_textName->SetColor(kNormalColor);
}

void MainToggleButton::SetSelected(bool selected)
{
    // A repeated call with the same state must not replay the pop. The initial false matches the
    // look set in OnCreate.
    if (selected == m_bSelected) return;
    m_bSelected = selected;
    if (m_imageNormal) m_imageNormal->SetActive(!selected);
    if (m_textName) m_textName->SetColor(selected ? kSelectedColor : kNormalColor);
    if (m_selectedBg) m_selectedBg->SetActive(selected);
    if (selected) PlaySelectedAnim();
}

void MainToggleButton::PlaySelectedAnim()
{
    if (!m_imageSelected) return;
    tess::Tween::KillTweensOf(*m_imageSelected);
    m_imageSelected->EditRect().scale = {0, 0};
    tess::Tween::Scale(*m_imageSelected, 1.f, kAnimSeconds);
}

void MainToggleButton::PlayClickAnim(glm::vec2 clickPosition)
{
    if (!m_imageMask) return;
    tess::Node& self = GetNode();
    tess::Node& ripple = m_imageMask->GetNode();
    glm::vec2 p = self.WorldToLocal(clickPosition);
    glm::vec2 size = self.Size();
    glm::vec2 pivot = self.Rect().pivot;
    tess::Tween::KillTweensOf(ripple);
    // Scale runs on the node and alpha on the image, so both targets have tweens to stop.
    tess::Tween::KillTweensOf(*m_imageMask);
    // The press point as a fraction of the button: width 200, pivot 0.5 and p.x 50 give (50 + 100)
    // / 200 = 0.75. An empty size falls back to the middle.
    float u = size.x > 0 ? (p.x + size.x * pivot.x) / size.x : 0.5f;
    float v = size.y > 0 ? (size.y * pivot.y + p.y) / size.y : 0.5f;
    ripple.EditRect().pivot = {u, v};
    glm::vec2 w = ripple.Size();
    // Makes up for the moved pivot, so the full-size ripple keeps its place: u 0.75 and w.x 200
    // give 50, and the left edge stays at 50 - 150 = -100.
    ripple.EditRect().anchoredPosition = {u * w.x - w.x * 0.5f, v * w.y - w.y * 0.5f};
    ripple.EditRect().scale = {0, 0};
    tess::Tween::Scale(ripple, 1.f, kAnimSeconds).SetEase(tess::Ease::OutExpo);
    m_imageMask->SetColor(kRippleColor);
    tess::Tween::Alpha(*m_imageMask, kRippleAlpha, kAnimSeconds).SetEase(tess::Ease::OutExpo);
}

void MainToggleButton::ResetClickAnim()
{
    if (!m_imageMask) return;
    tess::Node& ripple = m_imageMask->GetNode();
    tess::Tween::KillTweensOf(ripple);
    tess::Tween::KillTweensOf(*m_imageMask);
    m_imageMask->SetColor(kRippleColor);
    ripple.EditRect().pivot = {0.5f, 0.5f};
    ripple.EditRect().scale = {0, 0};
    ripple.EditRect().anchoredPosition = {0, 0};
}

void MainToggleButton::OnPointerClick(tess::PointerEventData&) { m_OnClick(); }

void MainToggleButton::OnPointerDown(tess::PointerEventData& e) { PlayClickAnim(e.position); }

void MainToggleButton::OnFocus(bool focused)
{
    if (!focused) ResetClickAnim();
}

void MainToggleButton::OnPause(bool paused)
{
    if (paused) ResetClickAnim();
}

}  // namespace Tessary2
