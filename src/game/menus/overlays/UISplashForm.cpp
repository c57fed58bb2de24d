/*
 * Binds the overlay's children once, then plays the clip and answers its events: the fade event
 * swaps the layers for one rendered picture, the completion event swaps them back, drops the
 * illustration and calls the waiting callback. m_flattened is the state behind this: while it
 * holds nodes, they are hidden and the flat image stands in for them. Showing the still picture
 * therefore starts by undoing the swap.
 */
#include "game/menus/overlays/UISplashForm.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SceneRenderer.h"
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
    m_layers = m_splashBox ? m_splashBox->FindDeep("SplashArt") : nullptr;
    m_page = m_layers ? m_layers->FindDeep("Page") : nullptr;
    tess::Node* flat = m_splashBox ? m_splashBox->FindDeep("Flat") : nullptr;
    m_flat = flat ? flat->GetComponent<tess::RawImage>() : nullptr;
    m_animatorSplash = GetNode().GetComponent<tess::KeyframePlayer>();
    // Speed 0 holds the clip still until PlaySplashAnim sets it to 1.
    if (m_animatorSplash) m_animatorSplash->SetSpeed(0);
}

void UISplashForm::PlaySplashAnim(std::function<void()> onSplashAnimCompleted)
{
    // A second call returns before its callback is stored, so that callback does not run.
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
    if (event.name == kFadeEvent) Flatten();
    if (event.name == kCompletedEvent) OnSplashAnimPlayCompleted();
}

void UISplashForm::OnSplashAnimPlayCompleted()
{
    // The clip has hidden the overlay by now.
    Unflatten();
    // Must follow Unflatten, which switches its recorded layers back on. In the other order it
    // would reactivate the illustration's node after its sprite had gone.
    ReleaseArt();
    // Calls a copy, so the function object survives even if the callback replaces the member or
    // destroys this form.
    if (auto done = m_onSplashAnimCompleted) done();
}

// Drawn at full alpha as they stand, where the last frame showed them, in the frame whose pose first
// shows the overlay translucent: that frame draws the whole screen again anyway.
void UISplashForm::Flatten()
{
    tess::SceneRenderer* renderer = tess::SceneRenderer::Current();
    if (!renderer || !m_layers || !m_page || !m_flat || !m_flattened.empty() || !m_page->ActiveSelf()) return;
    tess::SceneRenderer::Flattened picture;
    // Hidden only for the render, so that the picture holds just the layers over the page. The
    // catch lets execution reach the line that shows it again.
    m_page->SetActive(false);
    try {
        picture = renderer->Flatten(*m_layers, GetNode().WorldRect());
    } catch (const std::exception& e) {
        // Drawn as they are instead.
        tess::Log::Exception(e, "UISplashForm");
    }
    m_page->SetActive(true);
    if (!picture.target) return;
    for (size_t i = 0; i < m_layers->ChildCount(); ++i) {
        tess::Node* layer = m_layers->Child(i);
        // Layers already inactive are not recorded, so Unflatten won't switch on something that
        // was off before.
        if (layer == m_page || !layer->ActiveSelf()) continue;
        layer->SetActive(false);
        m_flattened.push_back(layer);
    }
    tess::Node& flat = m_flat->GetNode();
    const tess::Rect parent = flat.Parent() ? flat.Parent()->WorldRect() : tess::Rect{};
    tess::RectTransform& rect = flat.EditRect();
    rect.Stretch();
    // Offsets of a stretched rect count from the parent's corners: a picture spanning 10 to 90 in
    // a parent spanning 0 to 100 gets 10 and -10.
    rect.SetOffsetMin(picture.rect.Min() - parent.Min());
    rect.SetOffsetMax(picture.rect.Max() - parent.Max());
    m_flat->SetTexture(picture.target->ColorTexture());
    m_flatPicture = std::move(picture.target);
    flat.SetActive(true);
}

void UISplashForm::Unflatten()
{
    if (m_flattened.empty()) return;
    for (tess::Node* layer : m_flattened) layer->SetActive(true);
    m_flattened.clear();
    m_flat->GetNode().SetActive(false);
    // The image lets go of the texture before the target that owns it is destroyed.
    m_flat->SetTexture(nullptr);
    m_flatPicture.reset();
}

void UISplashForm::ReleaseArt()
{
    // A sprite without a name could not be loaded again, so it is kept.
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
        // Forgotten only after a successful load; after a failure the name remains for another
        // try.
        m_artSprite.clear();
    } catch (const tess::Error& e) {
        tess::Log::Exception(e, "UISplashForm");
    }
}

void UISplashForm::ShowBackGround(bool isShow)
{
    Unflatten();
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
