/*
 * Writes keep a local copy besides SDL's clipboard; reads fall back to it when video is not
 * initialised or SDL has no text.
 */
#include "engine/app/Clipboard.h"

#include <SDL.h>

namespace tess {

namespace {
std::string& LocalCopy()
{
    static std::string text;
    return text;
}

bool HasWindowSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void Clipboard::SetText(const std::string& text)
{
    LocalCopy() = text;
    if (HasWindowSystem()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::GetText()
{
    if (HasWindowSystem() && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        std::string text = clip ? clip : "";
        // SDL's buffer is the caller's to free, once copied.
        SDL_free(clip);
        return text;
    }
    return LocalCopy();
}

}  // namespace tess
