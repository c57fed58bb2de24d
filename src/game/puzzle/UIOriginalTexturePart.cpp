/*
 * Places a picture panel between two bars and passes its close button on to a callback. OnCreate
 * finds the nodes, OnInit then lays them out from the bars' sizes, and RefreshUI supplies the
 * picture and the callback that OnClickClose runs.
 */
#include "game/puzzle/UIOriginalTexturePart.h"

#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/UIAnimation.h"

namespace Tessary2 {

void UIOriginalTexturePart::OnCreate()
{
    tess::Node& node = GetNode();
    m_contentRectTransform = node.FindDeep("Content");
    m_textureRectTransform = node.FindDeep("Texture");
    if (m_textureRectTransform) m_rawImage = m_textureRectTransform->GetComponent<tess::RawImage>();
    if (tess::Node* close = node.FindDeep("Close")) m_buttonClose = close->GetComponent<tess::Button>();
    if (tess::Node* parent = node.Parent()) {
        // Bars given through SetBars beforehand are kept.
        if (!m_topRectTransform) m_topRectTransform = parent->FindDeep("TopBar");
        if (!m_bottomRectTransform) m_bottomRectTransform = parent->FindDeep("BottomBar");
    }
}

void UIOriginalTexturePart::OnInit()
{
    m_rectTransform = &GetNode();
    tess::RectTransform& r = m_rectTransform->EditRect();
    r.Stretch();
    if (m_bottomRectTransform) {
        const tess::RectTransform& bottom = m_bottomRectTransform->Rect();
        // Lifts the lower edge to the top of the bottom bar. This comes before Size() is read,
        // because the content's layout uses the reduced height.
        r.SetOffsetMin({0, bottom.anchoredPosition.y + m_bottomRectTransform->Size().y});
    }
    r.SetOffsetMax({0, 0});
    glm::vec2 size = m_rectTransform->Size();
    if (m_contentRectTransform) {
        float picture = m_textureRectTransform ? m_textureRectTransform->Size().y : 0;
        float top = m_topRectTransform ? m_topRectTransform->Size().y : 0;
        m_contentRectTransform->EditRect().sizeDelta = {size.x * 2, size.y * 2};
        // Height 1600, picture 900 and top bar 100 give 800 - 450 - 100 = 250.
        m_contentRectTransform->EditRect().anchoredPosition = {0, size.y / 2 - picture / 2 - top};
    }
    if (m_buttonClose) m_buttonClose->onClick.Add(this, &UIOriginalTexturePart::OnClickClose);
}

void UIOriginalTexturePart::RefreshUI(const std::string& pictureUniqueName, std::function<void()> onCloseAction)
{
    // A name without a dash leaves the present texture in place; the close action is replaced
    // either way.
    if (m_rawImage && pictureUniqueName.find('-') != std::string::npos)
        SetTextureExtensions::SetTextureByResources(m_rawImage, AssetUtility::GetLevelIconAsset(pictureUniqueName));
    m_onCloseAction = std::move(onCloseAction);
}

void UIOriginalTexturePart::Show(bool show)
{
    UIBaseViewPart::Show(show);
    // Fades run between kHiddenAlpha and 1 in both directions, so showing does not start from full
    // transparency.
    UIAnimation& fade =
        UIAnimation::Alpha(CanvasGroup(), show ? kHiddenAlpha : 1.f, show ? 1.f : kHiddenAlpha, kFadeSeconds);
    fade.startOnFirstFrame = true;
    fade.Play();
}

void UIOriginalTexturePart::OnClickClose()
{
    if (m_onCloseAction) m_onCloseAction();
}

}  // namespace Tessary2
