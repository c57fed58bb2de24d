// The application's basics: the logic frame rate, the game speed (time scale) and whether the
// game runs from loose editor resources (never, in this build: resources come from the package or
// the resource server).
#pragma once

#include "framework/base/FrameworkComponent.h"

#include <string>

namespace tess {

class BaseComponent final : public FrameworkComponent {
public:
    // Logic runs at a fixed 60 frames a second.
    float GameSpeed() const;
    void SetGameSpeed(float speed);
    void PauseGame() { SetGameSpeed(0); }
    bool EditorResourceMode() const { return false; }
    // Empty: no language forced for editor play.
    const std::string& EditorLanguage() const { return m_editorLanguage; }

    void Shutdown(ShutdownType type) { Framework::Shutdown(type); }

private:
    std::string m_editorLanguage;
};

// A development window of the framework; this build has none to show, so it only keeps the flag.
class DebuggerComponent final : public FrameworkComponent {
public:
    bool ActiveWindow() const { return m_active; }
    void SetActiveWindow(bool active) { m_active = active; }

private:
    bool m_active = false;
};

}  // namespace tess
