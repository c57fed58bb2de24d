// Watches the application. Here: the pages (forms) open now, in the order they opened.
#pragma once

#include <string>
#include <vector>

namespace VL {

class AppMonitor {
public:
    static void OpenUI(const std::string& name);
    // Removes the last page of that name; nothing when none is open.
    static void CloseUI(const std::string& name);
    static const std::vector<std::string>& OpenPages() { return s_openPages; }

private:
    static inline std::vector<std::string> s_openPages;
};

}  // namespace VL
