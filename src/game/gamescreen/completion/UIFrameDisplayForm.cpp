/*
 * Shows the level's picture in a newly unlocked frame and calls the opener back when the form
 * closes. OnInit finds the parts, OnOpen fills them and stores the callback, and OnClose runs it,
 * so closing by the button or in some other way has the same effect.
 */
#include "game/gamescreen/completion/UIFrameDisplayForm.h"

#include "engine/ui/widgets/Button.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/SoundExtension.h"
#include "game/menus/widgets/UIFrameImage.h"
#include "game/menus/widgets/UILevelIconImage.h"

namespace Tessary2 {

namespace {
constexpr int kIconPriority = 300;
constexpr float kTapBlockSeconds = 0.3f;
}  // namespace

void UIFrameDisplayForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    m_levelIconImage = FindDeepComponent<UILevelIconImage>(root, "Icon");
    m_imageFrame = FindDeepComponent<UIFrameImage>(root, "Frame");
    m_buttonClose = FindDeepComponent<tess::Button>(root, "Close");
    if (m_buttonClose) m_buttonClose->onClick.Add(this, &UIFrameDisplayForm::OnClickClose);
}

void UIFrameDisplayForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    PlayUISound(static_cast<int>(EnumUISound::frame_get));
    auto* param = userData.As<OpenFrameDisplayFormParam>();
    // Without parameters the form still opens, but with no picture set and no new callback.
    if (!param) return;
    if (m_levelIconImage) m_levelIconImage->SetTexture(param->LevelName, kIconPriority);
    if (m_imageFrame) m_imageFrame->SetTexture(param->FrameName);
    m_onFormCallback = param->OnFormCallback;
}

void UIFrameDisplayForm::OnClickClose()
{
    BlockInput(kTapBlockSeconds);
    Close();
}

// The base class closes first; the callback then runs whether or not this is a shutdown.
void UIFrameDisplayForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // The exchange empties the member before the call, so the callback runs once for each opening
    // and a nested close finds nothing to repeat.
    if (auto callback = std::exchange(m_onFormCallback, {})) callback();
}

}  // namespace Tessary2
