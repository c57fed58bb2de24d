// The system clipboard. Without a window system the text stays within this process, so a run
// with no display still reads back what it copied.
#pragma once

#include <string>

namespace tess {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace tess
