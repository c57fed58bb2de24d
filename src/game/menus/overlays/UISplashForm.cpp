#include "game/menus/overlays/UISplashForm.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/analytics/KTDataEvent.h"
#include "game/foundation/SoundExtension.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

void UISplashForm::OnCreate()
{
    m_backgroundBox = GetNode().FindDeep("Background");
    m_splashBox = GetNode().FindDeep("SplashBox");
    tess::Node* art = m_splashBox ? m_splashBox->FindDeep("Art") : nullptr;
    m_art = art ? art->GetComponent<tess::Image>() : nullptr;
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
    // The clip has hidden the overlay by now.
    ReleaseArt();
    if (auto done = m_onSplashAnimCompleted) done();
}

void UISplashForm::ReleaseArt()
{
    if (!m_art || !m_art->GetSprite() || m_art->GetSprite()->name.empty()) return;
    m_artSprite = m_art->GetSprite()->name;
    m_art->SetSprite(nullptr);
    // Without its sprite the image would draw a plain square.
    m_art->GetNode().SetActive(false);
}

void UISplashForm::RestoreArt()
{
    if (!m_art || m_artSprite.empty()) return;
    try {
        m_art->SetSprite(tess::Sprite::Load(m_artSprite));
        m_art->GetNode().SetActive(true);
        m_artSprite.clear();
    } catch (const tess::Error& e) {
        tess::Log::Exception(e, "UISplashForm");
    }
}

void UISplashForm::ShowBackGround(bool isShow)
{
    if (!isShow) RestoreArt();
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
