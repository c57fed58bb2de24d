#include "engine/render/Window.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Asks EGL to keep the window's pixels through a swap; false where the context is not EGL's or
// the surface cannot. Its functions come through SDL, which loaded the library.
bool PreserveThroughSwaps()
{
    using GetDisplay = void* (*)();
    using GetSurface = void* (*)(int);
    using SurfaceAttrib = unsigned (*)(void*, void*, int, int);
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    auto getSurface = reinterpret_cast<GetSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    auto attrib = reinterpret_cast<SurfaceAttrib>(SDL_GL_GetProcAddress("eglSurfaceAttrib"));
    auto query = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
    if (!getDisplay || !getSurface || !attrib || !query) return false;
    constexpr int kDraw = 0x3059, kSwapBehavior = 0x3093, kPreserved = 0x3094;  // EGL_DRAW and the like
    void* display = getDisplay();
    void* surface = getSurface(kDraw);
    if (!display || !surface || !attrib(display, surface, kSwapBehavior, kPreserved)) return false;
    int behaviour = 0;
    return query(display, surface, kSwapBehavior, &behaviour) && behaviour == kPreserved;
}

[[noreturn]] void NoGl(const std::string& what)
{
    Throw(ErrorKind::Render, "Window",
          fmt::format("No usable OpenGL ES 3 here ({}). Tessary needs OpenGL ES 3 graphics: update the graphics "
                      "driver, or install Mesa's drivers.",
                      what));
}

void RequestContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

glm::ivec2 FittedSize(const WindowOptions& o)
{
    if (o.size.x > 0 && o.size.y > 0) return o.size;
    SDL_DisplayMode mode{};
    glm::vec2 desktop{o.logicalSize};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) desktop = {mode.w, mode.h};
    float aspect = float(o.logicalSize.x) / float(o.logicalSize.y);
    float h = std::min(desktop.y * o.maxDesktopFraction, float(o.logicalSize.y));
    float w = h * aspect;
    if (w > desktop.x * o.maxDesktopFraction) {
        w = desktop.x * o.maxDesktopFraction;
        h = w / aspect;
    }
    return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

}  // namespace

Window::Window(WindowOptions options) : m_options(std::move(options))
{
    if (m_options.logicalSize.x <= 0 || m_options.logicalSize.y <= 0)
        Throw(ErrorKind::Argument, "Window", "the logical screen needs a positive size");
    // Video and the GL driver stay loaded for the whole run: unloading and reloading them with
    // each window costs time and leaves the driver's allocations without an owner.
    static const std::string videoError = [] {
        // On X11 the context comes through EGL: a broken GLX driver ends the process from inside
        // Xlib's error handler, where EGL reports the failure and lets us say so.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fmt::format("no video: {}", SDL_GetError());
        RequestContext();  // before loading: the kind of context decides which library serves it
        if (SDL_GL_LoadLibrary(nullptr) != 0) return fmt::format("no GL library: {}", SDL_GetError());
        return std::string();
    }();
    if (!videoError.empty()) NoGl(videoError);
    // With no display SDL falls back on drivers that draw off-screen, and the game would run
    // where nobody sees it. Those are for the driver and tests, which ask for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if (!m_options.hidden && (name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER"))
        Throw(ErrorKind::Render, "Window",
              "No display to open the window on. Start Tessary in a desktop session (DISPLAY or WAYLAND_DISPLAY "
              "names the display).");
    RequestContext();

    glm::ivec2 size = FittedSize(m_options);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                flags);
    if (!m_window) {
        NoGl(SDL_GetError());
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(m_window);
        NoGl(why);
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_glVersion = fmt::format("{} ({})", version ? version : "?", renderer ? renderer : "?");
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (!version || major < 3) {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        NoGl(fmt::format("the driver offers {}", version ? version : "nothing"));
    }
    SDL_GL_SetSwapInterval(m_options.vsync ? 1 : 0);
    m_preserved = PreserveThroughSwaps();
    Log::Info("Window {}x{}, {}{}", size.x, size.y, m_glVersion, m_preserved ? ", pixels kept through a swap" : "");
}

Window::~Window()
{
    if (SDL_GL_GetCurrentContext() == m_context) Texture::ReleaseKeptStorage();
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
}

void Window::SetLogicalSize(glm::ivec2 size)
{
    if (size.x <= 0 || size.y <= 0) Throw(ErrorKind::Argument, "Window", "the logical screen needs a positive size");
    m_options.logicalSize = size;
}

glm::ivec2 Window::PixelSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

Viewport Window::View() const
{
    glm::vec2 pixels = PixelSize();
    glm::vec2 logical = m_options.logicalSize;
    float scale = std::min(pixels.x / logical.x, pixels.y / logical.y);
    Viewport v;
    v.scale = scale;
    v.size = {int(std::lround(logical.x * scale)), int(std::lround(logical.y * scale))};
    v.origin = (glm::ivec2(pixels) - v.size) / 2;
    return v;
}

glm::vec2 Window::WindowToLogical(glm::vec2 point) const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    glm::vec2 pixels = PixelSize();
    glm::vec2 perPoint = {w > 0 ? pixels.x / float(w) : 1, h > 0 ? pixels.y / float(h) : 1};
    glm::vec2 p = point * perPoint;
    p.y = pixels.y - p.y;  // y up
    Viewport v = View();
    return (p - glm::vec2(v.origin)) / v.scale;
}

void Window::Present() { SDL_GL_SwapWindow(m_window); }

}  // namespace tess
