// The desktop window and its OpenGL ES 3 context, through SDL.
//
// The game draws on one logical screen (1080 x 1920 unless set otherwise; origin bottom-left,
// y up), which may change (to the canvas a scene scales to). The window is resizable, opens at
// most 90% of the desktop's height, and shows that screen scaled to fit and letterboxed.
// Drawing happens at the window's real pixel size, so text and art stay sharp: `PixelScale()`
// tells how many pixels one logical unit covers.
//
// Presenting: where the driver can show a part of the window alone (EGL's swap with damage, or on
// X11 GLX's copy of a part of the back buffer, the window then keeping its pixels as it is never
// swapped), a frame that changed a little sends only that part to the screen; the whole window
// goes where it must: the first frame, after a resize or an expose, and with a driver that can't.
//
// Headless: with `SDL_VIDEODRIVER=offscreen` (tests, the driver) SDL draws on Mesa with no display.
// No usable GL is one `Render` error with a plain message.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace tess {

struct FrameDamage;

struct WindowOptions {
    std::string title = "Tessary";
    glm::ivec2 logicalSize{1080, 1920};
    // Window size in pixels; zero: the largest that fits in `maxDesktopFraction` of the desktop's
    // height (and width), keeping the logical screen's aspect.
    glm::ivec2 size{0, 0};
    float maxDesktopFraction = 0.9f;
    bool hidden = false;  // never shown (tests, the driver)
    bool vsync = true;
};

// Where the logical screen lands in the window's drawable, in pixels from the bottom-left.
struct Viewport {
    glm::ivec2 origin{0, 0};
    glm::ivec2 size{0, 0};
    float scale = 1;  // pixels per logical unit
};

class Window {
public:
    // How many threads Mesa's software rasteriser draws with where the environment does not say
    // (LP_NUM_THREADS, which only that rasteriser reads; a GPU's driver never sees it), set once
    // before the first window's GL library loads. Its own default is a thread a core, fifteen on
    // the development machine. Each thread added costs more processor than the one before: the
    // rasteriser runs the same instructions however many share a frame, but side by side on a
    // busy machine each costs up to twice as long, and a fast frame draws more of a timed
    // animation's frames. The same launch cost its threads about 0.5 s with one, 0.9 to 1.0 with
    // two and 1.7 to 1.8 with four. Two keep a 400-piece board zoomed and panned within a frame
    // of the display, which one does not; what more threads add in a frame with most pixels (a
    // whole board, the library flung) comes at the price of the still and waiting pages, which a
    // player leaves standing.
    static constexpr int kSoftwareRasteriserThreads = 2;

    // Opens the window and its context; a `Render` error when there is no usable GL.
    explicit Window(WindowOptions options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 LogicalSize() const { return m_options.logicalSize; }
    // The window keeps its size; the new screen is letterboxed in it.
    void SetLogicalSize(glm::ivec2 size);
    // The drawable's size in pixels (may exceed the window's size in points on high-DPI screens).
    glm::ivec2 PixelSize() const;
    // The letterboxed logical screen, recomputed from the current drawable size.
    Viewport View() const;
    float PixelScale() const { return View().scale; }

    // A point in window coordinates (SDL's mouse events: points, origin top-left, y down) to
    // logical coordinates (origin bottom-left, y up). Points in the bars fall outside the screen.
    glm::vec2 WindowToLogical(glm::vec2 point) const;

    // Before a frame is drawn: a window whose size changed since the last present gets a drawable
    // of its new size. A GLX window that is never swapped keeps the back buffer it was made with
    // (the driver learns the window's size at a swap): the frame would be drawn at the old size
    // and shown shifted, the rest of the window left as it was.
    void FollowSize();
    // Shows what was drawn since the last call, all of it.
    void Present();
    // Shows what was drawn since the last call where only `changed` did (`Renderer::Damage`):
    // that part alone where the driver can, else the whole window; nothing where nothing changed
    // and the window kept its pixels.
    void Present(const FrameDamage& changed);

    // How a part of the window reaches the screen alone.
    enum class PartialPresent { WholeOnly, SwapWithDamage, CopySubBuffer };
    PartialPresent Partial() const { return m_partial; }
    // Pixels of the drawable the last present sent (the whole drawable where it sent all).
    int64_t LastPresentedPixels() const { return m_presentedPixels; }
    // What was drawn on the window stays there after `Present` (EGL's preserved swap, where the
    // driver offers it), so that a frame may draw only what changed straight onto it.
    bool PreservesPixels() const { return m_preserved; }

    SDL_Window* Native() const { return m_window; }
    // "OpenGL ES 3.2 Mesa 22.3.6" and the like, for the log.
    const std::string& GlVersion() const { return m_glVersion; }

private:
    WindowOptions m_options;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_glVersion;
    bool m_preserved = false;
    PartialPresent m_partial = PartialPresent::WholeOnly;
    void* m_damageSwap = nullptr;  // eglSwapBuffersWithDamage, KHR or EXT
    void* m_copySub = nullptr;     // glXCopySubBufferMESA
    void* m_display = nullptr;     // the X display, for the copy
    unsigned long m_drawable = 0;  // the X window
    bool m_showAll = true;         // the next present sends the whole window
    glm::ivec2 m_presentedSize{0, 0};
    int64_t m_presentedPixels = 0;

    static int Watch(void* self, SDL_Event* event);
    void PresentAll();
};

}  // namespace tess
