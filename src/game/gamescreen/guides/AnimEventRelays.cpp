/*
 * Each relay compares the name of an incoming animation event with the names it knows and calls
 * the method of that name, which raises a signal or runs a stored callback. Other names are
 * ignored.
 */
#include "game/gamescreen/guides/AnimEventRelays.h"

#include "engine/scene/Node.h"

namespace Tessary2 {

void EnterGuideAnimEventHandler::OnCompleted()
{
    // Hidden before the signal is raised, so a listener that shows the object again is not undone.
    GetNode().SetActive(false);
    OnAnimCompleted();
}

void EnterGuideAnimEventHandler::OnAnimationEvent(const tess::ClipEvent& event)
{
    if (event.name == "OnStartPlay") OnStartPlay();
    if (event.name == "OnCompleted") OnCompleted();
}

// Replaces all five callbacks together; one passed empty turns its event into a no-op.
void GetPhotoAnimEventHandler::SetCallbacks(Action onTakePhotoCompleted, Action onAppearAnimCompleted,
                                            Action onTurnBackAnimCompleted, Action onTurnFrontAnimCompleted,
                                            Action onFlyDissappearAnimCompleted)
{
    m_onTakePhotoCompleted = std::move(onTakePhotoCompleted);
    m_onAppearAnimCompleted = std::move(onAppearAnimCompleted);
    m_onTurnBackAnimCompleted = std::move(onTurnBackAnimCompleted);
    m_onTurnFrontAnimCompleted = std::move(onTurnFrontAnimCompleted);
    m_onFlyDissappearAnimCompleted = std::move(onFlyDissappearAnimCompleted);
}

void GetPhotoAnimEventHandler::OnAnimationEvent(const tess::ClipEvent& event)
{
    if (event.name == "OnTakePhotoCompleted") OnTakePhotoCompleted();
    if (event.name == "OnAppearAnimCompleted") OnAppearAnimCompleted();
    if (event.name == "OnTurnBackAnimCompleted") OnTurnBackAnimCompleted();
    if (event.name == "OnTurnFrontAnimCompleted") OnTurnFrontAnimCompleted();
    // The match is exact, so the event keyed in the animation has to carry this very spelling.
    if (event.name == "OnFlyDissappearAnimCompleted") OnFlyDissappearAnimCompleted();
}

// As with the photo relay, the whole set is replaced at once, so nothing from an earlier run is
// left behind.
void ShutterTimelineEventHandler::SetShutterQuitCallback(Action quitStart, Action quitHalf, Action quitEnd)
{
    m_quitStart = std::move(quitStart);
    m_quitHalf = std::move(quitHalf);
    m_quitEnd = std::move(quitEnd);
}

void ShutterTimelineEventHandler::OnAnimationEvent(const tess::ClipEvent& event)
{
    if (event.name == "OnShutterQuitStart") OnShutterQuitStart();
    if (event.name == "OnShutterQuitHalf") OnShutterQuitHalf();
    if (event.name == "OnShutterQuitEnd") OnShutterQuitEnd();
}

}  // namespace Tessary2
