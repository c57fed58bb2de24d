// What the program knows of the machine it runs on, and the hand-off of links to the desktop.
#pragma once

#include <functional>
#include <string>

namespace tess {

class SystemInfo {
public:
    // The machine's kind, as the system names it ("x86_64").
    static std::string DeviceModel();
    // The system's name and release ("Linux 6.1.0").
    static std::string OperatingSystem();

    // Hands a link (a web or mail address) to the desktop's opener, which the application sets;
    // without one (tests, the driver) the link is only logged.
    static void OpenURL(const std::string& url);
};

}  // namespace tess
