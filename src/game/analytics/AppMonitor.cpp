#include "game/analytics/AppMonitor.h"

#include <algorithm>

namespace VL {

void AppMonitor::OpenUI(const std::string& name) { s_openPages.push_back(name); }

void AppMonitor::CloseUI(const std::string& name)
{
    auto it = std::find(s_openPages.rbegin(), s_openPages.rend(), name);
    if (it != s_openPages.rend()) s_openPages.erase(std::next(it).base());
}

}  // namespace VL
