#include "game/menus/overlays/UISplashForm.h"

#include "engine/scene/Node.h"
#include "game/analytics/KTDataEvent.h"
#include "game/foundation/SoundExtension.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

void UISplashForm::OnCreate()
{
    m_backgroundBox = GetNode().FindDeep("Background");
    m_splashBox = GetNode().FindDeep("SplashBox");
    m_animatorSplash = GetNode().GetComponent<tess::KeyframePlayer>();
    if (m_animatorSplash) m_animatorSplash->SetSpeed(0);
}

void UISplashForm::PlaySplashAnim(std::function<void()> onSplashAnimCompleted)
{
    if (m_bPlayedAnim) return;
    KTData::Event::Send(KTData::Event::enter_game_mainpage("APPloading"));
    m_onSplashAnimCompleted = std::move(onSplashAnimCompleted);
    m_bPlayedAnim = true;
    if (m_animatorSplash) {
        m_animatorSplash->SetSpeed(1);
        m_animatorSplash->Play(kSplashState, 0, 0);
    }
    if (GameEntry::Sound) SoundExtension::PlayMusic(GameEntry::Sound, EnumMusic::bgmusic);
    // Without a clip there is nothing to wait for.
    if (!m_animatorSplash) OnSplashAnimPlayCompleted();
}

void UISplashForm::OnAnimationEvent(const tess::ClipEvent& event)
{
    if (event.name == kCompletedEvent) OnSplashAnimPlayCompleted();
}

void UISplashForm::OnSplashAnimPlayCompleted()
{
    if (auto done = m_onSplashAnimCompleted) done();
}

void UISplashForm::ShowBackGround(bool isShow)
{
    GetNode().SetActive(true);
    if (m_animatorSplash) {
        m_animatorSplash->Play(kSplashState, 0, 0);
        m_animatorSplash->SetSpeed(0);
        m_animatorSplash->Evaluate();
    }
    if (m_backgroundBox) m_backgroundBox->SetActive(isShow);
    if (m_splashBox) m_splashBox->SetActive(!isShow);
}

}  // namespace Tessary2
