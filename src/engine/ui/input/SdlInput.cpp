/*
 * Translates one SDL event at a time into calls on the event system and reports whether it did so.
 * Mouse and finger positions first pass through the point mapper, so what goes on is in canvas
 * units. The last mapped mouse position is kept between events, because the wheel is sent with
 * that position and not one of its own. Events it has no use for return false and leave the state
 * as it was.
 */
#include "engine/ui/input/SdlInput.h"

#include <SDL.h>

namespace tess {

namespace {
// Letters are mapped whether or not ctrl is held, so a typed "a" can arrive both as Key::A and as
// text; a receiver has to look at `ctrl` to tell a shortcut from typing.
Key MapKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_a: return Key::A;
    case SDLK_c: return Key::C;
    case SDLK_v: return Key::V;
    case SDLK_x: return Key::X;
    case SDLK_z: return Key::Z;
    default: return Key::Unknown;
    }
}
}  // namespace

SdlInput::SdlInput(EventSystem& input, PointMapper map, std::function<glm::vec2()> windowSize)
    : m_input(input), m_map(std::move(map)), m_windowSize(std::move(windowSize))
{
}

bool SdlInput::Handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Without the SDL_TOUCH_MOUSEID test one finger would press twice, as the mouse and as a
        // finger.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        m_mouse = m_map({float(e.button.x), float(e.button.y)});
        if (e.type == SDL_MOUSEBUTTONDOWN)
            m_input.MouseDown(m_mouse);
        else
            m_input.MouseUp(m_mouse);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        m_mouse = m_map({float(e.motion.x), float(e.motion.y)});
        m_input.MouseMove(m_mouse);
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
        // Touchpads and fine wheels report fractions in `preciseY`; the whole-number `y` serves
        // when that is zero.
        float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
        // A flipped wheel reports the opposite sign, so -1 becomes 1 and positive still means away
        // from the user.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        m_input.Wheel(m_mouse, notches);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // A finger at x 0.25 in a window 800 points wide is at 200 points. With no size function
        // the fractions reach the mapper unscaled.
        glm::vec2 size = m_windowSize ? m_windowSize() : glm::vec2(1);
        glm::vec2 p = m_map({e.tfinger.x * size.x, e.tfinger.y * size.y});
        auto id = static_cast<int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
            m_input.FingerDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
            m_input.FingerMove(id, p);
        else
            m_input.FingerUp(id, p);
        return true;
    }
    case SDL_KEYDOWN: {
        KeyEvent key;
        key.key = MapKey(e.key.keysym.sym);
        if (key.key == Key::Unknown) return false;
        // The GUI key counts as ctrl, so Command shortcuts on a Mac work like Ctrl elsewhere.
        key.ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // Holding Escape repeats; the back key acts once a press.
        if (key.key == Key::Back && e.key.repeat) return true;
        m_input.KeyDown(key);
        return true;
    }
    case SDL_TEXTINPUT: m_input.TextInput(e.text.text); return true;
    case SDL_TEXTEDITING: m_input.TextEditing(e.edit.text, e.edit.start); return true;
    default: return false;
    }
}

}  // namespace tess
