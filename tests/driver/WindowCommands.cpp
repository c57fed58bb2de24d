// The window's own shape: the game's window resized by the player.
#include "app/GameMain.h"
#include "app/Wiring.h"
#include "device/Device.h"
#include "driver/Driver.h"
#include "driver/DriverCommands.h"
#include "engine/scene/Scene.h"

namespace tess::drive {

namespace {

// As the game's window does when the player resizes it: the screen takes the window's shape (the
// device's screen grown along one side), the canvas is fitted to it again, and what laid itself
// out for the canvas hears of it. The screen of the next scene (a restart) keeps that shape.
void Resize(Driver& d, glm::vec2 window)
{
    if (window.x < 1 || window.y < 1) Driver::Fail("a window is at least 1 x 1");
    auto* desktop = device::DesktopDevice::Current();
    if (!desktop) Driver::Fail("no device to resize");
    // The device's own screen, as its file gives it: the window's shape grows that one.
    glm::vec2 screen = ScreenForWindow(LoadDeviceConfig(d.Options().app).screen, window);
    desktop->MutableConfig().screen = screen;
    d.GetScene().SetScreenSize(screen);
    d.RunFrames(1);
}

const CommandRegistrar kCommands[] = {
    CommandRegistrar({"resize", "resize W H", 2, 2,
                      [](Driver& d, const ScriptLine& l) {
                          Resize(d, {static_cast<float>(ParseNumber(l.args[0], "W")),
                                     static_cast<float>(ParseNumber(l.args[1], "H"))});
                      }}),
};

}  // namespace

}  // namespace tess::drive
